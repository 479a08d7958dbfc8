#pragma once
// The plain window bases of the plug-in's windows (the vcl layer): forms
// that live in the host's process and look and read like the host.
//
// - vcl::Frame: a form with updateLook (nothing here); the base of pages a
//   window embeds, and of windows that sit in a host's tab sheet.
// - vcl::Window: a frame that knows its plug-in: the host's main window,
//   the host plugin id and the plug-in object, copied when it is made. It
//   takes its texts from the host by key (localize: every caption and hint
//   of its controls, menu items and actions is a key, replaced by the
//   host's text for it) and its colour from the host's GUI colour 1.
// - vcl::Dialog: a window of its own owned by the host's main window (it
//   stays above it and is centred on it, forms/forms.h), placed over the
//   host's 3D view by setPosition; its own caption is a key too.
//
// Forms here are built in code: there are no form resources. The two
// constructors of each class stand for the designed form and the empty one
// (int), which behave alike. Every operation ignores null windows, controls
// and components.
#include <string>

#include "platform/vcl/forms/forms.h"
#include "plugin_sdk/viewer_types.h"

namespace vcl {

class PluginBase;

// A control whose caption and hint are handed to the caption operations.
using TControlAccess = TControl;

class Frame : public TForm {
public:
    Frame();
    explicit Frame(int);
    // Applies the plug-in's look; nothing here.
    virtual void updateLook() {}
};

class Window : public Frame {
public:
    explicit Window(PluginBase* plugin);
    Window(PluginBase* plugin, int);

    // The form takes the host's GUI colour 1 (the touch mode is not used).
    virtual void onGuiColorsChange(bool touchMode);
    // localizeControl of the form itself.
    virtual void localize();
    // Every child control of the container in order (setControlCaptionAndHint,
    // and a windowed child's own children right after it), then every
    // component the container owns (setComponentCaptionAndHint).
    void localizeControl(TWinControl* container);
    // A control's caption, when not empty, becomes the host's text for it as
    // a key; so does its hint.
    virtual void setControlCaptionAndHint(TControlAccess* control);
    // The same for a menu item's and an action's caption and hint (their
    // exact classes); any other component is left alone.
    virtual void setComponentCaptionAndHint(TComponent* component);
    // The active control of the form that holds this window, or null.
    TWinControl* getActiveControl();
    // Makes the control the active one of that form when it and every
    // parent up to the form are visible and enabled; otherwise nothing.
    void setActiveControl(TWinControl* control);

    // The host's text for a key (UTF-8 of the text); empty without one.
    std::u16string hostText(const std::u16string& key) const;

    // Copied from the plug-in object when the window is made.
    const viewer::WindowHandle hostMainWindow;
    const viewer::PluginId hostPluginId;
    PluginBase* const plugin;
};

class Dialog : public Window {
public:
    // Where setPosition places the dialog over the host's 3D view (named
    // apart from the form's Position, which places a form when shown).
    enum ViewPosition {
        ViewCenter = 0,    // centred on the view
        ViewTopCenter = 1, // centred across, 20 pixels below the view's top
        ViewTopLeft = 2,   // 20 pixels right of and below its top left corner
    };

    // Owned by the host's main window.
    explicit Dialog(PluginBase* plugin);
    // Not owned by any window.
    Dialog(PluginBase* plugin, int);

    // The form's own caption becomes the host's text for it (even an empty
    // one), then localizeControl of the form.
    void localize() override;
    // Places the form by the host's view rectangle; any other value does
    // nothing.
    void setPosition(int position);
};

} // namespace vcl
