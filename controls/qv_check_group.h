#pragma once
// QV_check_group: a group box (QV_GroupBox) holding a collection of check-box
// items. Each item makes its own check box in the group; the visible ones
// are laid out in ColumnCount columns, each column filled from top to
// bottom (rows = the visible count divided by the columns, rounded up), one
// row per font line + 7 pixels. Hiding an item closes its gap. A click on a
// check box sets its item's Checked first, then raises OnCheckBoxClick.
// With AutoSize the group takes the height the layout needs
// (rows x row height + row height / 2 + 20). A column count below 1 lays
// out one column.
#include <functional>
#include <memory>
#include <string>

#include "controls/qv_group_box.h"

class QV_check_group;
class CheckBoxCollection;

class CheckBoxItem : public TCollectionItem {
public:
    explicit CheckBoxItem(TCollection* collection);
    ~CheckBoxItem() override;

    const std::u16string& Caption() const { return caption_; }
    void SetCaption(const std::u16string& value);
    bool Checked() const { return checked_; }
    void SetChecked(bool value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool Visible() const { return visible_; }
    // Also a new layout.
    void SetVisible(bool value);
    std::u16string GetDisplayName() const { return caption_; }
    // Its check box (null until the group has made it).
    TCheckBox* CheckBox() const { return checkBox_; }

    // Makes the check box when there is none and gives it the item's state.
    void createControl(QV_check_group* group);
    void onCheckBoxClick(TObject* sender);
    void requestAlign();
    void Assign(const TPersistent& source) override;

private:
    CheckBoxCollection* collection() const;
    std::u16string caption_;
    bool checked_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    TCheckBox* checkBox_ = nullptr; // owned
};

class CheckBoxCollection : public TCollection {
public:
    // Walks the visible items in order (an item about to leave is passed
    // over).
    class VisibleItemIterator {
    public:
        explicit VisibleItemIterator(const CheckBoxCollection& items) : items_(items) {}
        // Steps to the next visible item; null after the last.
        CheckBoxItem* getNext();

    private:
        const CheckBoxCollection& items_;
        int index_ = -1;
    };

    explicit CheckBoxCollection(QV_check_group* group);

    CheckBoxItem* Item(int index) const { return static_cast<CheckBoxItem*>(Items(index)); }
    // A new item at the end, laid out at once.
    CheckBoxItem* AddItem();
    QV_check_group* Group() const { return group_; }

    int NeededHeight() const { return neededHeight_; }
    int RowCount() const { return rowCount_; }
    int ColumnCount() const { return columnCount_; }
    // At least 1.
    void SetColumnCount(int value);
    int VisibleItemCount() const { return visibleCount_; }

    void createControls();
    void calculateVisibleItemCount();
    void calculateRowCount();
    int getColumnForItem(int n) const { return n / rowCount_; }
    int getRowForItem(int n) const { return n % rowCount_; }
    void onCheckBoxClick(CheckBoxItem* item);
    // A new layout.
    void Update(CheckBoxItem* item);

protected:
    void Notify(TCollectionItem* item, TCollectionNotification action) override;

private:
    friend class QV_check_group;
    int neededHeight_ = 0;
    int rowCount_ = 1;
    int columnCount_ = 1;
    int visibleCount_ = 0;
    QV_check_group* group_;
    const TCollectionItem* leaving_ = nullptr; // an item about to leave (its own part already gone)
};

using CheckBoxClickEvent = std::function<void(TObject* sender, CheckBoxItem* item)>;

class QV_check_group : public QV_GroupBox {
public:
    explicit QV_check_group(TComponent* owner);
    ~QV_check_group() override;

    CheckBoxCollection& CheckBoxes() { return *checkBoxes_; }
    // Copies the items.
    void setCheckBoxes(const CheckBoxCollection& items);
    int getColumnCount() const { return checkBoxes_->ColumnCount(); }
    // Below 1: one column.
    void setColumnCount(int value);
    int RowHeight() const { return rowHeight_; }
    CheckBoxClickEvent OnCheckBoxClick;

    // Lays the visible items out.
    void realignControls();
    // The font's row height; a new layout when it changed.
    void fontChangedHandler();
    // The height the layout needs; the width stays (so an AutoSize group
    // takes the height it needs).
    bool CanAutoSize(int& newWidth, int& newHeight) override;
    void Resize() override;
    void WndProc(TMessage& message) override;

private:
    std::unique_ptr<CheckBoxCollection> checkBoxes_;
    int rowHeight_ = 0;
    bool aligning_ = false;
};
