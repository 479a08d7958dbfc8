/*
 * Shows items with a caption and sub-items as rows of a QTreeView. The control owns the items in
 * items_, where an item's position is its row, and the model only reads them and the columns. A
 * change to one item comes back through ItemChanged and refreshes its row, while a change to the
 * list resets the model. Between BeginUpdate and the matching EndUpdate, Insert, Delete and the
 * item setters leave the model alone, and one reset at the end catches up. A reset loses the
 * current row, so EndUpdate and CustomSort select again afterwards. Cells are painted by DrawCell,
 * which the delegate calls.
 */
#include "platform/vcl/controls/list_view.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/vcl/graphics/draw_text.h"
#include "platform/vcl/messages/qt_strings.h"

// The items as the view sees them: a row per item, a column per column.
class TListViewModel : public QAbstractTableModel {
public:
    explicit TListViewModel(TListView* view) : view_(view) {}
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : view_->Count();
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(view_->Columns().size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
        const TListItem* item = view_->Items(index.row());
        if (index.column() == 0) return ToQString(item->Caption());
        // Column 0 is the caption, so column 1 reads sub-item 0. An item may have fewer sub-items
        // than there are columns; the rest show empty.
        const size_t sub = size_t(index.column() - 1);
        return sub < item->SubItems().size() ? ToQString(item->SubItems()[sub]) : QString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole ||
            section >= int(view_->Columns().size()))
            return {};
        return ToQString(view_->Columns()[size_t(section)].Caption);
    }
    void reset() {
        beginResetModel();
        endResetModel();
    }
    void changed(int row) {
        // Covers the whole row: with 3 columns, cells 0 to 2. The max keeps the last column from
        // becoming -1 when there are none.
        emit dataChanged(index(row, 0), index(row, std::max(0, columnCount({}) - 1)));
    }

private:
    TListView* view_;
};

namespace {

class ListViewDelegate : public QStyledItemDelegate {
public:
    ListViewDelegate(TListView* view, QObject* parent) : QStyledItemDelegate(parent), view_(view) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        TOwnerDrawState state = 0;
        if (option.state & QStyle::State_Selected) state |= odSelected;
        if (option.state & QStyle::State_HasFocus) state |= odFocused;
        Guarded("TListView.OnCustomDrawItem", [&] {
            view_->DrawCell(*painter, view_->Items(index.row()), index.column(),
                            FromQRect(option.rect), state);
        });
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // A row must be at least as high as the state image. As the tree uses uniform row heights,
        // the height it measures serves for all rows.
        if (view_->StateImages())
            size.setHeight(std::max(size.height(), view_->StateImages()->Height()));
        return size;
    }

private:
    TListView* view_;
};

} // namespace

// --- TListItem ----------------------------------------------------------------------

int TListItem::Index() const {
    // Searched for on each call, because inserting, deleting and sorting move items without
    // telling them. The cost grows with the length of the list.
    return owner_->IndexOf(this);
}

void TListItem::SetCaption(const std::u16string& caption) {
    caption_ = caption;
    owner_->ItemChanged(this);
}

void TListItem::SetSubItems(std::vector<std::u16string> texts) {
    subItems_ = std::move(texts);
    owner_->ItemChanged(this);
}

void TListItem::SetStateIndex(int index) {
    stateIndex_ = index;
    owner_->ItemChanged(this);
}

bool TListItem::Selected() const {
    return owner_->Selected() == this;
}

void TListItem::SetSelected(bool value) {
    // Deselecting an item that is not the selected one does nothing, so it cannot clear another
    // item's selection.
    if (value)
        owner_->SetSelected(this);
    else if (Selected())
        owner_->SetSelected(nullptr);
}

