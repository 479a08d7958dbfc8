/*
 * Checks how settings objects are saved as XML and read back through their registered property
 * tables. Sample_Settings supplies one property of each kind; fill and expect_filled put in and
 * compare the values of the golden file. An object made by vcl_make loads its file at once and
 * saves it when its vcl_ptr ends, while one on the stack does so only on request. The later tests
 * cover damaged input and failed writes, where the user's existing file must stay as it was.
 */
#include "base/qv_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/qv_windows_config.h"
#include "base/xml_encoding.h"
#include "platform/vcl/core/graphics.h"
#include "tests/common/file_size_limit.h"
#include "tests/common/temp_dir.h"

namespace {

enum Theme { Green, Blue, Red };
// The names are matched to the enumerators by position alone, so both lists must keep the same
// order.
const TEnumInfo ThemeInfo{"Theme", {"Green", "Blue", "Red"}};

// A settings object with the kinds of properties the system's settings have.
class Sample_Settings : public QV_config {
public:
    explicit Sample_Settings(const UnicodeString& path) : QV_config(path) {}

    static const TClassInfo& StaticClassInfo() {
        // The table is built once, on first use, and linked to that of QV_config, so inherited
        // properties are found as well. The defaults given here repeat the initialisers of the
        // members below, such as 8 for expandLevel, and have to be changed together with them.
        static const TClassInfo info = [] {
            using S = Sample_Settings;
            TClassInfo i("Sample_Settings", &QV_config::StaticClassInfo());
            TClassRegistrar<S> r(i);
            // Objects held by the settings are registered by address, so reading fills the
            // existing member and doesn't put another in its place.
            r.Class("windowsGeometry", [](S& s) { return &s.windowsGeometry; });
            r.Boolean("filterCaseSensitive", field(&S::filterCaseSensitive), false);
            r.Boolean("singleLine", field(&S::singleLine), true);
            r.Integer("expandLevel", field(&S::expandLevel), 8);
            r.Class("customColors", [](S& s) { return &s.customColors; });
            r.Enumeration("previewTheme", field(&S::previewTheme), ThemeInfo, Green);
            r.Set("styles", field(&S::styles), TFontStyleInfo, 0);
            r.Float("ratio", field(&S::ratio));
            r.String("title", field(&S::title));
            return i;
        }();
        return info;
    }
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    QV_windows_config windowsGeometry;
    bool filterCaseSensitive = false;
    bool singleLine = true;
    int32_t expandLevel = 8;
    TStringList customColors;
    Theme previewTheme = Green;
    TFontStyles styles = 0;
    double ratio = 0;
    UnicodeString title;
};

std::filesystem::path golden() {
    return std::filesystem::path(TAVRO_TEST_DATA) / "base" / "settings_golden.xml";
}

// Each byte becomes one 16-bit unit, so the path has to be plain ASCII.
std::u16string wide(const std::filesystem::path& path) {
    const std::string s = path.string();
    return std::u16string(s.begin(), s.end());
}

// The values of the golden file.
void fill(Sample_Settings& s) {
    auto* form = static_cast<QV_window_config*>(s.windowsGeometry.Add());
    form->identifier = "formExport";
    form->left = 100;
    form->top = -20;
    form->width = 800;
    // More than a signed 16-bit number holds (32767), so a narrower type on the way would show.
    // The negative top does the same for the sign.
    form->height = 40000;
    form->window_state = wsMaximized;
    auto* main = static_cast<QV_window_config*>(s.windowsGeometry.Add());
    main->identifier = QV_windows_config::main_identifier;
    // The main window gets no position, so its left has to come back as QV_NOT_SET and not as 0.
    // The ampersand needs escaping in the file.
    main->data = "a&b";
    s.filterCaseSensitive = true;
    s.expandLevel = 3;
    s.customColors.Add(u"ColorA=FFFFFF");
    s.customColors.Add(u"\u0142");
    // An empty last line is easily lost in a list stored as text; the count of 3 in expect_filled
    // guards it.
    s.customColors.Add(u"");
    s.previewTheme = Blue;
    s.styles = font_style(fsBold) | font_style(fsItalic);
    s.ratio = 0.1;
    s.title = u" <\u017C\u00F3\u0142w> & \"x\"";
}

void expect_filled(Sample_Settings& s) {
    // A failed ASSERT leaves only this helper, not the test that called it. It is needed here
    // because get_item(1) would otherwise reach beyond a short collection.
    ASSERT_EQ(s.windowsGeometry.Count(), 2);
    const QV_window_config* form = s.windowsGeometry.get_item(0);
    EXPECT_EQ(form->identifier, "formExport");
    EXPECT_EQ(form->left, 100);
    EXPECT_EQ(form->top, -20);
    EXPECT_EQ(form->width, 800);
    EXPECT_EQ(form->height, 40000);
    EXPECT_EQ(form->window_state, wsMaximized);
    EXPECT_EQ(form->data, "");
    const QV_window_config* main = s.windowsGeometry.get_item(1);
    EXPECT_EQ(main->identifier, QV_windows_config::main_identifier);
    EXPECT_EQ(main->left, QV_NOT_SET);
    EXPECT_EQ(main->data, "a&b");
    EXPECT_TRUE(s.filterCaseSensitive);
    // fill leaves this one alone, so true is the default and shows that reading doesn't clear what
    // wasn't changed.
    EXPECT_TRUE(s.singleLine);
    EXPECT_EQ(s.expandLevel, 3);
    ASSERT_EQ(s.customColors.Count(), 3);
    EXPECT_EQ(s.customColors[0], u"ColorA=FFFFFF");
    EXPECT_EQ(s.customColors[1], u"\u0142");
    EXPECT_EQ(s.customColors[2], u"");
    EXPECT_EQ(s.previewTheme, Blue);
    EXPECT_EQ(s.styles, font_style(fsBold) | font_style(fsItalic));
    // An exact comparison: 0.1 has no exact binary form, so the text in the file must carry enough
    // digits to give the same double again.
    EXPECT_EQ(s.ratio, 0.1);
    EXPECT_EQ(s.title, u" <\u017C\u00F3\u0142w> & \"x\"");
}

} // namespace

