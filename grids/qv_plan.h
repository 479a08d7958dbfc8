#pragma once
// QV::TPlan: the library's planning control, a Gantt-style chart. On the left
// a grid of columns (qv_plan_columns.h) whose rows are the shown nodes of a
// tree of Smp_Node_Ex; on the right a time axis counted in whole days with,
// in each row, the row's works (bars, milestones and summary brackets) and
// the links between works. The owner supplies rows, works, links, cell texts
// and working days through events; the control draws, scrolls, zooms,
// selects, edits cells in place, lets the user move works, drag new links,
// size and move columns, and keeps the column layout.
//
// - Days: every time value is an int day counted from day 0. With a
//   StartDate day d is the date StartDate + d; without one (0) day 0 is a
//   Monday, a "month" has 28 days and a "quarter" 84.
// - Storage: a row's works and the plan's links keep their places once
//   added, so a TWork* or TLink* stays valid until the next rebuild
//   (setRoot); adding more works or links never moves them.
// - The units: qv_plan.cpp (records, properties, rows, links),
//   qv_plan_layout.cpp (coordinates, scroll ranges, zoom, hit tests),
//   qv_plan_dates.cpp (date texts and the time axis), qv_plan_paint.cpp
//   (the back buffer and the painting), qv_plan_input.cpp (mouse, keys,
//   editor, hints, menus), qv_plan_columns.cpp (the columns and the stored
//   layout).
// - The scroll bars are always there (disabled while their range fits),
//   so the client area never changes size with the ranges.
#include <QScrollBar>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/date_time.h"
#include "base/smp_tree.h"
#include "controls/cmpt_common.h"
#include "grids/qv_plan_columns.h"
#include "platform/vcl/controls/edit_controls.h"
#include "platform/vcl/controls/hint_window.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/graphics/draw_text.h"
#include "platform/vcl/graphics/image_list.h"
#include "platform/vcl/graphics/images.h"
#include "platform/vcl/grid/custom_grid.h" // the scroll-bar commands SB_*, WM_HSCROLL, WM_VSCROLL
#include "platform/vcl/messages/timers.h"

namespace QV {

class TPlan;
class TRow;
class TRows;
struct TWork;
struct TLink;

enum TOption { opDrawWorks, opDrawLinks };
using TOptions = uint8_t;
constexpr TOptions plan_option(TOption o) {
    return TOptions(1u << o);
}
enum TLinkType { ltStart, ltStop };
enum TViewType : int { vtDay = 1, vtWeek = 2, vtMonth = 3 };
enum TDateTextFormat : int { dtfNumeric, dtfShort, dtfMedium, dtfLong };
enum THandleType { htStart, htStop };
// The routes of a link: 0 straight, 1 vertical then horizontal into the
// target's row, 2 horizontal then vertical to the target, 3 a detour through
// the gap beside the start row, 4 a dotted bracket on one row. The link
// painter draws them (TLinkPainter::DrawRoute); the planning control
// chooses its own route for each link and draws it through the painter.
enum TArrowType : int { atStraight, atVertical, atHorizontal, atDetour, atBracket };
// What a point of a row's time strip is over: a work's start or stop
// handle, the inside of a work, or nothing.
enum THandleHit { hhStart, hhStop, hhInside, hhNone };
// The handle of a hit on one (hhStart or hhStop; htStart otherwise).
THandleType handle_of(THandleHit hit);
// The end of a link at a handle.
TLinkType link_end_of(THandleType handle);
enum TDragState { dsIdle, dsLink, dsMove, dsColumnSize, dsColumnMove, dsDayHint, dsPan };
enum TCellOption {
    coText,
    coFill,
    coCustomBackground,
    coBorder,
    coUnused4,
    coRaised,
    coFocused,
    coSelected,
    coDisabled
};
using TCellOptions = uint16_t;
constexpr TCellOptions cell_option(TCellOption o) {
    return TCellOptions(1u << o);
}
constexpr TCellOptions default_cell_options =
    cell_option(coText) | cell_option(coFill) | cell_option(coBorder);

// Scroll-bar setting masks (SetScrollInfo).
constexpr uint32_t SIF_RANGE = 0x1;
constexpr uint32_t SIF_PAGE = 0x2;
constexpr uint32_t SIF_POS = 0x4;

struct TEditorValue {
    explicit TEditorValue(TEditorType type = etNone) : Type(type) {}
    // Different types differ; two etNone values always differ.
    bool operator!=(const TEditorValue& other) const;

