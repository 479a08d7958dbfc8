// Byte streams of the package layers: the stream over memory of the caller's.
#include <gtest/gtest.h>

#include "package_test_util.h"
#include "workbook/package/Streams.h"
#include "workbook/package/XLSZip5.h"

namespace Streams_test {

using namespace package_test;

TEST(PointerMemoryStream, ReadsTheCallersMemoryAndRefusesWrites) {
    const std::string bytes = "0123456789";
    TPointerMemoryStream s(bytes.data(), int64_t(bytes.size()));
    EXPECT_EQ(s.GetSize(), 10);
    EXPECT_EQ(s.Memory(), reinterpret_cast<const uint8_t*>(bytes.data()));
    char part[4] = {};
    EXPECT_EQ(s.Read(part, 3), 3);
    EXPECT_EQ(std::string(part, 3), "012");
    // The position is 3 after the first read and 10 - 2 = 8 after this seek, so a read of 4 gives
    // the two bytes left and the next one 0: running out is told by the count, not by an error.
    EXPECT_EQ(s.Seek(-2, TSeekOrigin::soEnd), 8);
    EXPECT_EQ(s.Read(part, 4), 2);
    EXPECT_EQ(s.Read(part, 4), 0);
    EXPECT_EQ(s.Seek(20, TSeekOrigin::soBeginning), 20); // beyond the end reads nothing
    EXPECT_EQ(s.Read(part, 1), 0);
    EXPECT_EQ(ErrorOf([&] { s.Seek(-1, TSeekOrigin::soBeginning); }), "Invalid stream operation");
    EXPECT_EQ(ErrorOf([&] { s.WriteBuffer("x", 1); }), "Stream write error");
    EXPECT_EQ(bytes, "0123456789");
    // The memory starts at byte 5 and counts 2 bytes, so a read of 4 must stop after "56" though
    // the caller's string goes on with "789".
    s.SetStreamData(bytes.data() + 5, 2); // new memory, read from its start
    EXPECT_EQ(s.GetPosition(), 0);
    EXPECT_EQ(s.Read(part, 4), 2);
    EXPECT_EQ(std::string(part, 2), "56");
}

TEST(PointerMemoryStream, AnArchiveIsReadFromMemoryItDoesNotOwn) {
    const std::string archive = MakeZip({{"a.xml", "<a/>"}, {"b.bin", std::string(5000, 'b')}});
    TPointerMemoryStream s(archive.data(), int64_t(archive.size()));
    TXLSZipArchive zip;
    zip.OpenRead(s);
    ASSERT_EQ(zip.Count(), 2);
    TMemoryStream out;
    // Items count from 0 in the order of the archive, so 1 is b.bin.
    zip.GetItems(1)->SaveToStream_(out);
    EXPECT_EQ(out.AsString(), std::string(5000, 'b'));
}

} // namespace Streams_test
