// The host's script commands, run against the host with the recording
// plug-in of the framework's tests attached.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "host/app/host_library.h"
#include "host/app/plugin_loader.h"
#include "host/app/script.h"
#include "plugin_sdk/viewer.h" // the host functions' types (nothing is linked)
#include "tests/common/temp_dir.h"

namespace {

// Runs short scripts given as strings through ScriptRunner and checks what reaches the plug-in,
// what the host functions then answer, and what is printed or reported. The fixture opens the host
// library, loads the recording plug-in into its automation object and builds the runner on that
// same object, so a script command and a direct host call act on one shared state. Tests send text
// in through run() and read the effects from the two streams, from the plug-in's record of events
// and from host functions looked up by name.
class ScriptTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so tests may use library, loader and
    // runner without null checks.
    void SetUp() override {
        std::string error;
        library = orvana::app::HostLibrary::open(TAVRO_BINARY_DIR, error);
        ASSERT_TRUE(library) << error;
        loader = std::make_unique<orvana::app::PluginLoader>(library->automation());
        ASSERT_TRUE(loader->load(RECORDING_PLUGIN, error)) << error;
        runner = std::make_unique<orvana::app::ScriptRunner>(library->automation(), out, errors);
    }
    // Reverse of the set-up order: runner and loader were both built on library->automation(), so
    // the library has to go last.
    void TearDown() override {
        runner.reset();
        loader.reset();
        library.reset();
    }

    // The script name passed here becomes the prefix of each error message, as in "test.script:2:
    // ...".
    bool run(const std::string& script) {
        std::istringstream in(script);
        return runner->run(in, "test.script");
    }
    // Callers take the type from the declaration with decltype, which doesn't evaluate the name
    // and so needs no definition at link time.
    template <class Function> Function exported(const char* name) {
        return reinterpret_cast<Function>(dlsym(library->handle(), name));
    }
    // Asks the loaded module itself through the handle the loader keeps. at(0) throws if no
    // plug-in is loaded; a module without the function gives an empty string.
    std::string recorded() {
        auto events = reinterpret_cast<const char* (*)()>(
            dlsym(loader->plugins().at(0).module, "recorded_events"));
        return events ? events() : "";
    }

    // Both streams collect over all run() calls of a test, so a test that compares them after each
    // script must empty them itself.
    std::ostringstream out, errors;
    std::unique_ptr<orvana::app::HostLibrary> library;
    std::unique_ptr<orvana::app::PluginLoader> loader;
    std::unique_ptr<orvana::app::ScriptRunner> runner;
};

TEST(ScriptWords, BlanksSeparateAndQuotesGroup) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"press Record", {"press", "Record"}},
        {"  press\t\"Export to Excel\"  ", {"press", "Export to Excel"}},
        {"answer open \"\" b", {"answer", "open", "", "b"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words;
        std::string error;
        ASSERT_TRUE(orvana::app::ScriptRunner::split(c.line, words, error)) << c.line;
        EXPECT_EQ(words, c.words) << c.line;
    }
    std::vector<std::string> words;
    std::string error;
    EXPECT_FALSE(orvana::app::ScriptRunner::split("press \"Record", words, error));
}

TEST_F(ScriptTest, UserActionsReachThePlugin) {
    ASSERT_TRUE(run("# a session\n"
                    "\n"
                    "press Record\n"
                    "event model_load\n"
                    "event on_selection_change\n"
                    "theme dark\n"))
        << errors.str();
    const std::string events = recorded();
    EXPECT_NE(events.find("on_button_click own"), std::string::npos) << events;
    // One search string for three lines checks their order and that nothing came between them. The
    // on_ prefix is optional in the event command, and a theme change arrives as
    // on_gui_colors_change.
    EXPECT_NE(events.find("on_model_load\non_selection_change\non_gui_colors_change\n"),
              std::string::npos)
        << events;
}