    TEditorType Type;
    std::u16string Text;
    int Number = 0;
    TDateTime Date = 0;
    bool Checked = false;
};

// One grid cell, filled by the owner in OnCellSetData.
struct TCell {
    TCell(TRow* row, TColumn* column);
    void Init(TColumn* column, TColor color);

    TEditorValue Value;
    TColumn* Column;
    TRow* Row;
    TRect Rect;
    TColor TextColor = 0;
    TColor Color = clWhite;
    uint32_t Format = 0;
    TFontStyles FontStyle = 0;
    TCellOptions Options = default_cell_options;
};

// One bar of a row, days [Start, Stop); Start == Stop is a milestone.
struct TWork {
    TWork(int start, int stop, TColor color) : Start(start), Stop(stop), Color(color) {}

    // The bar's rectangle moved by delta days.
    TRect Rect(int delta) const;
    TPoint GetHandlePoint(THandleType h) const;
    bool getVisible() const;
    void Invalidate() const;
    TPlan* plan() const;

    int Start;
    int Stop;
    TColor Color;
    // The kinds the control draws and handles; the owner may give others.
    static constexpr int NormalKind = 0;
    static constexpr int SummaryKind = 1;

    int Kind = NormalKind;
    TRow* Row = nullptr;
    void* Data = nullptr;
    int Tag = 0; // the owner's; never read here
    int NotBefore = 0;
    int Deadline = 0;
    bool Critical = false;
};

struct TLinkPoint {
    TLinkType Type = ltStart;
    int Day = 0;
    int Row = -1;
    Smp_Node_Ex* Node = nullptr;
    TWork* Work = nullptr;
};

// What a mouse position on a row may hit.
class TRow {
public:
    enum TMouseAction { maAny, maSelected, maSnap };

    TRow(TRows* rows, Smp_Node_Ex* node) : Node(node), Rows(rows) {}
    TRow(const TRow&) = delete;
    TRow& operator=(const TRow&) = delete;

    // Append a copy with its Row set; the pointer stays valid until the rows
    // are rebuilt.
    TWork* AddWork(int start, int stop, TColor color);
    TWork* AddWork(const TWork& work);
    // The first work whose Start or Stop is the point's day, else null.
    TWork* GetWork(const TLinkPoint& p);
    TWork* GetWorkFromCursor(int x);
    // hhStart nearest to a start, hhStop to a stop, hhNone when no work was
    // tested.
    THandleHit GetNearestWork(int x, int& distance, TWork*& work, bool onlySelected);
    // On a handle, inside a work, or hhNone (work null).
    THandleHit GetHandlesFromCursor(int x, TWork*& work, TMouseAction action);
    bool HasNormalWork() const;
    int getTop() const;
    bool getVisible() const;
    void Invalidate() const;
    void InvalidateGantt() const;
    TPlan* plan() const;

    Smp_Node_Ex* Node;
    TRows* Rows;
    std::deque<TWork> Works;
    int Index = 0;
};

struct TLink {
    TLink(Smp_Node_Ex* from, Smp_Node_Ex* to);

    TColor getColor() const;
    void setSelected(bool selected);
    TRect GetButtonRect(bool atFrom) const;
    void Invalidate() const;

