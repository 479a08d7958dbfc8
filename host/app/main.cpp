// orvana: the stand-in host. Loads its function library liborvana.so and the
// plug-ins in plugins/ next to the program, opens a model, runs a script and
// unloads everything again.
//
//   orvana [--script FILE] [MODEL]
//   orvana --headless [--script FILE] [MODEL]
//   orvana --dump MODEL.ifc [MORE.ifc ...]
//
// Without --headless the host opens its main window (host/gui) and stays
// until the window is closed; a script runs once the window is up, with two
// more commands: "grab FILE" saves the window as a PNG picture and prints
// where the view and each ribbon button are in it ("view X Y W H", "button
// "CAPTION" X Y W H"), and "quit" ends the session when the script is done.
//
// --dump reads the models (one file after the other, no plug-ins) and prints
// the model as text on standard output. In every mode the problems found in
// a model file go to standard error. Exit status: 0 when everything went well
// (a model read with minor warnings included), 1 when a file could not be
// read or is damaged (cut short, or without a project), the host library
// could not be loaded or a script command failed, 2 for a wrong command line.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "host/app/host_library.h"
#include "host/app/plugin_loader.h"
#include "host/app/script.h"
#include "host/gui/main_window.h"

#include <QApplication>
#include <QTimer>

namespace {

constexpr const char* usage = "usage: orvana --dump MODEL.ifc [MORE.ifc ...]\n"
                              "       orvana [--headless] [--script FILE] [MODEL]\n";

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
int run_window(int argc, char** argv, const std::string& model, const std::string& script) {
    // Without a window system Qt would stop the program: say so instead.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("QT_QPA_PLATFORM")) {
        std::cerr << "orvana: no display for the window; run it with --headless or under a "
                     "window system (xvfb-run)\n"
                  << usage;
        return 2;
    }
    QApplication app(argc, argv);
    std::unique_ptr<orvana::app::HostLibrary> library = open_library(argv[0]);
    if (!library) return 1;
    orvana::Automation& host = library->automation();
    int status = 0;
    {
        orvana::gui::MainWindow window(host);
        host.set_window_system(&window);
        orvana::app::PluginLoader loader(host);
        std::vector<std::string> errors;
        loader.load_folder(program_folder(argv[0]) + "/plugins", errors);
        for (const std::string& message : errors)
            std::cerr << "orvana: " << message << "\n";
        std::string error;
        if (!model.empty() && !host.open(model, false, error)) {
            std::cerr << "orvana: " << error << "\n";
            status = 1;
        }
        window.refresh();
        window.show();
        bool quit = false;
        if (!script.empty()) {
            QTimer::singleShot(0, &window, [&] {
                orvana::app::ScriptRunner runner(host, std::cout, std::cerr);
                runner.extra_commands["quit"] = [&](const std::vector<std::string>& words,
                                                    std::string& reason) {
                    if (words.size() != 1) {
                        reason = "quit takes no argument";
                        return false;
                    }
                    quit = true;
                    return true;
                };
                runner.extra_commands["dialog"] = [&](const std::vector<std::string>& words,
                                                      std::string& reason) {
                    return window.answer_dialog(words, reason);
                };
                runner.extra_commands["grab"] =
                    [&](const std::vector<std::string>& words, std::string& reason) {
                        if (words.size() != 2) {
                            reason = "grab needs a file name";
                            return false;
                        }
                        window.refresh();
                        QApplication::processEvents();
                        if (!window.grab().save(QString::fromStdString(words[1]), "PNG")) {
                            reason = "cannot write " + words[1];
                            return false;
                        }
                        const auto print = [](const QRect& r) {
                            return std::to_string(r.x()) + " " + std::to_string(r.y()) + " " +
                                   std::to_string(r.width()) + " " + std::to_string(r.height());
                        };
                        std::cout << "view " << print(window.view_rect()) << "\n";
                        for (const orvana::RibbonButton& b : host.ribbon_buttons()) {
                            const QRect r = window.button_rect(b.caption);
                            if (r.isEmpty()) continue;
                            std::cout
                                << "button \""
                                << QString::fromUtf16(b.caption.data(), qsizetype(b.caption.size()))
                                       .toStdString()
                                << "\" " << print(r) << "\n";
                        }
                        return true;
                    };
                if (!runner.run_file(script)) {
                    status = 1;
                    quit = true;
                }
                std::cout.flush();
                if (quit) QApplication::quit();
            });
        }
        if (status == 0 || !script.empty()) app.exec();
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
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--headless") {
            headless = true;
        } else if (argument == "--script" && i + 1 < argc) {
            script = argv[++i];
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
    if (!headless) return run_window(argc, argv, model, script);

    const std::string folder = program_folder(argv[0]);
    std::unique_ptr<orvana::app::HostLibrary> library = open_library(argv[0]);
    if (!library) return 1;
    orvana::Automation& host = library->automation();
    std::string error;
    int status = 0;
    {
        orvana::app::PluginLoader loader(host);
        std::vector<std::string> errors;
        loader.load_folder(folder + "/plugins", errors);
        for (const std::string& message : errors)
            std::cerr << "orvana: " << message << "\n";

        if (!model.empty()) {
            const bool opened = host.open(model, false, error);
            print_warnings(host);
            if (!opened) {
                std::cerr << "orvana: " << error << "\n";
                status = 1;
            }
        }
        if (status == 0 && !script.empty()) {
            orvana::app::ScriptRunner runner(host, std::cout, std::cerr);
            if (!runner.run_file(script)) status = 1;
        }
        if (!loader.unload_all()) library->keep_loaded();
    }
    library.reset();
    return status;
}
