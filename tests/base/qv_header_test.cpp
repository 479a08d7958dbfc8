/*
 * Pins down the byte layout of the data file header and the way the open counter inside it follows
 * the users of a file. The first tests work on a header in memory: its defaults, the test codes,
 * the version read from the name and the packing of the description. The later ones mostly create
 * a file in a temporary folder, close it and open it again in various modes. They read the counter
 * from disk, so they see what was written and not what a handle holds. A refused open returns -1
 * and leaves its reason in qv_file_error.
 */
#include "base/qv_header.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/qvfl.h"
#include "tests/common/temp_dir.h"

namespace {

// Copies the raw object, so a new field or padding between fields would shift the offsets used
// below. The size check of 293 guards against that first.
std::string bytes_of(const QV_HEADER& header) {
    return std::string(reinterpret_cast<const char*>(&header), sizeof header);
}

// Byte 7 of the file is the counter. The cast matters for a full counter, which a signed char
// would show as -1 instead of 255.
uint8_t counter_in_file(const std::filesystem::path& file) {
    return static_cast<uint8_t>(read_file(file).at(7));
}

// A data file of the given type and version, closed again.
void make_data_file(const std::u16string& path, int version, QVFL_type type) {
    // The handle has to be closed here, so that the counter on disk is 0 when a test starts.
    const int h = mmsm_create_qv_file(path.c_str(), MMSM_FILE_DIRECT, nullptr, version, type);
    ASSERT_GE(h, 0);
    close_qv_file(h);
}

} // namespace

TEST(QvHeader, DefaultHeaderLayout) {
    QV_HEADER header;
    const std::string bytes = bytes_of(header);
    ASSERT_EQ(bytes.size(), 293u);
    // Version and sub-version are stored high byte first, so 1 appears as 0, 1. The length 9 is
    // given because the literal contains zero bytes and would otherwise end after QV.
    EXPECT_EQ(bytes.substr(0, 9), std::string("QV\0\1\0\1\0\0\0", 9));
    EXPECT_EQ(bytes.substr(9, 19), std::string("QV_FILE") + std::string(12, '\0'));
    // The notice starts at 9 + 19 = 28 and has 29 characters, which puts its terminator at 57.
    EXPECT_EQ(bytes[57], '\0'); // the notice's terminator
    EXPECT_EQ(std::strlen(header.notice), 29u);
    EXPECT_EQ(bytes.substr(58), std::string(293 - 58, '\0'));
    EXPECT_EQ(header.size_of_ex(), 293);
    EXPECT_TRUE(has_kelmora_word(&header));
    header.extra_size = 7;
    EXPECT_EQ(header.size_of_ex(), 300);
    std::memcpy(header.notice, "someone else", 13);
    EXPECT_FALSE(has_kelmora_word(&header));

    QV_HEADER typed(QVFL_type(5), 12, "A NAME LONGER THAN NINETEEN");
    EXPECT_EQ(typed.file_type, 5);
    EXPECT_EQ(int(typed.version), 12);
    // The name field has 19 bytes and a longer name fills it without a terminator, so it must be
    // read with an explicit length.
    EXPECT_EQ(std::string(typed.name, 19), "A NAME LONGER THAN ");

    // These defaults are shared by headers constructed afterwards. The last line of the test puts
    // the first values back for tests that run later in the same process.
    QV_HEADER::set_defaults(4, 2, "OTHER");
    QV_HEADER changed;
    EXPECT_EQ(int(changed.version), 4);
    EXPECT_EQ(int(changed.sub_version), 2);
    EXPECT_STREQ(changed.name, "OTHER");
    QV_HEADER::set_defaults(1, 1, "QV_FILE");
}

TEST(QvHeader, TestsTable) {
    struct Case {
        const char* signature;
        uint8_t type;
        int16_t version;
        uint8_t counter;
        int flags;
        int expected;
    } cases[] = {
        {"QV", 1, 2, 0, 7, 0},  {"XV", 1, 2, 0, 0, -2}, {"QV", 9, 9, 1, 7, -3},
        {"QV", 1, 9, 0, 3, -4}, {"QV", 1, 9, 1, 7, -5}, {"QV", 1, 9, 1, 3, -4},
        {"QV", 1, 2, 1, 7, -6}, {"QV", 1, 2, 1, 3, 0},  {"QV", 9, 9, 1, 4, -6},
        {"QV", 9, 9, 0, 0, 0},
    };
    // The file is tested against version 2 and type 1. A wrong signature gives -2 even with no
    // flags; then type (-3) comes before version (-4). Flag 4 adds the in-use test: a used file
    // gives -6, or -5 when its version is wrong as well. A mismatch whose flag isn't set is
    // ignored, which is why type 9 with version 9 passes with flags 0.
    for (const auto& c : cases) {
        QV_HEADER header;
        std::memcpy(header.signature, c.signature, 2);
        header.file_type = c.type;
        header.version = c.version;
        header.open_counter = c.counter;
        EXPECT_EQ(test_qv_header(&header, c.flags, 2, QVFL_type(1)), c.expected)
            << c.signature << " type " << int(c.type) << " version " << c.version << " counter "
            << int(c.counter) << " flags " << c.flags;
    }
}

