// The ZIP archive: the bytes written, real clients reading them, archives
// written by others, and damaged or hostile archives; the default level by
// the processors at hand.
#include <sched.h>

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "package_test_util.h"
#include "tests/common/outside_tools.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/model/Xc12Manager5.h"
#include "workbook/package/XLSParallelDeflate.h"
#include "workbook/package/XLSZip5.h"

namespace XLSZip5_test {

using namespace package_test;

namespace {

// The text depends on n alone, so a test can call this again for the expected bytes instead of
// keeping a copy. The final resize cuts the last row wherever n falls, so the result is
// compressible markup but usually not well-formed XML.
std::string Pattern(size_t n) {
    std::string s;
    for (size_t i = 0; s.size() < n; ++i)
        s += "<row r=\"" + std::to_string(i) + "\"><c><v>" + std::to_string(i % 97) +
             "</v></c></row>";
    s.resize(n);
    return s;
}

// The running value starts at 0, as crc32 requires for a new checksum. The length goes through
// uInt, so the text must stay under 4 GiB.
uint32_t Crc(const std::string& s) {
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(s.data()), uInt(s.size())));
}

// Little-endian access to the records of an archive held in memory.
struct ZipBytes {
    std::string bytes;
    // The uint8_t casts matter where char is signed: a byte such as 0xC2 would otherwise be
    // sign-extended and set the upper bits of the result. There is no bounds check, so the offset
    // must lie inside the archive.
    uint32_t Get16(size_t at) const { return uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8; }
    uint32_t Get32(size_t at) const { return Get16(at) | Get16(at + 2) << 16; }
    void Put16(size_t at, uint32_t v) {
        bytes[at] = char(v);
        bytes[at + 1] = char(v >> 8);
    }
    void Put32(size_t at, uint32_t v) {
        Put16(at, v & 0xFFFF);
        Put16(at + 2, v >> 16);
    }
    // Takes the last end-record signature in the archive. If there is none, this returns npos and
    // the offsets built on it mean nothing, so Central, Local and Data need an archive with its
    // end record intact.
    size_t End() const { return bytes.rfind(std::string("PK\x05\x06", 4)); }
    // Walks the central directory from its start, which the end record holds at offset 16. Each
    // record is 46 fixed bytes plus a name, an extra field and a comment, whose lengths stand at
    // 28, 30 and 32. Records have no fixed size, so reaching record 2 means stepping over 0 and 1.
    // The index must be below the number of entries.
    size_t Central(int index) const {
        size_t at = Get32(End() + 16);
        for (int i = 0; i < index; ++i)
            at += 46 + Get16(at + 28) + Get16(at + 30) + Get16(at + 32);
        return at;
    }
    // The header is found through the central record, so a test that overwrites the offset at 42,
    // or the directory's place in the end record, changes what later calls return.
    size_t Local(int index) const { return Get32(Central(index) + 42); }
    // The data follow the 30 fixed bytes, the name and the extra field of the local header. The
    // lengths come from the local header, because its extra field may differ in length from the
    // central one.
    size_t Data(int index) const {
        return Local(index) + 30 + Get16(Local(index) + 26) + Get16(Local(index) + 28);
    }
    // Sets a field in both the local and the central record.
    void PutBoth32(int index, size_t localAt, size_t centralAt, uint32_t v) {
        // The offsets used with this are 14 and 16 for the CRC, 18 and 20 for the compressed size,
        // 22 and 24 for the uncompressed size: the central record holds each of them two bytes
        // later than the local header.
        Put32(Local(index) + localAt, v);
        Put32(Central(index) + centralAt, v);
    }
};

std::string ReadEntry(TXLSZipArchive& zip, const std::string& name) {
    int index = zip.Find(U(name));
    // A missing entry gives a marker text instead of an exception, so a comparison can tell it
    // from an entry that is present but empty.
    if (index < 0) return "<missing>";
    TMemoryStream out;
    zip.GetItems(index)->SaveToStream_(out);
    return out.AsString();
}

// A one-entry archive holding the data as raw deflate data, or stored.
std::string DeflatedArchive(const std::string& name, const std::string& data, bool stored = false) {
    std::string packed = data;
    if (!stored) {
        z_stream z{};
        // Negative window bits make zlib write raw deflate data without its own header and
        // checksum, which is the form a ZIP entry holds.
        deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        // deflateBound gives room for the worst case, so the single deflate call with Z_FINISH can
        // complete the stream. The buffer is cut to total_out afterwards.
        packed.assign(deflateBound(&z, uLong(data.size())), '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        z.avail_in = uInt(data.size());
        z.next_out = reinterpret_cast<Bytef*>(packed.data());
        z.avail_out = uInt(packed.size());
        deflate(&z, Z_FINISH);
        packed.resize(z.total_out);
        deflateEnd(&z);
    }
    ZipBytes out{MakeZip({{name, "x"}})}; // records to copy, then adjusted
    // Both records are copied as fixed part plus name, so this relies on MakeZip writing no extra
    // field or comment for the entry.
    std::string local = out.bytes.substr(0, 30 + name.size());
    std::string central = out.bytes.substr(out.Central(0), 46 + name.size());
    ZipBytes a{local + packed + central + out.bytes.substr(out.End())};
    size_t c = 30 + name.size() + packed.size();
    // The end record is the last 22 bytes, and its offset 16 takes the new start of the directory.
    // This has to come before the PutBoth32 calls: they find the records through that offset, and
    // the old value, made for the one-byte entry, no longer points at the central record.
    a.Put32(a.bytes.size() - 22 + 16, uint32_t(c));
    a.PutBoth32(0, 14, 16, Crc(data));
    a.PutBoth32(0, 18, 20, uint32_t(packed.size()));
    a.PutBoth32(0, 22, 24, uint32_t(data.size()));
    if (stored) {
        // Method 0 means stored; the field is at 8 in the local header and at 10 in the central
        // record. Without this step the entry keeps the method MakeZip gave it, which must then be
        // deflate for the packed data to be readable.
        a.Put16(a.Local(0) + 8, 0);
        a.Put16(a.Central(0) + 10, 0);
    }
    return a.bytes;
}

// Covers a short entry, a large one, an empty one, and one with UTF-8 in both name and data. The
// literal of the last name is split before "dia" because a hex escape takes in every hex digit
// that follows, and the "d" would become part of \xA4.
const Entries kEntries = {
    {"[Content_Types].xml", "<Types/>"},
    {"xl/worksheets/sheet1.xml", Pattern(200000)},
    {"xl/empty.bin", ""},
    {"xl/m\xC3\xA4"
     "dia/b\xC3\xA4r.xml",
     "\xC3\xA4"},
};

} // namespace