TRect TListItem::DisplayRect() const {
    const QTreeView* tree = owner_->TreeView();
    const int row = Index();
    if (row < 0) return {};
    const QRect first = tree->visualRect(tree->model()->index(row, 0));
    // Spans the full width of the viewport, not just the columns. QRect::bottom() is the last row
    // of pixels inside, while TRect's Bottom lies one past it: a row at top 20 with height 18
    // gives 37 and so 38.
    return TRect{0, first.top(), tree->viewport()->width(), first.bottom() + 1};
}

// --- TListView ----------------------------------------------------------------------

TListView::TListView(TComponent* owner)
    : TWinControl(owner, new QTreeView), model_(std::make_unique<TListViewModel>(this)) {
    QTreeView* tree = TreeView();
    tree->setModel(model_.get());
    tree->setItemDelegate(new ListViewDelegate(this, tree));
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    // Spares the view from measuring every row, at the price of one height for all.
    tree->setUniformRowHeights(true);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->header()->setSectionsClickable(false);
    tree->header()->setSectionsMovable(false);
    tree->header()->setStretchLastSection(false);
    // Otherwise the style's own minimum would widen columns meant to be narrower.
    tree->header()->setMinimumSectionSize(1);
    // A column dragged wider or narrower keeps its bounds.
    QObject::connect(tree->header(), &QHeaderView::sectionResized, tree,
                     [this](int section, int, int size) {
                         // The header can report a section that columns_ does not have, so the
                         // index is checked before use.
                         if (section < 0 || size_t(section) >= columns_.size()) return;
                         const TListColumn& c = columns_[size_t(section)];
                         int bounded = size;
                         if (c.MinWidth > 0) bounded = std::max(bounded, c.MinWidth);
                         if (c.MaxWidth > 0) bounded = std::min(bounded, c.MaxWidth);
                         // Resizing raises this signal again, now with the bounded size, which
                         // passes unchanged and ends the loop. With MinWidth 40, a drag to 25 is
                         // set to 40, and the second call finds nothing to do. If MinWidth exceeds
                         // MaxWidth, the maximum wins, as it is applied last.
                         if (bounded != size) TreeView()->header()->resizeSection(section, bounded);
                     });
    TakeMouseFrom(tree->viewport());
    // Connected after setModel, which replaces the selection model.
    QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentRowChanged, tree,
                     [this](const QModelIndex& current, const QModelIndex& previous) {
                         if (selecting_ || !OnSelectItem) return;
                         Guarded("TListView.OnSelectItem", [&] {
                             // The item left is reported before the item entered. Its row is
                             // checked against Count() because it comes from the view and may lie
                             // past the end of items_.
                             if (previous.isValid() && previous.row() < Count())
                                 OnSelectItem(this, Items(previous.row()), false);
                             if (current.isValid()) OnSelectItem(this, Items(current.row()), true);
                         });
                     });
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(0, 0, 250, 150);
}

TListView::~TListView() {
    // Withdraws the free notification, so that the image list keeps no tie to a destroyed control.
    SetStateImages(nullptr);
    // model_ goes before the base class does, so the tree must stop using it here.
    if (Widget()) TreeView()->setModel(nullptr);
}

void TListView::SetStateImages(TImageList* images) {
    if (images == stateImages_) return;
    // The control does not own the images. It asks to be told when they are freed, and must
    // withdraw that from the old list before taking on the new one.
    if (stateImages_) RemoveFreeNotification(stateImages_);
    stateImages_ = images;
    if (stateImages_) FreeNotification(stateImages_);
    Invalidate();
}

void TListView::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    // Without this, stateImages_ would point to a freed image list at the next paint.
    if (operation == opRemove && component == stateImages_) {
        stateImages_ = nullptr;
        Invalidate();
    }
}

void TListView::SetColumns(std::vector<TListColumn> columns) {
    columns_ = std::move(columns);
    // The reset comes first: the header has to know the new number of sections before applyColumns
    // can set their modes and widths.
    model_->reset();
    applyColumns();
}

