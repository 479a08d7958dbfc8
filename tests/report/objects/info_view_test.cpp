// The object cache's bridge to the host's view: the objects of a selector,
// and selecting, showing and colouring them, checked on the host's state and
// call log (one redraw per outermost batch).
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include "report/objects/info.h"
#include "report/predicate/predicate_with_value.h"
#include "report/predicate/selector.h"
#include "tests/report/report_host.h"

namespace info_view_test {

using namespace predicate;
using report_test::fixture;
using report_test::host;
using report_test::hostCalls;
using report_test::openModel;

const std::vector<std::string> view_calls = {"select",
                                             "select_many",
                                             "apply_select_rules",
                                             "set_object_visible",
                                             "set_object_color",
                                             "set_object_default_color",
                                             "set_default_color",
                                             "invalidate"};

std::unique_ptr<Name> nameLike(const char16_t* pattern, uint32_t colour = 0,
                               bool withChildren = true) {
    auto name = std::make_unique<Name>();
    name->setValue(pattern);
    name->color = Color(toColor(colour), withChildren);
    return name;
}

// The host's colour of each object that has one, as 0xAABBGGRR.
std::map<uint64_t, uint32_t> colours() {
    std::map<uint64_t, uint32_t> coloured;
    for (uint64_t id : objectsInfo.allObjects) {
        const orvana::ObjectState state = host().object_state(id);
        if (state.coloured) coloured[id] = colorValue(state.color);
    }
    return coloured;
}

TEST(ObjectsView, ObjectsBySelectorMode) {
    openModel(fixture("host/structure.ifc"));
    Selector selector;
    selector.include.clear();
    selector.include.insert(0, nameLike(u"member"));
    selector.list.ids = {7};
    std::vector<uint64_t> ids;

    selector.mode = Mode::All; // conditions are not looked at
    objectsInfo.getObjects(ids, selector);
    EXPECT_EQ(ids, objectsInfo.allObjects);

    selector.mode = Mode::Custom;
    objectsInfo.getObjects(ids, selector);
    EXPECT_EQ(ids, (std::vector<uint64_t>{11, 12}));
    selector.mode = static_cast<Mode>(9); // as Custom
    objectsInfo.getObjects(ids, selector);
    EXPECT_EQ(ids, (std::vector<uint64_t>{11, 12}));

    selector.mode = Mode::List;
    objectsInfo.getObjects(ids, selector);
    EXPECT_EQ(ids, std::vector<uint64_t>{7});

    host().select_objects({13, 9});
    selector.mode = Mode::Selected;
    objectsInfo.getObjects(ids, selector);
    EXPECT_EQ(ids, (std::vector<uint64_t>{9, 13}));

    host().set_active_objects({5, 6});
    selector.mode = Mode::Active;
    objectsInfo.getObjects(ids, selector);
    EXPECT_EQ(ids, (std::vector<uint64_t>{5, 6}));
}

TEST(ObjectsView, SelectingAndShowing) {
    openModel(fixture("host/structure.ifc"));
    host().select_objects({5});
    host().clear_call_log();
    const int64_t redraws = host().redraw_count();
    objectsInfo.selectObjects({11, 12});
    EXPECT_EQ(
        hostCalls(view_calls),
        (std::vector<std::string>{"? -> host: select(1, false)", "? -> host: select_many(&, 2, 2)",
                                  "? -> host: apply_select_rules()", "? -> host: invalidate()"}));
    EXPECT_EQ(host().selected_objects(), (std::vector<uint64_t>{11, 12}));

    host().clear_call_log();
    objectsInfo.showObjects({});
    EXPECT_TRUE(hostCalls(view_calls).empty()); // nothing hidden
    objectsInfo.showObjects({13, 11});
    EXPECT_EQ(hostCalls(view_calls),
              (std::vector<std::string>{"? -> host: set_object_visible(1, 0, false)",
                                        "? -> host: set_object_visible(13, 1, false)",
                                        "? -> host: set_object_visible(11, 1, false)",
                                        "? -> host: invalidate()"}));
    for (uint64_t id : objectsInfo.allObjects)
        EXPECT_EQ(host().object_state(id).visible, id == 11 || id == 13) << id;
    EXPECT_EQ(host().redraw_count(), redraws + 2);

    // Within a batch nothing is redrawn.
    objectsInfo.updateCounter = 1;
    objectsInfo.selectObjects({});
    objectsInfo.showObjects({5});
    objectsInfo.setObjectColor(5, Color(toColor(0xFF), true));
    EXPECT_EQ(host().redraw_count(), redraws + 2);
    objectsInfo.updateCounter = 0;
    EXPECT_TRUE(host().selected_objects().empty());
}

TEST(ObjectsView, OneObjectsColour) {
    openModel(fixture("host/structure.ifc"));
    objectsInfo.setObjectColor(11, Color(toColor(0x804020FF), true));
    EXPECT_EQ(colours(), (std::map<uint64_t, uint32_t>{{11, 0x804020FF}}));
    objectsInfo.setObjectColor(11, Color());
    EXPECT_TRUE(colours().empty());
    EXPECT_EQ(hostCalls({"set_object_color", "set_object_default_color", "invalidate"}).size(), 4u);
}

TEST(ObjectsView, GradientsColourByAPropertysValues) {
    openModel(fixture("report/rated.ifc"));
    Gradient continuous;
    continuous.points = {{toColor(0x0000FF), 0}, {toColor(0xFF0000), 10}};
    objectsInfo.setObjectsColor(objectsInfo.allObjects, continuous, u"Rating");
    // W0 red, W5 halfway, W10 blue; "Mixed" by its later real 7.5 (its first
    // Rating is a text); "Whole" by its integer 4; "Unrated" untouched.
    EXPECT_EQ(colours(),
              (std::map<uint64_t, uint32_t>{
                  {6, 0x0000FF}, {7, 0x7F007F}, {8, 0xFF0000}, {9, 0xBF003F}, {11, 0x660099}}));
    EXPECT_EQ(hostCalls({"invalidate"}).size(), 1u);

    Gradient discreet;
    discreet.type = GradientType::Discreet;
    discreet.points = {{toColor(1), 0}, {toColor(2), 5}, {toColor(3), 10}};
    host().clear_call_log();
    objectsInfo.setObjectsColor({7, 9, 11}, discreet, u"Rating");
    EXPECT_EQ(colours()[7], 3u);  // 5 lies in the band up to 10
    EXPECT_EQ(colours()[9], 3u);  // 7.5
    EXPECT_EQ(colours()[11], 2u); // 4

    Gradient list;
    list.type = GradientType::List;
    list.points = {{toColor(0x00FF00), Point::NoValue, u"inside"},
                   {toColor(0x00FFFF), Point::NoValue, u"outside"}};
    list.updateColorMap();
    Selector walls;
    walls.mode = Mode::Custom;
    host().clear_call_log();
    objectsInfo.setObjectsColor(walls, list, u"Exposure");
    // The whole model first gets its default colours back: only the list's
    // texts colour, exactly as written ("Outside" finds nothing).
    EXPECT_EQ(colours(), (std::map<uint64_t, uint32_t>{{6, 0x00FF00}, {7, 0x00FFFF}}));
    const auto calls = hostCalls({"set_object_default_color", "set_object_color", "invalidate"});
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls.front(), "? -> host: set_object_default_color(1, false)");
    EXPECT_EQ(calls.back(), "? -> host: invalidate()");
    EXPECT_EQ(objectsInfo.updateCounter, 0);
}

