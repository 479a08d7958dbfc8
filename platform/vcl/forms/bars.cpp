/*
 * Wraps Qt's tab widgets as controls, converting captions between UTF-16 strings and QString. The
 * tab control puts a strip on a plain widget and takes the strip's height off its client area, so
 * a new tab resizes the strip and then realigns the children.
 */
#include "platform/vcl/forms/bars.h"

#include "platform/vcl/messages/qt_strings.h"

TTabControl::TTabControl(TComponent* owner) : TWinControl(owner, new QWidget) {
    SetTabStop(true);
    tabBar_ = new QTabBar(Widget());
    tabBar_->setDrawBase(true);
    tabBar_->move(0, 0);
    // Fires for changes made by code too, such as SetTabIndex or the first tab added, which
    // becomes current.
    changed_ = QObject::connect(tabBar_, &QTabBar::currentChanged, tabBar_, [this](int) {
        Guarded("TTabControl.OnChange", [this] {
            if (OnChange) OnChange(this);
        });
    });
    SetBounds(0, 0, 289, 193);
}

TTabControl::~TTabControl() {
    // The handler captures this, so it is cut before OnChange is destroyed.
    QObject::disconnect(changed_);
}

std::u16string TTabControl::Tab(int index) const {
    return FromQString(tabBar_->tabText(index));
}

void TTabControl::SetTab(int index, const std::u16string& caption) {
    tabBar_->setTabText(index, ToQString(caption));
}

int TTabControl::AddTab(const std::u16string& caption) {
    const int index = tabBar_->addTab(ToQString(caption));
    tabBar_->resize(Width(), tabBar_->sizeHint().height());
    Realign();
    return index;
}

void TTabControl::Resize() {
    tabBar_->resize(Width(), tabBar_->sizeHint().height());
    TWinControl::Resize();
}

TRect TTabControl::AlignRect() const {
    TRect r = TWinControl::AlignRect();
    r.Top += tabBar_->sizeHint().height();
    // With a bottom of 20 and a strip 30 high, Top becomes 20: an empty area, not a negative
    // height.
    if (r.Top > r.Bottom) r.Top = r.Bottom;
    return r;
}

TRibbon::TRibbon(TComponent* owner) : TWinControl(owner, new QTabWidget) {
    SetBounds(0, 0, 400, 120);
}

std::u16string TRibbon::TabCaption(int index) const {
    return FromQString(Tabs()->tabText(index));
}

void TRibbon::SetTabCaption(int index, const std::u16string& caption) {
    Tabs()->setTabText(index, ToQString(caption));
}

int TRibbon::AddTab(const std::u16string& caption) {
    return Tabs()->addTab(new QWidget, ToQString(caption));
}

void TRibbon::SetColorScheme(TRibbonColorScheme scheme) {
    scheme_ = std::move(scheme);
    // Read from the member, as the parameter has been moved from.
    Widget()->setPalette(scheme_.Palette);
}

TBar& TBarManager::AddBar(const std::u16string& caption) {
    bars_.push_back(TBar{caption, {}});
    // The reference holds until the next AddBar, which may move the bars.
    return bars_.back();
}
