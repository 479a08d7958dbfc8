// The stand-in host's answers, through the functions liborvana.so exports and
// its automation interface. A fake plug-in made of this file's functions is
// attached to the host; it registers its callbacks and calls the host the way
// a plug-in does.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"
#include "tests/host/host_library_fixture.h"

namespace {

// The fake plug-in's state and the host functions it uses.
struct FakePlugin {
    // Null until fake_load receives it; the host functions below take it to know which plug-in
    // calls.
    viewer::PluginId id = nullptr;
    // What the host told the plug-in, in order of arrival. Tests compare the whole list, its last
    // entry or its length, so a new event in a callback changes their results.
    std::vector<std::string> events;
    bool loaded = false; // its on_plugin_load has returned
    // 0 means not created, the value the host's create functions give on refusal.
    int32_t button = 0, sheet = 0;
    // Starts at -1, which differs from the 0 that clicked_button gives outside a click, so a
    // callback that never ran can be told from one that got no button.
    int32_t clicked_during_click = -1;
    std::string entry_read;
    uint32_t entry_size = 0;

    // Each pointer takes its type from the function's declaration, so a changed signature breaks
    // the build here and not the call at run time. decltype does not evaluate its operand, so this
    // needs no linking to the host library. SetUp fills the pointers in.
    decltype(&::on_model_load) register_model_load = nullptr;
    decltype(&::on_selection_change) register_selection_change = nullptr;
    decltype(&::get_current_product) get_current_product = nullptr;
    decltype(&::on_save_orv) register_save_orv = nullptr;
    decltype(&::on_tab_sheet_placement) register_placement = nullptr;
    decltype(&::create_group) create_group = nullptr;
    decltype(&::create_button) create_button = nullptr;
    decltype(&::set_button_text) set_button_text = nullptr;
    decltype(&::create_tab_sheet) create_tab_sheet = nullptr;
    decltype(&::clicked_button) clicked_button = nullptr;
    decltype(&::begin_read_orv) begin_read_orv = nullptr;
    decltype(&::read_orv) read_orv = nullptr;
    decltype(&::get_orv_size) get_orv_size = nullptr;
    decltype(&::begin_write_orv) begin_write_orv = nullptr;
    decltype(&::write_orv) write_orv = nullptr;
};
// The callbacks are plain functions, most without an argument that could lead to the test, so they
// find their state here. It must be set for as long as the host may call them.
FakePlugin* fake = nullptr;

void fake_api_version(const viewer::ApiVersion*, viewer::ApiVersion* mine) {
    *mine = {5, 29};
}
// Differs in case from the "fake" passed to attach_plugin; the tests expect the latter as the
// owner of buttons and message boxes.
void fake_info(viewer::PluginInfo* info) {
    info->name = u"FAKE";
}
void fake_unload() {
    fake->events.push_back("unload");
}
void fake_colours() {
    fake->events.push_back("colours");
}

// The question is asked inside the callback because the answer is back to 0 once click_button has
// returned.
void fake_click() {
    fake->clicked_during_click = fake->clicked_button(fake->id);
    fake->events.push_back("click");
}

// Puts the moment, the owner and the size into one string, such as "placement after load own
// 360x640". The sheet's id is known only after create_tab_sheet has returned, so a placement sent
// from within that call would read "during load other".
void fake_placement(viewer::TabSheetPlacement* placement) {
    fake->events.push_back(
        std::string("placement ") + (fake->loaded ? "after load " : "during load ") +
        (placement->id == fake->sheet ? "own " : "other ") + std::to_string(placement->width) +
        "x" + std::to_string(placement->height));
}

// Runs when the host collects project entries. Each run leaves exactly one event, the outcome of
// the attempt on the host's entry, and then writes the plug-in's own entry if the host allows it.
void fake_save() {
    // The host's own entry is not the plug-in's to write.
    fake->events.push_back(fake->begin_write_orv(fake->id, u"orvana/models.txt")
                               ? "save: host entry written"
                               : "save: host entry refused");
    const std::string text = "<exporter/>";
    if (!fake->begin_write_orv(fake->id, u"reports/exporter.xml")) return;
    // The 11 bytes go out as "<expo" and "rter/>", so the entry is whole only if a second write
    // appends to the first.
    fake->write_orv(fake->id, text.data(), 5);
    fake->write_orv(fake->id, text.data() + 5, uint32_t(text.size() - 5));
}

// Clears the old text before asking for the entry, so a refused read leaves entry_read empty.
// entry_size is set only after begin_read_orv has succeeded.
void fake_model_load() {
    fake->events.push_back("model load");
    fake->entry_read.clear();
    if (!fake->begin_read_orv(fake->id, u"reports/exporter.xml")) return;
    fake->entry_size = fake->get_orv_size(fake->id);
    // Smaller than the entry on purpose of the loop: 11 bytes need at least four reads of up to 3,
    // each going on where the last one stopped, and a read of 0 bytes ends it.
    char chunk[3];
    for (uint32_t n; (n = fake->read_orv(fake->id, chunk, sizeof chunk)) > 0;)
        fake->entry_read.append(chunk, n);
}

// Asks for the current object while being told of the selection, so the event text also shows that
// the host had set it by then.
void fake_selection_change() {
    fake->events.push_back("selection, current " +
                           std::to_string(fake->get_current_product(fake->id)));
}

// Called by the host from within attach_plugin. The id is stored first because the callbacks use
// it, the group comes before the button that is put into it, and loaded is set last so that
// fake_placement can tell a call during loading from a later one.
void fake_load(viewer::PluginId id, bool, viewer::WindowHandle) {
    fake->id = id;
    fake->register_model_load(id, &fake_model_load);
    fake->register_selection_change(id, &fake_selection_change);
    fake->register_save_orv(id, &fake_save);
    fake->register_placement(id, &fake_placement);
    const int32_t group = fake->create_group(id, 0, u"Fake");
    fake->button = fake->create_button(id, group, &fake_click);
    fake->set_button_text(id, fake->button, u"Go", u"Goes");
    fake->sheet = fake->create_tab_sheet(id, u"Fake sheet", false);
    fake->loaded = true;
}

class HostApiTest : public HostLibraryTest {
protected:
    // The global and all the function pointers have to be set before attach_plugin, which runs
    // fake_load, and that calls through them at once.
    void SetUp() override {
        HostLibraryTest::SetUp();
        fake = &plugin;
        plugin.register_model_load = HOST_FUNCTION(on_model_load);
        plugin.register_selection_change = HOST_FUNCTION(on_selection_change);
        plugin.get_current_product = HOST_FUNCTION(get_current_product);
        plugin.register_save_orv = HOST_FUNCTION(on_save_orv);
        plugin.register_placement = HOST_FUNCTION(on_tab_sheet_placement);
        plugin.create_group = HOST_FUNCTION(create_group);
        plugin.create_button = HOST_FUNCTION(create_button);
        plugin.set_button_text = HOST_FUNCTION(set_button_text);
        plugin.create_tab_sheet = HOST_FUNCTION(create_tab_sheet);
        plugin.clicked_button = HOST_FUNCTION(clicked_button);
        plugin.begin_read_orv = HOST_FUNCTION(begin_read_orv);
        plugin.read_orv = HOST_FUNCTION(read_orv);
        plugin.get_orv_size = HOST_FUNCTION(get_orv_size);
        plugin.begin_write_orv = HOST_FUNCTION(begin_write_orv);
        plugin.write_orv = HOST_FUNCTION(write_orv);
        orvana::PluginEntryPoints entry;
        entry.get_api_verion = &fake_api_version;
        entry.get_plugin_info = &fake_info;
        entry.on_plugin_load = &fake_load;
        entry.on_plugin_unload = &fake_unload;
        entry.on_gui_colors_change = &fake_colours;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // plug-in that was not attached.
        ASSERT_NE(host().attach_plugin("fake", entry), nullptr);
    }
    // The base class goes first: a callback such as fake_unload that runs during its clean-up
    // still reads the global.
    void TearDown() override {
        HostLibraryTest::TearDown();
        fake = nullptr;
    }

