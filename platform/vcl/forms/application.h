#pragma once
// The application object (the VCL's Application) of this copy of the layer:
// what the forms need of the Qt application, put in when the first form is
// made and taken out again when the module that holds this copy ends (a
// plug-in module is unloaded while the host's application goes on, so
// nothing of the module may stay behind in it).
//
// - Shortcuts: a key pressed in a window goes to its focused control when
//   the control takes it as its own (Qt's shortcut override: an edit's
//   editing keys), else to the actions of the window's form (forms.h); Ctrl
//   with a key other than the clipboard's, undo, select all and the word
//   deletions goes to the form's actions first. A window under a modal
//   window takes no key.
// - Idle: when the event loop has handled everything and is about to wait,
//   every showing form runs the OnUpdate of its actions, then OnIdle runs.
// - Exceptions that reach an entry from Qt (the guard, messages/messages.h)
//   are written to the log and shown to the user in an error box with their
//   text, answered by the automation like any modal window (headless with no
//   answer it is not shown). While one box shows, further exceptions are
//   only logged. The application goes on.
// - The screen: Screen() asks Qt's monitors.
// - Forms: the list of the live forms of this copy.
#include <string>
#include <vector>

#include "platform/vcl/controls/control.h"

class TCustomForm;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // The caption of the boxes the application shows; the Qt application's
    // name when empty.
    std::u16string Title;
    TNotifyEvent OnIdle;

    // Handles the events that are waiting (QCoreApplication::processEvents).
    void ProcessMessages();
    // Shows an exception's message in an error box (the guard's default).
    void ShowException(const std::string& message);
    // The idle step: the actions of every showing form, then OnIdle.
    void Idle();

    int FormCount() const { return int(forms_.size()); }
    TCustomForm* Forms(int index) const { return forms_.at(size_t(index)); }

private:
    friend class TCustomForm;
    void addForm(TCustomForm* form);
    void removeForm(TCustomForm* form);
    // Puts the hooks into the Qt application once it exists.
    void install();

    struct Hooks;
    std::unique_ptr<Hooks> hooks_;
    std::vector<TCustomForm*> forms_;
    bool showing_ = false; // an exception box is up
};

// The application object of this copy of the layer (made on first use).
TApplication* Application();