    TLinkPoint From;
    TLinkPoint To;
    int Lag = 0;
    TColor Color = 0x808080;
    bool Selected = false;
    bool Conflict = false;
    TPlan* Plan = nullptr;
    void* Data = nullptr; // the owner's; never read here
    bool Bracket = false;
    bool Critical = false;
    bool WorkingDays = false;
};

class TLinks {
public:
    explicit TLinks(TPlan* plan) : plan_(plan) {}
    // Appends a copy and completes its rows, works and plan; the link stays
    // where it is until the list is cleared.
    TLink* Add(const TLink& link);
    // Selected exactly the links of the work (none for null).
    void SelectLinks(TWork* work);
    void Clear() { items_.clear(); }
    size_t size() const { return items_.size(); }
    TLink& operator[](size_t i) { return items_[i]; }
    std::deque<TLink>::iterator begin() { return items_.begin(); }
    std::deque<TLink>::iterator end() { return items_.end(); }

private:
    TPlan* plan_;
    std::deque<TLink> items_;
};

struct TLinkButton {
    TRect Rect;
    TLink* Link;
};

class TLinkButtons {
public:
    void Add(TLink* link, const TRect& rect) { items.push_back({rect, link}); }
    TLink* GetLinkFromCursor(int x, int y) const;
    std::vector<TLinkButton> items;
};

struct TDateLabel {
    TColor Color;
    TDateTime Date;
};

// A scrolled range: rows or days.
class TRange {
public:
    explicit TRange(TPlan* plan) : Plan(plan) {}
    virtual ~TRange() = default;
    virtual void Update() = 0;
    virtual int getBegin() const = 0;
    virtual int getEnd() const = 0;
    virtual void setBegin(int) = 0;
    virtual void setEnd(int) = 0;
    virtual void setFirst(int) = 0;

    void updateScroll();
    // A scroll-bar command (SB_*), from the bar's position.
    void Scroll(int position, int code);
    // A first index kept within [begin, end - (Last - First)].
    int clampFirst(int first) const;

    int First = 0;
    int Last = 0;
    int Bar = SB_VERT;
    bool Scrollable = false;
    int Step = 1;
    TPlan* Plan;
};

class TRows : public TRange {
public:
    explicit TRows(TPlan* plan);
    ~TRows() override;
    void Update() override;
    int getBegin() const override { return 0; }
    int getEnd() const override { return int(Items.size()); }
    void setBegin(int) override {}
    void setEnd(int) override {}
    void setFirst(int first) override;
    void setHeight(int h);
    void setMargin(int m);

    TRow* Add(Smp_Node_Ex* node);
    void Clear();
    int GetRow(Smp_Node_Ex* node) const;
    int Count() const { return int(Items.size()); }

    std::vector<std::unique_ptr<TRow>> Items;
    std::unordered_map<Smp_Node_Ex*, int> Map;
    int Height = 24;
    int Margin = 4;
};

class TDays : public TRange {
public:
    explicit TDays(TPlan* plan);
    void Update() override;
    int getBegin() const override { return Begin; }
    int getEnd() const override { return End; }
    void setBegin(int b) override;
    void setEnd(int e) override;
    void setFirst(int first) override;
    void setWidth(int w);
    void setViewType(TViewType t, bool force);