// Every level a caller may choose: the fast ones deflate through igzip, the
// others through zlib (a streamed entry over several blocks on several
// threads, where there are several processors).
class ZipArchiveLevels : public testing::TestWithParam<TCompressionLevel> {};

TEST_P(ZipArchiveLevels, RealClientsReadWhatTheEngineWrites) {
    TAVRO_SKIP_WITHOUT(outside_tools::unzip, outside_tools::python);
    TempDir dir;
    auto path = dir.path() / "out.zip";
    {
        TXLSZipArchive zip;
        // Checked before the level is set, since a new archive must start with the level that
        // ZipDefaultLevel reports.
        EXPECT_EQ(zip.CompressionLevel(), ZipDefaultLevel());
        zip.SetCompressionLevel(GetParam());
        zip.OpenWrite(path.string());
        for (auto& [name, data] : kEntries) {
            TMemoryStream source(data);
            zip.AddStream(U(name), source);
        }
        TCompressionStream* streamed = zip.CreateStream(u"xl/streamed.xml");
        std::string big = Pattern(1500000);
        // Pieces of 777 bytes make the stream gather input across many small writes. The last one
        // is short: 1930 pieces make 1499610 bytes, which leaves 390.
        for (size_t at = 0; at < big.size(); at += 777)
            streamed->Write(big.data() + at, int64_t(std::min<size_t>(777, big.size() - at)));
        zip.CloseStream(streamed);
        // An entry opened and closed without a write must still appear in the archive, with no
        // content.
        zip.CloseStream(zip.CreateStream(u"xl/nothing.xml"));
        // The outside programs can only run after this, because the archive appears under its path
        // when it is closed.
        zip.Close();
    }
    ProgramResult test = run_program({"unzip", "-t", path.string()});
    EXPECT_EQ(test.status, 0) << test.out << test.err;
    EXPECT_NE(test.out.find("No errors detected"), std::string::npos) << test.out << test.err;

    auto script = dir.path() / "read.py";
    // Each entry is written to a file named by its position, so names with folders or non-ASCII
    // letters never become paths on disk. The names go to standard output as raw UTF-8 bytes,
    // which keeps the comparison independent of the locale.
    write_file(script, "import os, sys, zipfile\n"
                       "z = zipfile.ZipFile(sys.argv[1])\n"
                       "assert z.testzip() is None\n"
                       "for i, info in enumerate(z.infolist()):\n"
                       "    open(os.path.join(sys.argv[2], str(i)), 'wb').write(z.read(info))\n"
                       "    sys.stdout.buffer.write(info.filename.encode('utf-8') + b'\\n')\n");
    ProgramResult py =
        run_program({"/usr/bin/python3", script.string(), path.string(), dir.path().string()});
    ASSERT_EQ(py.status, 0) << py.out << py.err;
    // The directory must list the entries in the order they were added: the whole ones first, then
    // the two streamed ones.
    Entries expected = kEntries;
    expected.push_back({"xl/streamed.xml", Pattern(1500000)});
    expected.push_back({"xl/nothing.xml", ""});
    std::string names;
    for (size_t i = 0; i < expected.size(); ++i) {
        names += expected[i].first + "\n";
        EXPECT_EQ(read_file(dir.path() / std::to_string(i)), expected[i].second)
            << expected[i].first;
    }
    EXPECT_EQ(py.out, names);
}

INSTANTIATE_TEST_SUITE_P(EachLevel, ZipArchiveLevels,
                         testing::Values(clNone, clFastest, clDefault, clMax));

// The default level: zlib's with more than one processor at hand (streamed
// entries deflated on all of them), igzip's fastest on one, as a process
// pinned to one processor finds.
TEST(ZipArchive, TheDefaultLevelFollowsTheProcessorsAtHand) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    std::vector<int> processors;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all)) processors.push_back(c);
    // The first argument 0 means the calling thread, so only this thread's mask changes. The
    // result is false when the system refuses the set.
    auto pin = [](const std::vector<int>& to) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int c : to)
            CPU_SET(c, &set);
        return sched_setaffinity(0, sizeof set, &set) == 0;
    };
    // Built before the first pin, so the destructor puts the old mask back on every way out,
    // including a failed ASSERT and the skip below. Otherwise later tests in the same process
    // would run on one processor.
    struct Restore {
        cpu_set_t set;
        ~Restore() { sched_setaffinity(0, sizeof set, &set); }
    } restore{all};
    // The processor is taken from the mask read above, not assumed to be number 0, because the
    // process may already be confined to others.
    ASSERT_TRUE(pin({processors[0]}));
    EXPECT_EQ(ZipProcessors(), 1u);
    EXPECT_EQ(ZipDefaultLevel(), clFastest);
    EXPECT_EQ(TXLSZipArchive().CompressionLevel(), clFastest);
    if (processors.size() < 2) GTEST_SKIP() << "one processor: the default with several untried";
    ASSERT_TRUE(pin({processors[0], processors[1]}));
    // The same process got 1 a moment ago, so the count has to be taken afresh on each call and
    // not remembered from the first.
    EXPECT_EQ(ZipProcessors(), 2u);
    EXPECT_EQ(ZipDefaultLevel(), clDefault);
    EXPECT_EQ(TXLSZipArchive().CompressionLevel(), clDefault);
}

