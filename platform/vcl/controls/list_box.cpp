/*
 * Shows a list of texts in a QListView whose model asks the control for its row count and texts.
 * The control answers from a string list kept inside the model or, in virtual mode, from count_
 * and the LB_GETTEXT message. Painting takes the same road: the delegate sends CN_DRAWITEM,
 * WndProc prepares the canvas, and DrawItem fetches the text and draws it. A change to the strings
 * or the count resets the model, which makes the view ask again and drops its current row.
 * settingIndex_ tells a selection made by code from one made by the user.
 */
#include "platform/vcl/controls/list_box.h"

#include <QAbstractItemDelegate>
#include <QAbstractListModel>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "platform/vcl/graphics/draw_text.h"
#include "platform/vcl/messages/qt_strings.h"

// The items as the view sees them.
class TListBoxModel : public QAbstractListModel {
public:
    explicit TListBoxModel(TListBox* list) : list_(list) {}
    int rowCount(const QModelIndex& parent) const override {
        // Only the invisible root has rows; an item answers 0, which keeps the list flat.
        return parent.isValid() ? 0 : list_->Count();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
        QString text;
        Guarded("TListBox text", [&] { text = ToQString(list_->ItemText(index.row())); });
        return text;
    }
    // Runs after the data has changed, so nothing stands between the two calls. The view's
    // selection model is cleared by it without signals, so no OnClick follows.
    void reset() {
        beginResetModel();
        endResetModel();
    }

    // Items: the texts of a list that is not virtual.
    class Strings : public TStrings {
    public:
        explicit Strings(TListBoxModel& model) : model_(model) {}
        int Count() const override { return int(texts.size()); }
        std::u16string Get(int index) const override { return texts.at(check(index)); }
        void Put(int index, const std::u16string& text) override {
            texts.at(check(index)) = text;
            model_.reset();
        }
        void Insert(int index, const std::u16string& text) override {
            // Count() itself is allowed and appends: with 3 texts, 0 to 3 are valid here, while
            // check() accepts 0 to 2.
            if (index < 0 || index > Count()) throw EVclError("List index out of bounds");
            texts.insert(texts.begin() + index, text);
            model_.reset();
        }
        void Delete(int index) override {
            texts.erase(texts.begin() + check(index));
            model_.reset();
        }
        void Clear() override {
            texts.clear();
            model_.reset();
        }
        // Public because WndProc reads it directly to answer LB_GETTEXT and LB_GETTEXTLEN.
        std::vector<std::u16string> texts;

    private:
        size_t check(int index) const {
            // Tested while still an int, since -1 cast to size_t would become a huge position.
            // Delete relies on this too: erase() checks nothing itself.
            if (index < 0 || index >= Count()) throw EVclError("List index out of bounds");
            return size_t(index);
        }
        TListBoxModel& model_;
    } items{*this};

private:
    TListBox* list_;
};

namespace {

// Draws and sizes the items through the control.
class ListBoxDelegate : public QAbstractItemDelegate {
public:
    ListBoxDelegate(TListBox* list, QObject* parent) : QAbstractItemDelegate(parent), list_(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Lives on the stack for this one call, so a handler of CN_DRAWITEM must not keep the
        // pointer.
        TDrawItemStruct item;
        item.painter = painter;
        item.itemID = index.row();
        item.rcItem = FromQRect(option.rect);
        if (option.state & QStyle::State_Selected) item.itemState |= odSelected;
        if (option.state & QStyle::State_HasFocus) item.itemState |= odFocused;
        if (!(option.state & QStyle::State_Enabled)) item.itemState |= odDisabled;
        Guarded("TListBox.OnDrawItem",
                [&] { list_->Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item)); });
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The fixed height is the starting value, so a variable item whose handler leaves it alone
        // gets ItemHeight().
        int height = list_->ItemHeight();
        if (list_->Style() == lbOwnerDrawVariable)
            Guarded("TListBox.OnMeasureItem", [&] { list_->MeasureItem(index.row(), height); });
        return QSize(option.rect.width(), std::max(1, height));
    }

private:
    TListBox* list_;
};

} // namespace

TListBox::TListBox(TComponent* owner)
    : TWinControl(owner, new QListView), model_(std::make_unique<TListBoxModel>(this)) {
    // The order matters from here: setModel gives the view a new selection model, so the
    // connection to currentRowChanged below has to come after it.
    QListView* view = ListView();
    view->setModel(model_.get());
    view->setItemDelegate(new ListBoxDelegate(this, view));
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets each item have a height of its own, as lbOwnerDrawVariable needs.
    view->setUniformItemSizes(false);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // In a scroll area the mouse events go to the viewport, so they are taken there, and
    // HandleEvent passes over those of the outer widget.
    TakeMouseFrom(view->viewport());
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [this](const QModelIndex&, const QModelIndex&) {
                         if (!settingIndex_) Guarded("TListBox.OnClick", [this] { Click(); });
                     });
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(0, 0, 121, 97);
}

TListBox::~TListBox() {
    // model_ is destroyed right after this body, before the base class, so the view lets go of it
    // first.
    if (Widget()) ListView()->setModel(nullptr);
}

TStrings& TListBox::Items() {
    return model_->items;
}

void TListBox::reset() {
    model_->reset();
}

void TListBox::SetStyle(TListBoxStyle style) {
    style_ = style;
    // Makes the view ask the delegate for the sizes again, because the style decides whether
    // MeasureItem is called.
    ListView()->doItemsLayout();
    Invalidate();
}

