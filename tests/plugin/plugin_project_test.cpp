// The current template in the project file: saved with the project, read
// back when the project is opened, left alone when the entry is unreadable.
#include <gtest/gtest.h>

#include "plugin_host.h"
#include "plugin_sdk/orv_entries.h"
#include "tests/common/run_program.h"

namespace plugin_test {
namespace {

using ProjectFile = PluginTest;

const std::string EntryName = "reports/exporter.xml";

TEST_F(ProjectFile, ASavedTemplateComesBackWhenTheProjectIsOpened) {
    open(fixture("plugin/classified.ifc"));
    object->current_template->name = u"Beams by storey";
    object->current_template->theme = exporter::Theme::Teal;
    object->current_template->distinct = true;
    std::string project = (home / "x.orv").string();
    std::string error;
    ASSERT_TRUE(host().save_project(project, error)) << error;

    // The entry holds the template's document.
    ProgramResult unzip = run_program({"unzip", "-p", project, EntryName});
    EXPECT_NE(unzip.out.find("<Exporter"), std::string::npos) << unzip.out;
    EXPECT_NE(unzip.out.find("Beams by storey"), std::string::npos);

    restart(); // a new template with the defaults
    EXPECT_NE(object->current_template->name, u"Beams by storey");
    size_t boxes = host().message_boxes().size();
    open(project);
    EXPECT_EQ(object->current_template->name, u"Beams by storey");
    EXPECT_EQ(object->current_template->theme, exporter::Theme::Teal);
    EXPECT_TRUE(object->current_template->distinct);
    EXPECT_EQ(host().message_boxes().size(), boxes);
}

TEST_F(ProjectFile, AnUnreadableEntryLeavesTheTemplateAndSaysSo) {
    open(fixture("plugin/classified.ifc"));
    std::string project = (home / "x.orv").string();
    std::string error;
    ASSERT_TRUE(host().save_project(project, error)) << error;
    open(project);
    object->current_template->name = u"Kept";
    // Empty, cut short, and a document type with an entity: refused.
    const char* broken[] = {
        "", "<Exporter Name=", "<Exporter><Name>half",
        "<!DOCTYPE Exporter [<!ENTITY n \"Entity\">]><Exporter><Name>&n;</Name></Exporter>"};
    for (const char* bytes : broken) {
        SCOPED_TRACE(bytes);
        std::string text = bytes;
        host().set_project_entries({{EntryName, std::vector<uint8_t>(text.begin(), text.end())}});
        size_t boxes = host().message_boxes().size();
        host().fire(orvana::Event::model_load);
        EXPECT_EQ(object->current_template->name, u"Kept");
        ASSERT_EQ(host().message_boxes().size(), boxes + 1);
        EXPECT_EQ(host().message_boxes().back().text,
                  u"The report template stored in the project file could not be read; the "
                  u"current template is kept.");
    }
}

TEST_F(ProjectFile, APlainModelOrAProjectWithoutTheEntryKeepsTheTemplate) {
    object->current_template->name = u"Mine";
    open(fixture("plugin/classified.ifc"));
    EXPECT_EQ(object->current_template->name, u"Mine");
    std::string project = (home / "X.ORV").string();
    std::string error;
    ASSERT_TRUE(host().save_project(project, error)) << error;
    open(project);
    object->current_template->name = u"Changed";
    host().set_project_entries({});
    size_t boxes = host().message_boxes().size();
    host().fire(orvana::Event::model_load);
    EXPECT_EQ(object->current_template->name, u"Changed");
    EXPECT_EQ(host().message_boxes().size(), boxes);
}

// A writer that refuses what the host would refuse.
class RefusingWriter : public ORVWriter {
public:
    explicit RefusingWriter(bool refuseBegin) : refuseBegin(refuseBegin) {}
    bool begin_write_orv(const char16_t*) override { return !refuseBegin; }
    bool write_orv(const void*, uint32_t) override { return false; }
    bool refuseBegin;
};

TEST_F(ProjectFile, AFailedWriteOfTheEntryIsDetected) {
    RefusingWriter refusesBegin(true), refusesWrite(false);
    EXPECT_FALSE(object->saveToOrv(refusesBegin));
    EXPECT_FALSE(object->saveToOrv(refusesWrite));
}

} // namespace
} // namespace plugin_test