TEST(ObjectsView, GroupColoursPassToChildrenAsAsked) {
    openModel(fixture("host/structure.ifc"));
    Bool group(Bool::OrMode);
    group.children.push_back(nameLike(u"Assembly", 0x0000FF, true)); // passes on to its members
    group.children.push_back(nameLike(u"Wall", 0x00FF00, false));    // keeps it to itself
    group.children.push_back(nameLike(u"Member 2", 0xFF0000, true)); // its own colour wins
    group.children.push_back(nameLike(u"Member 2", 0x00FFFF, true)); // ...the last one matching
    auto inactive = nameLike(u"Member 1", 0x777777, true);
    inactive->active = false;
    group.children.push_back(std::move(inactive));
    group.children.push_back(nameLike(u"Loose", 0, true)); // no colour: passed over
    group.children.push_back(nameLike(u"Level 1", 0x123456, false));

    std::map<uint64_t, uint32_t> called;
    host().clear_call_log();
    objectsInfo.setObjectsColorWithFunction(group, [&](const uint64_t& id, const Color& colour) {
        called[id] = colorValue(colour.color);
    });
    // Assembly 10 with members 11 and 12; Wall 13 above Opening 14 above
    // Door 15, on Level 2 (6); Level 1 (5) above Room 7, Terminal 8, Port 9.
    EXPECT_EQ(called,
              (std::map<uint64_t, uint32_t>{
                  {5, 0x123456}, {10, 0x0000FF}, {11, 0x0000FF}, {12, 0x00FFFF}, {13, 0x00FF00}}));
    // Every object got its default colour back, and the view was drawn once.
    EXPECT_EQ(hostCalls({"set_default_color"}).size(), objectsInfo.allObjects.size());
    EXPECT_EQ(hostCalls({"invalidate"}).size(), 1u);
    EXPECT_EQ(objectsInfo.updateCounter, 0);
}

// Below an object that keeps its colour to itself, objects take the colour
// of the nearest ancestor further up that passes its colour on.
TEST(ObjectsView, AColourKeptToItselfLetsTheOneAboveItReachItsChildren) {
    openModel(fixture("host/structure.ifc"));
    Bool group(Bool::OrMode);
    group.children.push_back(nameLike(u"Level 2", 0x0000FF, true));
    group.children.push_back(nameLike(u"Wall", 0x00FF00, false));
    std::map<uint64_t, uint32_t> called;
    objectsInfo.setObjectsColorWithFunction(group, [&](const uint64_t& id, const Color& colour) {
        called[id] = colorValue(colour.color);
    });
    // Level 2 (6) holds Assembly 10 with members 11 and 12, and Wall 13
    // above Opening 14 above Door 15; Level 1 (5) and what it holds stay
    // without a colour.
    const std::map<uint64_t, uint32_t> expected = {{6, 0x0000FF},  {10, 0x0000FF}, {11, 0x0000FF},
                                                   {12, 0x0000FF}, {13, 0x00FF00}, {14, 0x0000FF},
                                                   {15, 0x0000FF}};
    for (const auto& [id, colour] : expected) {
        ASSERT_TRUE(called.count(id)) << id;
        EXPECT_EQ(called[id], colour) << id;
    }
    for (uint64_t id : {5, 7, 8, 9})
        EXPECT_FALSE(called.count(id)) << id;
}

TEST(ObjectsView, AFailedColouringEndsItsBatch) {
    openModel(fixture("host/structure.ifc"));
    Bool group(Bool::OrMode);
    group.children.push_back(nameLike(u"Wall", 0x00FF00, true));
    host().clear_call_log();
    EXPECT_THROW(objectsInfo.setObjectsColorWithFunction(
                     group, [](const uint64_t&, const Color&) { throw std::runtime_error("x"); }),
                 std::runtime_error);
    EXPECT_EQ(objectsInfo.updateCounter, 0);
    EXPECT_EQ(hostCalls({"invalidate"}).size(), 1u);
}

} // namespace info_view_test