    int Width = 19;
    int Margin = 20;
    int Begin = 0;
    int End = 0;
    TViewType ViewType = vtDay;
};

// The hint window for cell texts that do not fit: white, a frame drawn by
// the pen, the text centred on one line. It lies over the hinted cell, so
// the window system may hand it the mouse: a mouse that leaves it has left
// the cell, and the plan that owns it hides it.
class THint : public THintWindow {
public:
    explicit THint(TComponent* owner);
    void Paint() override;
    void WndProc(TMessage& message) override;
};

// Selects a rectangular clip region for its lifetime.
class TClipRect {
public:
    TClipRect(HDC dc, const TRect& r) : TClipRect(dc, r.Left, r.Top, r.Right, r.Bottom) {}
    TClipRect(HDC dc, int left, int top, int right, int bottom);
    ~TClipRect() { removeClipRect(); }
    TClipRect(const TClipRect&) = delete;
    TClipRect& operator=(const TClipRect&) = delete;
    void createClipRect(int left, int top, int right, int bottom);
    void Reset(const TRect& r) { Reset(r.Left, r.Top, r.Right, r.Bottom); }
    void Reset(int left, int top, int right, int bottom) {
        createClipRect(left, top, right, bottom);
    }
    void removeClipRect();

private:
    HDC dc_;
};

// --- Date functions ----------------------------------------------------------

// A real calendar date (greater than 10000).
bool IsDateSet(const TDateTime& d);
// 0 = Monday ... 6 = Sunday.
int DayOfWeek(TDateTime s, int d);
bool IsLastDayOfWeek(TDateTime s, int d);
bool IsLastDayOfMonth(TDateTime s, int d);
bool IsLastDayOfQuarter(TDateTime s, int d);
std::u16string WeekOfYear(TDateTime s, int d);
std::u16string DayName(TDateTime s, int d, TDateTextFormat f);
std::u16string WeekName(TDateTime s, int d, TDateTextFormat f, bool relative);
std::u16string MonthName(TDateTime s, int d, TDateTextFormat f, bool relative);
std::u16string QuarterName(TDateTime s, int d, TDateTextFormat f, bool relative);
// A language text used as a format, with its integer (and text) argument:
// the text must hold exactly the specifiers of its default ("%d", or "%s"
// then "%d"; "%%" is a percent sign), otherwise the default is used.
std::u16string FormatTextInt(const char* key, const char16_t* defaultText, int n);
std::u16string FormatTextStrInt(const char* key, const char16_t* defaultText,
                                const std::u16string& s, int n);
// The VCL's ISO weekday (1 Monday ... 7 Sunday) and whole months between.
int DayOfTheWeek(TDateTime d);
int MonthsBetween(TDateTime a, TDateTime b);
// A date by a pattern of D, DD, M, MM, MMM, MMMM, YY and YYYY.
std::u16string FormatDate(const char16_t* pattern, TDateTime date);

// An elbow arrow: down (or up) then across, with its head.
void DrawArrow(HDC dc, int x1, int y1, int x2, int y2);

// --- The control -------------------------------------------------------------

using TCellSetDataEvent = std::function<void(TObject* sender, TCell& cell)>;
using TGetWorksEvent = std::function<void(TObject* sender, TRow* row)>;
using TGetLinksEvent = std::function<void(TObject* sender, TLinks& links)>;
using TGetNodeVisibleEvent = std::function<void(TObject* sender, Smp_Node_Ex* node, bool& visible)>;
using TSetLinkEvent = std::function<void(TObject* sender, TWork* from, TLinkType fromType,
                                         TWork* to, TLinkType toType)>;
using TMoveWorkEvent = std::function<void(TObject* sender, TWork* work, int days)>;
using TSelectWorkEvent = std::function<bool(TObject* sender, TWork* work)>;
using TSelectCellEvent = std::function<bool(TObject* sender, TRow* row, TColumn* column)>;
using TCanSortColEvent = std::function<bool(TObject* sender, int day)>;
using TTreeSignEvent = std::function<void(TObject* sender, Smp_Node_Ex* node)>;
using TEditorExitEvent =
    std::function<bool(TObject* sender, TRow* row, TColumn* column, TEditorValue& value)>;
using TDrawBackgroundEvent =
    std::function<void(TObject* sender, TCanvas* canvas, TRect& rect, TCell& cell)>;

class TPlan : public TCustomControl {
public:
    enum TPopupEnum { peWork, peLink, pePlan, peDays, peGrid };
    // The plan's own link shapes: down or up from the start to the target's
    // row, then across (atSide); across on the start row, then down or up
    // to the target (atVertical); round through the gap beside the start
    // row (atDetour).
    enum TArrowType : int { atSide, atVertical, atDetour };

    explicit TPlan(TComponent* owner);
    ~TPlan() override;

