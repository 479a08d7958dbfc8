// The plug-in's main form: the report window's window, once there is one.
#include <QWidget>

#include "platform/vcl/forms/forms.h"
#include "tests/common/gui_test_env.h"
#include "tests/plugin/plugin_host.h"

namespace gui_main_form_test {

using bound_host::host;
using plugin_test::PluginTest;

// A report window of the window layer that only counts what it is told.
class Report : public TForm, public ReportWindow {
public:
    Report() : TForm(nullptr) {}
    void showReport() override { Show(); }
    void onModelLoaded() override {}
    void updateView(bool) override {}
    void setNeedRefresh() override {}
    void onSelectionChange() override {}
    void onGuiColorsChange(bool) override {}
    void destroy() override { delete this; }
};

using MainForm = PluginTest;

TEST_F(MainForm, IsTheReportWindowsWindowOnceItIsMade) {
    EXPECT_EQ(object->getMainFormHandle(), nullptr);
    Report* made = nullptr;
    object->make_report_window = [&](Plugin&) { return made = new Report; };
    std::string error;
    ASSERT_TRUE(host().click_button(object->reports_button_id, error)) << error;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(object->getMainFormHandle(), static_cast<void*>(made->Widget()));
    EXPECT_TRUE(static_cast<QWidget*>(object->getMainFormHandle())->isVisible());
}

} // namespace gui_main_form_test