TEST(QvConfig, WritesTheGoldenFileAndReadsItBack) {
    TempDir dir;
    const auto path = dir.wide("settings.xml");
    {
        vcl_ptr<Sample_Settings> settings = vcl_make<Sample_Settings>(path);
        fill(*settings);
    } // saved here
    // Compared byte for byte, so a change in order, spacing or encoding of the output fails here
    // even if it could still be read back.
    EXPECT_EQ(read_file(dir.path() / "settings.xml"), read_file(golden()));
    EXPECT_EQ(dir.entries(), 1);

    // Reading the golden file itself, not the copy just written, shows that files from outside
    // this run are understood as well.
    vcl_ptr<Sample_Settings> read = vcl_make<Sample_Settings>(wide(golden()));
    expect_filled(*read);
    read->load_config(path); // the path changes: the golden file is never written
    expect_filled(*read);
}

// The reader drops the white space a text starts with, so the writer sends
// it as references; a carriage return is dropped on writing.
TEST(QvConfig, LeadingWhiteSpaceOfStringsSurvives) {
    const struct {
        std::u16string written, read;
    } cases[] = {
        {u" a", u" a"},   {u"\ta", u"\ta"},   {u"\na", u"\na"}, {u"\va", u"\va"},
        {u"\fa", u"\fa"}, {u"\r\fa", u"\fa"}, {u"a ", u"a "},
    };
    for (const auto& c : cases) {
        // With an empty path and no vcl_ptr the object touches no file; the text travels through
        // the buffer alone.
        Sample_Settings settings(u"");
        settings.title = c.written;
        QvBuff buffer;
        settings.save_config(&buffer);
        Sample_Settings back(u"");
        back.load_config(&buffer);
        EXPECT_EQ(back.title, c.read) << std::string(c.written.begin(), c.written.end());
    }
}

