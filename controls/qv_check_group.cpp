// The check group and its items.
#include "controls/qv_check_group.h"

#include <algorithm>

#include "platform/vcl/graphics/images.h"

// --- CheckBoxItem --------------------------------------------------------------------------

CheckBoxItem::CheckBoxItem(TCollection* collection) : TCollectionItem(collection) {}

// The check box is made without an owner, so the item has to delete it.
CheckBoxItem::~CheckBoxItem() {
    delete checkBox_;
}

CheckBoxCollection* CheckBoxItem::collection() const {
    return static_cast<CheckBoxCollection*>(Collection());
}

void CheckBoxItem::SetCaption(const std::u16string& value) {
    if (value == caption_) return;
    caption_ = value;
    if (checkBox_) checkBox_->SetCaption(value);
}

void CheckBoxItem::SetChecked(bool value) {
    if (value == checked_) return;
    checked_ = value;
    if (checkBox_) checkBox_->SetChecked(value);
}

void CheckBoxItem::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    if (checkBox_) checkBox_->SetEnabled(value);
}

void CheckBoxItem::SetVisible(bool value) {
    if (value == visible_) return;
    visible_ = value;
    if (checkBox_) checkBox_->SetVisible(value);
    // Hiding or showing an item moves the ones after it, so this setter, unlike the others, asks
    // for a new layout.
    requestAlign();
}

void CheckBoxItem::createControl(QV_check_group* group) {
    if (!checkBox_) checkBox_ = new TCheckBox(nullptr);
    // Detached while the stored state is copied in, so that SetChecked cannot be reported to the
    // group as a click. The last line attaches it again. An existing check box is reused, which
    // makes repeated calls harmless to its identity.
    checkBox_->OnClick = nullptr;
    checkBox_->SetCaption(caption_);
    checkBox_->SetVisible(visible_);
    checkBox_->SetChecked(checked_);
    checkBox_->SetEnabled(enabled_);
    if (checkBox_->Parent() != group) checkBox_->SetParent(group);
    checkBox_->OnClick = [this](TObject* sender) { onCheckBoxClick(sender); };
}

void CheckBoxItem::onCheckBoxClick(TObject*) {
    // The item takes over the new state before the group's event runs, so a handler that reads the
    // item sees the result of the click.
    if (checkBox_) checked_ = checkBox_->Checked();
    if (CheckBoxCollection* c = collection()) c->onCheckBoxClick(this);
}

void CheckBoxItem::requestAlign() {
    if (CheckBoxCollection* c = collection()) c->Update(this);
}

// Goes through the setters so that a check box already made follows the copied values.
void CheckBoxItem::Assign(const TPersistent& source) {
    const auto* other = dynamic_cast<const CheckBoxItem*>(&source);
    if (!other) return TCollectionItem::Assign(source);
    SetCaption(other->caption_);
    SetChecked(other->checked_);
    SetEnabled(other->enabled_);
    SetVisible(other->visible_);
}

// --- CheckBoxCollection ----------------------------------------------------------------------

CheckBoxCollection::CheckBoxCollection(QV_check_group* group)
    : TCollection([](TCollection* c) { return new CheckBoxItem(c); }), group_(group) {}

CheckBoxItem* CheckBoxCollection::AddItem() {
    auto* item = static_cast<CheckBoxItem*>(Add());
    // Notify lays out nothing for a joining item, so the layout happens here, once the item is
    // complete.
    if (group_) group_->realignControls();
    return item;
}

void CheckBoxCollection::SetColumnCount(int value) {
    // At least one column, because the row count and the column width are both divided by this
    // number.
    columnCount_ = std::max(1, value);
}

void CheckBoxCollection::createControls() {
    for (int i = 0; i < Count(); ++i)
        if (Items(i) != leaving_) Item(i)->createControl(group_);
}

void CheckBoxCollection::calculateVisibleItemCount() {
    visibleCount_ = 0;
    for (int i = 0; i < Count(); ++i)
        if (Items(i) != leaving_ && Item(i)->Visible()) ++visibleCount_;
}

void CheckBoxCollection::calculateRowCount() {
    // Rounds up: 7 visible items in 3 columns give (7 + 2) / 3 = 3 rows, 6 give 2, and none give
    // 0.
    rowCount_ = (visibleCount_ + columnCount_ - 1) / columnCount_;
}

void CheckBoxCollection::onCheckBoxClick(CheckBoxItem* item) {
    if (group_ && group_->OnCheckBoxClick) group_->OnCheckBoxClick(group_, item);
}