    // GoogleTest builds a new fixture for each test, so events and ids start afresh every time.
    FakePlugin plugin;
};

TEST_F(HostApiTest, RibbonButtonClickAnswersClickedButtonMeanwhile) {
    ASSERT_NE(plugin.button, 0);
    // The button made in fake_load is the only one, and carries both texts given to
    // set_button_text.
    const auto buttons = host().ribbon_buttons();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].caption, u"Go");
    EXPECT_EQ(buttons[0].hint, u"Goes");
    EXPECT_EQ(buttons[0].plugin, "fake");
    EXPECT_EQ(host().find_button(u"Go"), plugin.button);
    EXPECT_EQ(host().find_button(u"Stop"), 0);

    std::string error;
    ASSERT_TRUE(host().click_button(plugin.button, error)) << error;
    EXPECT_EQ(plugin.clicked_during_click, plugin.button);
    // The click is over, so no button is the clicked one any more.
    EXPECT_EQ(plugin.clicked_button(plugin.id), 0);

    // A known but disabled button is refused with a reason in the error text; an id that no button
    // has, 12345, is refused as well.
    HOST_FUNCTION(enable_button)(plugin.id, plugin.button, false);
    EXPECT_FALSE(host().click_button(plugin.button, error));
    EXPECT_NE(error.find("disabled"), std::string::npos) << error;
    EXPECT_FALSE(host().click_button(12345, error));
}