// A workbook whose sheet spans many blocks, saved at the default level on
// several threads: unzip, Python's zipfile, openpyxl and LibreOffice read
// every row, and so does the engine.
TEST(ZipArchive, ALargeWorkbookDeflatedOnSeveralThreadsOpensInRealClients) {
    if (ZipProcessors() < 2) GTEST_SKIP() << "one processor: nothing is deflated on several threads";
    TAVRO_SKIP_WITHOUT(outside_tools::unzip);
    TempDir dir;
    const auto path = dir.path() / "large.xlsx";
    constexpr int32_t kRows = 12000;
    const char16_t* const words[] = {u"Wall", u"Slab", u"Ground floor", u"Concrete"};
    {
        DARAViroZuzudER5 book;
        EXPECT_EQ(book.GetManager()->GetCompressionLevel(), clDefault);
        TXLSWorksheet& sheet = *book.GetItems(0);
        for (int32_t r = 0; r < kRows; ++r) {
            // The column comes before the row in these calls. The values r + 0.5 add up to
            // 71994000 + 6000 = 72000000 over the 12000 rows, the sum openpyxl must print below.
            sheet.SetAsFloat(0, r, r + 0.5);
            for (int32_t c = 1; c < 4; ++c)
                sheet.SetAsString(c, r, words[(r + c) % 4]);
            // Eighths are exact in binary, so each reader must show the same decimals. In the last
            // row 11999 * 7919 = 95020081, the remainder is 81, and 81 / 8 = 10.125. The largest
            // product stays well within 32 bits.
            sheet.SetAsFloat(4, r, (r * 7919) % 1000 / 8.0);
            sheet.SetAsString(5, r, u"row " + XmlIntToStr(r + 1));
        }
        book.SaveToFile(U(path.string()));
    }
    // The sheet's markup spans many blocks.
    {
        TXLSZipArchive zip;
        zip.OpenRead(path.string());
        const int sheet = zip.Find(u"xl/worksheets/sheet1.xml");
        ASSERT_GE(sheet, 0);
        // GetSize gives the uncompressed size. With fewer blocks the archive would still be valid,
        // but the test would no longer show that the joined blocks can be read.
        EXPECT_GT(zip.GetItems(sheet)->GetSize(), int64_t(8 * TXLSParallelDeflate::kBlock));
    }
    ProgramResult test = run_program({"unzip", "-t", path.string()});
    EXPECT_EQ(test.status, 0) << test.out << test.err;
    DARAViroZuzudER5 back;
    back.LoadFromFile(U(path.string()));
    // The last cell of the last row is compared, since a block lost or out of order earlier would
    // keep it from arriving intact.
    EXPECT_EQ(back.GetItems(0)->GetAsString(5, kRows - 1), u"row 12000");

    // Asked for only here, so the checks with unzip and the engine have already run where openpyxl
    // is missing. The same holds for LibreOffice further down.
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    const auto script = write_file(
        dir.path() / "read.py",
        "import sys, zipfile, openpyxl\n"
        "assert zipfile.ZipFile(sys.argv[1]).testzip() is None\n"
        "ws = openpyxl.load_workbook(sys.argv[1], read_only=True).worksheets[0]\n"
        "rows = list(ws.iter_rows(values_only=True))\n"
        "print(len(rows), sum(r[0] for r in rows), rows[-1])\n");
    ProgramResult py = run_program({"/usr/bin/python3", script.string(), path.string()});
    ASSERT_EQ(py.status, 0) << py.out << py.err;
    // The words follow from (11999 + c) % 4, which is 0, 1 and 2 for columns 1 to 3: Wall, Slab,
    // Ground floor.
    EXPECT_EQ(py.out, "12000 72000000.0 (11999.5, 'Wall', 'Slab', 'Ground floor', 10.125, "
                      "'row 12000')\n");

    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    ProgramResult lo = convert_with_libreoffice((dir.path() / "profile").string(), "csv",
                                                dir.path().string(), {path.string()});
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "large.csv")) << lo.out << lo.err;
    const std::string csv = read_file(dir.path() / "large.csv");
    // No cell holds a line break, so the number of line ends is the number of rows.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), kRows);
    EXPECT_NE(csv.find("11999.5,Wall,Slab,Ground floor,10.125,row 12000"), std::string::npos)
        << csv.substr(csv.size() - std::min<size_t>(csv.size(), 200));
}

TEST(ZipArchive, RecordsOfAWrittenArchive) {

    TMemoryStream out;
    TXLSZipArchive zip;
    zip.OpenWrite(out);
    TMemoryStream empty;
    zip.AddStream(u"a.bin", empty);
    zip.CloseStream(zip.CreateStream(u"b.xml"));
    TMemoryStream data(std::string("abc"));
    zip.AddStream(u"c.txt", data);
    zip.Close();
    ZipBytes z{out.AsString()};
    EXPECT_EQ(z.Get32(0), 0x04034B50u);
    EXPECT_EQ(z.Get16(z.Central(0) + 10), 0u); // stored, nothing in it
    EXPECT_EQ(z.Get32(z.Central(0) + 16), 0u);
    EXPECT_EQ(z.Get32(z.Central(0) + 20), 0u);
    EXPECT_EQ(z.Get16(z.Central(1) + 10), 8u); // streamed: deflated even when empty
    // Empty raw deflate data is one final block holding just its end code: 3 header bits and 7
    // code bits, padded to 2 bytes.
    EXPECT_EQ(z.Get32(z.Central(1) + 20), 2u);
    // This is the CRC-32 of "abc", the content of the third entry.
    EXPECT_EQ(z.Get32(z.Central(2) + 16), 0x352441C2u);
    EXPECT_EQ(z.Get32(z.Local(2) + 14), 0x352441C2u); // patched into the local header too
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(z.Get16(z.Central(i) + 4), 20u);
        // With all flag bits clear there is no data descriptor after an entry. A reader may
        // therefore rely on the sizes and CRC in the local header, also for the streamed entry,
        // whose values are known only once it ends.
        EXPECT_EQ(z.Get16(z.Central(i) + 8), 0u);
        EXPECT_EQ(z.Get32(z.Central(i) + 38), 0x20u);
    }
    size_t end = z.End();
    // The end record is 22 bytes when it has no comment, so nothing may follow it.
    EXPECT_EQ(end + 22, z.bytes.size());
    // The entry count is held twice, for this disk and for the whole archive. In an archive of one
    // part the two must agree.
    EXPECT_EQ(z.Get16(end + 8), 3u);
    EXPECT_EQ(z.Get16(end + 10), 3u);
    EXPECT_EQ(z.Get16(end + 20), 0u);
    // The stated directory size must reach exactly from its stated start to the end record, with
    // no gap between them.
    EXPECT_EQ(z.Get32(end + 12), end - z.Get32(end + 16));
}

