#pragma once
// The window bases of the vcl_qv layer: the plain bases (vcl_window.h) with
// the plug-in's look (the design, update_design.h), the localiser of the
// texts the plain rule does not reach (localizer.h), and, for dialogs, the
// window geometry kept by the form's name (base/qv_windows_config.h).
//
// - vcl_qv::Window (a window in a host's tab sheet) and vcl_qv::Dialog apply
//   the design once they are made (AfterConstruction: make them with
//   vcl_create or vcl_make) and on every GUI colour change, and send every
//   control and component through the localiser first, then through the
//   plain rule.
// - vcl_qv::Dialog restores its stored geometry once it is made, before the
//   design (in AfterConstruction: the form's name, which names its item, is
//   known once the derived window has built itself), and its Position
//   becomes poDesigned; it stores the geometry before anything of the form
//   ends (BeforeDestruction, or its destructor when deleted without Free).
//   Without a geometry store it does neither; a damaged item (a size no
//   window can have) is not applied, the dialog opens as designed.
//
// The globals, one per process (this module), null until the plug-in loads:
// the host plugin id, the design and the localiser (vcl_qv::PluginBase makes
// and ends them) and the geometry store (the plug-in's settings set it; not
// owned). Without a design or localiser the windows behave as the plain ones.
#include "base/qv_windows_config.h"
#include "plugin_sdk/windows/vcl_window.h"

namespace vcl_qv {

class UpdateDesign;
class Localizer;

// The host plugin id, for code without a window or plug-in at hand.
extern viewer::PluginId _pid;

class Window : public vcl::Window {
public:
    explicit Window(vcl::PluginBase* plugin);
    Window(vcl::PluginBase* plugin, int);

    void AfterConstruction() override;
    // The design's updateForm of this form, when there is a design.
    void updateLook() override;
    // updateLook (the touch mode is not used).
    void onGuiColorsChange(bool touchMode) override;
    void setControlCaptionAndHint(vcl::TControlAccess* control) override;
    void setComponentCaptionAndHint(TComponent* component) override;

    static UpdateDesign* updateDesign;
    static Localizer* localizer;
};

class Dialog : public vcl::Dialog {
public:
    explicit Dialog(vcl::PluginBase* plugin);
    Dialog(vcl::PluginBase* plugin, int);
    ~Dialog() override;

    // loadGeometry, then updateLook.
    void AfterConstruction() override;
    // saveGeometry.
    void BeforeDestruction() override;
    void updateLook() override;
    void onGuiColorsChange(bool touchMode) override;
    void setControlCaptionAndHint(vcl::TControlAccess* control) override;
    void setComponentCaptionAndHint(TComponent* component) override;
    // The stored geometry of the item named as the form (Name), applied.
    virtual void loadGeometry();
    // The geometry stored under the form's name, with an empty data text.
    virtual void saveGeometry();

    static QV_windows_config* windowsConfig;

private:
    bool geometrySaved_ = false;
};

} // namespace vcl_qv