TEST_F(HostApiTest, RibbonRefusesUnknownOwnersAndGroups) {
    // Its address is a valid pointer but not an id the host gave out, so the host must compare it
    // with its own plug-ins.
    int stranger = 0;
    EXPECT_EQ(plugin.create_group(&stranger, 0, u"X"), 0);
    EXPECT_EQ(plugin.create_button(plugin.id, 999, &fake_click), 0);
    // The one group is that of fake_load; the refused call added none.
    EXPECT_EQ(host().ribbon_groups().size(), 1u);
}

TEST_F(HostApiTest, MessageBoxesAnswerQueuedAnswersThenTheirDefaultButton) {
    auto message_box = HOST_FUNCTION(message_box);
    struct Case {
        uint32_t flags;
        int32_t answer;
    } defaults[] = {
        {viewer::MbOk | viewer::MbIconInformation, viewer::IdOk},
        {viewer::MbOkCancel, viewer::IdOk},
        {viewer::MbOkCancel | viewer::MbDefaultButton2, viewer::IdCancel},
        {viewer::MbYesNo | viewer::MbIconQuestion, viewer::IdYes},
        {viewer::MbYesNoCancel | viewer::MbDefaultButton3, viewer::IdCancel},
        {viewer::MbAbortRetryIgnore | viewer::MbDefaultButton2, viewer::IdRetry},
        {viewer::MbRetryCancel | viewer::MbIconError, viewer::IdRetry},
    };
    // Nothing is queued yet, so the flags alone decide: MbOkCancel gives OK, and with
    // MbDefaultButton2 it gives Cancel. The icon flags do not alter the answer.
    for (const Case& c : defaults)
        EXPECT_EQ(message_box(plugin.id, u"TAVRO", u"text", c.flags), c.answer) << c.flags;

    // Each box uses up one answer in the order they were queued: the first gets No, the second
    // Cancel, and the third finds the queue empty and falls back to its default, OK.
    host().answer_message_box(viewer::IdNo);
    host().answer_message_box(viewer::IdCancel);
    EXPECT_EQ(message_box(plugin.id, u"TAVRO", u"first", viewer::MbYesNo), viewer::IdNo);
    EXPECT_EQ(message_box(plugin.id, u"TAVRO", u"second", viewer::MbOkCancel), viewer::IdCancel);
    EXPECT_EQ(message_box(plugin.id, u"TAVRO", u"third", viewer::MbOk), viewer::IdOk);
    const auto boxes = host().message_boxes();
    // Boxes answered by default are recorded like those with a queued answer: 7 from the table and
    // 3 more.
    ASSERT_EQ(boxes.size(), std::size(defaults) + 3);
    EXPECT_EQ(boxes.back().text, u"third");
    EXPECT_EQ(boxes.back().plugin, "fake");
}

