/*
 * Writes components into an in-memory stream object and reads them back, checking the value codes,
 * the omitted defaults and the error reports. The sample classes describe their published
 * properties in a TClassInfo, which both directions use: writing asks for each property's value
 * and reading looks properties up by name. Nested objects are handled in two ways, with a font's
 * or list's properties written under dotted names and a collection's items as objects of their
 * own. Errors go to a handler that may accept them, in which case reading goes on with the next
 * entry.
 */
#include "platform/vcl/core/component_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/core/graphics.h"

namespace {

enum Mode { mdOff, mdSlow, mdFast };
// The names stand in the order of the enumerators, so that each name belongs to the value at its
// position.
const TEnumInfo ModeInfo{"Mode", {"mdOff", "mdSlow", "mdFast"}};

class Column : public TCollectionItem {
public:
    using TCollectionItem::TCollectionItem;
    // The description is built on the first call and shared by all objects of the class
    // afterwards. The other classes here follow the same pattern.
    static const TClassInfo& StaticClassInfo() {
        static const TClassInfo info = [] {
            TClassInfo i("Column", &TPersistent::StaticClassInfo());
            TClassRegistrar<Column> r(i);
            r.AnsiString("Id", field(&Column::id));
            // The last argument is the default, and a value equal to it is not written. Id has
            // none, so a column of width 0 is written with Id alone.
            r.Integer("Width", field(&Column::width), 0);
            return i;
        }();
        return info;
    }
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
    std::string id;
    int32_t width = 0;
};

class Grid : public TCollectionItem {
public:
    // The inner collection needs its own factory, because reading has to create columns that did
    // not exist before.
    explicit Grid(TCollection* c)
        : TCollectionItem(c), columns([](TCollection* o) { return new Column(o); }) {}
    static const TClassInfo& StaticClassInfo() {
        static const TClassInfo info = [] {
            TClassInfo i("Grid", &TPersistent::StaticClassInfo());
            TClassRegistrar<Grid> r(i);
            r.String("Name", field(&Grid::name));
            // The getter returns the address of the member itself, so the nested collection is
            // filled in place and never replaced.
            r.Class("Columns", [](Grid& g) { return &g.columns; });
            r.Boolean("OneLine", field(&Grid::one_line), false);
            return i;
        }();
        return info;
    }
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
    std::u16string name;
    TCollection columns;
    bool one_line = false;
};

class Sample : public TComponent {
public:
    Sample() : grids([](TCollection* c) { return new Grid(c); }) {}
    static const TClassInfo& StaticClassInfo() {
        static const TClassInfo info = [] {
            TClassInfo i("Sample", &TComponent::StaticClassInfo());
            TClassRegistrar<Sample> r(i);
            // Count notes whether it is set while the component is loading.
            r.Integer("Count", {[](const Sample& s) { return s.count; },
                                [](Sample& s, const int32_t& v) {
                                    s.count = v;
                                    // The csLoading flag is sampled inside the setter, the only
                                    // point at which the test can see the state while values are
                                    // being read.
                                    s.countSetWhileLoading = (s.ComponentState & csLoading) != 0;
                                }});
            // The declared default must match the member's initial value, also 8. A value left out
            // of the stream is not touched on reading, so a different initial value would silently
            // change the property.
            r.Integer("Level", field(&Sample::level), 8);
            r.Boolean("Active", field(&Sample::active), true);
            r.Enumeration("Mode", field(&Sample::mode), ModeInfo, mdSlow);
            r.Set("Styles", field(&Sample::styles), TFontStyleInfo);
            r.Float("Ratio", field(&Sample::ratio));
            r.Single("Scale", field(&Sample::scale));
            r.String("Title", field(&Sample::title));
            r.Class("Font", [](Sample& s) { return &s.font; });
            r.Class("Lines", [](Sample& s) { return &s.lines; });
            r.Class("Grids", [](Sample& s) { return &s.grids; });
            return i;
        }();
        return info;
    }
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
    void Loaded() override {
        ++loaded;
        loadingAtLoaded = (ComponentState & csLoading) != 0;
    }

    int32_t count = 0;
    int32_t level = 8;
    bool active = true;
    Mode mode = mdSlow;
    TFontStyles styles = 0;
    double ratio = 0;
    float scale = 0;
    std::u16string title;
    TFont font;
    TStringList lines;
    TCollection grids;
    int loaded = 0;
    // Both start with the opposite of the expected result, so the checks cannot pass unless the
    // setter and Loaded have really run.
    bool countSetWhileLoading = false, loadingAtLoaded = true;
};

// "name=type" of each property, in order.
std::vector<std::string> shape(const std::vector<TStreamProperty>& properties) {
    std::vector<std::string> out;
    for (const auto& p : properties)
        out.push_back(p.name + "=" + std::to_string(int(p.value.type)));
    return out;
}

// Accepts every error, so reading goes on past entries that cannot be used.
const TReaderError skip = [](const std::string&, bool& handled) { handled = true; };

} // namespace