    // --- Properties --------------------------------------------------------
    QV_Colors* Colors() const { return colors_.get(); }
    void setColors(const QV_Colors& colors);
    TColumns* Columns() const { return columns_.get(); }
    // The owned columns take the given ones (Assign); the plan repaints.
    void setColumns(const TColumns* columns);
    TOptions Options() const { return options_; }
    void setOptions(TOptions options);
    TPopupMenuBase* getPopup(TPopupEnum which) const { return popups_[which]; }
    void setPopup(TPopupEnum which, TPopupMenuBase* menu);
    TImageList* Images() const { return images_; }
    void setImages(TImageList* images);
    TImageList* CheckImages() const { return checkImages_; }
    void setCheckImages(TImageList* images);
    // LinkImage 0, PinImage 1, CheckedImage 2, UnCheckedImage 3,
    // DeadlineImage 4.
    int getImageIndex(int which) const { return imageIndexes_[which]; }
    void setImageIndex(int which, int index);
    // The five menus and the five picture indexes by name.
    TPopupMenuBase* GetPopupWork() const { return popups_[peWork]; }
    void SetPopupWork(TPopupMenuBase* menu) { setPopup(peWork, menu); }
    TPopupMenuBase* GetPopupLink() const { return popups_[peLink]; }
    void SetPopupLink(TPopupMenuBase* menu) { setPopup(peLink, menu); }
    TPopupMenuBase* GetPopupPlan() const { return popups_[pePlan]; }
    void SetPopupPlan(TPopupMenuBase* menu) { setPopup(pePlan, menu); }
    TPopupMenuBase* GetPopupDays() const { return popups_[peDays]; }
    void SetPopupDays(TPopupMenuBase* menu) { setPopup(peDays, menu); }
    TPopupMenuBase* GetPopupGrid() const { return popups_[peGrid]; }
    void SetPopupGrid(TPopupMenuBase* menu) { setPopup(peGrid, menu); }
    int GetLinkImage() const { return imageIndexes_[0]; }
    void SetLinkImage(int index) { setImageIndex(0, index); }
    int GetPinImage() const { return imageIndexes_[1]; }
    void SetPinImage(int index) { setImageIndex(1, index); }
    int GetCheckedImage() const { return imageIndexes_[2]; }
    void SetCheckedImage(int index) { setImageIndex(2, index); }
    int GetUnCheckedImage() const { return imageIndexes_[3]; }
    void SetUnCheckedImage(int index) { setImageIndex(3, index); }
    int GetDeadlineImage() const { return imageIndexes_[4]; }
    void SetDeadlineImage(int index) { setImageIndex(4, index); }

    TCellSetDataEvent OnCellSetData;
    TGetWorksEvent OnGetWorks;
    TGetLinksEvent OnGetLinks;
    TGetNodeVisibleEvent OnGetNodeVisible;
    TSetLinkEvent OnSetLink;
    TMoveWorkEvent OnMoveWork;
    TSelectWorkEvent OnSelectWork;
    TSelectCellEvent OnSelectCell;
    TCanSortColEvent OnWorkingDay;
    TTreeSignEvent OnTreeSign;
    TEditorExitEvent OnEditorExit;
    TDrawBackgroundEvent OnDrawBackground;

    Smp_Node_Ex* Root() const { return root_; }
    TDateTime StartDate() const { return startDate_; }
    void setStartDate(TDateTime d);
    bool WithoutDate() const { return withoutDate_; }
    void setWithoutDate(bool v);
    std::u16string DateFormat() const { return dateFormat_; }
    void setDateFormat(const std::u16string& f) { dateFormat_ = f; }
    bool ReadOnly = false;
    int BillingPeriodBegin = 5;
    int BillingPeriodEnd = 15;
    TColor BillingPeriodColor = 0x4FD091;
    bool ShowBillingPeriod = false;
    std::vector<TDateLabel> DateLabels;

    // --- Layout and scrolling ---------------------------------------------
    void setRoot(Smp_Node_Ex* root);
    void ForceRedraw() { setRoot(root_); }
    void Zoom();
    int DayToPixel(int day) const { return X(day, true); }
    int DayToPixel(int day, bool clamp) const { return X(day, clamp); }
    int RowToPixel(int index) const;
    int PixelToDay(int x) const;
    int PixelToRow(int y) const;
    TColumn* GetCol(int x) const;
    TRow* GetRow(int y) const;
    bool CellRect(int column, int row, TRect& r) const;
    Smp_Node_Ex* getNode(int index) const;
    void IterateVisibleRows(const std::function<void(TRow*)>& f);
    void InvalidateGantt();
    void InvalidateGrid();
    void InvalidateRow(int index);
    void InvalidateRect(int l, int t, int r, int b);
    void InvalidateRect(const TPoint& a, const TPoint& b);
    void InvalidateRect(const TPoint& p, int d);
    int TextWidth(const std::u16string& text);
    void Resize() override;
    TRect ClientRect() const override;