TEST_F(HostApiTest, FileDialogsAnswerQueuedChoicesOtherwiseCancel) {
    auto open = HOST_FUNCTION(open_file_dialog);
    auto count = HOST_FUNCTION(get_open_dialog_file_count);
    auto file = HOST_FUNCTION(get_open_dialog_file_nr);
    auto save = HOST_FUNCTION(save_dialog);
    auto save_name = HOST_FUNCTION(get_save_dialog_name);

    // With no choice queued the dialog counts as cancelled and there are no files to ask for.
    EXPECT_FALSE(open(plugin.id, true));
    EXPECT_EQ(count(plugin.id), 0);
    // Each call queues the choice for one dialog, so these two lists serve the next two calls of
    // open.
    host().answer_open_dialog({u"/d/a.xlsx", u"/d/b.xlsx"});
    host().answer_open_dialog({u"/d/c.xlsx", u"/d/d.xlsx"});
    ASSERT_TRUE(open(plugin.id, true));
    ASSERT_EQ(count(plugin.id), 2);
    // Wrapped in a string to compare the text; two char16_t pointers would be compared by address.
    // The number counts from 0, so 1 is the second file and, of two, the last.
    EXPECT_EQ(std::u16string(file(plugin.id, 1)), u"/d/b.xlsx");
    // Past the end and below zero the answer is null and not some other file.
    EXPECT_EQ(file(plugin.id, 2), nullptr);
    EXPECT_EQ(file(plugin.id, -1), nullptr);
    // A dialog for one file takes the first.
    ASSERT_TRUE(open(plugin.id, false));
    EXPECT_EQ(count(plugin.id), 1);

    // As with the open dialog, an empty queue means Cancel.
    EXPECT_FALSE(save(plugin.id, true));
    host().answer_save_dialog(u"/d/report.xlsx");
    host().answer_save_dialog(u"");
    ASSERT_TRUE(save(plugin.id, true));
    EXPECT_EQ(std::u16string(save_name(plugin.id)), u"/d/report.xlsx");
    EXPECT_FALSE(save(plugin.id, true));
}

TEST_F(HostApiTest, ProgressBarStopsAtTheRequestedPercentage) {
    auto show = HOST_FUNCTION(show_progress_bar);
    auto update = HOST_FUNCTION(update_progress_bar);
    show(plugin.id, true, 0, u"Quorvant");
    EXPECT_TRUE(update(plugin.id, 0, u"Test message", 0, 0));
    // The limit is met by the first update at or above 50, so 40 still passes. From then on the
    // run stays cancelled and 60 is refused too.
    host().cancel_progress_at(50);
    // A null message keeps the earlier text, which is why the bar still shows "Test message" at
    // the end.
    EXPECT_TRUE(update(plugin.id, 40, nullptr, 0, 0));
    EXPECT_FALSE(update(plugin.id, 50, nullptr, 0, 0));
    EXPECT_FALSE(update(plugin.id, 60, nullptr, 0, 0));
    orvana::ProgressBar bar = host().progress_bar();
    EXPECT_TRUE(bar.shown && bar.cancelled);
    EXPECT_EQ(bar.caption, u"Quorvant");
    EXPECT_EQ(bar.message, u"Test message");
    // The position follows the refused updates too, so it ends at 60 and not at the 50 where the
    // run was cancelled.
    EXPECT_EQ(bar.position, 60);
    // The request was used up; the next run goes to the end.
    show(plugin.id, false, 0, nullptr);
    show(plugin.id, true, 0, u"Quorvant");
    EXPECT_TRUE(update(plugin.id, 100, nullptr, 0, 0));
}

// The user's Cancel on the shown bar stops the run it shows, and only that.
TEST_F(HostApiTest, CancelOnTheShownBarStopsItsRunOnly) {
    auto show = HOST_FUNCTION(show_progress_bar);
    auto update = HOST_FUNCTION(update_progress_bar);
    // Must not linger as a request for later, or the update to 10 in the next run would fail.
    host().cancel_progress(); // nothing shown: nothing to stop
    show(plugin.id, true, 0, u"Quorvant");
    EXPECT_TRUE(update(plugin.id, 10, nullptr, 0, 0));
    host().cancel_progress();
    EXPECT_FALSE(update(plugin.id, 20, nullptr, 0, 0));
    EXPECT_TRUE(host().progress_bar().cancelled);
    // Hiding and showing the bar starts a new run, which clears the cancel.
    show(plugin.id, false, 0, nullptr);
    show(plugin.id, true, 0, u"Quorvant");
    EXPECT_TRUE(update(plugin.id, 100, nullptr, 0, 0));
}