TEST(ComponentStream, DefaultsAreLeftOutAndEveryKindHasItsCode) {
    Sample sample;
    sample.Name = u"Sample1";
    // A fresh sample has Level, Active and Mode at their defaults, so these are left out. Ratio,
    // Scale and Title are missing too, being 0 and empty.
    TStreamObject stream = WriteComponent(sample);
    EXPECT_EQ(stream.class_name, u"Sample");
    EXPECT_EQ(stream.name, u"Sample1");
    // Properties without a declared default are always written; the font's
    // nodefault properties too; the empty collection is written, the empty list not.
    EXPECT_EQ(
        shape(stream.properties),
        (std::vector<std::string>{"Count=2", "Styles=11", "Font.Charset=7", "Font.Color=7",
                                  "Font.Height=2", "Font.Name=6", "Font.Style=11", "Grids=14"}));

    // Integers are written in the smallest size that holds them: the earlier 0 had code 2, 300
    // gets code 3, and 100000, too large for 16 bits, gets code 4.
    sample.count = 100000;
    sample.level = 300;
    sample.active = false;
    sample.mode = mdFast;
    sample.styles = font_style(fsBold) | font_style(fsUnderline);
    sample.ratio = 0.1;
    sample.scale = 2.5f;
    sample.title = u"\u0142";
    // This colour has no name, so it is written as an integer with code 4, where the default
    // colour above was an identifier with code 7.
    sample.font.Color = 0x123456;
    sample.font.Charset = EASTEUROPE_CHARSET;
    sample.lines.Add(u"a");
    // 300 characters do not fit a string whose length is kept in one byte, at most 255, so this
    // line needs the long string type. The three lines together cover three string types.
    sample.lines.Add(std::u16string(300, u'x'));
    sample.lines.Add(u"");
    auto* grid = static_cast<Grid*>(sample.grids.Add());
    grid->name = u"g";
    static_cast<Column*>(grid->columns.Add())->id = "c1";
    stream = WriteComponent(sample);
    EXPECT_EQ(shape(stream.properties),
              (std::vector<std::string>{"Count=4", "Level=3", "Active=8", "Mode=7", "Styles=11",
                                        "Ratio=5", "Scale=15", "Title=18", "Font.Charset=7",
                                        "Font.Color=4", "Font.Height=2", "Font.Name=6",
                                        "Font.Style=11", "Lines.Strings=1", "Grids=14"}));
    // The positions follow the shape checked above: 3 is Mode, 4 Styles, 8 Font.Charset, 13
    // Lines.Strings and 14 Grids. A property added to Sample shifts them.
    EXPECT_EQ(stream.properties[3].value.text, u"mdFast");
    EXPECT_EQ(stream.properties[4].value.names,
              (std::vector<std::string>{"fsBold", "fsUnderline"}));
    EXPECT_EQ(stream.properties[8].value.text, u"EASTEUROPE_CHARSET");
    const TStreamValue& lines = stream.properties[13].value;
    ASSERT_EQ(lines.list.size(), 3u);
    EXPECT_EQ(lines.list[0].type, TValueType::vaString);
    EXPECT_EQ(lines.list[1].type, TValueType::vaLString);
    EXPECT_EQ(lines.list[2].type, TValueType::vaWString);
    const TStreamValue& grids = stream.properties[14].value;
    ASSERT_EQ(grids.items.size(), 1u);
    EXPECT_EQ(shape(grids.items[0].properties), (std::vector<std::string>{"Name=6", "Columns=14"}));
    EXPECT_EQ(shape(grids.items[0].properties[1].value.items[0].properties),
              (std::vector<std::string>{"Id=6"}));

    // Read back into a fresh object: equal.
    Sample copy;
    // This line must disappear: the list is expected to hold exactly the three strings from the
    // stream afterwards.
    copy.lines.Add(u"old");
    // No handler is given, so an error while reading would throw and fail the test.
    ReadRootComponent(copy, stream, nullptr);
    EXPECT_EQ(copy.Name, u"Sample1");
    EXPECT_EQ(copy.loaded, 1);
    // Loading while the values were read, no more once Loaded runs.
    EXPECT_TRUE(copy.countSetWhileLoading);
    EXPECT_FALSE(copy.loadingAtLoaded);
    EXPECT_EQ(copy.ComponentState, 0u);
    EXPECT_EQ(copy.count, 100000);
    EXPECT_EQ(copy.level, 300);
    EXPECT_FALSE(copy.active);
    EXPECT_EQ(copy.mode, mdFast);
    EXPECT_EQ(copy.styles, sample.styles);
    // Compared exactly on purpose: 0.1 has no exact binary form, and the round trip must still
    // give back the same double.
    EXPECT_EQ(copy.ratio, 0.1);
    EXPECT_EQ(copy.scale, 2.5f);
    EXPECT_EQ(copy.title, u"\u0142");
    EXPECT_EQ(copy.font.Color, 0x123456);
    EXPECT_EQ(copy.font.Charset, EASTEUROPE_CHARSET);
    ASSERT_EQ(copy.lines.Count(), 3);
    EXPECT_EQ(copy.lines[1].size(), 300u);
    ASSERT_EQ(copy.grids.Count(), 1);
    auto* read_grid = static_cast<Grid*>(copy.grids.Items(0));
    EXPECT_EQ(read_grid->name, u"g");
    ASSERT_EQ(read_grid->columns.Count(), 1);
    EXPECT_EQ(static_cast<Column*>(read_grid->columns.Items(0))->id, "c1");
}

