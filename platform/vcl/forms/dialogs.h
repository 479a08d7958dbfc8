#pragma once
// Message boxes and the common dialogs, each a modal window that the
// automation may answer (forms.h):
// - MessageBox: the buttons and icon of the MB_* flags; returns the ID* of the
//   button pressed. Headless without an answer it returns its default button
//   (MB_DEFBUTTONn), as the headless host does.
// - TOpenDialog / TSaveDialog over a QFileDialog (Qt's own, so that the
//   automation can fill it in): Filter "text|*.ext|...", 1-based FilterIndex,
//   DefaultExt, FileName, InitialDir, multiple selection, and the overwrite
//   question of ofOverwritePrompt. Execute returns whether a file was chosen.
// - TColorDialog over a QColorDialog, with alpha when asked; CustomColors
//   fill the dialog's custom colour boxes and hold them again after it was
//   accepted (the caller stores them); its caption, Cancel button, custom
//   colour button and the labels of its two colour fields in the program's
//   words (TColorDialog::Texts).
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/controls/control.h"
#include "platform/win/message_box.h"

// The MB_* flags and ID* answers of the Windows layer's message boxes.
using win::IDABORT;
using win::IDCANCEL;
using win::IDIGNORE;
using win::IDNO;
using win::IDOK;
using win::IDRETRY;
using win::IDYES;
using win::MB_ABORTRETRYIGNORE;
using win::MB_ICONERROR;
using win::MB_ICONINFORMATION;
using win::MB_ICONQUESTION;
using win::MB_ICONWARNING;
using win::MB_OK;
using win::MB_OKCANCEL;
using win::MB_RETRYCANCEL;
using win::MB_YESNO;
using win::MB_YESNOCANCEL;
constexpr uint32_t MB_DEFBUTTON2 = 0x100;
constexpr uint32_t MB_DEFBUTTON3 = 0x200;

// The buttons of the flags, in order.
std::vector<int> MessageBoxButtons(uint32_t flags);
// The button the flags make the default.
int MessageBoxDefault(uint32_t flags);
int MessageBox(QWidget* parent, const std::u16string& text, const std::u16string& caption,
               uint32_t flags);
// Makes the Windows layer's message boxes (win::MessageBoxW) these, their
// owner (null, or a QWidget) the parent; false restores its default.
void UseQtMessageBoxes(bool use = true);

// File dialog options.
constexpr uint32_t ofOverwritePrompt = 0x1;
constexpr uint32_t ofAllowMultiSelect = 0x2;
constexpr uint32_t ofFileMustExist = 0x4;

class QFileDialog;

// Makes a file dialog draw its list (icons, the type column, the name
// field's completions) from the names and kinds of the files alone, never
// from their content: a special file (in /proc/, a device, a pipe) would
// block the window thread for good. Every file dialog of the program has
// it.
void ListFilesWithoutReading(QFileDialog& dialog);

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* owner = nullptr) : TComponent(owner) {}
    std::u16string Filter, DefaultExt, FileName, InitialDir, Title;
    int FilterIndex = 1;
    uint32_t Options = 0;
    // The files chosen (with ofAllowMultiSelect several).
    std::vector<std::u16string> Files;
    virtual bool Execute(QWidget* parent = nullptr);
    // "Text files|*.txt|All|*.*" as Qt's "Text files (*.txt);;All (*.*)"; a
    // description that ends with its patterns ("Text (*.txt)|*.txt") keeps
    // them once.
    static QStringList QtFilters(const std::u16string& filter);

protected:
    bool run(QWidget* parent, bool save);
    // The dialog is about to show: a derived dialog adds its own controls.
    virtual void DoShow(QFileDialog& dialog) { (void)dialog; }
};

class TSaveDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;
    bool Execute(QWidget* parent = nullptr) override { return run(parent, true); }
};

class TColorDialog : public TComponent {
public:
    explicit TColorDialog(TComponent* owner = nullptr) : TComponent(owner) {}
    QColor Color = Qt::black;
    bool ShowAlpha = false;
    // The custom colours, in the order of the dialog's boxes (at most as
    // many as it has; the rest of its boxes white).
    std::vector<QColor> CustomColors;
    bool Execute(QWidget* parent = nullptr);

    // The words of every colour dialog, set once by the program in its
    // language; an empty one keeps the dialog's own.
    struct Words {
        std::u16string Caption, Cancel, AddToCustomColors, BasicColors, CustomColors;
    };
    static Words Texts;
};
