// The selector: its matching, copying and XML form, and a selector file
// with texts beyond every 8-bit code page through a save and a load.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/win/code_page.h"
#include "report/predicate/predicate_with_value.h"
#include "report/predicate/selector.h"
#include "tests/common/temp_dir.h"

namespace selector_test {

using namespace predicate;

// In text form the last array splits after two bytes: 8ABC makes the fourth group and DEF012345678
// the fifth, giving {01234567-89AB-4DEF-8ABC-DEF012345678}.
const win::GUID fixedGuid{
    0x01234567, 0x89AB, 0x4DEF, {0x8A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56, 0x78}};

// The tests also use this text as their equality check: two selectors count as equal when their
// XML is the same. A field that isn't written to the XML needs its own expectation.
std::string xmlOf(const Selector& selector) {
    const auto document = selector.createDocumentToSave();
    selector.write(document->DocumentElement());
    return document->SaveToXML();
}

// Reads into the selector as it stands, so parts the XML leaves out can keep earlier values.
// Exceptions from parsing or reading pass through to the test.
void readXml(Selector& selector, const std::string& xml) {
    TXMLDocument document;
    document.LoadFromXML(xml);
    selector.read(document.DocumentElement());
}

TEST(Selector, DefaultMatchesEveryObject) {
    Selector selector;
    // The include group starts with one Entity condition of operation Any and the exclude group is
    // empty. An object matches when include accepts it and exclude doesn't. Both groups count here
    // even though the mode is still All.
    EXPECT_TRUE(selector.evaluate(1));
    EXPECT_TRUE(selector.evaluate(987654321));
    selector.include.active = false; // plays no part
    EXPECT_TRUE(selector.evaluate(1));

    Selector emptied;
    emptied.include.remove(0); // an empty Or group matches nothing
    EXPECT_FALSE(emptied.evaluate(1));

    Selector negatedInclude;
    negatedInclude.include.negation = true;
    EXPECT_FALSE(negatedInclude.evaluate(1));

    Selector negatedExclude; // the empty exclude group now matches everything
    negatedExclude.exclude.negation = true;
    EXPECT_FALSE(negatedExclude.evaluate(1));

    Selector excluding;
    auto list = std::make_unique<List>();
    // Object 7 passes the Any condition but is on the excluded list, so exclusion wins; 8 is only
    // included.
    list->ids = {7};
    excluding.exclude.insert(0, std::move(list));
    EXPECT_FALSE(excluding.evaluate(7));
    EXPECT_TRUE(excluding.evaluate(8));
    excluding.negation = true; // applied by the caller of evaluate
    // With negation set, evaluate(7) turns from false to true, while matchObject(8) still gives
    // the result without negation.
    EXPECT_TRUE(excluding.evaluate(7));
    EXPECT_TRUE(excluding.matchObject(8));
}

TEST(Selector, XmlFormOfADefaultSelector) {
    Selector selector;
    selector.guid = fixedGuid;
    // The list is written although the mode is All. One id is enough, and it keeps the expected
    // text free of the iteration order of the unordered set.
    selector.list.ids = {42};
    EXPECT_EQ(xmlOf(selector), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<Selector Guid=\"{01234567-89AB-4DEF-8ABC-DEF012345678}\" "
                               "Name=\"\" Mode=\"All\">\n"
                               "  <Include Type=\"Or\">\n"
                               "    <Entity Operation=\"Any\">\n"
                               "      <Value></Value>\n"
                               "    </Entity>\n"
                               "  </Include>\n"
                               "  <Exclude Type=\"Or\"/>\n"
                               "  <List>\n"
                               "    <Id>42</Id>\n"
                               "  </List>\n"
                               "</Selector>\n");
}

TEST(Selector, AbsentPartsKeepTheirDefaults) {
    Selector selector;
    readXml(selector, "<Selector Mode=\"Custom\" Name=\"x\"/>");
    EXPECT_EQ(selector.mode, Mode::Custom);
    EXPECT_EQ(selector.name, u"x");
    // No Include element was read, so the default Any condition is still there and object 3
    // matches.
    EXPECT_TRUE(selector.evaluate(3));
    // The second read goes into the same selector, whose mode is Custom by now. Ending at All
    // shows that an unknown mode word doesn't leave the old mode in place. An Include element that
    // is present but empty replaces the default condition.
    readXml(selector, "<Selector Mode=\"Whatever\"><Include/></Selector>");
    EXPECT_EQ(selector.mode, Mode::All);
    EXPECT_FALSE(selector.evaluate(3)); // the include group read empty
    Selector bad;
    // A malformed Guid throws, unlike an unknown mode, which falls back to All.
    EXPECT_THROW(readXml(bad, "<Selector Guid=\"{not-a-guid}\"/>"), EXMLDocError);
}

// A selector with names and values in Cyrillic, Greek and an emoji.
void fillUnicode(Selector& selector) {
    selector.guid = fixedGuid;
    selector.name = u"Этаж 1 — λ 🧱";
    selector.mode = Mode::Custom;
    auto storey = std::make_unique<Name>();
    storey->setValue(u"Этаж 1");
    auto lambda = std::make_unique<SimpleProperty>();
    lambda->propertyName = u"λ-Wert";
    lambda->setOperation(Operation::Lower);
    lambda->setValue(u"0.5");
    auto brick = std::make_unique<Description>();
    brick->setValue(u"🧱 Ziegel");
    // Index 0 holds the default Any condition, so these go in at 1 and 2. The tests fetch them
    // back by those positions and cast without a check, so the order here must stay.
    selector.include.insert(1, std::move(storey));
    selector.include.insert(2, std::move(lambda));
    selector.exclude.insert(0, std::move(brick));
    // The second id is the largest uint64_t; a detour through a signed 64-bit number or a double
    // would not keep it.
    selector.list.ids = {1, 18446744073709551615u};
}

TEST(Selector, EveryCharacterSurvivesAFileSaveAndLoad) {
    TempDir folder;
    const UnicodeString path = folder.wide("Выбор λ.xml");
    Selector saved;
    fillUnicode(saved);
    ASSERT_TRUE(saved.saveToFile(path));
    // The raw bytes are checked apart from the loader: a save and a load sharing the same wrong
    // encoding would still agree with each other.
    const std::string bytes = read_file(folder.path() / "Выбор λ.xml");
    EXPECT_NE(bytes.find("encoding=\"UTF-8\""), std::string::npos);
    EXPECT_NE(bytes.find(win::wide_to_utf8(u"Name=\"Этаж 1 — λ 🧱\"")), std::string::npos);

    // A known modification time becomes the time stamp.
    const timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
    // Must stand between the save, which sets a new modification time, and the load, which takes
    // the time stamp from the file.
    ASSERT_EQ(utimensat(AT_FDCWD, (folder.path() / "Выбор λ.xml").c_str(), times, 0), 0);
    Selector loaded;
    ASSERT_TRUE(loaded.loadFromFile(path));
    EXPECT_EQ(xmlOf(loaded), xmlOf(saved));
    EXPECT_EQ(loaded.name, u"Этаж 1 — λ 🧱");
    EXPECT_EQ(static_cast<const Name&>(*loaded.include.get(1)).getValue(), u"Этаж 1");
    EXPECT_EQ(static_cast<const SimpleProperty&>(*loaded.include.get(2)).propertyName, u"λ-Wert");
    EXPECT_EQ(static_cast<const Description&>(*loaded.exclude.get(0)).getValue(), u"🧱 Ziegel");
    EXPECT_EQ(loaded.list.ids, saved.list.ids);
    EXPECT_EQ(std::memcmp(&loaded.guid, &fixedGuid, sizeof fixedGuid), 0);
    tm local{};
    const time_t seconds = 1700000000;
    localtime_r(&seconds, &local);
    // The stamp counts days in local time, with 25569 as the day number of the Unix epoch. At a
    // zero offset, 1700000000 / 86400 is about 19675.926, so the stamp is about 45244.926. The
    // tolerance of 1e-6 day is a little under 0.1 second.
    EXPECT_NEAR(loaded.timeStamp, 25569.0 + double(1700000000 + local.tm_gmtoff) / 86400.0, 1e-6);
}

TEST(Selector, CopyFromTakesWhatTheUserEditsButNotTheObjectList) {
    Selector source;
    fillUnicode(source);
    source.mode = Mode::List;
    source.negation = true;
    source.color = Color(toColor(0xFF), false);
    // The default group mode is Or, so And shows that the mode of the group is copied along with
    // its conditions.
    source.include.mode = Bool::AndMode;

    Selector target;
    // These ids differ from those in the source, so a copied or a merged list would show.
    target.list.ids = {5, 6};
    const double stamp = target.timeStamp;
    target.copyFrom(source);
    EXPECT_EQ(target.list.ids, (std::unordered_set<uint64_t>{5, 6}));
    EXPECT_EQ(target.timeStamp, stamp);
    EXPECT_EQ(std::memcmp(&target.guid, &source.guid, sizeof source.guid), 0);
    EXPECT_EQ(target.mode, Mode::List);
    EXPECT_EQ(target.include.mode, Bool::AndMode);
    EXPECT_TRUE(target.negation);
    EXPECT_FALSE(target.color.withChildren);
    // The lists differ on purpose up to here; making them equal lets one comparison of the XML
    // cover the rest.
    target.list.ids = source.list.ids;
    EXPECT_EQ(xmlOf(target), xmlOf(source));

    // The deep copy by the factory likewise leaves its list empty.
    const auto copy = create(static_cast<const Predicate&>(source));
    const auto& selector = static_cast<const Selector&>(*copy);
    EXPECT_TRUE(selector.list.ids.empty());
    EXPECT_EQ(selector.name, source.name);
    EXPECT_EQ(std::memcmp(&selector.guid, &source.guid, sizeof source.guid), 0);
    EXPECT_EQ(selector.include.count(), source.include.count());
}

TEST(Selector, ASelectorInsideAnotherElement) {
    TXMLDocument document;
    TXMLNode* root = document.CreateDocumentElement("Exporter");
    Selector selector;
    fillUnicode(selector);
    selector.writeAsChild(root);
    Selector read;
    // Reads from the same element tree in memory, with no text in between, so this covers finding
    // the nested Selector element rather than parsing.
    read.readAsChild(root);
    EXPECT_EQ(xmlOf(read), xmlOf(selector));
    EXPECT_STREQ(read.create()->getClassName(), "Selector");
}

} // namespace selector_test
