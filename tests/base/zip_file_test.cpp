/*
 * Writes archives with Zip_Write_File and reads them back with Zip_File, or with unzip and Python
 * where another reader should agree. The writer works entry by entry: begin_write_file starts one,
 * and the writes after it go there until the next begin. The archive is complete only once the
 * writer is closed, so the cases keep it in a block of its own and read after the block. The
 * failure cases change bytes of a finished archive at fixed header offsets, or make the file
 * system refuse, and expect a false result, a short read or an exception.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "base/qvfl.h"
#include "base/zip_file.h"
#include "base/zip_write_file.h"
#include "platform/win/code_page.h"
#include "tests/common/file_size_limit.h"
#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"

namespace {

// Zip_File and Zip_Write_File take wide paths, while std::filesystem gives UTF-8 strings here.
std::u16string u16(const std::filesystem::path& path) {
    return win::utf8_to_wide(path.string());
}

// Length and CRC-32 as the Python script prints them.
std::string digest(const std::string& bytes) {
    // The format has to match the script's '%d %08x' exactly, because the two results are compared
    // as strings.
    char out[40];
    std::snprintf(out, sizeof out, "%zu %08lx", bytes.size(),
                  crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
    return out;
}

// Entries of an archive as Python's zipfile reads them: name -> length and
// CRC-32 of the bytes.
std::map<std::string, std::string> python_entries(const std::filesystem::path& archive) {
    // testzip reads every entry and returns the first one whose check sum is wrong, so None means
    // that all are intact. Names go out as UTF-8 bytes, whatever the locale of the child process.
    const char* script = "import sys, zipfile, zlib\n"
                         "with zipfile.ZipFile(sys.argv[1]) as z:\n"
                         "    assert z.testzip() is None\n"
                         "    for i in z.infolist():\n"
                         "        d = z.read(i)\n"
                         "        sys.stdout.buffer.write(i.filename.encode('utf-8') + "
                         "('\\t%d %08x\\n' % (len(d), zlib.crc32(d))).encode())\n";
    const ProgramResult run = run_program({"/usr/bin/python3", "-c", script, archive.string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    std::map<std::string, std::string> entries;
    size_t start = 0;
    // Each line is a name, a tab and a digest, such as "empty", tab, "0 00000000". The loop relies
    // on the newline that the script writes after every entry.
    while (start < run.out.size()) {
        const size_t end = run.out.find('\n', start);
        const std::string line = run.out.substr(start, end - start);
        const size_t tab = line.find('\t');
        entries[line.substr(0, tab)] = line.substr(tab + 1);
        start = end + 1;
    }
    return entries;
}

// Takes bits 3 to 10 of each product, so the pattern repeats every 2,048 bytes and holds every
// byte value: i = 0 gives 00 and i = 1 gives 989, cut to DD. The total is more than 64 KiB.
std::string binary_bytes() {
    std::string bytes;
    for (int i = 0; i < 70000; ++i)
        bytes += char((i * 7919) >> 3);
    return bytes;
}

// Reads the whole current entry through read_current_file.
std::string read_entry(Zip_File& zip) {
    std::string bytes;
    char block[1000];
    // Zero means the end, but a failed read stops the loop as well, so callers notice damage by a
    // length that is too short. An entry of 70,000 bytes takes 70 full blocks and one empty read.
    for (unsigned n; (n = zip.read_current_file(block, sizeof block)) > 0;)
        bytes.append(block, n);
    return bytes;
}

// The bytes of an archive holding one text entry, "text.txt", of 2,000
// characters.
std::string one_text_archive(TempDir& dir) {
    const auto archive = dir.path() / "a.zip";
    {
        // The text is written as UTF-16 without a mark, so the entry inflates to 4,000 bytes. The
        // block closes the archive before it is read.
        Zip_Write_File zip(u16(archive), true, nullptr);
        zip.write_text_file("text.txt", UnicodeString(2000, u'x'), false);
    }
    return read_file(archive);
}

} // namespace

TEST(ZipArchive, WrittenArchivePassesRealClients) {
    TempDir dir;
    const auto archive = dir.path() / "project.orv";
    const std::string binary = binary_bytes();
    // Longer than one copying block of 10 MiB.
    const auto source = dir.write("whole.bin", std::string(10 * 1024 * 1024, 'w') + "end");
    const std::string polish_name = "reports/zażółć.xml";
    {
        // True starts a new archive, while false, used further down, adds to an existing one. The
        // last argument is the password.
        Zip_Write_File zip(u16(archive), true, nullptr);
        zip.begin_write_file("reports/exporter.xml");
        zip.write_file("<Exporter/>", 11);
        zip.write_file("\n", 1);
        zip.begin_write_file("data/binary.bin");
        zip.write_file(binary.data(), unsigned(binary.size()));
        zip.write_text_file("text/marked.txt", u"Łódź", true);
        zip.write_text_file("text/plain.txt", u"ab", false);
        zip.begin_write_file(polish_name.c_str());
        // The letter takes two bytes in UTF-8, hence the length of 2.
        zip.write_file("ó", 2);
        // Followed at once by another begin, so this entry must exist with no bytes at all.
        zip.begin_write_file("empty");
        zip.begin_write_file("whole.bin");
        zip.write_whole_file(u16(source).c_str());
    }
    // Placed after the writing, so that a machine without the tools still runs the writer and
    // skips only the checks by other programs.
    TAVRO_SKIP_WITHOUT(outside_tools::unzip, outside_tools::python);
    const ProgramResult test = run_program({"unzip", "-t", archive.string()});
    EXPECT_EQ(test.status, 0) << test.out;
    EXPECT_NE(test.out.find("No errors detected"), std::string::npos) << test.out;

    const auto entries = python_entries(archive);
    // The marked text starts with FF FE and holds each letter low byte first: Ł, U+0141, is 41 01.
    // A std::map compares by name, so the order of the entries in the archive plays no part here.
    const std::map<std::string, std::string> expected = {
        {"reports/exporter.xml", digest("<Exporter/>\n")},
        {"data/binary.bin", digest(binary)},
        {"text/marked.txt", digest(std::string("\xFF\xFE\x41\x01\xF3\x00\x64\x00\x7A\x01", 10))},
        {"text/plain.txt", digest(std::string("a\0b\0", 4))},
        {polish_name, digest("ó")},
        {"empty", digest("")},
        {"whole.bin", digest(read_file(source))},
    };
    EXPECT_EQ(entries, expected);
}

TEST(ZipArchive, ReadingEntries) {
    TempDir dir;
    const auto archive = dir.path() / "a.zip";
    const std::string binary = binary_bytes();
    {
        Zip_Write_File zip(u16(archive), true, nullptr);
        zip.write_text_file("Marked.txt", u"Łódź", true);
        zip.begin_write_file("odd.bin");
        zip.write_file("abcde", 5);
        zip.begin_write_file("Data/Binary.bin");
        zip.write_file(binary.data(), unsigned(binary.size()));
    }
    {
        // Adding to an existing archive.
        Zip_Write_File zip(u16(archive), false, nullptr);
        zip.begin_write_file("added.txt");
        zip.write_file("added", 5);
    }
    Zip_File zip(u16(archive), nullptr);
    ASSERT_TRUE(zip.is_open());
    EXPECT_EQ(zip.entry_count(), 4);
    std::string names;
    // goto_next_file returns false after the last entry, and does so again when it is called once
    // more. Entries come in the order of writing, with the added one last.
    for (bool more = zip.goto_first_file(); more; more = zip.goto_next_file())
        names += std::string(zip.current_name()) + ";";
    EXPECT_EQ(names, "Marked.txt;odd.bin;Data/Binary.bin;added.txt;");
    EXPECT_FALSE(zip.goto_next_file());

    EXPECT_TRUE(zip.goto_file("data/BINARY.bin")); // without regard to case
    EXPECT_STREQ(zip.current_name(), "Data/Binary.bin");
    EXPECT_EQ(zip.current_size(), binary.size());
    char byte;
    // A read with no room or no buffer returns 0 and must not use up any data: the read_entry
    // below still gets the whole entry from its first byte.
    EXPECT_EQ(zip.read_current_file(&byte, 0), 0u);
    EXPECT_EQ(zip.read_current_file(nullptr, 1), 0u);
    EXPECT_EQ(read_entry(zip), binary);
    EXPECT_FALSE(zip.goto_file("missing"));
    EXPECT_FALSE(zip.goto_file(nullptr));

    UnicodeString text;
    EXPECT_TRUE(zip.read_text_file("marked.txt", text));
    EXPECT_EQ(text, u"\uFEFFŁódź"); // the mark stays the first character
    EXPECT_TRUE(zip.read_text_file("odd.bin", text));
    // Five bytes make two full units and a half: "ab" becomes 0x6261, "cd" becomes 0x6463, and the
    // odd "e" is kept as a unit of its own.
    EXPECT_EQ(text, UnicodeString({u'a' | u'b' << 8, u'c' | u'd' << 8, u'e'})); // nothing lost
    EXPECT_FALSE(zip.read_text_file("missing.txt", text));

    EXPECT_TRUE(zip.goto_file("added.txt"));
    EXPECT_TRUE(zip.unzip_current_file(u16(dir.path() / "added.out").c_str()));
    EXPECT_EQ(read_file(dir.path() / "added.out"), "added");
    EXPECT_FALSE(zip.unzip_current_file(u16(dir.path() / "no/folder/x").c_str()));
}

// An entry name longer than a path buffer is reported whole: cut, it would
// name another entry (here the first one).
TEST(ZipArchive, LongEntryNamesAreNotCut) {
    TempDir dir;
    const auto archive = dir.path() / "long.zip";
    // This name has 2 + 257 = 259 characters, what a 260-character buffer holds beside its
    // terminating zero. The longer name starts with the same 259, so cutting it there would give
    // exactly this one.
    const std::string short_name = "d/" + std::string(257, 'n');
    const std::string long_name = short_name + "/more.txt";
    {
        Zip_Write_File zip(u16(archive), true, nullptr);
        zip.begin_write_file(short_name.c_str());
        zip.write_file("short", 5);
        zip.begin_write_file(long_name.c_str());
        zip.write_file("long", 4);
    }
    Zip_File zip(u16(archive), nullptr);
    ASSERT_TRUE(zip.goto_first_file());
    EXPECT_EQ(zip.current_name(), short_name);
    ASSERT_TRUE(zip.goto_next_file());
    EXPECT_EQ(zip.current_name(), long_name);
    EXPECT_EQ(read_entry(zip), "long");
}

TEST(ZipArchive, EntriesClimbingOutOfTheFolderAreNotExtracted) {
    TempDir dir;
    const auto archive = dir.path() / "evil.zip";
    // Covers parent steps with both kinds of slash, absolute paths, a drive prefix and a name that
    // ends in a parent step. The writer stores them all unchanged; refusing them is the reader's
    // part.
    const char* const evil[] = {"../x", "a/../../x", "..\\x", "/abs/x", "\\x", "C:x", "a/.."};
    {
        Zip_Write_File zip(u16(archive), true, nullptr);
        for (const char* name : evil) {
            zip.begin_write_file(name);
            zip.write_file("bad", 3);
        }
        zip.begin_write_file("fine/../name..x");
        zip.write_file("good", 4);
    }
    std::filesystem::create_directories(dir.path() / "out");
    Zip_File zip(u16(archive), nullptr);
    for (const char* name : evil) {
        ASSERT_TRUE(zip.goto_file(name)) << name;
        EXPECT_FALSE(is_safe_zip_entry_name(zip.current_name())) << name;
        const auto target = dir.path() / "out" / "target";
        // The target lies inside the output folder, so the refusal can come only from the entry's
        // stored name. Nothing may be created at the target either.
        EXPECT_FALSE(zip.unzip_current_file(u16(target).c_str())) << name;
        EXPECT_FALSE(std::filesystem::exists(target)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "x"));
    // ".." inside a name part is harmless; a ".." part is not.
    EXPECT_TRUE(is_safe_zip_entry_name("name..x"));
    EXPECT_TRUE(is_safe_zip_entry_name("a/b..c/d"));
    EXPECT_FALSE(is_safe_zip_entry_name("fine/../name..x"));
    EXPECT_FALSE(is_safe_zip_entry_name(""));
}

TEST(ZipArchive, DamagedEntriesAreReported) {
    TempDir dir;
    std::string bytes = one_text_archive(dir);
    // A local header has 30 fixed bytes followed by the name, here 8 characters, so the compressed
    // data starts at byte 38.
    const size_t data = 30 + std::strlen("text.txt"); // no extra field
    bytes[data + 5] = char(bytes[data + 5] ^ 0x55);
    dir.write("bad.zip", bytes);
    Zip_File zip(u16(dir.path() / "bad.zip"), nullptr);
    UnicodeString text;
    EXPECT_FALSE(zip.read_text_file("text.txt", text));
    // The directory is undamaged, so the entry is still found; only reading its data fails.
    EXPECT_TRUE(zip.goto_file("text.txt"));
    EXPECT_FALSE(zip.unzip_current_file(u16(dir.path() / "out.txt").c_str()));
}

// An entry whose stated size is far beyond its data: the read fails without
// first making room for the size stated.
TEST(ZipArchive, AnOverstatedEntrySizeIsNotAllocatedBeforeTheRead) {
    TempDir dir;
    std::string bytes = one_text_archive(dir);
    // Zip headers store numbers low byte first.
    const auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = char((value >> (8 * i)) & 0xff);
    };
    // 300 MiB, against 4,000 real bytes. The child process passes only if its peak stays below
    // half of that, 153,600 KB, so room made for the stated size would show.
    const uint32_t stated = 300u << 20;
    put32(22, stated); // the local header's uncompressed size
    const size_t central = bytes.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);
    // The size is stated twice, at offset 22 of the local header and at offset 24 of the central
    // record. Both are changed so that they agree.
    put32(central + 24, stated);
    dir.write("big.zip", bytes);
    const std::string big = (dir.path() / "big.zip").string();
    // In a process of its own, so that its peak memory is the read's.
    EXPECT_EXIT(
        {
            Zip_File zip(u16(big), nullptr);
            UnicodeString text;
            const bool read = zip.read_text_file("text.txt", text);
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::fprintf(stderr, "read %d, peak %ld KB\n", int(read), usage.ru_maxrss);
            std::exit(!read && usage.ru_maxrss < long(stated / 1024 / 2) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "read 0");
}

// Data that inflates cleanly but does not match the check sum the archive
// states: a streamed read must not deliver it as the whole entry.
TEST(ZipArchive, StreamedReadChecksTheCheckSum) {
    TempDir dir;
    const auto archive = dir.path() / "a.zip";
    {
        Zip_Write_File zip(u16(archive), true, nullptr);
        zip.write_text_file("text.txt", UnicodeString(2000, u'x'), false);
    }
    std::string bytes = read_file(archive);
    {
        Zip_File good(u16(archive), nullptr);
        ASSERT_TRUE(good.goto_file("text.txt"));
        // The undamaged archive is read first, to show that 4,000 bytes is the full length and
        // that ending the read succeeds.
        EXPECT_EQ(read_entry(good).size(), 4000u);
        EXPECT_EQ(good.read_current_file(bytes.data(), 1), 0u); // stays at the end
        EXPECT_TRUE(good.end_read_current_file());
    }
    const size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    // The check sum is at offset 16 of the central record. The compressed data stays as it was, so
    // only comparing the sums can reveal the change.
    bytes[central + 16] = char(bytes[central + 16] ^ 0x01); // the stated CRC-32
    dir.write("bad.zip", bytes);
    Zip_File zip(u16(dir.path() / "bad.zip"), nullptr);
    ASSERT_TRUE(zip.goto_file("text.txt"));
    EXPECT_LT(read_entry(zip).size(), 4000u);
}

// The archive's last bytes are written when it is closed: a failure there must
// be reported, not lost in a destructor.
TEST(ZipArchive, AFailedCloseIsReported) {
    TempDir dir;
    std::string noise(3000, '\0');
    // The top byte of each step of a generator gives noise that deflate can hardly shrink, so the
    // 3,000 bytes stay well above the limit of 1,024. The fixed start value makes every run the
    // same.
    uint32_t state = 12345;
    for (char& c : noise)
        c = char((state = state * 1103515245u + 12345u) >> 24);
    // Starts as true, so the check can pass only if close itself returned false.
    bool closed = true;
    {
        // Declared before the archive, so it is destroyed after it and the limit still holds
        // during the archive's own destructor.
        FileSizeLimit limit(1024);
        Zip_Write_File zip(u16(dir.path() / "a.zip"), true, nullptr);
        zip.begin_write_file("noise.bin");
        zip.write_file(noise.data(), unsigned(noise.size())); // still buffered
        closed = zip.close();
    }
    EXPECT_FALSE(closed);
}

TEST(ZipArchive, OpeningFailures) {
    TempDir dir;
    try {
        Zip_Write_File zip(u16(dir.path() / "missing/folder/a.zip"), true, nullptr);
        // FAIL returns from the test instead of throwing, so the handler below does not catch it.
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "zipOpen");
    }
    {
        Zip_Write_File zip(u16(dir.path() / "a.zip"), true, nullptr);
        try {
            zip.begin_write_file("x");
            zip.write_whole_file(u16(dir.path() / "missing.bin").c_str());
            FAIL() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "write_whole_file");
        }
    }
    { Zip_Write_File empty(u16(dir.path() / "empty.zip"), true, nullptr); }
    // An archive without entries opens normally and counts 0. A file that does not exist gives a
    // closed object whose calls return false instead of throwing.
    Zip_File empty(u16(dir.path() / "empty.zip"), nullptr);
    EXPECT_EQ(empty.entry_count(), 0);
    EXPECT_FALSE(empty.goto_first_file());
    Zip_File none(u16(dir.path() / "none.zip"), nullptr);
    EXPECT_FALSE(none.is_open());
    EXPECT_FALSE(none.goto_first_file());
    EXPECT_FALSE(none.begin_read_current_file());
    UnicodeString text;
    EXPECT_FALSE(none.read_text_file("x", text));
}

TEST(ZipArchive, PasswordsAreRefusedNotIgnored) {
    TempDir dir;
    const auto archive = dir.path() / "secret.zip";
    {
        Zip_Write_File zip(u16(archive), true, "pass");
        EXPECT_THROW(zip.begin_write_file("secret.txt"), std::runtime_error);
        EXPECT_THROW(zip.begin_write_file("secret.txt", "other"), std::runtime_error);
        // An explicit null overrides the password given to the constructor, so this entry is
        // written in plain form. The count of 1 below shows that the refused calls left no entry
        // behind.
        zip.begin_write_file("open.txt", nullptr);
        zip.write_file("open", 4);
    }
    Zip_File zip(u16(archive), nullptr);
    EXPECT_EQ(zip.entry_count(), 1);
    EXPECT_TRUE(zip.goto_file("open.txt"));
    EXPECT_EQ(read_entry(zip), "open");
}