TEST(QvConfig, EmptyObject) {
    QV_config config(u"");
    QvBuff buffer;
    config.save_config(&buffer);
    EXPECT_EQ(std::string(buffer.data, buffer.length),
              "<?xml version=\"1.0\"  encoding=\"none\"?>\n\n<Object>\n</Object>");
    config.Name = u"Cfg";
    // The same buffer is used again: a save replaces its contents, otherwise the first document
    // would stand in front of the second. The Name attribute appears only once a name is set.
    config.save_config(&buffer);
    EXPECT_EQ(std::string(buffer.data, buffer.length),
              "<?xml version=\"1.0\"  encoding=\"none\"?>\n\n<Object Name=\"Cfg\">\n</Object>");
}

TEST(QvConfig, AFailedSaveLeavesTheOldFileWhole) {
    TempDir dir;
    const auto path = dir.wide("settings.xml");
    // Declared after the folder and so destroyed before it, which lets the save at the end of the
    // vcl_ptr still find its place.
    auto settings = vcl_make<Sample_Settings>(path);
    // An empty path means the object's own path, here as in the other calls of save_config and
    // load_config.
    settings->save_config(UnicodeString());
    ASSERT_TRUE(settings->is_saved());
    const std::string before = read_file(dir.path() / "settings.xml");

    fill(*settings);
    {
        // The new file is larger than the old one: writing stops halfway.
        FileSizeLimit limit(before.size() + 20);
        settings->save_config(UnicodeString());
    }
    EXPECT_FALSE(settings->is_saved());
    // The old file can survive a write that breaks off only if the new text isn't written straight
    // over it.
    EXPECT_EQ(read_file(dir.path() / "settings.xml"), before);
    EXPECT_EQ(dir.entries(), 1); // no temporary file left

    settings->save_config(UnicodeString());
    EXPECT_TRUE(settings->is_saved());
    EXPECT_EQ(read_file(dir.path() / "settings.xml"), read_file(golden()));
    // A folder that can't be made: not saved.
    dir.write("file", "");
    // "file" is an ordinary file, so no folder can be made below it, and the save fails before
    // anything is written.
    settings->save_config(dir.wide("file/sub/settings.xml"));
    EXPECT_FALSE(settings->is_saved());
}

TEST(QvConfig, LifeCycleCreatesTheFolderAndKeepsDefaultsWithoutAFile) {
    TempDir dir;
    // Neither folder exists yet. Loading takes that as a first start and keeps the defaults; the
    // save at the end makes both.
    const auto path = dir.wide("Kelmora/Repots/settings.xml");
    {
        auto settings = vcl_make<Sample_Settings>(path);
        EXPECT_EQ(settings->expandLevel, 8);
        settings->expandLevel = 5;
    }
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "Kelmora/Repots/settings.xml"));
    auto settings = vcl_make<Sample_Settings>(path);
    EXPECT_EQ(settings->expandLevel, 5);
    EXPECT_EQ(settings->get_path(), path);
    // A plain delete doesn't save.
    settings->expandLevel = 6;
    // release takes the object out of the vcl_ptr, whose end would have saved it. The 6 is lost
    // and the file still says 5.
    delete settings.release();
    EXPECT_EQ(vcl_make<Sample_Settings>(path)->expandLevel, 5);
}

