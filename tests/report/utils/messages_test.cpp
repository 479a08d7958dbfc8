// Message boxes with texts by key, through the host's message_box and
// answered by the host's automation.
#include <gtest/gtest.h>

#include <memory>

#include "plugin_sdk/plugin_base.h"
#include "plugin_sdk/viewer.h"
#include "report/utils/messages.h"
#include "tests/common/temp_dir.h"
#include "tests/report/report_host.h"

namespace {

class Messages : public ::testing::Test {
protected:
    // The order matters: the language file must exist before TextPlugin loads it, and the id is
    // known only after the attach.
    void SetUp() override {
        folder.write("lang.en", "text.Question=Question\ntext.Error=Error\ntext.Warning=Warning\n"
                                "message.Delete=Delete \"%s\"?\n"
                                "message.Many=%s: %d of %d, then %s\n");
        texts = std::make_unique<report_test::TextPlugin>((folder / "lang.en").string());
        plugin.plugin_id = texts->id;
    }

    // Members are destroyed in reverse order, so the plug-in is detached before its folder goes.
    TempDir folder;
    std::unique_ptr<report_test::TextPlugin> texts;
    cpp::PluginBase plugin{nullptr, u"texts"};
};

TEST_F(Messages, QuestionsErrorsAndWarnings) {
    orvana::Automation& host = report_test::host();
    // The host is shared by the whole program and its record of boxes may hold earlier ones, so
    // the checks below index from this count.
    const size_t before = host.message_boxes().size();
    // The answer is set before the question, because the call returns only once its box has been
    // answered.
    host.answer_message_box(viewer::IdYes);
    EXPECT_TRUE(utils::askYesNoQuestion(plugin, "message.Delete", u"Этаж 1"));
    host.answer_message_box(viewer::IdNo);
    EXPECT_FALSE(utils::askYesNoQuestion(plugin, "message.Delete", u"x"));
    utils::showError(plugin, "message.Delete", u"y");
    utils::showWarning(plugin, "message.Many", {UnicodeString(u"Walls"), int64_t(3)});

    const auto boxes = host.message_boxes();
    // Two questions, one error and one warning.
    ASSERT_EQ(boxes.size(), before + 4);
    // Only the start is compared, since TextPlugin adds a running number to the name, as in
    // texts1.
    EXPECT_TRUE(boxes[before].plugin.starts_with("texts")) << boxes[before].plugin;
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