TEST(QvHeader, VersionInTheName) {
    struct Case {
        const char* name;
        int version;
    } cases[] = {{"QV_FILE 1.25", 125}, {"LIB v2", 200}, {"NONE", 0},
                 {"X3.999", 400},       {"0.014", 1},    {"", 0}};
    // The number in the name is multiplied by 100 and rounded: 3.999 gives 399.9 and so 400, 0.014
    // gives 1.4 and so 1. A name without a number gives 0.
    for (const auto& c : cases) {
        QV_HEADER header;
        // Clearing removes the default name and also supplies the terminator, which the copy below
        // leaves out.
        std::memset(header.name, 0, sizeof header.name);
        std::memcpy(header.name, c.name, std::strlen(c.name));
        EXPECT_EQ(get_header_version(&header), c.version) << c.name;
    }
    QV_HEADER full;
    // 18 letters and one digit fill the field, so the reader has to stop at the field's end by its
    // size.
    std::memcpy(full.name, "ABCDEFGHIJKLMNOPQR7", 19); // no terminator in the field
    EXPECT_EQ(get_header_version(&full), 700);
}

TEST(QvHeader, DescriptionPackingAndUnpacking) {
    QV_HEADER header;
    QVFL_HDR_STRING text = {"first line\r\nsecond line\nthird"};
    qvfl_pack_header_description(header.description, &text);
    EXPECT_STREQ(header.description[0], "first line");
    EXPECT_STREQ(header.description[1], "second line");
    EXPECT_STREQ(header.description[2], "third");
    EXPECT_STREQ(header.description[3], "");
    QVFL_HDR_STRING back;
    qvfl_unpack_header_description(&back, header.description);
    // Unpacking joins the used lines with a blank, so the original line breaks are lost here; the
    // full variant below keeps them as \n.
    EXPECT_STREQ(back.text, "first line second line third");
    char* full = strdup_full_header_description(&header);
    EXPECT_STREQ(full, "first line\nsecond line\nthird");
    // The full description is allocated for the caller, who releases it with free.
    std::free(full);

    // Long text wraps at blanks into lines of at most 55 characters.
    QVFL_HDR_STRING words{};
    std::string long_text;
    // Ten words of 6 characters and twenty of 7, blanks included, make 200, which fits into four
    // lines of 55.
    for (int i = 0; i < 30; ++i)
        long_text += "word" + std::to_string(i) + " ";
    std::strncpy(words.text, long_text.c_str(), sizeof words.text - 1);
    qvfl_pack_header_description(header.description, &words);
    for (int i = 0; i < 4; ++i) {
        EXPECT_LE(std::strlen(header.description[i]), 55u);
        EXPECT_GT(std::strlen(header.description[i]), 30u);
    }
    qvfl_unpack_header_description(&back, header.description);
    std::string joined = back.text;
    // Packing may change the blanks at the end, so they are stripped and the single one of the
    // source text is put back before comparing.
    while (!joined.empty() && joined.back() == ' ')
        joined.pop_back();
    EXPECT_EQ(joined + " ", long_text);

    // One unbroken text over all slots comes back as it is.
    std::memset(header.description, 'x', sizeof header.description);
    // With each byte set to x no slot has a terminator, so unpacking must go by the slot sizes.
    // The result is 223 characters and its own terminator.
    qvfl_unpack_header_description(&back, header.description);
    EXPECT_EQ(std::string(back.text), std::string(223, 'x'));
}

TEST(QvHeader, FileNameIntoTheDescription) {
    QV_HEADER header;
    qvfl_put_filename_into_header_dsc(&header, u"/some/folder/Zażółć.dat");
    EXPECT_STREQ(header.description[0], "Za\xBF\xF3\xB3\xE6.dat"); // Windows-1250
}