TEST(QvConfig, ReadingTable) {
    struct Case {
        const char* what;
        std::string xml;
        void (*check)(Sample_Settings&);
    } cases[] = {
        {"a declared utf-8 file has its texts converted by the reader",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?><Object>"
         "<Property Name=\"title\" Type=\"18\">\xC5\x82\xC3\xA9</Property></Object>",
         [](Sample_Settings& s) { EXPECT_EQ(s.title, u"\u0142\u00E9"); }},
        {"tags and attribute names in any case",
         "<object><PROPERTY name=\"expandLevel\" TYPE=\"2\">4</PROPERTY>"
         "<Other>x</Other></object>",
         [](Sample_Settings& s) { EXPECT_EQ(s.expandLevel, 4); }},
        {"a property without Type is a null value and skipped; others still read",
         "<Object><Property Name=\"expandLevel\">4</Property>"
         "<Property Name=\"nothing\" Type=\"2\">4</Property>"
         "<Property Name=\"singleLine\" Type=\"8\">0</Property></Object>",
         [](Sample_Settings& s) {
             // The 4 in the file is ignored because its property has no Type. The unknown name
             // after it is passed over too, and singleLine is still read.
             EXPECT_EQ(s.expandLevel, 8);
             EXPECT_FALSE(s.singleLine);
         }},
        {"an empty set text is an empty set; members are trimmed",
         "<Object><Property Name=\"styles\" Type=\"11\"></Property>"
         "<Property Name=\"previewTheme\" Type=\"7\">red</Property></Object>",
         [](Sample_Settings& s) {
             // Here the set is empty by default as well, so the check shows that an empty text is
             // accepted. The theme name matches without regard to case.
             EXPECT_EQ(s.styles, 0u);
             EXPECT_EQ(s.previewTheme, Red);
         }},
        {"set members are trimmed; booleans as identifiers",
         "<Object><Property Name=\"styles\" Type=\"11\"> fsStrikeOut ,fsBold</Property>"
         "<Property Name=\"singleLine\" Type=\"7\">FALSE</Property></Object>",
         [](Sample_Settings& s) {
             EXPECT_EQ(s.styles, font_style(fsStrikeOut) | font_style(fsBold));
             EXPECT_FALSE(s.singleLine);
         }},
        {"a carriage return is dropped, a line feed reads as CR LF",
         "<Object><Property Name=\"title\" Type=\"6\">a\r\nb&amp;&lt;</Property></Object>",
         [](Sample_Settings& s) { EXPECT_EQ(s.title, u"a\r\nb&<"); }},
        {"numbers that aren't are skipped",
         "<Object><Property Name=\"expandLevel\" Type=\"4\">4x</Property>"
         "<Property Name=\"ratio\" Type=\"5\">1,5</Property></Object>",
         [](Sample_Settings& s) {
             // The whole text must be a number: "4x" isn't read as 4, and "1,5" isn't read as 1,
             // since the decimal sign is a point. The members keep their defaults.
             EXPECT_EQ(s.expandLevel, 8);
             EXPECT_EQ(s.ratio, 0);
         }},
        {"numbers may stand between white space",
         "<Object><Property Name=\"expandLevel\" Type=\"2\">\n  +4\n</Property>"
         "<Property Name=\"ratio\" Type=\"5\"> 2.5e-1\t</Property></Object>",
         [](Sample_Settings& s) {
             EXPECT_EQ(s.expandLevel, 4);
             EXPECT_EQ(s.ratio, 0.25);
         }},
        {"an empty collection and list replace the old ones",
         "<Object><Property Name=\"windowsGeometry\" Type=\"14\"><Items/></Property>"
         "<Property Name=\"customColors.Strings\" Type=\"1\"></Property></Object>",
         [](Sample_Settings& s) {
             // Each list held one entry before the load, so 0 shows that reading replaces the
             // contents and doesn't add to them.
             EXPECT_EQ(s.windowsGeometry.Count(), 0);
             EXPECT_EQ(s.customColors.Count(), 0);
         }},
        {"not well-formed: nothing is read",
         "<Object><Property Name=\"expandLevel\" Type=\"2\">4</Property>",
         [](Sample_Settings& s) {
             // The closing Object tag is missing. The property before the error is complete, yet
             // its 4 isn't taken: the document has to be accepted whole before a member changes.
             EXPECT_EQ(s.expandLevel, 8);
             EXPECT_EQ(s.windowsGeometry.Count(), 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sample_Settings settings(u"");
        // One window and one colour are put in first, so that a case can tell an emptied list from
        // one that was never touched.
        settings.windowsGeometry.Add();
        settings.customColors.Add(u"old");
        QvBuff buffer;
        // Besides the bytes, cpy sets the cursor to the start, from where load_config reads.
        buffer.cpy(c.xml.data(), unsigned(c.xml.size()));
        settings.load_config(&buffer);
        c.check(settings);
    }
}

// A file that can't be read keeps the user's settings: the object works with
// its defaults and writes nothing over it, at its end or on a save.
TEST(QvConfig, AFileThatCantBeReadIsNeverOverwritten) {
    // The first text is broken off. The second declares an entity, and a file with one is refused
    // as a whole, so expandLevel stays 8 and doesn't become 4.
    const char* unreadable[] = {
        "<Object><broken",
        "<!DOCTYPE Object [<!ENTITY e \"4\">]><Object>"
        "<Property Name=\"expandLevel\" Type=\"2\">&e;</Property></Object>",
    };
    for (const char* text : unreadable) {
        TempDir dir;
        dir.write("settings.xml", text);
        const auto path = dir.wide("settings.xml");
        {
            auto settings = vcl_make<Sample_Settings>(path);
            EXPECT_EQ(settings->expandLevel, 8);
            settings->expandLevel = 5;
            settings->save_config(UnicodeString());
            // The refused save is reported, so a caller can tell the user that the changes weren't
            // kept. The end of the vcl_ptr, the next chance to write, must leave the file alone as
            // well.
            EXPECT_FALSE(settings->is_saved());
        }
        EXPECT_EQ(read_file(dir.path() / "settings.xml"), text);
        // Still a single entry: no temporary or backup file may appear beside the unreadable one.
        EXPECT_EQ(dir.entries(), 1);
        // Another path is written on request; the unreadable file stays.
        {
            // An object on the stack doesn't load by itself, so the next line does it, and that
            // failed load is what blocks the path.
            Sample_Settings settings(path);
            settings.load_config(UnicodeString());
            settings.expandLevel = 6;
            settings.save_config(dir.wide("copy.xml"));
            EXPECT_TRUE(settings.is_saved());
            // A successful load makes copy.xml the object's own path and lifts the block, so the
            // save with an empty path below goes there and succeeds.
            settings.load_config(dir.wide("copy.xml"));
            EXPECT_EQ(settings.expandLevel, 6);
            settings.save_config(UnicodeString());
            EXPECT_TRUE(settings.is_saved());
        }
        EXPECT_EQ(read_file(dir.path() / "settings.xml"), text);
    }
}

// A document type declaration without entities is skipped: the settings are
// read, and written back at the end.
TEST(QvConfig, AFileWithADocumentTypeIsReadAndKept) {
    TempDir dir;
    dir.write("settings.xml", "<?xml version=\"1.0\"  encoding=\"none\"?>\n"
                              "<!DOCTYPE Object SYSTEM \"settings.dtd\">\n<Object>\n"
                              "   <Property Name=\"expandLevel\" Type=\"2\">4</Property>\n"
                              "</Object>");
    const auto path = dir.wide("settings.xml");
    {
        auto settings = vcl_make<Sample_Settings>(path);
        EXPECT_EQ(settings->expandLevel, 4);
        // Changed so that the second object can prove the file was really written again and not
        // merely left alone.
        settings->singleLine = false;
    }
    auto settings = vcl_make<Sample_Settings>(path);
    EXPECT_EQ(settings->expandLevel, 4);
    EXPECT_FALSE(settings->singleLine);
    // This object has only loaded so far: a successful read counts as saved, because the object
    // and its file agree.
    EXPECT_TRUE(settings->is_saved());
}