    // The grid area's width (the visible columns) and the header height.
    int GW() const { return columns_->TotalWidth; }
    int HH() const { return columns_->Height; }
    int CW() const { return cw_; }
    int CH() const { return ch_; }
    // A day's x: clamped to the time area's margins, or not.
    int X(int day, bool clamp = true) const;
    // A row's top, clamped to just outside the client area.
    int Y(int index) const { return RowToPixel(index); }
    // The bottom of the rows' body (the line under the last row when the
    // rows end inside the window).
    int BodyBottom() const;

    // --- Time axis ------------------------------------------------------------
    std::u16string DayName(int d) const;
    std::u16string WeekName(int d) const;
    std::u16string MonthName(int d) const;
    std::u16string QuarterName(int d) const;
    std::u16string DayNumber(int d) const;
    bool IsWorkingDay(int d) const;
    void SetDateLabels(const TDateTime& start, const TDateTime& end);

    // --- Painting -------------------------------------------------------------
    // Paints the whole back buffer.
    void Draw(const TRect& rect);
    TBitmap* BackBuffer() const { return buffer_.get(); }
    TColor getProperWorkColor(const TWork* work, int day) const;
    // The light and dark line colours and the header gradient.
    TColor LightLineColor() const { return lightLine_; }
    TColor DarkLineColor() const { return darkLine_; }

    // --- Interaction ----------------------------------------------------------
    bool SelectCell(TRow* row, TColumn* column);
    bool SelectWork(TWork* work);
    void SelectRow(int index);
    bool SelectPrevRow(int count);
    void SelectNextRow(int count);
    void ShowEditor(TRow* row, TColumn* column, char16_t key);
    void HideEditor(bool accept);
    // The date picker closed its calendar: the chosen date is taken.
    void dateCloseUp(TObject* sender);
    TWinControl* Editor() const { return editor_; }
    void ActivateHint(TColumn* column, TRow* row);
    void ReleaseHint();
    void Popup(TPopupEnum which, int x, int y, bool invalidate);

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    void WndProc(TMessage& message) override;
    bool HandleEvent(QEvent* event) override;

    // --- Column layout --------------------------------------------------------
    // Names the stored layout and loads it.
    bool Init(const std::u16string& name);
    // Called with the reason when the layout could not be stored as the
    // plan ends; without a handler the reason goes to the standard error.
    std::function<void(const std::u16string& error)> OnLayoutError;

    // --- State read by the owner and the tests ------------------------------
    TRows rows;
    TDays days;
    TLinks links;
    TLinkButtons linkButtons;
    TRow* SelectedRow = nullptr;
    TColumn* SelectedColumn = nullptr;
    TWork* SelectedWork = nullptr;
    TLink* ClickedLink = nullptr;
    int SelectedDay = -1;
    TDragState DragState() const { return drag_; }
    int MoveDays() const { return moveDays_; }
    TRect ColumnButtonRect() const { return columnButton_; }
    THint* HintWindow() const { return hint_; }
    TTimer* Timer() const { return timer_; }
    bool Dirty() const { return dirty_; }
    void markDirty() { dirty_ = true; }
    std::u16string LayoutName() const { return layoutName_; }
    QScrollBar* ScrollBar(int bar) const { return bar == SB_HORZ ? hbar_ : vbar_; }
    // Sets a scroll bar as SetScrollInfo does.
    void SetScrollInfo(int bar, int min, int max, int page, int pos);