TEST(QvDataFile, OpenCounterTracksUsers) {
    TempDir dir;
    const auto path = dir.wide("data.qv");
    const auto file = dir.path() / "data.qv";
    make_data_file(path, 3, QVFL_type(2));
    EXPECT_EQ(counter_in_file(file), 0);

    QV_HEADER header;
    // Flags 7 include the in-use test, which passes because the counter is still 0. The header
    // handed back already counts this user.
    const int first = mmsm_open_qv_file(path.c_str(), MMSM_FILE_DIRECT, QVFL_MODE_SHARED, &header,
                                        7, 3, QVFL_type(2));
    ASSERT_GE(first, 0);
    EXPECT_EQ(int(header.open_counter), 1);
    // Flags 3 leave out the in-use test, so a second user gets in beside the first.
    const int second = mmsm_open_qv_file(path.c_str(), MMSM_FILE_DIRECT, QVFL_MODE_SHARED, nullptr,
                                         3, 3, QVFL_type(2));
    ASSERT_GE(second, 0);
    EXPECT_EQ(counter_in_file(file), 2);
    close_qv_file(first);
    EXPECT_EQ(counter_in_file(file), 1);
    // One user is left, so the in-use test refuses the file, while a test of the type alone still
    // passes.
    EXPECT_EQ(qvfl_check_file(path.c_str(), QVFL_TEST_IN_USE, QVFL_type(2)), -6);
    EXPECT_EQ(qvfl_check_file(path.c_str(), QVFL_TEST_TYPE, QVFL_type(2)), 0);
    // Open for use with the in-use test refuses the file.
    EXPECT_EQ(mmsm_open_qv_file(path.c_str(), MMSM_FILE_DIRECT, QVFL_MODE_SHARED, nullptr, 4, 3,
                                QVFL_type(2)),
              -1);
    EXPECT_EQ(qv_file_error, -6);
    close_qv_file(second);
    EXPECT_EQ(qvfl_check_file(path.c_str(), QVFL_TEST_IN_USE, QVFL_type(2)), 0);

    // Reading and "don't count" opens leave the counter alone... in check mode.
    const int check =
        mmsm_open_qv_file(path.c_str(), MMSM_FILE_DIRECT, QVFL_MODE_SHARED | QVFL_MODE_NO_COUNT,
                          nullptr, 0, 0, QVFL_type(0));
    ASSERT_GE(check, 0);
    EXPECT_EQ(counter_in_file(file), 0);
    close_qv_file(check);
    EXPECT_EQ(counter_in_file(file), 0);
}

TEST(QvDataFile, TheOpenCounterStopsAtItsLargestValue) {
    TempDir dir;
    const auto path = dir.wide("data.qv");
    const auto file = dir.path() / "data.qv";
    make_data_file(path, 1, QVFL_TYPE_GENERAL);
    std::vector<int> handles;
    for (int i = 0; i < 256; ++i) {
        handles.push_back(mmsm_open_qv_file(path.c_str(), MMSM_FILE_DIRECT, QVFL_MODE_SHARED,
                                            nullptr, 0, 0, QVFL_TYPE_GENERAL));
        ASSERT_GE(handles.back(), 0);
    }
    // 256 users: the file is still in use, never counted round to free.
    EXPECT_EQ(counter_in_file(file), 255);
    EXPECT_EQ(qvfl_check_file(path.c_str(), QVFL_TEST_IN_USE, QVFL_TYPE_GENERAL), -6);
    // 256 closes follow a count of 255, so the last one must leave 0 and not wrap below it.
    for (int h : handles)
        close_qv_file(h);
    EXPECT_EQ(counter_in_file(file), 0);
}

TEST(QvDataFile, ImagesKeepTheCounterInTheFileWithoutUnsavedChanges) {
    TempDir dir;
    const auto path = dir.wide("data.qv");
    const auto file = dir.path() / "data.qv";
    make_data_file(path, 1, QVFL_TYPE_GENERAL);
    // In image mode changes stay in memory until saved, but the counter has to be visible to other
    // users at once. It is written to the file directly and doesn't mark the image as changed.
    const int h = mmsm_open_qv_file(path.c_str(), MMSM_FILE_IMAGE, QVFL_MODE_SHARED, nullptr, 0, 1,
                                    QVFL_TYPE_GENERAL);
    ASSERT_GE(h, 0);
    EXPECT_EQ(counter_in_file(file), 1);
    EXPECT_FALSE(mmsm_is_dirty(h));
    set_qv_header_vers(h, 9); // an unsaved change of the image
    EXPECT_TRUE(mmsm_is_dirty(h));
    close_qv_file(h);
    const std::string bytes = read_file(file);
    // Closing still counts the user out on disk, although the image itself is dropped unsaved.
    EXPECT_EQ(bytes[7], 0);
    EXPECT_EQ(bytes[3], 1); // the unsaved version didn't reach the file
}