// The script only stores the answers; the direct calls below then play the plug-in's part and use
// them up.
TEST_F(ScriptTest, AnswersWaitForTheNextQuestion) {
    ASSERT_TRUE(run("answer message no\n"
                    "answer open /d/a.xlsx \"/d/b c.xlsx\"\n"
                    "answer save cancel\n"
                    "cancel-progress 50\n"
                    "language pl\n"))
        << errors.str();
    viewer::PluginId id = library->automation().plugins().at(0).id;
    EXPECT_EQ(exported<decltype(&::message_box)>("message_box")(id, u"T", u"?", viewer::MbYesNo),
              viewer::IdNo);
    EXPECT_TRUE(exported<decltype(&::open_file_dialog)>("open_file_dialog")(id, true));
    // File numbers start at 0, so 1 is the second path, which also shows that a quoted blank stays
    // inside one answer.
    EXPECT_EQ(std::u16string(
                  exported<decltype(&::get_open_dialog_file_nr)>("get_open_dialog_file_nr")(id, 1)),
              u"/d/b c.xlsx");
    EXPECT_FALSE(exported<decltype(&::save_dialog)>("save_dialog")(id, true));
    auto update = exported<decltype(&::update_progress_bar)>("update_progress_bar");
    // With cancel-progress 50 the bar goes on at 49 and reports the cancel at exactly 50.
    EXPECT_TRUE(update(id, 49, nullptr, 0, 0));
    EXPECT_FALSE(update(id, 50, nullptr, 0, 0));
    EXPECT_EQ(std::u16string(exported<decltype(&::get_language)>("get_language")(id)), u"pl");
}

TEST_F(ScriptTest, PrintsTheCallLogAndTheRibbon) {
    // Clearing the log first drops the calls made while loading, leaving just the hover event to
    // print.
    ASSERT_TRUE(run("print plugins\nprint ribbon\nclear log\nevent hover\nprint log\n"))
        << errors.str();
    EXPECT_EQ(out.str(), "plugin recording \"Kelmora plugin template\" version 5.29\n"
                         "group 1 \"Recording\" (recording)\n"
                         "  button 2 \"Record\" enabled\n"
                         "host -> recording: on_hover()\n");
}

TEST_F(ScriptTest, SelectsObjectsByIdOrGuidAndSavesTheProject) {
    const TempDir dir;
    const std::string project = dir / "script.orv";
    ASSERT_TRUE(run("open \"" + std::string(TAVRO_TEST_DATA) +
                    "/host/ifc4_features.ifc\"\n"
                    "select 5 0000000000000000000021\n"
                    "print selection\n"
                    "select none\n"
                    "print selection\n"
                    "save " +
                    project +
                    "\n"
                    "open " +
                    project + "\n"))
        << errors.str();
    // The GUID selects object 6, next to object 5 given by id; an empty selection prints the bare
    // word.
    EXPECT_EQ(out.str(), "selection 5 6\nselection\n");
    const std::string events = recorded();
    // Two selection changes, from the select and from select none; opening the saved project then
    // clears the old model before loading.
    EXPECT_NE(events.find("on_selection_change\non_selection_change\non_save_orv\n"
                          "on_model_clear\non_model_load\n"),
              std::string::npos)
        << events;
}

TEST_F(ScriptTest, FirstFailureStopsTheScriptWithItsLine) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"print log\nfrobnicate now\nevent hover\n",
         "test.script:2: not a command: frobnicate now\n"},
        {"press Nothing\n", "test.script:1: no ribbon button is captioned \"Nothing\"\n"},
        {"press #999\n", "test.script:1: there is no ribbon button 999\n"},
        {"answer message perhaps\n", "test.script:1: not a message box answer: perhaps\n"},
        {"cancel-progress half\n", "test.script:1: not a percentage: half\n"},
        {"event explode\n", "test.script:1: no such event: explode\n"},
        {"print \"press Record\n", "test.script:1: a quote is not closed\n"},
        {"select 12345\n", "test.script:1: no object 12345 in the model\n"},
        {"save /tmp/nothing.orv\n",
         "test.script:1: no model is loaded: there is no project to save\n"},
    };
    for (const Case& c : cases) {
        // Without this the messages of earlier cases would still stand before the expected one.
        errors.str("");
        EXPECT_FALSE(run(c.script)) << c.script;
        EXPECT_EQ(errors.str(), c.message);
    }
    // Nothing after the failing line ran.
    EXPECT_EQ(recorded().find("on_hover"), std::string::npos);
}

} // namespace