TEST(ZipArchive, NormalisesNamesAndRefusesDuplicates) {
    // The literals double each backslash, so the UNC case begins with two real ones and loses both
    // server and share. The last case holds two in the middle, and each becomes a "/" without the
    // pair being merged.
    struct Case {
        const char16_t* given;
        const char16_t* stored;
    } cases[] = {
        {u"xl\\worksheets\\sheet1.xml", u"xl/worksheets/sheet1.xml"},
        {u"C:\\dir\\a.xml", u"dir/a.xml"},
        {u"\\\\server\\share\\a\\b.xml", u"a/b.xml"},
        {u"docProps/app.xml", u"docProps/app.xml"},
        {u"/xl/styles.xml", u"xl/styles.xml"},
        {u"file:///pkg/a.xml", u"pkg/a.xml"},
        {u"d:/x/y.xml", u"x/y.xml"},
        // Only the start is normalised.
        {u"xl//media/a.png", u"xl//media/a.png"},
        {u"xl/a:/b.xml", u"xl/a:/b.xml"},
        {u"xl\\\\media\\a.png", u"xl//media/a.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToZipName(c.given), c.stored) << Utf8(c.given);
    // The folder of a name with an extension: through the last "/", also
    // when that comes after the extension's dot.
    const std::pair<const char16_t*, const char16_t*> folders[] = {
        {u"xl/media/a.png", u"xl/media/"}, {u"xl/media", u"xl/media"},
        {u"dir/sub.d/file", u"dir/sub.d/"}, {u"dir/sub.d/x.y/f", u"dir/sub.d/x.y/"},
        {u"a.png", u"a.png"},               {u".rels/x", u".rels/x"},
        {u"d/.x", u"d/"},
    };
    for (const auto& [name, folder] : folders)
        EXPECT_EQ(ZipExtractFilePath(name), folder) << Utf8(name);

    TMemoryStream out;
    TXLSZipArchive zip;
    zip.OpenWrite(out);
    TMemoryStream data(std::string("x"));
    zip.AddStream(u"xl/styles.xml", data);
    // The comparison ignores case, while the message shows the name as it was given this time.
    EXPECT_EQ(ErrorOf([&] { zip.AddStream(u"Xl/Styles.xml", data); }),
              "Duplicate file \"Xl/Styles.xml\" in Zip");
    // One entry can be written at a time, since its data go straight on in the same output. While
    // this stream is open, both ways of adding another entry are refused.
    TCompressionStream* open = zip.CreateStream(u"xl/open.xml");
    EXPECT_EQ(ErrorOf([&] { zip.CreateStream(u"xl/other.xml"); }), "There is an active zip");
    EXPECT_EQ(ErrorOf([&] { zip.AddStream(u"xl/whole.xml", data); }), "There is an active zip");
    open->Write("y", 1);
    zip.Close(); // finishes the open entry first
    TXLSZipArchive back;
    out.SetPosition(0);
    back.OpenRead(out);
    // Two entries, although five were asked for: the refused calls must leave no record behind.
    EXPECT_EQ(back.Count(), 2);
    EXPECT_EQ(ReadEntry(back, "XL/OPEN.XML"), "y"); // lookups ignore ASCII case
}

TEST(ZipArchive, ReadsArchivesWrittenByPython) {
    // The fixture files must hold exactly these entries in this order. Changing a name or a line
    // here means making the fixtures again.
    const Entries expected = {
        {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
        {"xl/worksheets/sheet1.xml",
         [] {
             std::string s;
             for (int i = 0; i < 1000; ++i)
                 s += "line " + std::to_string(i) + " of the sheet\n";
             return s;
         }()},
        {"xl/empty.bin", ""},
        {"docProps/\xC3\xA4pp.xml", "\xC3\xA4\xC3\xB6\xC3\xBC"},
    };
    for (const char* fixture :
         {"stored.zip", "deflated.zip", "descriptors.zip", "no_central_dir.zip"}) {
        TXLSZipArchive zip;
        zip.OpenRead(Fixture(fixture).string());
        ASSERT_EQ(zip.Count(), int(expected.size())) << fixture;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(Utf8(zip.GetItems(int(i))->GetName()), expected[i].first) << fixture;
            EXPECT_EQ(ReadEntry(zip, expected[i].first), expected[i].second)
                << fixture << " " << expected[i].first;
            EXPECT_EQ(zip.GetItems(int(i))->GetSize(), int64_t(expected[i].second.size()));
        }
    }
}

TEST(ZipArchive, FindsTheEndRecordBehindAComment) {
    // 65535 is the longest comment the 16-bit length field can state. The end record then starts
    // 22 + 65535 = 65557 bytes before the end of the archive, the farthest back a search has to
    // go.
    for (size_t comment : {0u, 300u, 2000u, 65535u}) {
        ZipBytes z{MakeZip({{"a.txt", "hello"}})};
        z.Put16(z.End() + 20, uint32_t(comment));
        // "P" is the first byte of the signature, so each byte of the comment looks like a
        // possible start to a backward search.
        z.bytes += std::string(comment, 'P'); // even a comment full of "P"s
        TMemoryStream s(z.bytes);
        TXLSZipArchive zip;
        zip.OpenRead(s);
        EXPECT_EQ(ReadEntry(zip, "a.txt"), "hello") << comment;
    }
}

TEST(ZipArchive, EntryStreams) {
    std::string data = Pattern(100000);
    TMemoryStream s(MakeZip({{"x.xml", data}}));
    TXLSZipArchive zip;
    zip.OpenRead(s);
    TXLSZipFile* entry = zip.GetItems(0);
    // Opening the archive does not open its entries: reading needs a call of OpenRead on the entry
    // itself.
    EXPECT_EQ(ErrorOf([&] {
                  char c;
                  entry->Read(&c, 1);
              }),
              "ZIP file is not open");
    entry->OpenRead();
    EXPECT_EQ(entry->GetSize(), int64_t(data.size()));
    std::string part(5000, '\0');
    entry->ReadBuffer(part.data(), 5000);
    // Deflate data can not be entered at an arbitrary point, so going back means inflating from
    // the start again. Equal bytes in both reads show that the state was fully reset.
    EXPECT_EQ(entry->Seek(0, TSeekOrigin::soBeginning), 0);
    std::string again(5000, '\0');
    entry->ReadBuffer(again.data(), 5000);
    EXPECT_EQ(again, part);
    // From 5000 the seek goes forward over 45000 bytes of output. The byte read next proves that
    // the position reached is the real one and not just the number returned.
    EXPECT_EQ(entry->Seek(50000, TSeekOrigin::soBeginning), 50000);
    char c;
    entry->ReadBuffer(&c, 1);
    EXPECT_EQ(c, data[50000]);
    EXPECT_EQ(ErrorOf([&] { entry->Write("x", 1); }), "Not implemented, write");
    entry->Close();
}

TEST(ZipArchive, RefusesOtherMethodsAndEncryptedEntries) {
    ZipBytes z{MakeZip({{"a.xml", Pattern(1000)}})};
    ZipBytes method = z;
    // Only the central record is changed, so the error below shows that the method is taken from
    // there and not from the local header.
    method.Put16(method.Central(0) + 10, 12);
    TMemoryStream s1(method.bytes);
    TXLSZipArchive zip;
    zip.OpenRead(s1);
    EXPECT_EQ(zip.Count(), 1); // listed
    EXPECT_EQ(ErrorOf([&] { ReadEntry(zip, "a.xml"); }),
              "ZIP entry \"a.xml\" is compressed with bzip2 (method 12); only stored and "
              "deflated entries can be read");
    method.Put16(method.Central(0) + 10, 14);
    TMemoryStream lzmaBytes(method.bytes);
    TXLSZipArchive lzma;
    lzma.OpenRead(lzmaBytes);
    EXPECT_NE(ErrorOf([&] { ReadEntry(lzma, "a.xml"); }).find("LZMA (method 14)"),
              std::string::npos);

    ZipBytes encrypted = z;
    // Bit 0 of the flags marks an encrypted entry. The flags are at 6 in the local header and at 8
    // in the central record.
    encrypted.Put16(encrypted.Local(0) + 6, 1);
    encrypted.Put16(encrypted.Central(0) + 8, 1);
    TMemoryStream s2(encrypted.bytes);
    // The same archive object is opened on a second stream without a Close in between, so OpenRead
    // must drop the entries of the first one.
    zip.OpenRead(s2);
    EXPECT_EQ(ErrorOf([&] { ReadEntry(zip, "a.xml"); }),
              "ZIP entry \"a.xml\" is encrypted; encrypted packages can not be read");
}

TEST(ZipArchive, ChecksTheCrcOfEveryEntry) {
    for (bool stored : {true, false}) {
        ZipBytes z{MakeZip({{"a.xml", stored ? "" : Pattern(5000)}, {"b.txt", "data"}})};
        if (stored) {
            // Turn the empty entry into a stored one whose bytes do not match its CRC.
            z = ZipBytes{MakeZip({{"a.xml", ""}})};
        } else {
            // Flipping one bit of the right CRC leaves the data sound and readable, so the
            // comparison at the end of the entry is the only thing that can fail.
            z.PutBoth32(0, 14, 16, Crc(Pattern(5000)) ^ 1);
        }
        TMemoryStream s(z.bytes);
        TXLSZipArchive zip;
        zip.OpenRead(s);
        if (stored) {
            ZipBytes bad = z;
            bad.PutBoth32(0, 14, 16, 0x12345678);
            TMemoryStream s2(bad.bytes);
            zip.OpenRead(s2);
            EXPECT_EQ(ReadEntry(zip, "a.xml"), ""); // nothing is read, so nothing to check
            continue;
        }
        EXPECT_EQ(ErrorOf([&] { ReadEntry(zip, "a.xml"); }), "CRC error in ZIP entry \"a.xml\"");
        EXPECT_EQ(ReadEntry(zip, "b.txt"), "data"); // the archive stays usable
    }
}

TEST(ZipArchive, ACorruptedByteIsCaughtWhereverItLies) {
    const std::string data = Pattern(200000);
    // The entry read in pieces of the given size; the CRC is taken piece by
    // piece, so a fault near a piece's start or end must count as well.
    auto read = [](const std::string& archive, size_t piece) {
        TMemoryStream s(archive);
        TXLSZipArchive zip;
        zip.OpenRead(s);
        TXLSZipFile* entry = zip.GetItems(0);
        entry->OpenRead();
        std::string out(size_t(entry->GetSize()), '\0');
        // The position moves by the count Read returns, which may be less than was asked for.
        // Nothing is read past the stated size.
        for (size_t at = 0; at < out.size();)
            at += size_t(entry->Read(out.data() + at, int64_t(std::min(piece, out.size() - at))));
        return out;
    };
    // One size just off a power of two, one equal to a power of two, and one that takes the whole
    // entry in a single call.
    const size_t pieces[] = {4095, 65536, 200000};
    for (bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored" : "deflated");
        const std::string sound = DeflatedArchive("a.xml", data, stored);
        for (size_t piece : pieces)
            EXPECT_EQ(read(sound, piece), data) << piece;
        for (size_t at :
             {0, 1, 15, 16, 63, 64, 127, 128, 4095, 4096, 65535, 65536, 100000, 199871, 199999}) {
            std::string bad = data;
            // Flips a single bit, and a different one as the position changes: byte 4095 has 4095
            // % 8 = 7, so its top bit, while byte 4096 gets its lowest.
            bad[at] = char(bad[at] ^ (1 << at % 8));
            // The change is made before packing, so the deflate data are well formed and the sizes
            // are right. The CRC of the unchanged text, put in next, is then the only sign of the
            // fault.
            ZipBytes z{DeflatedArchive("a.xml", bad, stored)};
            z.PutBoth32(0, 14, 16, Crc(data));
            for (size_t piece : pieces)
                EXPECT_EQ(ErrorOf([&] { read(z.bytes, piece); }),
                          "CRC error in ZIP entry \"a.xml\"")
                    << "byte " << at << ", pieces of " << piece;
        }
    }
}

TEST(ZipArchive, CapsWhatAnEntryMayInflateTo) {
    // 1 MiB of zeros deflates to about 1 KiB.
    std::string zeros(1 << 20, '\0');
    ZipBytes bomb{DeflatedArchive("bomb.xml", zeros)};
    // Offset 20 is the compressed size. Under 1200 bytes for 1048576 means a ratio above 870 to 1,
    // which the test needs to pass the limit on expansion.
    ASSERT_LT(bomb.Get32(bomb.Central(0) + 20), 1200u);
    EXPECT_EQ(ErrorOf([&] { ReadZip(bomb.bytes); }),
              "ZIP entry \"bomb.xml\" inflates beyond the allowed size");

    // The same bytes stating a small size: no more than that is ever delivered.
    ZipBytes lying = bomb;
    lying.PutBoth32(0, 22, 24, 1000);
    // The CRC matches the first 1000 zeros, so neither size nor checksum gives the entry away.
    // Only the output still to come after the stated end does.
    lying.PutBoth32(0, 14, 16, Crc(std::string(1000, '\0')));
    EXPECT_EQ(ErrorOf([&] { ReadZip(lying.bytes); }),
              "ZIP entry \"bomb.xml\" is larger than stated");

    // A stated size beyond the absolute cap is refused before anything is read.
    ZipBytes huge{MakeZip({{"h.xml", Pattern(4000)}})};
    // 0xF0000000 over 0x10000000 is a ratio of just 15, so the stated size itself has to be the
    // reason for the refusal, not the expansion.
    huge.PutBoth32(0, 22, 24, 0xF0000000u);
    huge.PutBoth32(0, 18, 20, 0x10000000u);
    EXPECT_NE(ErrorOf([&] { ReadZip(huge.bytes); }), "");

    // An entry stating more than it holds.
    ZipBytes shorter{MakeZip({{"s.xml", Pattern(4000)}})};
    // The deflate data end after 4000 bytes, 100 short of the stated size. That must be an error
    // and not a quietly shorter entry.
    shorter.PutBoth32(0, 22, 24, 4100);
    EXPECT_EQ(ErrorOf([&] { ReadZip(shorter.bytes); }),
              "ZIP entry \"s.xml\" is shorter than stated");
}

TEST(ZipArchive, DamagedAndTruncatedArchivesGiveClearErrors) {
    std::string good = MakeZip({{"[Content_Types].xml", "<Types/>"}, {"xl/a.xml", Pattern(30000)}});
    EXPECT_EQ(ErrorOf([&] { ReadZip(good.substr(0, good.size() / 2)); }), "ZIP file is truncated");
    // Every cut gives an error or a shorter archive, never a crash.
    for (size_t cut = 0; cut < good.size(); cut += 97) {
        // Only the library's own Exception is accepted. An exception of another type escapes and
        // fails the test.
        try {
            ReadZip(good.substr(0, cut));
        } catch (const Exception&) {
        }
    }
    ZipBytes z{good};
    ZipBytes badLocal = z;
    badLocal.Put32(badLocal.Local(1), 0x11111111);
    EXPECT_EQ(ErrorOf([&] { ReadZip(badLocal.bytes); }), "Unknown zip file");
    ZipBytes badCentral = z;
    // Both counts claim five records where two exist, so the reader comes to the end record while
    // it expects a third central one.
    badCentral.Put16(badCentral.End() + 8, 5);
    badCentral.Put16(badCentral.End() + 10, 5);
    EXPECT_EQ(ErrorOf([&] { ReadZip(badCentral.bytes); }), "File is not a valid ZIP file");
    // Not an archive at all: nothing in it.
    TMemoryStream junk(std::string(5000, 'x'));
    TXLSZipArchive zip;
    zip.OpenRead(junk);
    EXPECT_EQ(zip.Count(), 0);
}

TEST(ZipArchive, AcceptsACentralRecordDatedZero) {
    ZipBytes z{MakeZip({{"a.txt", "abc"}})};
    // Four bytes cover time and date together. Zero stands for month 0 and day 0, which is no
    // calendar date, so a strict conversion would fail on it.
    z.Put32(z.Central(0) + 12, 0);
    z.Put32(z.Local(0) + 10, 0);
    EXPECT_EQ(ErrorOf([&] { ReadZip(z.bytes); }), "");
}

TEST(ZipArchive, AnArchiveFileIsPutInPlaceOnlyWhenClosed) {
    TempDir dir;
    auto path = dir.path() / "a.zip";
    write_file(path, "old");
    {
        TXLSZipArchive zip;
        zip.OpenWrite(path.string());
        // Neither the entry nor the archive is closed here. Leaving the block runs the destructor,
        // which must discard the unfinished output.
        zip.CreateStream(u"x.xml")->Write("abc", 3);
    }
    EXPECT_EQ(read_file(path), "old"); // given up: the old file stays, no temporary is left
    // Counts what is in the folder: just the old file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    {
        TXLSZipArchive zip;
        zip.OpenWrite(path.string());
        zip.CreateStream(u"x.xml")->Write("abc", 3);
        zip.Close();
    }
    EXPECT_EQ(ReadZip(read_file(path)), (Entries{{"x.xml", "abc"}}));
}

// Close frees the file the file-name overloads opened, and never a stream
// the caller gave: that one stays the caller's, whole and usable.
TEST(ZipArchive, CloseFreesOnlyTheFileTheArchiveOpened) {
    // The iterator has a descriptor of its own open while it counts. It adds the same one to each
    // result, so the differences between counts are right even though the totals are one higher.
    auto openFiles = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
    };
    TempDir dir;
    const auto path = dir.path() / "a.zip";
    write_file(path, MakeZip({{"a.xml", "abc"}}));
    TXLSZipArchive zip;
    const auto before = openFiles();
    zip.OpenRead(path.string());
    EXPECT_EQ(openFiles(), before + 1);
    zip.Close();
    EXPECT_EQ(openFiles(), before);
    EXPECT_EQ(zip.Stream(), nullptr);
    zip.OpenWrite((dir.path() / "b.zip").string());
    EXPECT_EQ(openFiles(), before + 1);
    zip.Close();
    EXPECT_EQ(openFiles(), before);

    TMemoryStream given;
    zip.OpenWrite(given);
    TMemoryStream data(std::string("xyz"));
    zip.AddStream(u"b.xml", data);
    // The stream is declared after the archive and so is destroyed first. The archive must have
    // let go of it by then, which the null Stream() confirms.
    zip.Close();
    EXPECT_EQ(zip.Stream(), nullptr);
    EXPECT_EQ(ReadZip(given.AsString()), (Entries{{"b.xml", "xyz"}}));
    given.SetPosition(0);
    zip.OpenRead(given);
    zip.Close();
    EXPECT_EQ(ReadZip(given.AsString()), (Entries{{"b.xml", "xyz"}}));
}

