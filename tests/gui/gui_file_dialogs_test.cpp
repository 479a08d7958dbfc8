// Every file dialog of the report window (Save As by Ctrl+E on the Preview
// page, a template loaded from a file and saved to one), "/proc/" typed into
// its name and Esc: the window thread never reads a listed file, and the
// dialog is gone within a second.
#include <QApplication>
#include <QFileDialog>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gui/gui_export.h"
#include "platform/vcl/forms/actions.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/modal_words.h"
#include "platform/vcl/forms/pages.h"
#include "tests/common/file_dialog_probe.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/x_keys.h"
#include "tests/gui/open_report_window.h"
#include "tests/plugin/plugin_host.h"

namespace gui_file_dialogs_test {

using gui::TformExport;
using plugin_test::PluginTest;

class FileDialogs : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        object->make_report_window = &TformExport::make;
        open(bound_host::example("ifc4-fzk-haus.ifc"));
        window = open_report_window(*object);
        ASSERT_NE(window, nullptr);
        window->Widget()->activateWindow();
        QApplication::processEvents();
    }
    void TearDown() override {
        ClearModalAnswers();
        PluginTest::TearDown();
    }
    TformExport* window = nullptr;
};

TEST_F(FileDialogs, EveryFileDialogClosesOnEscapeAfterProcIsTyped) {
    file_dialog_probe::expect_each_closes_on_proc_then_escape({
        {"Save As (Ctrl+E)",
         [this] {
             window->pageControl->SetActivePage(window->sheetPreview);
             QApplication::processEvents();
             QWidget* focused = QApplication::focusWidget();
             x_keys::click(focused ? focused : window->Widget(), Qt::Key_E, Qt::ControlModifier);
         }},
        {"a template from a file", [this] { window->actionLoadFromFile->Execute(); }},
        {"the template to a file", [this] { window->actionSaveToFile->Execute(); }},
    });
}

} // namespace gui_file_dialogs_test