TEST(ComponentStream, ValuesThatDoNotFitAreReportedAndSkipped) {
    TStreamObject stream;
    // Adds entries in the order of the calls, which is also the order in which they are read and
    // their errors are reported.
    auto add = [&](const char* name, TStreamValue value) {
        stream.properties.push_back({name, std::move(value)});
    };
    TStreamValue null_value;
    add("Count", null_value);                                  // null: no integer
    add("count", TStreamValue::Integer(5));                    // names ignore case
    add("Missing", TStreamValue::Integer(1));                  // no such property
    add("Level", TStreamValue::Integer(int64_t(1) << 40));     // beyond 32 bits
    add("Mode", TStreamValue::Ident(u"mdNone"));               // no such member
    add("Active", TStreamValue::Ident(u"false"));              // "false" is vaFalse
    add("Styles", TStreamValue::Set({"fsItalic", "fsWrong"})); // a wrong member
    add("Ratio", TStreamValue::Integer(3));                    // integers fit floats
    add("Title", TStreamValue::Integer(3));                    // no string
    add("Font.Color", TStreamValue::Ident(u"clRed"));
    add("Font.Nothing", TStreamValue::Integer(3));
    add("Nothing.Color", TStreamValue::Integer(3));
    add("Lines.Strings", TStreamValue::Integer(3));
    add("Grids", TStreamValue::Integer(3));
    std::vector<std::string> messages;
    Sample sample;
    // Taking the error lets reading continue, so one pass collects the messages for all the bad
    // entries.
    ReadRootComponent(sample, stream, [&](const std::string& message, bool& handled) {
        messages.push_back(message);
        handled = true;
    });
    EXPECT_EQ(sample.count, 5);
    // A rejected value leaves the property as it was, here at its initial 8.
    EXPECT_EQ(sample.level, 8);
    EXPECT_EQ(sample.mode, mdSlow);
    EXPECT_FALSE(sample.active);
    // One wrong name rejects the whole set: fsItalic is valid but is not applied by itself.
    EXPECT_EQ(sample.styles, 0u);
    EXPECT_EQ(sample.ratio, 3.0);
    EXPECT_EQ(sample.font.Color, clRed);
    // Ten of the fourteen entries fail. The messages carry the full dotted name, and distinguish a
    // property that does not exist from one whose value does not fit.
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Invalid property value of Count",
                            "Property Missing does not exist",
                            "Invalid property value of Level",
                            "Invalid property value of Mode",
                            "Invalid property value of Styles",
                            "Invalid property value of Title",
                            "Property Font.Nothing does not exist",
                            "Property Nothing.Color does not exist",
                            "Invalid property value of Lines.Strings",
                            "Invalid property value of Grids",
                        }));
    // Without a handler that takes the error, reading stops with EReadError.
    Sample other;
    EXPECT_THROW(ReadRootComponent(other, stream, nullptr), EReadError);
    // The null Count is the first entry and stops the reading, so the valid "count" after it is
    // never reached.
    EXPECT_EQ(other.count, 0);
    // The same object is read again, this time past the errors, so the second entry now sets the
    // count to 5.
    EXPECT_NO_THROW(ReadRootComponent(other, stream, skip));
    EXPECT_EQ(other.count, 5);
}

TEST(ComponentStream, ChildObjectsAreReadIntoOwnedComponents) {
    TComponent owner;
    TStreamObject stream;
    stream.children.push_back(
        TStreamObject{u"Sample", u"part", {{"Tag", TStreamValue::Integer(4)}}, {}});
    // No owned component has this name, so the child is reported as one error and is not created.
    stream.children.push_back(TStreamObject{u"Sample", u"absent", {}, {}});
    auto* part = new TComponent(&owner);
    // The stream says "part" and the component is called "Part", so children are matched without
    // regard to case. The component is a plain TComponent although the stream names the class
    // Sample.
    part->Name = u"Part";
    int errors = 0;
    ReadRootComponent(owner, stream, [&](const std::string&, bool& handled) {
        ++errors;
        handled = true;
    });
    EXPECT_EQ(part->Tag, 4);
    EXPECT_EQ(errors, 1);
}
