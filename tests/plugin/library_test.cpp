// The template and selector libraries: loading the program and the user
// folder, and adding, replacing and deleting user items.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "base/exception.h"
#include "plugin/library.h"
#include "plugin_host.h"
#include "report/objects/info.h"

namespace plugin_test {
namespace {

using Templates = library::Library<exporter::Exporter>;

// Library paths are passed as UTF-16 text, so each folder or file path goes through here before
// load, saveToFile or a comparison with an exception's path.
std::u16string wide(const std::filesystem::path& path) {
    return path.u16string();
}

// Builds the file name under which a template is expected on disk: the GUID as text plus the
// extension. Copying the characters one by one into a narrow string loses nothing, because GUID
// text and extension are plain ASCII.
std::string itemFile(const win::GUID& guid) {
    std::u16string name = win::guid_to_string(guid) + u".tvt";
    return std::string(name.begin(), name.end());
}

// A template named so, saved as an item file of the folder.
win::GUID saveItem(const std::filesystem::path& folder, const char16_t* name) {
    exporter::Exporter item;
    item.name = name;
    std::filesystem::create_directories(folder);
    // A failed save is only recorded, since the fatal ASSERT macros need a function returning
    // void; the GUID is returned either way.
    EXPECT_TRUE(item.saveToFile(wide(folder / itemFile(item.guid))));
    return item.guid;
}

// Collects bare names into a sorted set, so the order in which the folder is read does not matter.
// Subfolders are listed as well, and a folder that does not exist makes the iterator throw.
std::set<std::string> filesOf(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The two members are only paths: neither folder exists until a test creates it. They are built
// from dir, so dir has to stay declared before them.
class LibraryTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path program = dir / "program", user = dir / "user";
};

// Each rejected file breaks a different condition, so a failure points to one check. Of the seven
// files in the program folder, only Good and Shipped may remain.
TEST_F(LibraryTest, OnlyFilesNamedByAGuidThatReadAreLoaded) {
    win::GUID good = saveItem(program, u"Good");
    win::GUID shared = saveItem(program, u"Shipped");
    dir.write("program/notes.tvt", "<Exporter/>");                          // no GUID name
    dir.write("program/{12345678-1234-1234-1234-123456789ABC}.tvt", "<Ex"); // broken XML
    // The name is a valid GUID and the content is the same as in notes.tvt; here the extension is
    // what rules the file out.
    dir.write("program/{12345678-1234-1234-1234-123456789ABD}.txt", "<Exporter/>");
    dir.write("program/README.txt", "junk");
    dir.write("program/{12345678-1234-1234-1234-123456789ABE}.tvt", // a document type
              "<!DOCTYPE Exporter [<!ENTITY n \"x\">]><Exporter><Name>&n;</Name></Exporter>");
    exporter::Exporter mine;
    mine.name = u"Mine";
    // Set before saving, because the file name below is built from the same GUID. Program and user
    // items are kept in separate maps, so one key can stand in both without either hiding the
    // other.
    mine.guid = shared; // the same GUID in the user folder
    std::filesystem::create_directories(user);
    ASSERT_TRUE(mine.saveToFile(wide(user / itemFile(shared))));

    Templates library(objectsInfo);
    library.load(wide(program), wide(user), u"tvt");
    ASSERT_EQ(library.programItems.size(), 2u);
    EXPECT_EQ(library.programItems.at(good)->name, u"Good");
    EXPECT_EQ(library.programItems.at(shared)->name, u"Shipped");
    ASSERT_EQ(library.userItems.size(), 1u);
    EXPECT_EQ(library.userItems.at(shared)->name, u"Mine");
    EXPECT_EQ(library.fileMask, u"*.tvt");

    // The user folder exists and loaded above, so the exception can only come from the program
    // folder.
    Templates missing(objectsInfo);
    EXPECT_THROW(missing.load(wide(dir / "nowhere"), wide(user), u"tvt"),
                 library::CantLoadFromPathException);
    // An Exception of the class library, message and field the folder.
    try {
        // EXPECT_THROW checks just the type. This second call catches by the base class, to show
        // that handlers of Exception get it too and can read the path from its message.
        missing.load(wide(dir / "nowhere"), wide(user), u"tvt");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), wide(dir / "nowhere"));
        const auto* cant = dynamic_cast<const library::CantLoadFromPathException*>(&error);
        ASSERT_NE(cant, nullptr);
        EXPECT_EQ(cant->path, wide(dir / "nowhere"));
    }
}

// A program item replaced by the user: the program item takes the new
// content (as a user item would), and the user library holds a copy of its
// own, never the program library's object (which would be freed twice).
TEST_F(LibraryTest, AReplacedProgramItemBecomesAUserItemOfItsOwn) {
    const win::GUID shipped = saveItem(program, u"Shipped");
    std::filesystem::create_directories(user);
    {
        // The inner block destroys the library before the last check, so an object owned by both
        // maps would be freed twice within this test.
        Templates library(objectsInfo);
        library.load(wide(program), wide(user), u"tvt");
        exporter::Exporter* item = library.programItems.at(shipped).get();
        exporter::Exporter replacement;
        replacement.name = u"Mine now";
        library.replaceItem(item, replacement);
        EXPECT_EQ(item->name, u"Mine now");
        ASSERT_EQ(library.userItems.size(), 1u);
        EXPECT_NE(library.userItems.begin()->second.get(), item);
        EXPECT_EQ(library.userItems.begin()->second->name, u"Mine now");
        // The program map keeps the entry under the shipped GUID even though its content is now
        // the replacement's.
        EXPECT_EQ(library.programItems.at(shipped).get(), item);
        // The user's file is named by the replacement's GUID, not by that of the program item it
        // came from.
        EXPECT_EQ(filesOf(user), std::set<std::string>{itemFile(replacement.guid)});
    }
    EXPECT_EQ(filesOf(program), std::set<std::string>{itemFile(shipped)});
}

