// orvana: the stand-in host. Loads its function library liborvana.so and the
// plug-ins in plugins/ next to the program, opens a model, runs a script and
// unloads everything again.
//
//   orvana [--language CODE] [--script FILE] [--plugin MODULE]... [MODEL]
//   orvana --headless [--language CODE] [--script FILE] [--plugin MODULE]... [MODEL]
//   orvana --dump MODEL.ifc [MORE.ifc ...]
//
// Without --headless the host opens its main window (host/gui) and stays
// until the window is closed; a script runs once the window is up, with the
// window's own commands (host/gui/window_script.h). Without a display, or
// with one that cannot be reached, the program says so and ends with status
// 2. --plugin loads one more plug-in module after those of plugins/ (a
// plug-in that is not installed, a test's). --language sets the interface
// language ("en" unless given) before the plug-ins load and take their texts.
//
// --dump reads the models (one file after the other, no plug-ins) and prints
// the model as text on standard output. In every mode the problems found in
// a model file go to standard error; the window shows them, and a headless
// session ends repeating them on standard output with the line "orvana: the
// model is incomplete (N warnings)". Exit status: 0 when everything went well
// (--dump: a model read with warnings included), 1 when a file could not be
// read or is damaged (cut short, or without a project), the host library
// could not be loaded or a script command failed, 2 for a wrong command line
// or no display, 3 when a headless session's model was read with warnings
// (some of it is missing).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "host/api/host_text.h"
#include "host/app/host_library.h"
#include "host/app/plugin_loader.h"
#include "host/app/script.h"
#include "host/gui/leak_check.h"
#include "host/gui/main_window.h"
#include "host/gui/window_script.h"

#include <QAccessible>
#include <QApplication>

namespace {

constexpr const char* usage =
    "usage: orvana --dump MODEL.ifc [MORE.ifc ...]\n"
    "       orvana [--headless] [--language CODE] [--script FILE] [--plugin MODULE]... [MODEL]\n";

// The message for a window without a display; detail says more, or is empty.
void no_display(const std::string& detail) {
    std::cerr << "orvana: no display for the window" << detail
              << "; run it with --headless or under a window system (xvfb-run)\n"
              << usage;
    std::cerr.flush();
}

// While the application starts, Qt's messages are kept; a fatal one (Qt
// found no display it could use, and would abort) ends the program as no
// display does.
std::string qt_start_messages;

void qt_start_message(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtFatalMsg) {
        qt_start_messages += text.toStdString() + "\n";
        return;
    }
    const char* display = std::getenv("DISPLAY");
    no_display(display ? std::string(" (the display ") + display + " cannot be reached)"
                       : std::string(" (Qt could not start: ") + text.toStdString() + ")");
    std::_Exit(2);
}

// Loads the plug-ins of the folder, then the modules named on the command line.
void load_plugins(orvana::app::PluginLoader& loader, const std::string& folder,
                  const std::vector<std::string>& modules) {
    std::vector<std::string> errors;
    loader.load_folder(folder + "/plugins", errors);
    for (const std::string& module : modules) {
        std::string error;
        if (!loader.load(module, error)) errors.push_back(error);
    }
    for (const std::string& message : errors)
        std::cerr << "orvana: " << message << "\n";
}

// The folder of this program, where liborvana.so and plugins/ are.
std::string program_folder(const char* argv0) {
    std::error_code failure;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure) self = std::filesystem::absolute(argv0, failure);
    return self.parent_path().string();
}

std::unique_ptr<orvana::app::HostLibrary> open_library(const char* argv0) {
    std::string error;
    std::unique_ptr<orvana::app::HostLibrary> library =
        orvana::app::HostLibrary::open(program_folder(argv0), error);
    if (!library) std::cerr << "orvana: " << error << "\n";
    return library;
}

// The problems the last open found, on standard error.
void print_warnings(const orvana::Automation& host) {
    for (const std::string& line : host.load_warnings())
        std::cerr << line << "\n";
}

// A model read with warnings lacks what the damaged records held: the
// session ends saying so, with the warnings, and with status 3.
int say_incomplete(const orvana::Automation& host) {
    const std::vector<std::string> lines = host.load_warnings();
    if (lines.empty()) return 0;
    const size_t count = orvana::gui::MainWindow::warning_count(lines);
    std::cout << "orvana: warnings while reading the model:\n";
    for (const std::string& line : lines)
        std::cout << "  " << line << "\n";
    std::cout << "orvana: the model is incomplete (" << count
              << (count == 1 ? " warning" : " warnings") << ")\n";
    std::cout.flush();
    return 3;
}

// Opens the model of the command line, when there is one; false (said on
// standard error) when it cannot be opened.
bool open_model(orvana::Automation& host, const std::string& model) {
    if (model.empty()) return true;
    std::string error;
    const bool opened = host.open(model, false, error);
    print_warnings(host);
    if (!opened) std::cerr << "orvana: " << error << "\n";
    return opened;
}

