/*
 * Keeps a QTabWidget in step with the parent links of its sheets: giving a sheet a new parent
 * removes its tab from the old control and adds one to the new. A sheet finds its page number by
 * asking the tab widget where its own widget is, so no index is stored that could go stale.
 * Changes of the current tab come back through one connection, which notifies the sheet first and
 * the control after it.
 */
#include "platform/vcl/forms/pages.h"

#include "platform/vcl/messages/qt_strings.h"

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner, new QWidget) {}

TPageControl* TTabSheet::PageControl() const {
    return dynamic_cast<TPageControl*>(Parent());
}

void TTabSheet::SetParent(TWinControl* parent) {
    // The old tab has to go while Parent() still names the old control; after the base call it
    // could not be found.
    if (TPageControl* old = PageControl()) {
        const int index = old->Tabs()->indexOf(Widget());
        if (index >= 0) old->Tabs()->removeTab(index);
    }
    TWinControl::SetParent(parent);
    if (TPageControl* pages = PageControl()) {
        pages->Tabs()->addTab(Widget(), ToQString(Caption()));
        // A new tab starts out visible, so a visibility chosen earlier, perhaps before the sheet
        // had a parent, is applied again.
        pages->Tabs()->setTabVisible(PageIndex(), tabVisible_);
    }
}

// Gives -1 for a sheet that has no page control.
int TTabSheet::PageIndex() const {
    const TPageControl* pages = PageControl();
    return pages ? pages->Tabs()->indexOf(Widget()) : -1;
}

void TTabSheet::SetTabVisible(bool value) {
    tabVisible_ = value;
    if (TPageControl* pages = PageControl()) pages->Tabs()->setTabVisible(PageIndex(), value);
}

void TTabSheet::ApplyCaption() {
    if (TPageControl* pages = PageControl())
        pages->Tabs()->setTabText(PageIndex(), ToQString(Caption()));
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner, new QTabWidget) {
    SetTabStop(true);
    changed_ = QObject::connect(Tabs(), &QTabWidget::currentChanged, Tabs(), [this](int index) {
        Guarded("TPageControl.OnChange", [this, index] {
            if (TTabSheet* sheet = Pages(index))
                if (sheet->OnShow) sheet->OnShow(sheet);
            if (OnChange) OnChange(this);
        });
    });
    SetBounds(0, 0, 289, 193);
}

// The sheets end with the control, and each one leaving the tab widget moves its
// current page: that is no change of page to report, and this object is already
// half gone by then.
TPageControl::~TPageControl() {
    QObject::disconnect(changed_);
}

TTabSheet* TPageControl::Pages(int index) const {
    return dynamic_cast<TTabSheet*>(TControl::FromWidget(Tabs()->widget(index)));
}

TTabSheet* TPageControl::ActivePage() const {
    return Pages(Tabs()->currentIndex());
}

void TPageControl::SetActivePage(TTabSheet* page) {
    // A null page or a sheet of another control is ignored, and the current page stays.
    if (page && page->PageControl() == this) Tabs()->setCurrentWidget(page->Widget());
}

void TPageControl::SetTabPosition(TTabPosition position) {
    Tabs()->setTabPosition(position == tpBottom ? QTabWidget::South : QTabWidget::North);
}

void TTabSheet::SetPageControl(TPageControl* control) {
    SetParent(control);
}