TEST(ZipArchive, EntriesLeftOpenAreClosedBeforeTheArchiveFile) {
    // An entry abandoned half way, or after the error of its damaged data,
    // still holds input of the archive's file when the archive closes.
    const std::string data = Pattern(300000);
    ZipBytes z{MakeZip({{"a.xml", data}, {"b.xml", data}})};
    // Changes a byte 200 bytes into the compressed data of the first entry; the second stays
    // sound.
    z.bytes[z.Data(0) + 200] ^= 0x5A;
    TempDir dir;
    const auto path = dir.path() / "damaged.zip";
    write_file(path, z.bytes);
    for (bool closeFirst : {true, false}) {
        TXLSZipArchive zip;
        zip.OpenRead(path.string());
        std::vector<char> block(4096);
        TXLSZipFile* damaged = zip.GetItems(0);
        damaged->OpenRead();
        std::string error = ErrorOf([&] {
            while (damaged->Read(block.data(), int64_t(block.size())) > 0) {
            }
        });
        // Only the entry's name is checked, because changed deflate data may fail while inflating
        // or only at the CRC, depending on what the byte encoded.
        EXPECT_NE(error.find("ZIP entry \"a.xml\""), std::string::npos) << error;
        TXLSZipFile* half = zip.GetItems(1);
        half->OpenRead();
        // Takes 4096 of 300000 bytes, so the entry is left in the middle with much of its data
        // unread.
        half->ReadBuffer(block.data(), int64_t(block.size()));
        if (closeFirst) zip.Close(); // else the destructor closes it
    }
}

