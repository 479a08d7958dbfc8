// Message boxes with texts by key, through the host's message_box and
// answered by the host's automation.
#include <gtest/gtest.h>

#include "plugin_sdk/plugin_base.h"
#include "plugin_sdk/viewer.h"
#include "report/utils/messages.h"
#include "tests/common/temp_dir.h"
#include "tests/report/report_host.h"

namespace {

viewer::PluginId attached = nullptr;

void on_load(viewer::PluginId id, bool, viewer::WindowHandle) {
    attached = id;
}
void on_unload() {}
void api_version(const viewer::ApiVersion*, viewer::ApiVersion* version) {
    *version = viewer::api_version;
}
void plugin_info(viewer::PluginInfo*) {}
void colours() {}

class Messages : public ::testing::Test {
protected:
    void SetUp() override {
        orvana::PluginEntryPoints entry;
        entry.get_api_verion = &api_version;
        entry.get_plugin_info = &plugin_info;
        entry.on_plugin_load = &on_load;
        entry.on_plugin_unload = &on_unload;
        entry.on_gui_colors_change = &colours;
        ASSERT_NE(report_test::host().attach_plugin("texts", entry), nullptr);
        plugin.plugin_id = attached;
        folder.write("lang.en", "text.Question=Question\ntext.Error=Error\ntext.Warning=Warning\n"
                                "message.Delete=Delete \"%s\"?\n"
                                "message.Many=%s: %d of %d, then %s\n");
        ASSERT_TRUE(load_texts(attached, folder.wide("lang.en").c_str()));
    }
    void TearDown() override { report_test::host().detach_plugin(attached); }

    TempDir folder;
    cpp::PluginBase plugin{nullptr, u"texts"};
};

TEST_F(Messages, QuestionsErrorsAndWarnings) {
    orvana::Automation& host = report_test::host();
    const size_t before = host.message_boxes().size();
    host.answer_message_box(viewer::IdYes);
    EXPECT_TRUE(utils::askYesNoQuestion(plugin, "message.Delete", u"Этаж 1"));
    host.answer_message_box(viewer::IdNo);
    EXPECT_FALSE(utils::askYesNoQuestion(plugin, "message.Delete", u"x"));
    utils::showError(plugin, "message.Delete", u"y");
    utils::showWarning(plugin, "message.Many", {UnicodeString(u"Walls"), int64_t(3)});

    const auto boxes = host.message_boxes();
    ASSERT_EQ(boxes.size(), before + 4);
    EXPECT_EQ(boxes[before].plugin, "texts");
    EXPECT_EQ(boxes[before].caption, u"Question");
    EXPECT_EQ(boxes[before].text, u"Delete \"Этаж 1\"?");
    EXPECT_EQ(boxes[before].flags, viewer::MbYesNo | viewer::MbIconQuestion);
    EXPECT_EQ(boxes[before + 2].caption, u"Error");
    EXPECT_EQ(boxes[before + 2].flags, viewer::MbOk | viewer::MbIconError);
    EXPECT_EQ(boxes[before + 3].caption, u"Warning");
    EXPECT_EQ(boxes[before + 3].flags, viewer::MbOk | viewer::MbIconWarning);
    // A format asking for more than it was given prints nothing for the rest.
    EXPECT_EQ(boxes[before + 3].text, u"Walls: 3 of , then ");
}

} // namespace
