// Reading and indexing STEP files: records, values, and faulty input.
#include "host/ifc/step_file.h"

#include <gtest/gtest.h>

#include "platform/win/code_page.h"

namespace orvana::ifc {
namespace {

// Seven lines, each ended by a newline. The constant below depends on that count, so a line added
// here has to be added there too.
const std::string kHead =
    "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
    "FILE_NAME('t','',(''),(''),'','','');\nFILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n";
const std::string kTail = "ENDSEC;\nEND-ISO-10303-21;\n";
// The first data line of a file made with kHead is line 8.
constexpr std::uint64_t kFirstDataLine = 8;

std::unique_ptr<StepFile> read(const std::string& data, Diagnostics& diagnostics) {
    return StepFile::from_text(kHead + data + kTail, diagnostics, "test.ifc");
}

// The record numbers in the order the index holds them, which is the order of the file and not a
// sorted one.
std::vector<std::uint64_t> ids(const StepFile& file) {
    std::vector<std::uint64_t> out;
    for (std::size_t i = 0; i < file.size(); ++i)
        out.push_back(file.record(i).id);
    return out;
}

TEST(StepFile, IndexesRecordsWithTheirTypesAndSchema) {
    Diagnostics diagnostics;
    auto file = StepFile::from_text(
        "ISO-10303-21;\r\nHEADER;FILE_DESCRIPTION(('a'),'2;1');\r\n"
        "FILE_NAME /* a comment */ ('t','',(''),(''),'','','');\r\nFILE_SCHEMA (('ifc2x3'));\r\n"
        "ENDSEC;\r\nDATA;\r\n#10= IFCWALL ('a');\r\n#2=IfcDoor('b');\r\n"
        "#7=(IFCA()IFCB());\r\n#3=IFCWALL(\r\n'c'\r\n);\r\nENDSEC;\r\nEND-ISO-10303-21;\r\n",
        diagnostics, "crlf.ifc");
    EXPECT_EQ(diagnostics.count(), 0u);
    // Written in small letters in the file and given back in capitals, like the type names.
    EXPECT_EQ(file->schemas(), std::vector<std::string>{"IFC2X3"});
    EXPECT_EQ(ids(*file), (std::vector<std::uint64_t>{10, 2, 7, 3}));
    EXPECT_EQ(file->type_name(file->record(0).type), "IFCWALL");
    // Records of one type share one type index, so types can be compared without comparing names.
    EXPECT_EQ(file->record(0).type, file->record(3).type);
    EXPECT_EQ(file->type_name(file->record(1).type), "IFCDOOR"); // names are case-insensitive
    EXPECT_EQ(file->type_name(file->record(2).type), "");        // a complex record
    // find gives the position in the index, not the record number. They agree here by chance: #10,
    // #2 and #7 take the positions 0 to 2, and #3 comes next.
    EXPECT_EQ(file->find(3), 3u);
    EXPECT_EQ(file->find(4), StepFile::npos);
    EXPECT_EQ(file->find(1u << 30), StepFile::npos);
    EXPECT_EQ(file->type_index("IFCWALL"), file->record(0).type);
    EXPECT_EQ(file->type_index("IFCSLAB"), StepFile::kNoType);
    // A CR LF pair counts as one line. The record runs over three lines, and its beginning is on
    // the tenth.
    EXPECT_EQ(file->line_of(file->record(3).begin), 10u);
}

TEST(StepFile, SparseRecordNumbersAreFound) {
    Diagnostics diagnostics;
    // With a number this large a table indexed directly by record number would be out of the
    // question, so the lookup has to cope with wide gaps. The position found is still 1, the
    // second record.
    auto file = read("#1=A(1);\n#900000000000=B(2);\n#5=C(3);\n", diagnostics);
    EXPECT_EQ(file->find(900000000000u), 1u);
    EXPECT_EQ(file->find(5), 2u);
    EXPECT_EQ(file->find(6), StepFile::npos);
}

TEST(StepFile, ParsesEveryKindOfValue) {
    Diagnostics diagnostics;
    auto file =
        read("#1=IFCTEST($,*,12,-3.5,0.,1.E-05,'it''s; (x) /* no comment */',.ELEMENT.,#42,\n"
             "  (1,(2,3),()), IFCLABEL('x') , \"0A1F\",(IFCLENGTHMEASURE(9.84),IFCBOOLEAN(.T.)),\n"
             "  /* a comment */ +5, -1.8047785488306545E-12, 99999999999999999999999);\n",
             diagnostics);
    ASSERT_EQ(file->size(), 1u);
    StepArgs a;
    ASSERT_TRUE(file->parse(file->record(0), a, diagnostics));
    EXPECT_EQ(diagnostics.count(), 0u);
    // Commas inside strings, lists and typed values do not separate arguments, and neither do
    // comments count as one.
    ASSERT_EQ(a.size(), 16u);
    EXPECT_EQ(a[0].kind(), StepKind::Null);
    EXPECT_EQ(a[1].kind(), StepKind::Derived);
    // A derived value has a kind of its own but counts as unset, just like $.
    EXPECT_TRUE(a[1].is_null());
    EXPECT_EQ(a[2].kind(), StepKind::Integer);
    EXPECT_EQ(a[2].integer(), 12);
    // The decimal point decides: 12 is an integer, while -3.5 and "0." are reals.
    EXPECT_EQ(a[3].kind(), StepKind::Real);
    EXPECT_EQ(a[3].number(), -3.5);
    EXPECT_EQ(a[4].number(), 0.0);
    EXPECT_EQ(a[5].number(), 1e-5);
    EXPECT_EQ(a[6].kind(), StepKind::String);
    // The doubled quote becomes one when the string is decoded. What looks like a comment is text
    // inside a string, and the semicolon there does not end the record.
    EXPECT_EQ(file->decode(a[6], diagnostics), u"it's; (x) /* no comment */");
    EXPECT_EQ(a[7].kind(), StepKind::Enum);
    EXPECT_EQ(a[7].text(), "ELEMENT");
    EXPECT_EQ(a[8].ref(), 42u);
    ASSERT_EQ(a[9].size(), 3u);
    EXPECT_EQ(a[9][0].integer(), 1);
    EXPECT_EQ(a[9][1].size(), 2u);
    EXPECT_EQ(a[9][1][1].integer(), 3);
    EXPECT_TRUE(a[9][2].is_list());
    EXPECT_EQ(a[9][2].size(), 0u);
    EXPECT_EQ(a[10].kind(), StepKind::Typed);
    EXPECT_EQ(a[10].text(), "IFCLABEL");
    EXPECT_EQ(file->decode(a[10].inner(), diagnostics), u"x");
    EXPECT_EQ(a[11].kind(), StepKind::Binary);
    EXPECT_EQ(a[11].text(), "0A1F");
    EXPECT_EQ(a[12][0].text(), "IFCLENGTHMEASURE");
    EXPECT_EQ(a[12][0].inner().number(), 9.84);
    EXPECT_EQ(a[12][1].inner().text(), "T");
    EXPECT_EQ(a[13].integer(), 5);
    EXPECT_EQ(a[14].number(), -1.8047785488306545E-12);
    // An integer too big for 64 bits is kept as a real.
    EXPECT_EQ(a[15].kind(), StepKind::Real);
    // Twenty-three nines lie next to 1e23. The comparison allows a few units in the last place,
    // because the value is rounded when it becomes a double.
    EXPECT_DOUBLE_EQ(a[15].number(), 1e23);
    // Beyond the end: missing, which counts as unset.
    EXPECT_EQ(a[16].kind(), StepKind::Missing);
    EXPECT_TRUE(a[16].is_null());
    EXPECT_EQ(a[16].size(), 0u);
    // Counts 10 for a list and 1 for anything else, so (1,(2,3),()) gives 1 + 10 + 10 = 21. The
    // inner list is visited as one element, and the empty one is visited too.
    int listed = 0;
    for (StepValue v : a[9])
        listed += v.is_list() ? 10 : 1;
    EXPECT_EQ(listed, 21);
}

// Faults inside the data section: each is reported with its line, and the
// records that can be read still are.
struct Fault {
    const char* what;
    std::string data;
    std::string message; // part of the warning
    std::uint64_t line;  // of the warning, counted from the first data line (0)
    // The record numbers still in the index afterwards, in file order.
    std::vector<std::uint64_t> kept;
};

// After a fault, reading goes on with the next entry. In the first case #1 lacks a parenthesis and
// is dropped, but its semicolon still ends it, so #2 is read normally.
const Fault kFaults[] = {
    {"a ';' before the closing parenthesis", "#1=A((1,2);\n#2=B(1);\n", "';' before", 0, {2}},
    {"garbage between records", "#1=A(1);\nGARBAGE\n#2=B(1);\n", "GARBAGE", 1, {1, 2}},
    {"text after a record", "#1=A(1) x;\n#2=B(1);\n", "expected ';'", 0, {2}},
    {"a record without '='", "#1 A(1);\n#2=B(1);\n", "malformed record", 0, {2}},
    {"a type name without arguments", "#1=A;\n#2=B(1);\n", "expected '('", 0, {2}},
    {"a record number out of range",
     "#123456789012345678901234=A(1);\n#2=B(1);\n",
     "out of range",
     0,
     {2}},
    {"a duplicate record number", "#1=A(1);\n#1=B(2);\n", "duplicate record #1", 1, {1}},
    {"an entry without a number", "#1=A(1);\nB(2);\n", "without a record number", 1, {1}},
};

TEST(StepFile, ReportsFaultsAndKeepsTheRest) {
    for (const Fault& f : kFaults) {
        Diagnostics diagnostics;
        auto file = read(f.data, diagnostics);
        ASSERT_GE(diagnostics.count(), 1u) << f.what;
        const Diagnostic& d = diagnostics.warnings().front();
        EXPECT_NE(d.message.find(f.message), std::string::npos) << f.what << ": " << d.message;
        EXPECT_EQ(d.line, kFirstDataLine + f.line) << f.what;
        EXPECT_EQ(ids(*file), f.kept) << f.what;
        // True for the cases in which #1 alone is left. For the duplicate it matters which one
        // that is: the argument 1 belongs to the first record, while the second has 2.
        if (f.kept.size() == 1 && f.kept[0] == 1) {
            StepArgs a;
            ASSERT_TRUE(file->parse(file->record(0), a, diagnostics));
            EXPECT_EQ(a[0].integer(), 1) << f.what << ": the first record is kept";
        }
    }
}

// Files cut short: the records before the cut are kept.
TEST(StepFile, ReadsWhatPrecedesTheCutOfATruncatedFile) {
    // A record counts once its semicolon has been read, so #2 is lost even where its arguments are
    // complete and a comment is left open. The last case ends its data section but lacks the
    // closing line of the file, which is also reported.
    const std::string cuts[] = {
        kHead + "#1=A(1);\n#2=B('unterminated",
        kHead + "#1=A(1);\n#2=B((1,2",
        kHead + "#1=A(1);\n#2=B(1) /* unterminated comment",
        kHead + "#1=A(1);\n#2=B",
        kHead + "#1=A(1);\n",
        kHead + "#1=A(1);\nENDSEC;\n",
    };
    for (const std::string& text : cuts) {
        Diagnostics diagnostics;
        auto file = StepFile::from_text(text, diagnostics, "cut.ifc");
        EXPECT_EQ(ids(*file), std::vector<std::uint64_t>{1}) << text;
        ASSERT_GE(diagnostics.count(), 1u) << text;
        EXPECT_GE(diagnostics.warnings().back().line, kFirstDataLine) << text;
    }
}

// Faults found when a record's arguments are taken apart.
TEST(StepFile, ReportsFaultsInArgumentsWithTheirLine) {
    // The index accepts these records, since it just needs to find where they end; their arguments
    // are looked at when parse is called.
    const std::pair<std::string, std::string> records[] = {
        {"#1=A(1,,2);", "unexpected character"},
        {"#1=A(1.E999);", "number out of range"},
        {"#1=A(.ELEMENT);", "malformed enumeration"},
        {"#1=A(#);", "expected a record number"},
        {"#1=A(1 2);", "expected ','"},
        {"#1=A(IFCLABEL);", "expected '('"},
        {"#1=A(" + std::string(200, '(') + std::string(200, ')') + ");", "nested too deeply"},
        {"#1=A(#99999999999999999999999);", "record number out of range"},
    };
    for (const auto& [record, message] : records) {
        Diagnostics diagnostics;
        // The leading newline moves the record to the second data line, so a warning that named
        // the start of the section would not pass.
        auto file = read("\n" + record + "\n", diagnostics);
        ASSERT_EQ(file->size(), 1u) << record;
        StepArgs a;
        EXPECT_FALSE(file->parse(file->record(0), a, diagnostics)) << record;
        // Exactly one warning: parse gives up at the first fault, and it leaves no arguments
        // behind, as the check of the size below shows.
        ASSERT_EQ(diagnostics.count(), 1u) << record;
        EXPECT_NE(diagnostics.warnings()[0].message.find(message), std::string::npos)
            << record << ": " << diagnostics.warnings()[0].message;
        EXPECT_EQ(diagnostics.warnings()[0].line, kFirstDataLine + 1) << record;
        EXPECT_EQ(a.size(), 0u);
    }
}

TEST(StepFile, RefusesTextsThatAreNoStepFile) {
    // Without a readable header and a data section there is nothing to keep, so these throw, where
    // a cut inside the data gives a warning. The number is the line where reading stopped: 4 in
    // the text without DATA, just after its last newline.
    const std::pair<std::string, std::uint64_t> texts[] = {
        {"", 1},
        {"hello world", 1},
        {"\n\nISO-10303-22;", 3},
        {"ISO-10303-21;\nHEADER;\nENDSEC;\n", 4},
        {"ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('IFC4'", 3},
    };
    for (const auto& [text, line] : texts) {
        Diagnostics diagnostics;
        try {
            StepFile::from_text(text, diagnostics, "bad.ifc");
            // Reached when nothing was thrown; without it, a text that is accepted would pass
            // unnoticed.
            ADD_FAILURE() << "read: " << text;
        } catch (const ReadError& error) {
            EXPECT_EQ(error.line(), line) << text;
            EXPECT_NE(std::string(error.what()).find("bad.ifc, line "), std::string::npos)
                << error.what();
        }
    }
}

TEST(StepFile, ReportsAFileThatCannotBeOpened) {
    Diagnostics diagnostics;
    EXPECT_THROW(StepFile::open("/nonexistent/model.ifc", diagnostics), ReadError);
}

TEST(StepFile, ReportsABrokenEscapeWithItsLine) {
    Diagnostics diagnostics;
    auto file = read("#1=A(1);\n#2=A('x\\X2\\00F');\n", diagnostics);
    StepArgs a;
    // Parsing succeeds because strings stay undecoded until decode is called, so the warning comes
    // from there.
    ASSERT_TRUE(file->parse(file->record(1), a, diagnostics));
    EXPECT_EQ(file->decode(a[0], diagnostics), u"x00F");
    ASSERT_EQ(diagnostics.count(), 1u);
    EXPECT_EQ(diagnostics.warnings()[0].line, kFirstDataLine + 1);
}

} // namespace
} // namespace orvana::ifc