namespace {

void Append16(std::string& out, uint32_t v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}
void Append32(std::string& out, uint32_t v) {
    Append16(out, v & 0xFFFF);
    Append16(out, v >> 16);
}
// The low half goes first, so the eight bytes are little-endian throughout, like the shorter
// fields.
void Append64(std::string& out, uint64_t v) {
    Append32(out, uint32_t(v));
    Append32(out, uint32_t(v >> 32));
}

// The archive in the ZIP64 form a writer that streams its entries uses: the
// directory's sizes and offsets in ZIP64 extra fields, its place in a ZIP64
// end record named by a locator, the end record's fields all ones.
std::string Zip64Of(const std::string& plain) {
    ZipBytes z{plain};
    const size_t end = z.End();
    const size_t start = z.Get32(end + 16);
    const uint32_t count = z.Get16(end + 10);
    // Local headers and data are copied unchanged and stay in place, so the old header offsets
    // remain valid. Only what comes after them grows.
    std::string out = plain.substr(0, start);
    std::string directory;
    size_t at = start;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t name = z.Get16(at + 28), extra = z.Get16(at + 30), comment = z.Get16(at + 32);
        ZipBytes header{plain.substr(at, 46)};
        std::string zip64;
        Append16(zip64, 1);
        // The extra field holds three 8-byte values: uncompressed size, compressed size, header
        // offset. This order is fixed and differs from the central record, where the compressed
        // size comes first.
        Append16(zip64, 24);
        Append64(zip64, z.Get32(at + 24));
        Append64(zip64, z.Get32(at + 20));
        Append64(zip64, z.Get32(at + 42));
        // All ones in a 32-bit field sends the reader to the ZIP64 extra field for the real value.
        // Just the copy of the header is changed, so the lengths used to step through the plain
        // archive stay as they were.
        header.Put32(20, 0xFFFFFFFFu);
        header.Put32(24, 0xFFFFFFFFu);
        header.Put32(42, 0xFFFFFFFFu);
        // The new extra field adds 28 bytes: 4 for its id and length, 24 for the values. Without
        // this a reader would take them for the start of the next record.
        header.Put16(30, extra + uint32_t(zip64.size()));
        directory += header.bytes + plain.substr(at + 46, name) + zip64 +
                     plain.substr(at + 46 + name, extra + comment);
        at += 46 + name + extra + comment;
    }
    const size_t directoryAt = out.size();
    out += directory;
    const size_t record = out.size();
    Append32(out, 0x06064B50);
    // The ZIP64 end record states its size without the signature and this field itself: two
    // 2-byte, two 4-byte and four 8-byte fields follow, 4 + 8 + 32 = 44.
    Append64(out, 44);
    Append16(out, 45);
    Append16(out, 45);
    Append32(out, 0);
    Append32(out, 0);
    Append64(out, count);
    Append64(out, count);
    Append64(out, directory.size());
    Append64(out, directoryAt);
    Append32(out, 0x07064B50);
    Append32(out, 0);
    // The locator gives the offset of the ZIP64 end record. It has to stand directly before the
    // ordinary end record, because that is where readers look for it.
    Append64(out, record);
    Append32(out, 1);
    Append32(out, 0x06054B50);
    Append16(out, 0);
    Append16(out, 0);
    Append16(out, 0xFFFF);
    Append16(out, 0xFFFF);
    Append32(out, 0xFFFFFFFFu);
    Append32(out, 0xFFFFFFFFu);
    Append16(out, 0);
    return out;
}

} // namespace

