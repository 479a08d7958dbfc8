#pragma once
// The list view in its report style (TListView, vsReport) over a QTreeView
// with a model of its own: rows of items, each with a caption (the first
// column), sub-item texts (the next columns), data, and a state image drawn
// before the caption from StateImages (the check marks of column choosers).
// Whole rows are selected; the items are read-only; the column headers are
// not clickable. Columns have a caption and a width, kept between MinWidth
// and MaxWidth; an AutoSize column takes the width the others leave.
//
// Every row is drawn by the control on its Canvas: OnCustomDrawItem may
// change the canvas's font (a grey one) before the default drawing, or draw
// the item itself (DefaultDraw false). GetHitTestInfoAt tells what a client
// point is on (htOnStateIcon for the state image); the mouse hooks see
// client points.
#include <QTreeView>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/graphics/image_list.h"

class TListView;
class TListViewModel;

class TListItem {
public:
    TListView* Owner() const { return owner_; }
    int Index() const;
    std::u16string Caption() const { return caption_; }
    void SetCaption(const std::u16string& caption);
    // The texts of the columns after the first.
    const std::vector<std::u16string>& SubItems() const { return subItems_; }
    void SetSubItems(std::vector<std::u16string> texts);
    int StateIndex() const { return stateIndex_; }
    void SetStateIndex(int index);
    void* Data = nullptr;
    bool Selected() const;
    void SetSelected(bool value);
    // The item's row (client coordinates).
    TRect DisplayRect() const;

private:
    friend class TListView;
    explicit TListItem(TListView* owner) : owner_(owner) {}
    TListView* owner_;
    std::u16string caption_;
    std::vector<std::u16string> subItems_;
    int stateIndex_ = -1;
};

struct TListColumn {
    std::u16string Caption;
    int Width = 50;
    int MinWidth = 0, MaxWidth = 0; // 0: no bound
    bool AutoSize = false;
};

// What a point is on (GetHitTestInfoAt).
using THitTests = uint32_t;
constexpr THitTests htNowhere = 0x1;
constexpr THitTests htOnItem = 0x2;
constexpr THitTests htOnLabel = 0x4;
constexpr THitTests htOnStateIcon = 0x8;
constexpr THitTests htToRight = 0x10;
constexpr THitTests htBelow = 0x20;

using TCustomDrawState = TOwnerDrawState;
using TLVCustomDrawItemEvent = std::function<void(TListView* sender, TListItem* item,
                                                  TCustomDrawState state, bool& defaultDraw)>;
using TLVSelectItemEvent = std::function<void(TListView* sender, TListItem* item, bool selected)>;
using TLVCompare = std::function<int(const TListItem* a, const TListItem* b)>;

class TListView : public TWinControl {
public:
    explicit TListView(TComponent* owner);
    ~TListView() override;

    QTreeView* TreeView() const { return static_cast<QTreeView*>(Widget()); }

    // Columns (the header is rebuilt when they are set).
    const std::vector<TListColumn>& Columns() const { return columns_; }
    void SetColumns(std::vector<TListColumn> columns);
    int HeaderHeight() const;

    int Count() const { return int(items_.size()); }
    TListItem* Items(int index) const { return items_.at(size_t(index)).get(); }
    TListItem* Add() { return Insert(Count()); }
    TListItem* Insert(int index);
    void Delete(int index);
    void Clear();
    void BeginUpdate();
    void EndUpdate();
    // Sorts the items by the comparison (stable).
    void CustomSort(const TLVCompare& compare);

    TListItem* Selected() const;
    void SetSelected(TListItem* item);
    int IndexOf(const TListItem* item) const;
    TListItem* GetItemAt(int x, int y) const;
    THitTests GetHitTestInfoAt(int x, int y) const;

    // The state pictures (watched).
    TImageList* StateImages() const { return stateImages_; }
    void SetStateImages(TImageList* images);
    TLVCustomDrawItemEvent OnCustomDrawItem;
    TLVSelectItemEvent OnSelectItem;

    // Draws one cell of an item (the model's drawing calls it).
    void DrawCell(QPainter& painter, TListItem* item, int column, const TRect& rect,
                  TOwnerDrawState state);
    // The state image's rectangle in a first-column cell.
    TRect StateIconRect(const TRect& cell) const;
    void ItemChanged(TListItem* item);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    void applyColumns();
    TImageList* stateImages_ = nullptr;
    std::unique_ptr<TListViewModel> model_;
    std::vector<TListColumn> columns_;
    std::vector<std::unique_ptr<TListItem>> items_;
    int updates_ = 0;
    bool selecting_ = false;
};