    // Drawing members (the back buffer's canvas).
    void DrawGanttBackground();
    void DrawWeekHeader(const TRect& r);
    void DrawMonthHeader(const TRect& r);
    void DrawQuarterHeader(const TRect& r);
    void DrawHint();
    void DrawDateLine(int day, TColor c);
    void DrawBillingPeriod(int begin, int end, TColor c);
    void DrawHeader();
    void DrawColumn(TColumn* column, bool first);
    void DrawHeaderText(const std::u16string& text, TRect& rect);
    void DrawRow(TRow* row);
    void DrawCell(TCell& cell);
    // The works of a row.
    void DrawWorks(TRow* row);
    void DrawWork(const TWork* work);
    void DrawHandles(const TWork* work);
    void DrawSelectedDay();
    void DrawLinks();
    void DrawLink(TLink& link);
    // The route from p (the start) to q (the end of the lag), the target's
    // x tx, c the offset of a detour's leg from the start row's centre.
    void DrawArrow(TArrowType type, TLink& link, TPoint& p, TPoint& q, int tx, int c);
    // The link painter's route of a shape.
    static QV::TArrowType routeOf(TArrowType type);
    void DrawWorkingDaysLine(int x, int y, TLink& link);
    void DrawDynamicState(HDC dc);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TRows;
    friend class TDays;
    void onColorsChange();
    void createTimer(int interval, bool forward, bool vertical);
    void deleteTimer();
    void onTimer();
    void editorKeyDown(WORD& key);
    void editorKeyPress(char16_t& key);
    void scrollTo(TRange& range, int first);
    void setDrag(TDragState state, bool repaint);
    void paintEvent(const QRect& rect);
    // The frame lines at the window's edges (in the colour set's BorderLo and
    // BorderHi).
    void DrawFrame(TCanvas* canvas);
    void placeScrollBars();
    void scrollAction(int bar, int action);

    std::unique_ptr<QV_Colors> colors_;
    std::unique_ptr<TColumns> columns_;
    TOptions options_ = plan_option(opDrawWorks) | plan_option(opDrawLinks);
    TPopupMenuBase* popups_[5] = {};
    TImageList* images_ = nullptr;
    TImageList* checkImages_ = nullptr;
    int imageIndexes_[5] = {-1, -1, -1, -1, -1};
    Smp_Node_Ex* root_ = nullptr;
    TDateTime startDate_ = 0;
    bool withoutDate_ = true;
    std::u16string dateFormat_ = u"DD MMM YYYY";

    TColor gradHi_ = 0, gradLo_ = 0, darkLine_ = 0, lightLine_ = 0;
    std::unique_ptr<TBitmap> buffer_;
    TCanvas* canvas_ = nullptr; // the back buffer's
    bool busy_ = false;
    bool dirty_ = true;
    int cw_ = 0, ch_ = 0;
    bool pin_ = false;
    TRect columnButton_{};
    bool columnButtonPressed_ = false;
    bool headerClicked_ = false;

    TDragState drag_ = dsIdle;
    TPoint downPoint_{}, lastPoint_{};
    THandleType linkHandle_ = htStart;
    int linkStartRow_ = 0, linkStartDay_ = 0, linkRow_ = 0, linkDay_ = 0;
    bool linkSnapped_ = false;
    int moveOffset_ = 0, moveOffsetClamped_ = 0, moveDays_ = 0;
    TColumn* sizeColumn_ = nullptr;
    int sizeX_ = 0, sizeOffset_ = 0;
    TColumn* moveColumn_ = nullptr;
    TColumn* targetColumn_ = nullptr;
    int indicatorX_ = 0;
    int panFirst_ = 0, panX_ = 0;
    int hintDay_ = 0;
    std::u16string hintText_;
    TColor hintColor_ = clWhite;

    TWinControl* editor_ = nullptr;
    TEdit* textEdit_ = nullptr;
    TEdit* numberEdit_ = nullptr;
    TDateTimePicker* datePicker_ = nullptr;
    TEditorValue openValue_;

    THint* hint_ = nullptr;
    TRow* hintRow_ = nullptr;
    TColumn* hintColumn_ = nullptr;
    bool hintShown_ = false;

    TTimer* timer_ = nullptr;
    bool timerForward_ = false;
    bool timerRows_ = false;

    std::u16string layoutName_;
    QScrollBar* hbar_ = nullptr;
    QScrollBar* vbar_ = nullptr;
};

} // namespace QV