// The view's version moves with every change of what the view shows and
// stands still otherwise.
TEST_F(HostApiTest, ViewVersionMovesWithWhatTheViewShows) {
    std::string error;
    ASSERT_TRUE(host().open(std::string(TAVRO_TEST_DATA) + "/host/ifc4_features.ifc", false, error))
        << error;
    uint64_t version = host().view_version();
    // Compares with the version seen at the previous call and then stores the new one, so each
    // call answers only for what happened since the last.
    const auto moved = [&] {
        const uint64_t now = host().view_version();
        const bool changed = now != version;
        version = now;
        return changed;
    };
    // Two plain queries, which must leave the version alone; a null buffer of size 0 takes no
    // results.
    HOST_FUNCTION(get_all_objects)(plugin.id, nullptr, 0);
    HOST_FUNCTION(get_object_properties)(plugin.id, 5, 0, nullptr, 0);
    EXPECT_FALSE(moved());
    HOST_FUNCTION(set_object_color)(plugin.id, 5, viewer::Color{255, 0, 0, 255}, false);
    EXPECT_TRUE(moved());
    HOST_FUNCTION(set_object_visible)(plugin.id, 6, 0, false);
    EXPECT_TRUE(moved());
    host().select_objects({5});
    EXPECT_TRUE(moved());
    HOST_FUNCTION(invalidate)(plugin.id);
    EXPECT_TRUE(moved());
    ASSERT_TRUE(host().open(std::string(TAVRO_TEST_DATA) + "/host/structure.ifc", false, error));
    EXPECT_TRUE(moved());
    // Asked again with nothing done in between, which shows that the version does not move by
    // being read.
    EXPECT_FALSE(moved());
}

// A plug-in's selection sets the host's current object as the viewer's
// does, and its closing apply_select_rules tells every plug-in of the new
// selection, as a selection of the user's is told.
TEST_F(HostApiTest, APluginsSelectionSetsTheCurrentObjectAndIsAnnounced) {
    std::string error;
    ASSERT_TRUE(host().open(std::string(TAVRO_TEST_DATA) + "/host/ifc4_features.ifc", false, error))
        << error;
    // The type is written out here, so it has to be kept in step with the host's function by hand.
    auto select = exported<void (*)(viewer::PluginId, viewer::ObjectId, bool)>("select");
    auto select_many = HOST_FUNCTION(select_many);
    auto apply_rules = HOST_FUNCTION(apply_select_rules);
    auto current = [&] { return HOST_FUNCTION(get_current_product)(plugin.id); };
    const viewer::ObjectId all = HOST_FUNCTION(get_all_objects_id)(plugin.id);
    // The steps run in order on one host, each starting from the selection the last one left. The
    // second, for example, adds 5 and 7 while 6 is current, so 6 stays. Reordering them changes
    // the expected objects.
    const struct Step {
        const char* what;
        std::function<void()> call;
        viewer::ObjectId current;
    } steps[] = {
        {"one object", [&] { select(plugin.id, 6, true); }, 6},
        {"more, the current one stays",
         [&] {
             const viewer::ObjectId ids[] = {5, 7};
             select_many(plugin.id, ids, 2, 2);
         },
         6},
        {"cleared through the root", [&] { select(plugin.id, all, false); }, 0},
        {"a list: its first object",
         [&] {
             // 99 is passed over and the current object becomes 8, the first in the list that the
             // host accepts.
             const viewer::ObjectId ids[] = {99, 8, 7};
             select_many(plugin.id, ids, 3, 2);
         },
         8},
        {"the current one unselected", [&] { select(plugin.id, 8, false); }, 0},
        {"an empty list", [&] { select_many(plugin.id, nullptr, 0, 2); }, 0},
    };
    for (const Step& step : steps) {
        plugin.events.clear();
        step.call();
        // The current object changes with the selecting call itself; only the announcement waits
        // for apply_select_rules.
        EXPECT_EQ(current(), step.current) << step.what;
        EXPECT_TRUE(plugin.events.empty()) << step.what; // nothing told before the rules
        apply_rules(plugin.id);
        // The whole list is compared, so a selection announced twice fails as well. After the
        // first step it must be just "selection, current 6".
        EXPECT_EQ(plugin.events,
                  std::vector<std::string>{"selection, current " + std::to_string(step.current)})
            << step.what;
    }
}