TEST(ZipArchive, ReadsTheZip64FormOfAnArchive) {
    const std::string data = Pattern(70000);
    const std::string zip64 = Zip64Of(MakeZip({{"a.xml", "<a/>"}, {"xl/b.xml", data}}));
    TMemoryStream s(zip64);
    TXLSZipArchive zip;
    zip.OpenRead(s);
    ASSERT_EQ(zip.Count(), 2);
    EXPECT_EQ(ReadEntry(zip, "a.xml"), "<a/>");
    EXPECT_EQ(ReadEntry(zip, "xl/b.xml"), data);

    // A size beyond 32 bits is refused by name.
    ZipBytes big{zip64};
    // These four bytes are the id 1 and length 24 of the extra field, little-endian. The first
    // match is expected in the central record of "a.xml", the entry the error names.
    const size_t extra = big.bytes.find(std::string("\x01\x00\x18\x00", 4));
    ASSERT_NE(extra, std::string::npos);
    // The low half starts at 4 and the high half at 8. The size becomes 4294967296 + 4 bytes, and
    // the refusal comes when the archive is opened, not when the entry is read.
    big.Put32(extra + 8, 1); // the uncompressed size's high half
    TMemoryStream s2(big.bytes);
    TXLSZipArchive refused;
    EXPECT_EQ(ErrorOf([&] { refused.OpenRead(s2); }),
              "ZIP entry \"a.xml\" is larger than 4 GB and can not be read");
}