TEST_F(LibraryTest, AddReplaceAndDeleteLeaveTheExpectedFiles) {
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(user);
    Templates library(objectsInfo);
    library.load(wide(program), wide(user), u"tvt");

    exporter::Exporter source;
    source.name = u"First";
    exporter::Exporter* added = library.addItem(source);
    EXPECT_EQ(filesOf(user), std::set<std::string>{itemFile(source.guid)});

    exporter::Exporter replacement;
    replacement.name = u"Second";
    replacement.theme = exporter::Theme::Red;
    // The replacement brings its own GUID, so the old file must go, a new one must appear and the
    // map entry must move to the new key. The object itself stays, which keeps pointers such as
    // added usable.
    library.replaceItem(added, replacement);
    EXPECT_EQ(filesOf(user), std::set<std::string>{itemFile(replacement.guid)});
    ASSERT_EQ(library.userItems.size(), 1u);
    EXPECT_EQ(library.userItems.at(replacement.guid).get(), added); // the same object
    EXPECT_EQ(added->name, u"Second");
    EXPECT_EQ(added->theme, exporter::Theme::Red);

    // From here on added is not used again, as its entry leaves the map.
    library.deleteItem(added);
    EXPECT_TRUE(filesOf(user).empty());
    EXPECT_TRUE(library.userItems.empty());
    EXPECT_TRUE(filesOf(program).empty()); // never touched

    // Reloaded, the library sees what the folders hold.
    exporter::Exporter third;
    third.name = u"Third";
    library.addItem(third);
    // A second library starts with empty maps, so what it holds after load can only come from the
    // files.
    Templates again(objectsInfo);
    again.load(wide(program), wide(user), u"tvt");
    ASSERT_EQ(again.userItems.size(), 1u);
    EXPECT_EQ(again.userItems.begin()->second->name, u"Third");
}

TEST_F(LibraryTest, AReplaceThatCannotBeWrittenLosesNothing) {
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(user);
    Templates library(objectsInfo);
    library.load(wide(program), wide(user), u"tvt");
    exporter::Exporter source;
    source.name = u"Old";
    exporter::Exporter* item = library.addItem(source);
    // Read before the failing calls, so that the old file can be compared with its full earlier
    // text and not just checked for existence.
    std::string oldText = read_file(user / itemFile(source.guid));

    exporter::Exporter replacement;
    replacement.name = u"New";
    // The new file's name is taken by a folder, and, for a user who is not
    // the administrator, the folder is read-only too.
    std::filesystem::create_directories(user / itemFile(replacement.guid));
    // Mode 0555 takes away write permission but still lets the folder be listed and its files
    // read. An administrator's process ignores it, and then the folder standing under the new
    // file's name makes the write fail.
    chmod(user.c_str(), 0555);
    EXPECT_THROW(library.replaceItem(item, replacement), library::CantSaveException);
    EXPECT_THROW(library.addItem(replacement), library::CantSaveException);
    // Write permission has to come back before the temporary folder is cleaned up. The checks in
    // between are EXPECT ones, so a failed check cannot return early and skip this line.
    chmod(user.c_str(), 0755);
    EXPECT_EQ(read_file(user / itemFile(source.guid)), oldText);
    EXPECT_EQ(item->name, u"Old");
    ASSERT_EQ(library.userItems.size(), 1u);
    // The entry is still under the old GUID and holds the same object, so the failed replace did
    // not move the key and the failed add left no second entry.
    EXPECT_EQ(library.userItems.at(source.guid).get(), item);
}

using PluginLibraries = PluginTest;

TEST_F(PluginLibraries, ThePluginLoadsBothKindsAndMakesTheUserFolders) {
    ASSERT_NE(object->template_library, nullptr);
    ASSERT_NE(object->selector_library, nullptr);
    EXPECT_EQ(object->template_library->extension, u"tvt");
    EXPECT_EQ(object->selector_library->extension, u"tvs");
    EXPECT_TRUE(
        std::filesystem::is_directory(home / "roaming/Orvana/plugins/reports/TemplateLibrary"));
    EXPECT_TRUE(
        std::filesystem::is_directory(home / "roaming/Orvana/plugins/reports/SelectorLibrary"));

    predicate::Selector selector;
    selector.name = u"Walls";
    object->selector_library->addItem(selector);
    // Loads again after the add, so the selector saved to the user folder has to come back once,
    // not twice.
    object->loadLibraries();
    ASSERT_EQ(object->selector_library->userItems.size(), 1u);
    EXPECT_EQ(object->selector_library->userItems.begin()->second->name, u"Walls");
}

} // namespace
} // namespace plugin_test