void CheckBoxCollection::Update(CheckBoxItem*) {
    if (group_) group_->realignControls();
}

void CheckBoxCollection::Notify(TCollectionItem* item, TCollectionNotification action) {
    // A joining item is still being made: AddItem lays it out once it is.
    if (!group_) return;
    if (action == cnDeleting) {
        leaving_ = item; // compared by address only: the item is being taken apart
        // The item is still in the list at this point. leaving_ makes the counting, the creation
        // of controls and the iterator pass over it, so the others close the gap.
        group_->realignControls();
        leaving_ = nullptr;
    }
}

// --- QV_check_group ----------------------------------------------------------------------------

QV_check_group::QV_check_group(TComponent* owner)
    : QV_GroupBox(owner), checkBoxes_(std::make_unique<CheckBoxCollection>(this)) {
    fontChangedHandler();
}

QV_check_group::~QV_check_group() {
    // The items end their check boxes before the group ends its children.
    checkBoxes_->group_ = nullptr;
    // With group_ null, Notify returns at once for the items deleted here, and no layout runs on a
    // group that is ending.
    checkBoxes_.reset();
}

void QV_check_group::setCheckBoxes(const CheckBoxCollection& items) {
    checkBoxes_->Assign(items);
    realignControls();
}

void QV_check_group::setColumnCount(int value) {
    // Limited before the comparison, so asking for 0 columns when there is already one changes
    // nothing.
    value = std::max(1, value);
    if (value == checkBoxes_->ColumnCount()) return;
    checkBoxes_->SetColumnCount(value);
    checkBoxes_->calculateRowCount();
    realignControls();
}

CheckBoxItem* CheckBoxCollection::VisibleItemIterator::getNext() {
    while (++index_ < items_.Count()) {
        if (items_.Items(index_) == items_.leaving_) continue;
        CheckBoxItem* item = items_.Item(index_);
        if (item->Visible()) return item;
    }
    // Parked at the end, so a further call returns null again.
    index_ = items_.Count();
    return nullptr;
}

// The order matters: rows are computed from the visible count, and createControls must run before
// the loop uses CheckBox(). aligning_ drops calls that come back in while the controls are being
// placed. It is cleared before AdjustSize, so a Resize caused there can lay out again.
void QV_check_group::realignControls() {
    if (aligning_) return;
    aligning_ = true;
    CheckBoxCollection& c = *checkBoxes_;
    const int h = rowHeight_;
    c.calculateVisibleItemCount();
    c.calculateRowCount();
    c.createControls();
    const int d = Width() / c.ColumnCount();
    int n = 0;
    CheckBoxCollection::VisibleItemIterator visible(c);
    while (CheckBoxItem* item = visible.getNext()) {
        // Example with Width 200, 2 columns and rows of 20: d is 100 and each check box is 88
        // wide. The item in column 1, row 1 gets left 88 + 12 = 100 and top 20 + 10 + 8 = 38.
        item->CheckBox()->SetBounds(c.getColumnForItem(n) * (d - 12) + 12,
                                    c.getRowForItem(n) * h + h / 2 + 8, d - 12, h);
        ++n;
    }
    // Three rows of 20 need 60 + 10 + 20 = 90. The last row ends at 78, which leaves 12 pixels
    // below it.
    c.neededHeight_ = c.RowCount() * h + h / 2 + 20;
    aligning_ = false;
    AdjustSize();
}

// Measures on a bitmap's canvas, so the group's own canvas is not needed. A font that gives the
// same row height causes no new layout.
void QV_check_group::fontChangedHandler() {
    TBitmap measure;
    measure.Canvas()->Font.Assign(Font);
    const int height = measure.Canvas()->TextHeight(u"Wy") + 7;
    if (height == rowHeight_) return;
    rowHeight_ = height;
    realignControls();
}

// Reports the height the last realignControls computed and leaves the width alone.
bool QV_check_group::CanAutoSize(int&, int& newHeight) {
    newHeight = checkBoxes_->NeededHeight();
    return true;
}

void QV_check_group::Resize() {
    QV_GroupBox::Resize();
    // The column width is derived from Width, so the check boxes are placed anew.
    realignControls();
}

void QV_check_group::WndProc(TMessage& message) {
    QV_GroupBox::WndProc(message);
    if (message.Msg == CM_FONTCHANGED) fontChangedHandler();
}
