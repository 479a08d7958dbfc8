// The package's interface to its ZIP archive: names given whole or as folder
// and file name, entries read and written as streams.
#include <gtest/gtest.h>

#include "package_test_util.h"
#include "workbook/package/VAVAredIzideZIV5.h"

namespace VAVAredIzideZIV5_test {

using namespace package_test;

TEST(ZipInterface, SplitsAndJoinsNames) {
    TMemoryStream out;
    TXLSZipArchiveIntfXLS intf;
    // The target is given before the first entry is written; the archive in it is read back after
    // Close.
    intf.SaveToStream(out);
    TMemoryStream data(std::string("x"));
    data.Seek(0, TSeekOrigin::soEnd); // stored whole all the same
    intf.Write(u"_rels/.rels", data);
    intf.Write(u"xl/_rels/workbook.xml.rels", data);
    // The leading slash is dropped: the entry is found below as "book.xml".
    intf.Write(u"/book.xml", data);
    // Folder and file name are joined by one slash whatever slashes they bring, so this is
    // "xl/workbook.xml"; an empty folder, as in the next call, adds none.
    intf.Write(u"xl/", u"/workbook.xml", data);
    intf.Write(u"", u"[Content_Types].xml", data);
    TStream* streamed = intf.CreateStream(u"xl/worksheets/sheet1.xml");
    streamed->Write("abc", 3);
    TMemoryStream other;
    // A stream the archive did not create is refused, and the entry still open is not disturbed:
    // it is closed properly right after.
    EXPECT_EQ(ErrorOf([&] { intf.CloseStream(&other); }), "Stream is not TCompressionStream");
    intf.CloseStream(streamed);
    intf.Close();

    TXLSZipArchiveIntfXLS back;
    out.SetPosition(0);
    back.LoadFromStream(out);
    // Five entries from Write and one from CreateStream.
    EXPECT_EQ(back.Count(), 6);
    for (const char16_t* name : {u"_rels/.rels", u"xl/_rels/workbook.xml.rels", u"book.xml",
                                 u"xl/workbook.xml", u"[Content_Types].xml"}) {
        auto stream = back.OpenStream(name);
        EXPECT_EQ(stream->GetSize(), 1) << Utf8(name);
    }
    // Names are found without regard to case.
    auto sheet = back.OpenStream(u"XL/Worksheets/Sheet1.XML");
    char buffer[8] = {};
    EXPECT_EQ(sheet->Read(buffer, 8), 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_EQ(ErrorOf([&] { back.OpenStream(u"xl/missing.xml"); }),
              "Can not find file xl/missing.xml in ZIP");
    EXPECT_EQ(back.OpenStream(u"book.xml")->GetSize(), 1); // still usable
}

// Relationships name parts with percent-encoded characters; the archive
// stores the decoded name. A name that is stored as written is found as
// written.
TEST(ZipInterface, APercentEncodedNameFindsTheEntryOfTheDecodedName) {
    TMemoryStream out;
    TXLSZipArchiveIntfXLS intf;
    intf.SaveToStream(out);
    TMemoryStream data(std::string("x"));
    intf.Write(u"xl/worksheets/my sheet.xml", data);
    intf.Write(u"xl/media/\u56fe\u7247.png", data);
    // Decoded, this name would be "100%.png", which is not stored, so finding it at index 2 needs
    // the name as written to be looked up too.
    intf.Write(u"xl/media/100%25.png", data);
    intf.Close();
    TXLSZipArchiveIntfXLS back;
    out.SetPosition(0);
    back.LoadFromStream(out);
    // The index is the order of writing from 0, and -1 means not found. In "my%2sheet" the "%2s"
    // is no pair of hex digits, so nothing is decoded to a stored name.
    const struct {
        const char16_t* name;
        int index;
    } cases[] = {
        {u"xl/worksheets/my%20sheet.xml", 0},
        {u"XL/Worksheets/My%20Sheet.xml", 0},
        {u"xl/media/%E5%9B%BE%E7%89%87.png", 1},
        {u"xl/media/%e5%9b%be%e7%89%87.png", 1},
        {u"xl/media/100%25.png", 2}, // stored as written
        {u"xl/worksheets/my%2sheet.xml", -1},
        {u"xl/media/%FF.png", -1}, // no UTF-8
    };
    for (const auto& c : cases)
        EXPECT_EQ(back.Find(c.name), c.index) << Utf8(c.name);
    EXPECT_EQ(back.OpenStream(u"xl/worksheets/my%20sheet.xml")->GetSize(), 1);
    EXPECT_EQ(ErrorOf([&] { back.OpenStream(u"xl/missing%20part.xml"); }),
              "Can not find file xl/missing%20part.xml in ZIP");
}

TEST(ZipInterface, ReadStreamSizeOfAnEntryWithADataDescriptor) {
    TXLSZipArchiveIntfXLS intf;
    intf.LoadFromFile(Fixture("descriptors.zip").string());
    // The local header of such an entry leaves the sizes to the descriptor after the data, yet the
    // stream must know its size before the first read, as the buffer below is made from it.
    auto stream = intf.OpenStream(u"xl/worksheets/sheet1.xml");
    EXPECT_EQ(stream->GetSize(), 21890);
    std::string all(size_t(stream->GetSize()), '\0');
    stream->ReadBuffer(all.data(), stream->GetSize());
    EXPECT_EQ(all.substr(0, 20), "line 0 of the sheet\n");
}

} // namespace VAVAredIzideZIV5_test
