// The plug-in's settings: defaults without a file, the report options copied
// into the current template, values written only where they differ from
// their stored defaults, the file written when the plug-in ends.
#include <gtest/gtest.h>

#include "plugin/settings.h"
#include "plugin_host.h"

namespace plugin_test {
namespace {

using PluginSettings = PluginTest;

std::filesystem::path settingsFile(const TempDir& home) {
    return home / "local/Kelmora/Repots/settings.xml";
}

TEST_F(PluginSettings, WithoutAFileTheTemplateTakesTheDefaultReportOptions) {
    EXPECT_FALSE(std::filesystem::exists(settingsFile(home)));
    const exporter::Exporter& t = *object->current_template;
    EXPECT_TRUE(t.summaryOnTop);
    EXPECT_TRUE(t.addColumnCount);
    EXPECT_TRUE(t.useThemeColors);
    EXPECT_TRUE(t.useUserColors);
    EXPECT_EQ(t.theme, exporter::Theme::Green);
    EXPECT_EQ(t.view, exporter::View::Oblique);
    EXPECT_FALSE(t.distinct);
    EXPECT_FALSE(t.extraSpacing);
    EXPECT_FALSE(t.addView);
    EXPECT_FALSE(t.viewsOnSeparateSheet);
    EXPECT_EQ(object->settings->expandLevel, 8);
}

TEST_F(PluginSettings, WhatTheUserChoseComesBackAfterARestart) {
    object->settings->previewViewType = exporter::View::Current;
    object->settings->previewTheme = exporter::Theme::Orange;
    object->settings->filterWholeWords = true;
    object->settings->customColors->Add(u"ColorA=FF0000");
    restart();
    // The folder was made when the file was first written.
    std::string text = read_file(settingsFile(home));
    EXPECT_NE(text.find("previewViewType"), std::string::npos) << text;
    EXPECT_NE(text.find("Orange"), std::string::npos);
    // Values at their stored defaults are left out.
    EXPECT_EQ(text.find("previewDistinct"), std::string::npos);
    EXPECT_EQ(text.find("expandLevel"), std::string::npos);

    EXPECT_EQ(object->settings->previewViewType, exporter::View::Current);
    EXPECT_EQ(object->current_template->view, exporter::View::Current);
    EXPECT_EQ(object->current_template->theme, exporter::Theme::Orange);
    EXPECT_TRUE(object->settings->filterWholeWords);
    ASSERT_EQ(object->settings->customColors->Count(), 1);
    EXPECT_EQ(object->settings->customColors->Get(0), u"ColorA=FF0000");

    // Back at Oblique, the view is not written; a missing element gives the
    // initial value on the next start.
    object->settings->previewViewType = exporter::View::Oblique;
    restart();
    text = read_file(settingsFile(home));
    EXPECT_EQ(text.find("previewViewType"), std::string::npos) << text;
    EXPECT_EQ(object->settings->previewViewType, exporter::View::Oblique);
}

TEST_F(PluginSettings, AFileThatDoesNotReadOrHoldsStrangersKeepsWhatItCan) {
    write_file(settingsFile(home), "<Object><Property Name=\"previewTheme\"");
    restart();
    EXPECT_EQ(object->settings->previewTheme, exporter::Theme::Green);

    object->settings->previewTheme = exporter::Theme::Blue;
    object->settings->expandLevel = 3;
    detach();
    std::string text = read_file(settingsFile(home));
    size_t level = text.find("<Property Name=\"expandLevel\"");
    ASSERT_NE(level, std::string::npos) << text;
    text.insert(level, "<Property Name=\"unknownThing\" Type=\"2\">1</Property>\n");
    write_file(settingsFile(home), text);
    attach();
    EXPECT_EQ(object->settings->previewTheme, exporter::Theme::Blue);
    EXPECT_EQ(object->settings->expandLevel, 3);
    EXPECT_EQ(object->current_template->theme, exporter::Theme::Blue);

    // An element taken out of the file gives the initial value back.
    detach();
    text = read_file(settingsFile(home));
    level = text.find("<Property Name=\"expandLevel\"");
    ASSERT_NE(level, std::string::npos) << text;
    text.erase(level, text.find("</Property>", level) + 11 - level);
    write_file(settingsFile(home), text);
    attach();
    EXPECT_EQ(object->settings->expandLevel, 8);
    EXPECT_EQ(object->settings->previewTheme, exporter::Theme::Blue);
}

// A settings file is a few KiB: one over 16 MiB is not read (it would be
// read whole), the user is told, and the initial values stay; the plug-in's
// end writes a file of its own in its place.
TEST_F(PluginSettings, AFileOver16MiBIsNotRead) {
    const size_t limit = size_t(16) << 20;
    for (const size_t size : {limit, limit + 1}) {
        SCOPED_TRACE(size);
        object->settings->previewTheme = exporter::Theme::Blue;
        detach();
        std::string text = read_file(settingsFile(home));
        ASSERT_NE(text.find("Blue"), std::string::npos) << text;
        // A well-formed file, padded out after its element.
        text.resize(size, '\n');
        write_file(settingsFile(home), text);
        const size_t boxes = host().message_boxes().size();
        attach();
        if (size == limit) {
            EXPECT_EQ(object->settings->previewTheme, exporter::Theme::Blue);
            EXPECT_EQ(host().message_boxes().size(), boxes);
            continue;
        }
        EXPECT_EQ(object->settings->previewTheme, exporter::Theme::Green);
        EXPECT_EQ(object->current_template->theme, exporter::Theme::Green);
        ASSERT_EQ(host().message_boxes().size(), boxes + 1);
        EXPECT_EQ(host().message_boxes().back().flags, viewer::MbOk | viewer::MbIconWarning);
        EXPECT_EQ(host().message_boxes().back().text,
                  u"The settings file is larger than 16 MiB and was not read; the default "
                  u"settings are used.\r\n\r\nFile: " +
                      settingsFile(home).u16string());
    }
    restart();
    EXPECT_LT(std::filesystem::file_size(settingsFile(home)), 4096u);
}

} // namespace
} // namespace plugin_test