TEST(QvDataFile, OpenFailures) {
    TempDir dir;
    const auto path = dir.wide("data.qv");
    make_data_file(path, 2, QVFL_type(1));
    struct Case {
        const char* what;
        std::u16string path;
        int mode, flags, version;
        int expected;
    } cases[] = {
        {"missing file for use", dir.wide("missing.qv"), QVFL_MODE_SHARED, 0, 0, -1},
        {"missing folder for reading", dir.wide("no/such.qv"), QVFL_MODE_READ, 0, 0, -11},
        {"wrong type", path, QVFL_MODE_READ, QVFL_TEST_TYPE, 2, -3},
        {"wrong version", path, QVFL_MODE_READ, QVFL_TEST_VERSION, 5, -4},
    };
    // Each open asks for type 3 while the file has type 1, but just the row with the type flag
    // notices it. The version row can therefore report -4.
    for (const auto& c : cases) {
        EXPECT_EQ(mmsm_open_qv_file(c.path.c_str(), MMSM_FILE_DIRECT, c.mode, nullptr, c.flags,
                                    c.version, QVFL_type(3)),
                  -1)
            << c.what;
        EXPECT_EQ(qv_file_error, c.expected) << c.what;
    }
    // The signature is right but the file is too short for a header, which gives the same -2 as a
    // wrong signature. The next file is long enough, with 400 bytes, and fails on its signature.
    dir.write("short.qv", "QV");
    EXPECT_EQ(qvfl_check_file(dir.wide("short.qv").c_str(), 0, QVFL_TYPE_GENERAL), -2);
    dir.write("other.qv", std::string(400, 'z'));
    EXPECT_EQ(qvfl_check_file(dir.wide("other.qv").c_str(), 0, QVFL_TYPE_GENERAL), -2);
    chmod((dir.path() / "data.qv").c_str(), 0444);
    // Root may write in spite of the 0444 mode, so the refusal can be expected only when access
    // confirms it.
    if (access((dir.path() / "data.qv").c_str(), W_OK) != 0) { // not when running as root
        EXPECT_EQ(mmsm_open_qv_file(path.c_str(), MMSM_FILE_DIRECT, QVFL_MODE_EXCLUSIVE, nullptr, 0,
                                    0, QVFL_TYPE_GENERAL),
                  -1);
        EXPECT_EQ(qv_file_error, -9);
    }
}

TEST(QvDataFile, DescriptionOfAFile) {
    TempDir dir;
    const auto path = dir.wide("data.qv");
    make_data_file(path, 1, QVFL_TYPE_GENERAL);
    QVFL_HDR_STRING text = {"a description\nin two lines"};
    EXPECT_TRUE(qvfl_set_qv_header_desc(path.c_str(), &text));
    QVFL_HDR_STRING back;
    EXPECT_TRUE(qvfl_get_qv_header_desc(path.c_str(), &back));
    EXPECT_STREQ(back.text, "a description in two lines");
    EXPECT_STREQ(qvfl_get_qv_header_desc(path.c_str()), "a description in two lines");
    // Setting and getting the description by path leaves no user behind in the counter.
    EXPECT_EQ(counter_in_file(dir.path() / "data.qv"), 0);

    // Through the handle of an open file.
    const int h = mmsm_open_qv_file(path.c_str(), MMSM_FILE_DIRECT, QVFL_MODE_SHARED, nullptr, 0, 0,
                                    QVFL_TYPE_GENERAL);
    ASSERT_GE(h, 0);
    QVFL_HDR_STRING other = {"changed"};
    EXPECT_TRUE(qvfl_set_qv_header_desc(path.c_str(), &other));
    QV_HEADER header;
    // Flags 0 skip the in-use test, so the header can be read by path while the handle is open.
    EXPECT_EQ(get_qv_header(path.c_str(), &header, 0, QVFL_TYPE_GENERAL), 0);
    EXPECT_STREQ(header.description[0], "changed");
    // The header is read before one line is changed, so that writing it back keeps the first line,
    // "changed".
    EXPECT_TRUE(read_qv_header_desc(h, &header));
    std::strcpy(header.description[1], "second");
    EXPECT_TRUE(write_qv_header_desc(h, &header));
    close_qv_file(h);
    EXPECT_STREQ(qvfl_get_qv_header_desc(path.c_str()), "changed second");

    EXPECT_FALSE(qvfl_get_qv_header_desc(dir.wide("missing").c_str(), &back));
    // A failed read clears the text from the earlier call, so a caller can't mistake it for this
    // file's description.
    EXPECT_STREQ(back.text, "");
    EXPECT_EQ(qvfl_get_qv_header_desc(dir.wide("missing").c_str()), nullptr);
}
