// The current template in the project file: saved with the project, read
// back when the project is opened, left alone when the entry is unreadable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "plugin_host.h"
#include "plugin_sdk/orv_entries.h"
#include "tests/common/outside_tools.h"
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
    outside_tools::LeftOut left_out;
    if (left_out.Have({outside_tools::unzip})) {
        ProgramResult unzip = run_program({"unzip", "-p", project, EntryName});
        EXPECT_NE(unzip.out.find("<Exporter"), std::string::npos) << unzip.out;
        EXPECT_NE(unzip.out.find("Beams by storey"), std::string::npos);
    }

    restart(); // a new template with the defaults
    EXPECT_NE(object->current_template->name, u"Beams by storey");
    size_t boxes = host().message_boxes().size();
    open(project);
    EXPECT_EQ(object->current_template->name, u"Beams by storey");
    EXPECT_EQ(object->current_template->theme, exporter::Theme::Teal);
    EXPECT_TRUE(object->current_template->distinct);
    EXPECT_EQ(host().message_boxes().size(), boxes);
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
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

// A host without windows (headless) answers the question about a changed
// template with its default button, Yes, and no Save As dialog can be shown:
// nothing is saved, so the changed template stays, still to be kept at the
// quit, and the project's template is not loaded.
TEST_F(ProjectFile, WithoutWindowsAChangedTemplateStaysWhenAProjectIsOpened) {
    open(fixture("plugin/classified.ifc"));
    std::string project = (home / "x.orv").string();
    std::string error;
    ASSERT_TRUE(host().save_project(project, error)) << error;
    open(project);
    exporter::Exporter stored;
    stored.name = u"Stored";
    std::ostringstream document;
    ASSERT_TRUE(stored.saveToStream(document));
    const std::string text = document.str();
    host().set_project_entries({{EntryName, std::vector<uint8_t>(text.begin(), text.end())}});
    object->current_template->name = u"Changed";
    const size_t boxes = host().message_boxes().size();
    host().fire(orvana::Event::model_load);
    const auto shown = host().message_boxes();
    ASSERT_EQ(shown.size(), boxes + 1);
    const auto& asked = shown.back();
    EXPECT_EQ(asked.flags, uint32_t(viewer::MbYesNoCancel | viewer::MbIconQuestion));
    EXPECT_EQ(asked.answer, viewer::IdYes);
    EXPECT_EQ(object->current_template->name, u"Changed");
    EXPECT_TRUE(object->templateChanged());
}

// A writer that refuses what the host would refuse.
class RefusingWriter : public ORVWriter {
public:
    explicit RefusingWriter(bool refuseBegin) : refuseBegin(refuseBegin) {}
    bool begin_write_orv(const char16_t*) override { return !refuseBegin; }
    bool write_orv(const void*, uint32_t) override { return false; }
    bool refuseBegin;
};

// An entry served from memory, counting the bytes handed out.
class MemoryReader : public ORVReader {
public:
    explicit MemoryReader(std::string bytes) : bytes(std::move(bytes)) {}
    bool begin_read_orv(const char16_t*) override {
        at = 0;
        return true;
    }
    uint32_t read_orv(void* buffer, uint32_t size) override {
        const size_t n = std::min<size_t>(size, bytes.size() - at);
        std::memcpy(buffer, bytes.data() + at, n);
        at += n;
        served += n;
        return uint32_t(n);
    }
    uint32_t get_orv_size() override { return uint32_t(bytes.size()); }
    std::string bytes;
    size_t at = 0, served = 0;
};

// A template entry is a few KiB: one over 16 MiB (a well-formed document
// padded out) is refused with a message, without reading it, and the
// current template stays.
TEST_F(ProjectFile, AnEntryOver16MiBIsRefusedUnread) {
    exporter::Exporter stored;
    stored.name = u"Padded";
    std::ostringstream stream;
    ASSERT_TRUE(stored.saveToStream(stream));
    // As saved (the question before a changed template is replaced is
    // tested in the report window's tests).
    const auto kept = [this] {
        object->current_template->name = u"Kept";
        object->templateSaved();
    };
    kept();
    for (const size_t size : {size_t(16) << 20, (size_t(16) << 20) + 1}) {
        SCOPED_TRACE(size);
        std::string document = stream.str();
        document.resize(size, '\n');
        MemoryReader reader(document);
        const size_t boxes = host().message_boxes().size();
        const bool small = size <= (size_t(16) << 20);
        EXPECT_EQ(object->loadFromOrv(reader), small);
        if (small) {
            EXPECT_EQ(object->current_template->name, u"Padded");
            EXPECT_EQ(host().message_boxes().size(), boxes);
            kept();
            continue;
        }
        EXPECT_EQ(object->current_template->name, u"Kept");
        EXPECT_EQ(reader.served, 0u);
        ASSERT_EQ(host().message_boxes().size(), boxes + 1);
        EXPECT_EQ(host().message_boxes().back().text,
                  u"The report template stored in the project file is larger than 16 MiB and was "
                  u"not read; the current template is kept.");
    }
}

// Opening a project gives its template as it was saved, whatever the
// current template held before: flags and colours that a saved document
// leaves out because they have their defaults do not stay behind.
TEST_F(ProjectFile, TheProjectsTemplateReplacesWhatTheCurrentOneHeld) {
    exporter::Exporter stored;
    stored.name = u"Stored";
    std::ostringstream saved;
    ASSERT_TRUE(stored.saveToStream(saved));

    exporter::Exporter& current = *object->current_template;
    current.name = u"Current";
    current.selector.negation = true;
    current.selector.active = false;
    current.selector.color = predicate::Color(viewer::Color{255, 0, 0, 255}, false);
    current.selector.include.negation = true;
    current.selector.exclude.active = false;
    current.selector.exclude.color = predicate::Color(viewer::Color{0, 0, 255, 255}, true);
    current.selector.list.negation = true;
    current.columns.clear();
    object->templateSaved();

    MemoryReader reader(saved.str());
    ASSERT_TRUE(object->loadFromOrv(reader));
    std::ostringstream after;
    ASSERT_TRUE(current.saveToStream(after));
    EXPECT_EQ(after.str(), saved.str());
}

TEST_F(ProjectFile, AFailedWriteOfTheEntryIsDetected) {
    RefusingWriter refusesBegin(true), refusesWrite(false);
    EXPECT_FALSE(object->saveToOrv(refusesBegin));
    EXPECT_FALSE(object->saveToOrv(refusesWrite));
}

} // namespace
} // namespace plugin_test