void TListBox::SetVirtual(bool value) {
    // Setting the same mode again must not reset the model, which would lose the current row.
    if (value == virtual_) return;
    virtual_ = value;
    reset();
}

int TListBox::Count() const {
    return virtual_ ? count_ : model_->items.Count();
}

void TListBox::SetCount(int count) {
    // Clamped before the cast, as WPARAM could not carry a negative count. Outside virtual mode
    // the message answers LB_ERR and nothing changes.
    Perform(LB_SETCOUNT, WPARAM(std::max(0, count)));
}

void TListBox::SetItemHeight(int value) {
    itemHeight_ = std::max(1, value);
    ListView()->doItemsLayout();
}

std::u16string TListBox::ItemText(int index) {
    std::u16string text;
    if (Perform(LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(&text)) == LB_ERR) return {};
    return text;
}

int TListBox::ItemIndex() const {
    // Without a current item the index is invalid and its row is -1.
    return ListView()->currentIndex().row();
}

void TListBox::SetItemIndex(int index) {
    // The view signals the change from within setCurrentIndex, so the flag must be up beforehand.
    // Reset lowers it on both ways out, and on an exception.
    settingIndex_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{settingIndex_};
    if (index < 0 || index >= Count()) {
        ListView()->setCurrentIndex(QModelIndex());
        ListView()->clearSelection();
        return;
    }
    ListView()->setCurrentIndex(model_->index(index, 0));
}

int TListBox::TopIndex() const {
    // Probes just inside the top left corner. An empty list gives row -1 there, which becomes 0.
    const int row = ListView()->indexAt(QPoint(1, 1)).row();
    return std::max(0, row);
}

void TListBox::SetTopIndex(int index) {
    if (index < 0 || index >= Count()) return;
    ListView()->scrollTo(model_->index(index, 0), QAbstractItemView::PositionAtTop);
}

int TListBox::ItemAtPos(TPoint point, bool existing) const {
    const QModelIndex index = ListView()->indexAt(QPoint(point.X, point.Y));
    if (index.isValid()) return index.row();
    return existing ? -1 : Count();
}

TRect TListBox::ItemRect(int index) const {
    if (index < 0 || index >= Count()) return {};
    return FromQRect(ListView()->visualRect(model_->index(index, 0)));
}

void TListBox::SetBorderStyle(TBorderStyle value) {
    borderStyle_ = value;
    ListView()->setFrameShape(value == bsNone ? QFrame::NoFrame : QFrame::Box);
    if (value == bsSingle) ListView()->setLineWidth(1);
}

void TListBox::MeasureItem(int index, int& height) {
    if (OnMeasureItem) OnMeasureItem(this, index, height);
}

void TListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
    // The handler replaces the whole default drawing, background included; with lbStandard it is
    // not called even when set.
    if (OnDrawItem && style_ != lbStandard) return OnDrawItem(this, index, rect, state);
    TCanvas& canvas = *Canvas();
    canvas.FillRect(rect);
    if (index >= Count()) return;
    TRect text = rect;
    text.Left += 2;
    // Clear only while the text goes over the background just filled, then solid again for
    // whatever is drawn next.
    canvas.Brush.Style = bsClear;
    DrawText(canvas.Handle(), ItemText(index), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    canvas.Brush.Style = bsSolid;
}

void TListBox::WndProc(TMessage& message) {
    switch (message.Msg) {
    case CN_DRAWITEM: {
        const auto& item = *reinterpret_cast<const TDrawItemStruct*>(message.LParam);
        PaintOn(*item.painter, [&] {
            TCanvas& canvas = *Canvas();
            canvas.Brush.Style = bsSolid;
            if (item.itemID >= 0 && (item.itemState & odSelected)) {
                canvas.Brush.Color = clHighlight;
                canvas.Font.Color = clHighlightText;
            }
            // An itemID of -1, the struct's default, stands for no item: the area is filled and
            // DrawItem is not called.
            if (item.itemID < 0)
                canvas.FillRect(item.rcItem);
            else
                DrawItem(item.itemID, item.rcItem, item.itemState);
        });
        message.Result = 1;
        return;
    }
    case LB_GETCOUNT:
        message.Result = Count();
        return;
    case LB_SETCOUNT:
        if (!virtual_) {
            message.Result = LB_ERR;
            return;
        }
        // Stored before the reset, during which the view may already ask for the row count.
        count_ = int(message.WParam);
        reset();
        message.Result = 0;
        return;
    case LB_RESETCONTENT:
        if (virtual_) {
            count_ = 0;
            reset();
        } else {
            // Clear() resets the model itself, so this branch needs no reset of its own.
            model_->items.Clear();
        }
        message.Result = 0;
        return;
    case LB_GETTEXT:
    case LB_GETTEXTLEN: {
        const int index = int(message.WParam);
        if (virtual_ || index < 0 || index >= Count()) {
            message.Result = LB_ERR;
            return;
        }
        const std::u16string& text = model_->items.texts[size_t(index)];
        // A null LParam is allowed and leaves just the length as the answer.
        if (message.Msg == LB_GETTEXT && message.LParam)
            *reinterpret_cast<std::u16string*>(message.LParam) = text;
        // The length is in UTF-16 units. An empty text answers 0, which stays distinct from LB_ERR
        // (-1).
        message.Result = LRESULT(text.size());
        return;
    }
    default:
        TWinControl::WndProc(message);
    }
}

bool TListBox::HandleEvent(QEvent* event) {
    // The mouse comes through the client area (the viewport).
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return false;
    default:
        return TWinControl::HandleEvent(event);
    }
}