int dump(const char* argv0, const std::vector<std::string>& models) {
    std::unique_ptr<orvana::app::HostLibrary> library = open_library(argv0);
    if (!library) return 1;
    orvana::Automation& host = library->automation();
    for (size_t i = 0; i < models.size(); ++i) {
        std::string error;
        const bool opened = host.open(models[i], i > 0, error);
        print_warnings(host);
        if (!opened) {
            std::cerr << "orvana: " << error << "\n";
            return 1;
        }
    }
    const std::string text = host.dump_model();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// The session with the host's main window.
int run_window(int argc, char** argv, const std::string& model, const std::string& script,
               const std::vector<std::string>& modules, const std::string& language) {
    // Without a window system Qt would stop the program: say so instead.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("QT_QPA_PLATFORM")) {
        no_display("");
        return 2;
    }
    const QtMessageHandler previous = qInstallMessageHandler(qt_start_message);
    // Qt is given the program's name alone: the options are the host's own
    // (Qt would take "--plugin FILE" for one of its input plug-ins).
    int qt_argc = argc > 0 ? 1 : 0;
    QApplication app(qt_argc, argv);
    qInstallMessageHandler(previous);
#if TAVRO_LEAK_CHECKED
    {
        // Qt's accessibility bridge opens its session-bus connection at the
        // first widget, once per process, and Qt's D-Bus thread that serves it
        // is now and then not freed when the program ends: made here, its
        // memory is Qt's own and not counted as leaked by the sanitizer build.
        __lsan::ScopedDisabler qt_owns_it;
        QAccessible::isActive();
    }
#endif
    orvana::gui::start_qt_thread_pool();
    std::cerr << qt_start_messages;
    std::unique_ptr<orvana::app::HostLibrary> library = open_library(argv[0]);
    if (!library) return 1;
    orvana::Automation& host = library->automation();
    if (!language.empty()) host.set_language(orvana::api::utf8_to_wide(language));
    int status = 0;
    {
        orvana::gui::MainWindow window(host);
        host.set_window_system(&window);
        orvana::app::PluginLoader loader(host);
        load_plugins(loader, program_folder(argv[0]), modules);
        if (!open_model(host, model)) status = 1;
        window.refresh();
        window.show();
        orvana::gui::WindowScript runner(host, window, std::cout, std::cerr);
        bool run = status == 0;
        if (!script.empty()) {
            run = runner.start(script, [&](bool ok, bool quit) {
                if (!ok) status = 1;
                if (quit) QApplication::quit();
            });
            if (!run) {
                std::cerr << "cannot read the script " << script << "\n";
                status = 1;
            }
        }
        if (run) app.exec();
        if (!loader.unload_all()) library->keep_loaded();
        host.set_window_system(nullptr);
    }
    library.reset();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << usage;
        return 2;
    }
    if (argc >= 2 && std::string(argv[1]) == "--dump") {
        if (argc < 3) {
            std::cerr << usage;
            return 2;
        }
        return dump(argv[0], std::vector<std::string>(argv + 2, argv + argc));
    }
    bool headless = false;
    std::string script;
    std::string model;
    std::vector<std::string> modules;
    // The viewer's interface language, as its settings give it at start: the
    // plug-ins take their texts in it when they load.
    std::string language;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--headless") {
            headless = true;
        } else if (argument == "--script" && i + 1 < argc) {
            script = argv[++i];
        } else if (argument == "--language" && i + 1 < argc) {
            language = argv[++i];
        } else if (argument == "--plugin" && i + 1 < argc) {
            modules.push_back(argv[++i]);
        } else if (argument == "--help" || argument == "-h") {
            std::cout << usage;
            return 0;
        } else if (!argument.empty() && argument[0] != '-' && model.empty()) {
            model = argument;
        } else {
            std::cerr << "orvana: unexpected argument " << argument << "\n" << usage;
            return 2;
        }
    }
    if (!headless) return run_window(argc, argv, model, script, modules, language);

    const std::string folder = program_folder(argv[0]);
    std::unique_ptr<orvana::app::HostLibrary> library = open_library(argv[0]);
    if (!library) return 1;
    orvana::Automation& host = library->automation();
    if (!language.empty()) host.set_language(orvana::api::utf8_to_wide(language));
    int status = 0;
    {
        orvana::app::PluginLoader loader(host);
        load_plugins(loader, folder, modules);
        if (!open_model(host, model)) status = 1;
        if (status == 0 && !script.empty()) {
            orvana::app::ScriptRunner runner(host, std::cout, std::cerr);
            if (!runner.run_file(script)) status = 1;
        }
        if (status == 0) status = say_incomplete(host);
        if (!loader.unload_all()) library->keep_loaded();
    }
    library.reset();
    return status;
}
