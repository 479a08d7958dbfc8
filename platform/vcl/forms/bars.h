#pragma once
// Tab controls, ribbons and bar managers.
//
// TTabControl: a strip of tabs over a client area, without pages of its own:
// the controls on it stay whichever tab is chosen (OnChange tells the
// choice); the tabs are captions, in order.
//
// TRibbon: the tabs of a ribbon (each tab a page that holds its groups),
// drawn in a colour scheme: the scheme's palette on the ribbon and all it
// holds, its name kept.
//
// TBarManager: the bars (tool bars) of a form, each with a caption and the
// items linked to it, and the look-and-feel skin they are drawn in. Its items
// are components of their own (TBarItem: a caption and a hint): buttons,
// large buttons, static texts and separators.
#include <QPalette>
#include <QTabBar>
#include <QTabWidget>
#include <string>
#include <vector>

#include "platform/vcl/controls/control.h"

class TTabControl : public TWinControl {
public:
    explicit TTabControl(TComponent* owner);
    ~TTabControl() override;
    QTabBar* TabBar() const { return tabBar_; }
    int TabCount() const { return tabBar_->count(); }
    std::u16string Tab(int index) const;
    void SetTab(int index, const std::u16string& caption);
    int AddTab(const std::u16string& caption);
    int TabIndex() const { return tabBar_->currentIndex(); }
    void SetTabIndex(int index) { tabBar_->setCurrentIndex(index); }
    // Below the tabs.
    TRect AlignRect() const override;
    // The tabs run along the whole top.
    void Resize() override;
    TNotifyEvent OnChange;

private:
    QTabBar* tabBar_;
    QMetaObject::Connection changed_;
};

struct TRibbonColorScheme {
    std::u16string Name;
    QPalette Palette;
};

class TRibbon : public TWinControl {
public:
    explicit TRibbon(TComponent* owner);
    QTabWidget* Tabs() const { return static_cast<QTabWidget*>(Widget()); }
    int TabCount() const { return Tabs()->count(); }
    std::u16string TabCaption(int index) const;
    void SetTabCaption(int index, const std::u16string& caption);
    // A new tab, last (its page holds the tab's groups); its index.
    int AddTab(const std::u16string& caption);
    const TRibbonColorScheme& ColorScheme() const { return scheme_; }
    void SetColorScheme(TRibbonColorScheme scheme);

private:
    TRibbonColorScheme scheme_;
};

class TBarItem : public TComponent {
public:
    using TComponent::TComponent;
    const std::u16string& Caption() const { return caption_; }
    void SetCaption(const std::u16string& value) { caption_ = value; }
    const std::u16string& Hint() const { return hint_; }
    void SetHint(const std::u16string& value) { hint_ = value; }

private:
    std::u16string caption_, hint_;
};

class TBarButton : public TBarItem {
public:
    using TBarItem::TBarItem;
};

class TBarLargeButton : public TBarButton {
public:
    using TBarButton::TBarButton;
};

class TBarStatic : public TBarItem {
public:
    using TBarItem::TBarItem;
};

class TBarSeparator : public TBarItem {
public:
    using TBarItem::TBarItem;
};

// One bar of a manager: its caption and its items, in order (the items stay
// their owner's).
struct TBar {
    std::u16string Caption;
    std::vector<TBarItem*> ItemLinks;
};

class TBarManager : public TComponent {
public:
    using TComponent::TComponent;
    int BarCount() const { return int(bars_.size()); }
    TBar& Bars(int index) { return bars_.at(size_t(index)); }
    const TBar& Bars(int index) const { return bars_.at(size_t(index)); }
    TBar& AddBar(const std::u16string& caption);
    // The look-and-feel skin its bars are drawn in.
    const std::u16string& SkinName() const { return skinName_; }
    void SetSkinName(const std::u16string& value) { skinName_ = value; }

private:
    std::vector<TBar> bars_;
    std::u16string skinName_;
};
