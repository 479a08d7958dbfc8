#pragma once
// The page control and its tab sheets over a QTabWidget: a sheet joins the
// control as a page when the control becomes its parent; ActivePage,
// TabPosition (tabs at the top or bottom), the sheets' captions and tab
// visibility, OnChange of the control and OnShow of the sheet that becomes
// active. Frames and other controls sit on a sheet like on any parent.
#include <QTabWidget>

#include "platform/vcl/controls/control.h"

class TPageControl;

class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* owner);
    TPageControl* PageControl() const;
    void SetPageControl(TPageControl* control);
    void SetParent(TWinControl* parent) override;
    int PageIndex() const;
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool value);
    TNotifyEvent OnShow;

protected:
    void ApplyCaption() override;

private:
    bool tabVisible_ = true;
};

enum TTabPosition { tpTop, tpBottom };

class TPageControl : public TWinControl {
public:
    explicit TPageControl(TComponent* owner);
    ~TPageControl() override;
    QTabWidget* Tabs() const { return static_cast<QTabWidget*>(Widget()); }
    int PageCount() const { return Tabs()->count(); }
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const { return Tabs()->currentIndex(); }
    void SetTabPosition(TTabPosition position);
    TNotifyEvent OnChange;

private:
    QMetaObject::Connection changed_;
};
