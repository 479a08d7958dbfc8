#pragma once
// The report window as the user opens it: a click on the plug-in's Reports
// button on the host's ribbon. For the GUI tests of the plug-in (needs a
// QApplication and a plug-in attached to the bound host).
#include <QApplication>
#include <gtest/gtest.h>

#include <string>

#include "gui/gui_export.h"
#include "plugin/plugin.h"
#include "tests/common/bound_host.h"

// The report window the button shows, or null (and the test failed) when the
// click is refused or shows none.
inline gui::TformExport* open_report_window(Plugin& plugin) {
    std::string error;
    EXPECT_TRUE(bound_host::host().click_button(plugin.reports_button_id, error)) << error;
    QApplication::processEvents();
    auto* window = dynamic_cast<gui::TformExport*>(plugin.report_window);
    EXPECT_NE(window, nullptr) << "the Reports button showed no report window";
    return window;
}
