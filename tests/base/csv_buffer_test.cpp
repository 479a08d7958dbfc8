/*
 * Checks how a line of text is cut into fields and how a file is cut into records. The buffer
 * tests hand over text directly, while the file tests open a file and pull records one at a time,
 * each call replacing the fields of the one before. Both read the result back by index, so a wrong
 * cut shows up as a different list of strings.
 */
#include "base/csv_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/temp_dir.h"

namespace {

// Copies the fields, so the list no longer depends on the buffer. Building a std::string needs a
// non-null pointer, so Col must return text for each index below field_count, empty fields
// included.
std::vector<std::string> fields_of(const Csv_Buffer& csv) {
    std::vector<std::string> out;
    for (uint64_t i = 0; i < csv.field_count(); ++i)
        out.push_back(csv.Col(i));
    return out;
}

using Fields = std::vector<std::string>;

// Widens the path byte by byte, which is right only while the path is plain ASCII.
std::u16string data_file(const char* name) {
    const std::string path = std::string(TAVRO_TEST_DATA) + "/base/" + name;
    return std::u16string(path.begin(), path.end());
}

} // namespace

TEST(CsvBuffer, CuttingTable) {
    struct Case {
        char separator;
        bool strict;
        // With quotes off the mark is ordinary text, so "a,b",c is cut at both commas into three
        // fields.
        bool quotes;
        const char* line;
        // A separator ends a field and does not start another: a;b; gives two fields and a lone ;
        // gives one empty field.
        Fields fields;
    } cases[] = {
        {',', false, true, "\"x,y\",z", {"x,y", "z"}},
        {',', false, true, "\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {';', false, true, "a\\;b;c", {"a;b", "c"}},
        {';', false, true, "a\\b;c\\", {"a\\b", "c\\"}}, // other backslashes stay
        {',', true, true, "\"5\"\" |\",x", {"5\" |", "x"}},
        {',', true, true, "\"a\",\"b\"", {"a", "b"}},
        {';', false, true, "a;b;c", {"a", "b", "c"}},
        {';', false, true, "a;;c", {"a", "", "c"}},
        {';', false, true, "a;b;", {"a", "b"}},
        {';', false, true, ";", {""}},
        {';', false, true, "\"\";x", {"", "x"}},
        {';', false, true, "\";x", {"\";x"}}, // one quote opens the rest and stays
        {',', false, true, "x\"y,z\"", {"x\"y,z\""}},
        {',', false, false, "\"a,b\",c", {"\"a", "b\"", "c"}},
        // UTF-8 letters: 0xBA is the second byte of "ź", 0xA0 and 0xB7 are
        // second bytes of other letters; none of them is a boundary.
        {';',
         false,
         true,
         "\xC5\xBA\x64\xC5\xBA\x62\xC5\x82o;\xC5\x82\xC4\x85ka",
         {"\xC5\xBA\x64\xC5\xBA\x62\xC5\x82o", "\xC5\x82\xC4\x85ka"}},
        {';',
         false,
         true,
         "\"\xC5\xBA;\xC5\xBA\";\xC3\xA0\xC4\xB7",
         {"\xC5\xBA;\xC5\xBA", "\xC3\xA0\xC4\xB7"}},
        {',', true, true, "\"\xC5\xBA\"\"\",\xC5\xBA", {"\xC5\xBA\"", "\xC5\xBA"}},
        {'\t', false, true, "\xC5\xBA\t\"a\tb\"", {"\xC5\xBA", "a\tb"}},
    };
    for (const auto& c : cases) {
        Csv_Buffer csv(c.separator, c.strict);
        csv.quotes = c.quotes;
        // set_buffer takes a writable char*, so the literal is copied first. The second pass
        // starts from the literal again, and both ways in must cut it alike.
        std::string text = c.line;
        csv.set_buffer(text.data());
        EXPECT_EQ(fields_of(csv), c.fields) << c.line;
        csv.copy_into_buffer(c.line);
        EXPECT_EQ(fields_of(csv), c.fields) << c.line;
    }
}

TEST(CsvBuffer, EmptyTextGivesNoFieldsAndValues) {
    Csv_Buffer csv(';', false);
    char empty[] = "";
    csv.set_buffer(empty);
    // Empty text has no field at all, unlike a lone separator, which has one empty field.
    EXPECT_EQ(csv.field_count(), 0u);
    EXPECT_EQ(csv.Col(0), nullptr);
    char line[] = "12;abc;2,5; -3 ";
    csv.set_buffer(line);
    EXPECT_EQ(csv.get_int(0, -1), 12);
    // The second argument is the answer for text that is no number, as here, and for an index past
    // the last field, as with 9 below.
    EXPECT_EQ(csv.get_int(1, -1), -1);
    EXPECT_EQ(csv.get_int(3, 0), -3);
    EXPECT_EQ(csv.get_int(9, 7), 7);
    EXPECT_DOUBLE_EQ(csv.get_double(2, 0.0), 2.5);
    // The field held 2,5 in the line; after the numeric read its text has a decimal point.
    EXPECT_STREQ(csv.Col(2), "2.5");
    EXPECT_DOUBLE_EQ(csv.get_double(1, 1.5), 1.5);
    EXPECT_DOUBLE_EQ(csv.get_double(9, 1.5), 1.5);
}

TEST(CsvFile, RecordsJoinLinesWhileAQuoteIsOpen) {
    Csv_File csv(';', false);
    ASSERT_TRUE(csv.open_file(data_file("records.csv").c_str()));
    EXPECT_EQ(csv.file_size, 110u);
    const Fields expected[] = {
        {"name", "note"},
        {"\xC5\x81\xC3\xB3\x64\xC5\xBA", "first line\r\nsecond \xC5\xBA line"},
        {"\xC5\xBA\x64\xC5\xBA\x62\xC5\x82o", "say \"hi\""},
        {"x;y"},
        {},
        {"a;b", "\xC5\xBA;\xC5\xBA"},
    };
    for (const auto& record : expected) {
        // An empty line is still a record: get_line succeeds and the field list is empty.
        ASSERT_TRUE(csv.get_line());
        EXPECT_EQ(fields_of(csv), record);
    }
    // Six records take 95 of the 110 bytes; the remaining 15 belong to the unfinished one.
    EXPECT_EQ(csv.position, 95);
    // The file ends inside an open quote: no record.
    EXPECT_FALSE(csv.get_line());
    EXPECT_FALSE(csv.get_line());
    csv.close_file();
    EXPECT_FALSE(csv.get_line());
    EXPECT_FALSE(csv.open_file(data_file("missing.csv").c_str()));
}

TEST(CsvFile, StrictQuotesCloseBeforeAnyLineEnd) {
    TempDir dir;
    // One closing quote stands right before a bare line feed and the other at the very end of the
    // file; both must close their field.
    dir.write("lf.csv", "\"a\";\"b\"\nc;\"d\"");
    Csv_File csv(';', true);
    ASSERT_TRUE(csv.open_file(dir.wide("lf.csv").c_str()));
    ASSERT_TRUE(csv.get_line());
    EXPECT_EQ(fields_of(csv), (Fields{"a", "b"}));
    ASSERT_TRUE(csv.get_line());
    EXPECT_EQ(fields_of(csv), (Fields{"c", "d"}));
    EXPECT_FALSE(csv.get_line());
}

TEST(CsvFile, SeparatorEndedRecords) {
    TempDir dir;
    // A line break ends a record only after a separator, with blanks allowed between them. The
    // line a;b has none, so c; is joined to it without the break: a;bc; gives a and bc. In the
    // third line the blanks after d; become a field of their own.
    dir.write("ended.csv", "a;b\r\nc;\r\nd;  \ne\n");
    Csv_File csv(';', false);
    csv.separator_ended_records = true;
    ASSERT_TRUE(csv.open_file(dir.wide("ended.csv").c_str()));
    ASSERT_TRUE(csv.get_line());
    EXPECT_EQ(fields_of(csv), (Fields{"a", "bc"}));
    ASSERT_TRUE(csv.get_line());
    EXPECT_EQ(fields_of(csv), (Fields{"d", "  "}));
    EXPECT_FALSE(csv.get_line()); // "e" never ends with the separator
}

TEST(CsvFile, LongLinesComeInPieces) {
    TempDir dir;
    const std::string long_line(Csv_Buffer::LINE_SIZE + 100, 'x');
    dir.write("long.csv", long_line + "\nshort\n");
    auto csv = std::make_unique<Csv_File>(';', false);
    ASSERT_TRUE(csv->open_file(dir.wide("long.csv").c_str()));
    char* record;
    // A piece holds at most LINE_SIZE - 1 characters, so LINE_SIZE + 100 leaves 101 for the second
    // call. Line ends are not counted, and 0 with a null record marks the end of the file.
    EXPECT_EQ(csv->try_get_line(&record), Csv_Buffer::LINE_SIZE - 1);
    EXPECT_EQ(csv->try_get_line(&record), 101);
    EXPECT_EQ(csv->try_get_line(&record), 5);
    EXPECT_STREQ(record, "short");
    EXPECT_EQ(csv->try_get_line(&record), 0);
    EXPECT_EQ(record, nullptr);
}