TEST_F(HostApiTest, TabSheetIsPlacedOnceTheCreatingCallReturned) {
    ASSERT_NE(plugin.sheet, 0);
    // The only event since attaching: one placement, sent when fake_load had returned and the
    // plug-in already knew its sheet's id.
    EXPECT_EQ(plugin.events, (std::vector<std::string>{"placement after load own 360x640"}));
    const auto sheets = host().tab_sheets();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].caption, u"Fake sheet");
    EXPECT_FALSE(sheets[0].closable);
    // A hidden sheet stays in the list with visible off; closing it takes it out of the list.
    HOST_FUNCTION(show_tab_sheet)(plugin.id, plugin.sheet, false);
    EXPECT_FALSE(host().tab_sheets()[0].visible);
    HOST_FUNCTION(close_tab_sheet)(plugin.id, plugin.sheet);
    EXPECT_TRUE(host().tab_sheets().empty());
}

TEST_F(HostApiTest, ProjectEntriesAreWrittenOnSaveAndReadOnLoad) {
    // Outside a save or a load the host refuses.
    EXPECT_FALSE(plugin.begin_write_orv(plugin.id, u"reports/exporter.xml"));
    EXPECT_FALSE(plugin.begin_read_orv(plugin.id, u"reports/exporter.xml"));

    // Runs the save callbacks and keeps what they write, without making a file.
    host().collect_project_entries();
    const auto entries = host().project_entries();
    // One entry only: the attempt on orvana/models.txt was refused and left nothing behind.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "reports/exporter.xml");
    EXPECT_EQ(std::string(entries[0].bytes.begin(), entries[0].bytes.end()), "<exporter/>");
    // The entry begun in fake_save can no longer be written to once the collecting is over.
    EXPECT_FALSE(plugin.write_orv(plugin.id, "x", 1));

    // Reading is allowed while this event is being delivered, so fake_model_load gets back the
    // entry collected above.
    host().fire(orvana::Event::model_load);
    EXPECT_EQ(plugin.entry_size, 11u);
    EXPECT_EQ(plugin.entry_read, "<exporter/>");

    // A project without the entry: the read is refused and the size is 0.
    host().set_project_entries({{"reports/other.xml", {1, 2, 3}}});
    plugin.entry_size = 99;
    host().fire(orvana::Event::model_load);
    EXPECT_EQ(plugin.entry_read, "");
    EXPECT_EQ(plugin.get_orv_size(plugin.id), 0u);
}