void TListView::applyColumns() {
    QHeaderView* header = TreeView()->header();
    for (size_t i = 0; i < columns_.size(); ++i) {
        const TListColumn& c = columns_[i];
        const int section = int(i);
        // A stretched column takes the width the others leave, so its Width is not applied.
        if (c.AutoSize) {
            header->setSectionResizeMode(section, QHeaderView::Stretch);
            continue;
        }
        int width = c.Width;
        if (c.MinWidth > 0) width = std::max(width, c.MinWidth);
        if (c.MaxWidth > 0) width = std::min(width, c.MaxWidth);
        // Equal limits leave nothing to drag: 20 and 20 give a fixed column 20 wide. Zero means no
        // limit, hence the test above zero.
        const bool fixed = c.MinWidth > 0 && c.MinWidth == c.MaxWidth;
        header->setSectionResizeMode(section,
                                     fixed ? QHeaderView::Fixed : QHeaderView::Interactive);
        header->resizeSection(section, width);
    }
}

int TListView::HeaderHeight() const {
    QHeaderView* header = TreeView()->header();
    return header->isHidden() ? 0 : header->sizeHint().height();
}

TListItem* TListView::Insert(int index) {
    // An index out of range is moved to the nearest end rather than refused: in a list of 3, -1
    // becomes 0 and 99 becomes 3.
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, std::unique_ptr<TListItem>(new TListItem(this)));
    if (updates_ == 0) model_->reset();
    // The pointer stays good while the vector grows or is sorted, since only the unique_ptrs move.
    // It ends with Delete, Clear or the control.
    return items_[size_t(index)].get();
}

void TListView::Delete(int index) {
    if (index < 0 || index >= Count()) throw EVclError("List index out of bounds");
    items_.erase(items_.begin() + index);
    if (updates_ == 0) model_->reset();
}

void TListView::Clear() {
    items_.clear();
    // Done even inside an update, unlike in Insert and Delete.
    model_->reset();
}

void TListView::BeginUpdate() {
    // Calls nest: only the first one stops the painting.
    if (updates_++ == 0) TreeView()->setUpdatesEnabled(false);
}

void TListView::EndUpdate() {
    // Only the outermost call goes on: after two BeginUpdate calls the first EndUpdate takes the
    // counter from 2 to 1 and returns. A call without a BeginUpdate is ignored.
    if (updates_ == 0 || --updates_ > 0) return;
    // The selection survives the rebuild.
    TListItem* selected = nullptr;
    // Has to be read before the reset, which clears the current index.
    const QModelIndex current = TreeView()->currentIndex();
    if (current.isValid() && current.row() < Count()) selected = Items(current.row());
    model_->reset();
    if (selected) SetSelected(selected);
    // Painting resumes last, once the rows and the selection are in place.
    TreeView()->setUpdatesEnabled(true);
}

void TListView::CustomSort(const TLVCompare& compare) {
    // Kept as a pointer, not a row, because sorting changes the rows but leaves the items where
    // they are in memory.
    TListItem* selected = Selected();
    std::stable_sort(items_.begin(), items_.end(),
                     [&](const std::unique_ptr<TListItem>& a, const std::unique_ptr<TListItem>& b) {
                         // A negative answer puts a before b. Items that compare equal keep their
                         // order, so sorting by one column and then by another keeps the first
                         // order within equal values.
                         return compare(a.get(), b.get()) < 0;
                     });
    model_->reset();
    if (selected) SetSelected(selected);
}

TListItem* TListView::Selected() const {
    const QModelIndex current = TreeView()->currentIndex();
    if (!current.isValid() || current.row() >= Count()) return nullptr;
    // Qt keeps the current row and the selected rows apart, so a row that is current but not
    // selected counts as no selection.
    return TreeView()->selectionModel()->isRowSelected(current.row(), {}) ? Items(current.row())
                                                                          : nullptr;
}

void TListView::SetSelected(TListItem* item) {
    // By code: OnSelectItem as the user's change raises it.
    const int row = item ? IndexOf(item) : -1;
    if (row < 0) {
        TreeView()->selectionModel()->clear();
        return;
    }
    TreeView()->setCurrentIndex(model_->index(row, 0));
}