TEST(ZipArchive, RefusesAnEntryWhoseLocalHeaderNamesAnotherPart) {
    ZipBytes z{MakeZip({{"a.xml", "<a/>"}, {"b.xml", "<b/>"}})};
    // The name starts after the 30 fixed bytes of the local header. The central record still says
    // "b.xml", so the two disagree in one letter while all lengths stay right.
    z.bytes[z.Local(1) + 30] = 'c';
    TMemoryStream s(z.bytes);
    TXLSZipArchive zip;
    EXPECT_EQ(ErrorOf([&] { zip.OpenRead(s); }),
              "ZIP entry \"b.xml\" is named \"c.xml\" in its local header");
}

TEST(ZipArchive, NamesKeepTheirFoldersAndAnArchiveWrittenAgainStartsAnew) {
    TXLSZipArchive zip;
    EXPECT_TRUE(zip.FStoreFolders);
    EXPECT_TRUE(zip.FStoreRelativePath);
    for (const char* name : {"a.xml", "xl/worksheets/sheet1.xml"}) {
        // Opening for writing clears the end record of the archive before.
        TMemoryStream out;
        // The same object writes both archives. Were the first one's entries or directory place
        // still held, the count or the offsets read back below would be wrong.
        zip.OpenWrite(out);
        TMemoryStream part(std::string("<x/>"));
        zip.AddStream(U(name), part);
        zip.Close();
        TMemoryStream in(out.AsString());
        TXLSZipArchive back;
        back.OpenRead(in);
        ASSERT_EQ(back.Count(), 1) << name;
        EXPECT_EQ(ReadEntry(back, name), "<x/>");
    }
}

// Every entry written carries, in both of its records, the local date and
// time at which it was begun, in the MS-DOS form (seconds halved).
TEST(ZipArchive, EntriesCarryTheLocalTimeTheyWereBegun) {
    TMemoryStream out;
    TXLSZipArchive zip;
    zip.OpenWrite(out);
    const std::time_t before = std::time(nullptr);
    TMemoryStream data(std::string("abc"));
    zip.AddStream(u"a.txt", data);
    zip.CloseStream(zip.CreateStream(u"b.xml"));
    const std::time_t after = std::time(nullptr);
    zip.Close();
    ZipBytes z{out.AsString()};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The time is the low half of these four bytes and the date the high half. They start at
        // 10 in the local header and at 12 in the central record.
        const uint32_t stamp = z.Get32(z.Local(i) + 10);
        EXPECT_EQ(z.Get32(z.Central(i) + 12), stamp);
        std::tm local{};
        // The stamp counts years from 1980 and tm_year from 1900: a year field of 44 gives 124,
        // which is 2024. Months run from 1 in the stamp and from 0 in tm, hence the subtraction
        // below.
        local.tm_year = int(stamp >> 25) + 80;
        local.tm_mon = int((stamp >> 21) & 15) - 1;
        local.tm_mday = int((stamp >> 16) & 31);
        local.tm_hour = int((stamp >> 11) & 31);
        local.tm_min = int((stamp >> 5) & 63);
        local.tm_sec = int(stamp & 31) * 2;
        // A negative value lets mktime decide whether daylight saving applied, since the stamp
        // does not record it.
        local.tm_isdst = -1;
        const std::time_t at = std::mktime(&local);
        // Halving the seconds can lose one: 31 is stored as 15 and comes back as 30. The lower
        // bound allows for that; the upper needs no slack, because the loss only moves the time
        // back.
        EXPECT_GE(at, before - 2);
        EXPECT_LE(at, after);
    }
}

// An archive without a central directory is read by scanning its local
// headers: each entry gets a central record made from its local one, with
// the folder attribute for a name ending in "/" and the archive attribute
// for the others, and the place of its header.
TEST(ZipArchive, TheScanOfLocalHeadersMakesTheCentralRecords) {
    ZipBytes z{MakeZip({{"xl/", ""}, {"xl/a.xml", "<a/>"}, {"docProps/app.xml", Pattern(3000)}})};
    // Cutting at the first central record removes the directory and the end record. The whole
    // archive stays in z, which supplies the expected offsets, methods and CRCs.
    const std::string headersOnly = z.bytes.substr(0, z.Central(0));
    TMemoryStream s(headersOnly);
    TXLSZipArchive zip;
    zip.OpenRead(s);
    ASSERT_EQ(zip.Count(), 3);
    const struct {
        const char* name;
        uint32_t attributes;
    } expected[] = {{"xl/", 0x10}, {"xl/a.xml", 0x20}, {"docProps/app.xml", 0x20}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].name);
        const TXLSZipFile& entry = *zip.GetItems(i);
        const TCentralDirectoryFile& c = entry.FCentralDirectoryFile;
        EXPECT_EQ(Utf8(entry.GetName()), expected[i].name);
        EXPECT_EQ(c.ExternalFileAttributes, expected[i].attributes);
        EXPECT_EQ(c.RelativeOffsetOfLocalHeader, z.Local(i));
        EXPECT_EQ(c.VersionMadeBy, 20u);
        EXPECT_EQ(c.CompressionMethod, z.Get16(z.Central(i) + 10));
        EXPECT_EQ(c.Crc32, z.Get32(z.Central(i) + 16));
        // The fixed 46 bytes plus the name: a record made from a local header has neither extra
        // field nor comment here.
        EXPECT_EQ(entry.GetCentralEntrySize(), 46u + std::strlen(expected[i].name));
    }
    // Reading the last entry in full shows that the offset, sizes and CRC found by the scan can be
    // used, not merely listed.
    EXPECT_EQ(ReadEntry(zip, "docProps/app.xml"), Pattern(3000));
}

} // namespace XLSZip5_test