TEST_F(HostApiTest, ViewThemeAndLanguage) {
    auto invalidate = HOST_FUNCTION(invalidate);
    invalidate(plugin.id);
    invalidate(plugin.id);
    // Each invalidate counts by itself, even two in a row, and attaching the plug-in asked for no
    // redraw.
    EXPECT_EQ(host().redraw_count(), 2);

    viewer::Camera saved{};
    HOST_FUNCTION(get_direction_camera)(plugin.id, &saved);
    // Looks along x, and the check below reads that direction back through the plug-in's function.
    const viewer::Camera turned{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    HOST_FUNCTION(set_direction_camera)(plugin.id, &turned);
    viewer::Camera now{};
    HOST_FUNCTION(get_direction_camera)(plugin.id, &now);
    EXPECT_EQ(now.direction.x, 1.0);

    viewer::ViewRect view{};
    HOST_FUNCTION(get_view_rect)(plugin.id, &view);
    EXPECT_GT(view.right - view.left, 0);
    EXPECT_GT(view.bottom - view.top, 0);

    auto color = HOST_FUNCTION(get_gui_color);
    // Both 19 and -1 get the answer 0, so a bad index does no harm to the caller.
    EXPECT_EQ(color(plugin.id, 19), 0u);
    EXPECT_EQ(color(plugin.id, -1), 0u);
    // Taken before the theme changes, to compare the same index afterwards.
    const uint32_t light = color(plugin.id, 0);
    host().set_gui_theme(viewer::DarkTheme);
    EXPECT_EQ(HOST_FUNCTION(get_gui_theme)(plugin.id), viewer::DarkTheme);
    EXPECT_NE(color(plugin.id, 0), light);
    // The change of theme reached the plug-in through its on_gui_colors_change.
    EXPECT_EQ(plugin.events.back(), "colours");
    // The window takes the same colours.
    EXPECT_EQ(host().gui_theme(), viewer::DarkTheme);
    EXPECT_EQ(host().gui_color(0), color(plugin.id, 0));

    auto language = HOST_FUNCTION(get_language);
    EXPECT_EQ(std::u16string(language(plugin.id)), u"en");
    host().set_language(u"pl");
    EXPECT_EQ(std::u16string(language(plugin.id)), u"pl");
}

TEST_F(HostApiTest, DetachedPluginHearsNothingMore) {
    const viewer::PluginId id = plugin.id;
    host().detach_plugin(id);
    // The plug-in is told of its unloading, and that is the last event; the count below is taken
    // after it.
    EXPECT_EQ(plugin.events.back(), "unload");
    const size_t heard = plugin.events.size();
    // A stale id registers nothing.
    plugin.register_model_load(id, &fake_model_load);
    host().fire(orvana::Event::model_load);
    EXPECT_EQ(plugin.events.size(), heard);
    // The button and the sheet go with their owner, though the plug-in removed neither.
    EXPECT_TRUE(host().ribbon_buttons().empty());
    EXPECT_TRUE(host().tab_sheets().empty());
}

TEST_F(HostApiTest, ModelThatCannotBeReadChangesNothing) {
    // Attaching has already left a placement event, so the count is compared with this and not
    // with 0.
    const size_t heard = plugin.events.size();
    std::string error;
    EXPECT_FALSE(host().open("/no/such/model.ifc", false, error));
    EXPECT_NE(error.find("/no/such/model.ifc"), std::string::npos) << error;
    // The plug-in's way of loading fails like the host's own, and with no model before it the path
    // stays null and the object count 0.
    EXPECT_FALSE(HOST_FUNCTION(load_ifc)(plugin.id, u"/no/such/model.ifc"));
    EXPECT_EQ(HOST_FUNCTION(get_loaded_ifc_path)(plugin.id), nullptr);
    EXPECT_EQ(HOST_FUNCTION(get_all_objects)(plugin.id, nullptr, 0), 0u);
    EXPECT_EQ(plugin.events.size(), heard);
}

// --- Project files -----------------------------------------------------------------

namespace fs = std::filesystem;

const std::string features_model = std::string(TAVRO_TEST_DATA) + "/host/ifc4_features.ifc";

TEST_F(HostApiTest, SavedProjectListsTheEntryAndReopeningGivesTheSameBytes) {
    TempDir folder;
    // A model in the project's folder is named relative to it.
    fs::copy_file(features_model, folder / "house.ifc");
    std::string error;
    // Saving calls fake_save, so the project gets the plug-in's entry without a separate step.
    ASSERT_TRUE(host().open(folder / "house.ifc", false, error)) << error;
    ASSERT_TRUE(host().save_project(folder / "house.orv", error)) << error;

    outside_tools::LeftOut left_out;
    // An outside program reads the archive, so the check does not rest on the host's own reader.
    // Without unzip only this block is left out.
    if (left_out.Have({outside_tools::unzip})) {
        const ProgramResult listing = run_program({"unzip", "-l", folder / "house.orv"});
        ASSERT_EQ(listing.status, 0) << listing.err;
        EXPECT_NE(listing.out.find("reports/exporter.xml"), std::string::npos) << listing.out;
        EXPECT_NE(listing.out.find("orvana/models.txt"), std::string::npos) << listing.out;
        const ProgramResult models =
            run_program({"unzip", "-p", folder / "house.orv", "orvana/models.txt"});
        // The bare file name, with no folder, is what lets the moved copy find its model further
        // down.
        EXPECT_EQ(models.out, "house.ifc\n");
    }
    // Nothing else is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);

    // Moved elsewhere with its model, the project opens there.
    TempDir moved;
    fs::copy_file(folder / "house.orv", moved / "HOUSE.ORV"); // any case of the extension
    fs::copy_file(folder / "house.ifc", moved / "house.ifc");
    // Emptied so that a match can only come from the opening below.
    plugin.entry_read.clear();
    ASSERT_TRUE(host().open(moved / "HOUSE.ORV", false, error)) << error;
    EXPECT_EQ(plugin.entry_read, "<exporter/>");
    EXPECT_EQ(plugin.entry_size, 11u);
    const std::u16string loaded(HOST_FUNCTION(get_loaded_ifc_path)(plugin.id));
    // The loaded path is that of the project and not of the model inside it.
    EXPECT_TRUE(loaded.ends_with(u"/HOUSE.ORV"));
    EXPECT_FALSE(HOST_FUNCTION(file_was_added)(plugin.id));
    EXPECT_EQ(HOST_FUNCTION(get_all_objects)(plugin.id, nullptr, 0), 7u);
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

TEST_F(HostApiTest, ProjectSavesFailWithoutLosingTheOldFile) {
    TempDir folder;
    std::string error;
    // No model is open yet, so there is nothing to save.
    EXPECT_FALSE(host().save_project(folder / "empty.orv", error));
    EXPECT_NE(error.find("no model"), std::string::npos) << error;

    ASSERT_TRUE(host().open(features_model, false, error)) << error;
    // The folder "missing" does not exist and is not created; the error names the path that
    // failed.
    EXPECT_FALSE(host().save_project(folder / "missing/p.orv", error));
    EXPECT_NE(error.find("missing/p.orv"), std::string::npos) << error;

    // A folder in the project's place is not replaced, and no temporary stays.
    fs::create_directory(folder / "taken.orv");
    EXPECT_FALSE(host().save_project(folder / "taken.orv", error));
    EXPECT_TRUE(fs::is_directory(folder / "taken.orv"));
    // The one entry is taken.orv, so the two earlier failed saves left nothing here either.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST_F(HostApiTest, ProjectThatCannotBeReadChangesNothing) {
    TempDir folder;
    std::string error;
    ASSERT_TRUE(host().open(features_model, false, error)) << error;
    ASSERT_TRUE(host().save_project(folder / "good.orv", error)) << error;
    const std::string good = read_file(folder / "good.orv");

    // The entry's compressed bytes damaged: the check sum no longer matches.
    std::string damaged = good;
    // Finds the first place where the name stands. In a zip archive that is the entry's local
    // header, which comes before its data; the central directory repeats the name at the end.
    const size_t entry = damaged.find("reports/exporter.xml");
    ASSERT_NE(entry, std::string::npos);
    // The name has 20 characters, so this is the first byte after it. XOR with a value other than
    // 0 is sure to change it.
    damaged[entry + 20] ^= 0x55;
    write_file(folder / "damaged.orv", damaged);
    write_file(folder / "text.orv", "not a zip archive");
    // A project whose model is gone.
    fs::copy_file(features_model, folder / "gone.ifc");
    ASSERT_TRUE(host().open(folder / "gone.ifc", false, error)) << error;
    ASSERT_TRUE(host().save_project(folder / "gone.orv", error)) << error;
    fs::remove(folder / "gone.ifc");
    // Opened last so that a readable model is loaded when the failures begin; the final check on
    // the path relies on it.
    ASSERT_TRUE(host().open(features_model, false, error)) << error;

    // Counted after all the opening and saving above, which send events of their own. From here on
    // no event may be added.
    const size_t heard = plugin.events.size();
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"damaged.orv", "damaged"},
        {"text.orv", "not a zip archive"},
        {"gone.orv", "gone.ifc"},
        {"nothing.orv", "missing"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(host().open(folder / c.file, false, error)) << c.file;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // The file itself is intact, so only the request to add it to the open model makes this fail.
    EXPECT_FALSE(host().open(folder / "good.orv", true, error)); // never added
    EXPECT_EQ(plugin.events.size(), heard);
    // Still the path of a model: none of the failed projects has taken its place.
    EXPECT_TRUE(std::u16string(HOST_FUNCTION(get_loaded_ifc_path)(plugin.id)).ends_with(u".ifc"));
}

TEST_F(HostApiTest, EntriesOfOtherPluginsOutliveASaveAndTheHostsOwnEntryIsNotThePlugins) {
    // The plug-in's entry starts with the single byte 9, so its size afterwards tells whether the
    // save replaced it.
    host().set_project_entries({{"other/data.bin", {1, 2, 3}}, {"reports/exporter.xml", {9}}});
    host().collect_project_entries();
    const auto entries = host().project_entries();
    // The entry no plug-in wrote is kept as it was, and the rewritten one replaces its old bytes
    // instead of standing beside them.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "other/data.bin");
    EXPECT_EQ(entries[1].bytes.size(), 11u);
    EXPECT_EQ(plugin.events.back(), "save: host entry refused");
}

} // namespace