int TListView::IndexOf(const TListItem* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return int(i);
    return -1;
}

TListItem* TListView::GetItemAt(int x, int y) const {
    const QModelIndex index = TreeView()->indexAt(QPoint(x, y));
    return index.isValid() ? Items(index.row()) : nullptr;
}

TRect TListView::StateIconRect(const TRect& cell) const {
    // Without images the rectangle has no width, so no point can hit it.
    if (!stateImages_) return TRect{cell.Left, cell.Top, cell.Left, cell.Bottom};
    // Centred in the height of the cell: a cell at top 10 with height 20 and an image 16 high give
    // 10 + (20 - 16) / 2 = 12.
    const int top = cell.Top + (cell.Height() - stateImages_->Height()) / 2;
    return TRect{cell.Left + 2, top, cell.Left + 2 + stateImages_->Width(),
                 top + stateImages_->Height()};
}

THitTests TListView::GetHitTestInfoAt(int x, int y) const {
    const QTreeView* tree = TreeView();
    const QModelIndex index = tree->indexAt(QPoint(x, y));
    if (!index.isValid()) {
        // A point without a cell may also lie beside the rows, so only one at or under the bottom
        // of the last row counts as below. An empty list answers htNowhere.
        if (Count() > 0 && y >= Items(Count() - 1)->DisplayRect().Bottom) return htBelow;
        return htNowhere;
    }
    // The icon sits in the first column, so its place is worked out from that cell whichever
    // column was hit.
    const QModelIndex first = model_->index(index.row(), 0);
    const TRect cell = FromQRect(tree->visualRect(first));
    const TRect icon = StateIconRect(cell);
    const TListItem* item = Items(index.row());
    if (item->StateIndex() >= 0 && x >= icon.Left && x < icon.Right && y >= icon.Top &&
        y < icon.Bottom)
        return htOnItem | htOnStateIcon;
    if (index.column() == 0) return htOnItem | htOnLabel;
    return htToRight;
}

void TListView::ItemChanged(TListItem* item) {
    const int row = IndexOf(item);
    // During an update the rows the model has announced may differ from items_, so the change
    // waits for the reset in EndUpdate.
    if (row >= 0 && updates_ == 0) model_->changed(row);
}

void TListView::DrawCell(QPainter& painter, TListItem* item, int column, const TRect& rect,
                         TOwnerDrawState state) {
    PaintOn(painter, [&] {
        TCanvas& canvas = *Canvas();
        canvas.Brush.Style = bsSolid;
        if (state & odSelected) {
            canvas.Brush.Color = clHighlight;
            canvas.Font.Color = clHighlightText;
        }
        bool defaultDraw = true;
        // Called for each cell, so once per column of a row. It comes before the fill, so a brush
        // or font colour the handler sets is used below; with defaultDraw false not even the
        // background is filled.
        if (OnCustomDrawItem) OnCustomDrawItem(this, item, state, defaultDraw);
        if (!defaultDraw) return;
        canvas.FillRect(rect);
        TRect text = rect;
        text.Left += 2;
        std::u16string caption;
        if (column == 0) {
            if (stateImages_ && item->StateIndex() >= 0) {
                const TRect icon = StateIconRect(rect);
                stateImages_->Draw(canvas, icon.Left, icon.Top, item->StateIndex());
                // Moves the text past the icon: with the cell at 0 and an image 16 wide, the icon
                // covers 2 to 18 and the text begins at 20.
                text.Left = icon.Right + 2;
            }
            caption = item->Caption();
        } else if (size_t(column - 1) < item->SubItems().size()) {
            caption = item->SubItems()[size_t(column - 1)];
        }
        // The text goes over the background without one of its own, and the brush is solid again
        // afterwards.
        canvas.Brush.Style = bsClear;
        DrawText(canvas.Handle(), caption, text,
                 DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        canvas.Brush.Style = bsSolid;
    });
}
