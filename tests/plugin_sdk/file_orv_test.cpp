// Project-file entries in zip archives on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "platform/win/code_page.h"
#include "plugin_sdk/file_orv.h"
#include "tests/common/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class FileOrvTest : public ::testing::Test {
protected:
    UnicodeString path(const std::string& name) const {
        return win::utf8_to_wide(folder + "/" + name);
    }
    std::string file_text(const std::string& name) const { return read_file(folder + "/" + name); }
    size_t files() const {
        return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    TempDir dir;
    const std::string folder = dir.path().string();
};

TEST_F(FileOrvTest, EntriesWrittenAreReadBackUnderThePrefix) {
    const std::string xml = "<Exporter/>", other = "zażółć";
    {
        FileORVWriter writer(path("p.orv"), u"reports/", true);
        EXPECT_FALSE(writer.write_orv("x", 0)); // nothing to write
        EXPECT_FALSE(writer.begin_write_orv(nullptr));
        EXPECT_TRUE(write_orv_entry(writer, u"exporter.xml", xml.data(), uint32_t(xml.size())));
        EXPECT_TRUE(write_orv_entry(writer, u"Wände/ä.xml", other.data(), uint32_t(other.size())));
        // Nothing is in place before the writer is done.
        EXPECT_FALSE(fs::exists(folder + "/p.orv"));
    }
    EXPECT_EQ(files(), 1u);

    FileORVReader reader(path("p.orv"), u"reports/");
    EXPECT_EQ(reader.get_orv_size(), 0u); // before any entry
    std::vector<UnicodeString> names;
    reader.get_file_list(names);
    EXPECT_EQ(names, (std::vector<UnicodeString>{u"reports/exporter.xml", u"reports/Wände/ä.xml"}));
    std::string bytes;
    EXPECT_EQ(read_orv_entry(reader, u"Wände/ä.xml", bytes), OrvRead::read);
    EXPECT_EQ(bytes, other);
    EXPECT_EQ(read_orv_entry(reader, u"exporter.xml", bytes), OrvRead::read);
    EXPECT_EQ(bytes, xml);
    // A failed locate keeps the size of the entry located before.
    EXPECT_FALSE(reader.begin_read_orv(u"missing.xml"));
    EXPECT_FALSE(reader.begin_read_orv(nullptr));
    EXPECT_EQ(reader.get_orv_size(), xml.size());
    char byte;
    EXPECT_EQ(reader.read_orv(nullptr, 1), 0u);
    EXPECT_EQ(reader.read_orv(&byte, 0), 0u);
}

TEST_F(FileOrvTest, AddingKeepsTheEntriesThere) {
    {
        FileORVWriter writer(path("p.orv"), u"a/", true);
        EXPECT_TRUE(write_orv_entry(writer, u"one", "1", 1));
    }
    {
        FileORVWriter writer(path("p.orv"), u"b/", false);
        EXPECT_TRUE(write_orv_entry(writer, u"two", "2", 1));
    }
    FileORVReader reader(path("p.orv"), u"");
    std::vector<UnicodeString> names;
    reader.get_file_list(names);
    EXPECT_EQ(names, (std::vector<UnicodeString>{u"a/one", u"b/two"}));
}

// A new archive replaces whatever file had its name: an archive's entries
// are gone, a file of another kind becomes the archive.
TEST_F(FileOrvTest, CreatingReplacesAFileOfThatName) {
    {
        FileORVWriter writer(path("archive.orv"), u"", true);
        EXPECT_TRUE(write_orv_entry(writer, u"old", "o", 1));
    }
    write_file(folder + "/text.orv", "not a zip archive");
    for (const char* name : {"archive.orv", "text.orv"}) {
        SCOPED_TRACE(name);
        {
            FileORVWriter writer(path(name), u"r/", true);
            EXPECT_TRUE(write_orv_entry(writer, u"new", "n", 1));
        }
        FileORVReader reader(path(name), u"r/");
        std::vector<UnicodeString> names;
        reader.get_file_list(names);
        EXPECT_EQ(names, std::vector<UnicodeString>{u"r/new"});
        std::string bytes;
        EXPECT_EQ(read_orv_entry(reader, u"NEW", bytes), OrvRead::read); // without regard to case
        EXPECT_EQ(bytes, "n");
    }
    EXPECT_EQ(files(), 2u);
}

TEST_F(FileOrvTest, NoArchiveAnswersFalseAndZero) {
    write_file(folder + "/text.orv", "not a zip archive");
    for (const UnicodeString& file : {UnicodeString(), path("missing.orv"), path("text.orv")}) {
        FileORVReader reader(file, u"reports/");
        std::string bytes = "kept";
        EXPECT_EQ(read_orv_entry(reader, u"exporter.xml", bytes), OrvRead::missing);
        EXPECT_EQ(bytes, "kept");
        std::vector<UnicodeString> names{u"old"};
        reader.get_file_list(names);
        EXPECT_TRUE(names.empty());
    }
    // A writer that cannot open its archive refuses everything.
    FileORVWriter nowhere(path("no/such/folder/p.orv"), u"", true);
    EXPECT_FALSE(nowhere.begin_write_orv(u"x"));
    EXPECT_FALSE(nowhere.write_orv("x", 1));
    FileORVWriter unnamed(UnicodeString(), u"", true);
    EXPECT_FALSE(unnamed.begin_write_orv(u"x"));
    // Adding to an archive that is not there changes nothing.
    { FileORVWriter adding(path("absent.orv"), u"", false); }
    EXPECT_FALSE(fs::exists(folder + "/absent.orv"));
    EXPECT_EQ(files(), 1u);
}

TEST_F(FileOrvTest, WriterWithAFailedWriteLeavesTheOldArchive) {
    {
        FileORVWriter writer(path("p.orv"), u"", true);
        EXPECT_TRUE(write_orv_entry(writer, u"kept", "k", 1));
    }
    const std::string before = file_text("p.orv");
    {
        FileORVWriter writer(path("p.orv"), u"", true);
        // Writing without an entry begun is refused by the archive.
        EXPECT_FALSE(writer.write_orv("x", 1));
    }
    EXPECT_EQ(file_text("p.orv"), before);
    EXPECT_EQ(files(), 1u);
}

// The last step, the rename into place, can fail too (a folder of that name
// in the way): the commit says so and leaves no temporary file.
TEST_F(FileOrvTest, AFailedRenameIsReportedByTheCommit) {
    fs::create_directory(folder + "/p.orv");
    fs::path inside = folder + "/p.orv/keep";
    write_file(inside, "k");
    FileORVWriter writer(path("p.orv"), u"", true);
    EXPECT_TRUE(write_orv_entry(writer, u"entry", "e", 1));
    EXPECT_FALSE(writer.commit());
    EXPECT_FALSE(writer.commit()); // asked again, the same answer
    EXPECT_FALSE(writer.begin_write_orv(u"late"));
    EXPECT_TRUE(fs::is_directory(folder + "/p.orv"));
    EXPECT_EQ(read_file(inside), "k");
    EXPECT_EQ(files(), 1u);

    FileORVWriter good(path("q.orv"), u"", true);
    EXPECT_TRUE(write_orv_entry(good, u"entry", "e", 1));
    EXPECT_TRUE(good.commit());
    EXPECT_TRUE(fs::is_regular_file(folder + "/q.orv"));
    EXPECT_EQ(files(), 2u);
}

} // namespace
