// Printers and the desktop's programs: the print service's answers read as
// tables, and the real functions run against small stand-in programs on
// PATH (a print service with a paused and an offline printer that answers
// in Polish unless asked in the C locale, and none at all), the printer
// object choosing the default printer, the program for a file type asked of
// the desktop without any file being created, unsafe extensions refused,
// and a file shown by a file manager on a bus of the test's own, or its
// folder opened where none answers.
#include "controls/printer_shell.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <cstdlib>
#include <mutex>
#include <string>
#ifdef TAVRO_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#endif

#include "controls/qv_message_box.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/forms.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/temp_dir.h"

namespace printer_shell_test {

// PATH holding only a folder of stand-in programs for one test.
struct FakePath {
    QTemporaryDir dir;
    // Taken before the constructor body replaces PATH, since members are initialised first. The
    // check for null is needed because a std::string cannot be built from a null pointer.
    std::string before = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The old folders are dropped, not just preceded, so a program no test has written is not
    // found. The scripts inherit this PATH too, so they name their shell by its full path and keep
    // to its built-in commands.
    FakePath() { setenv("PATH", dir.path().toStdString().c_str(), 1); }
    ~FakePath() { setenv("PATH", before.c_str(), 1); }
    // Writing a name a second time replaces the script, which lets one test change a service's
    // answers halfway. ASSERT_TRUE returns from this function only, so the test itself goes on
    // after a failure here.
    void program(const QString& name, const QString& script) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("#!/bin/sh\n" + script).toUtf8());
        // Closed before use: buffered text must reach the disk, and the system may refuse to run a
        // file that is still open for writing.
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
    }
};

TEST(PrinterShell, ThePrintServicesAnswersAreRead) {
    // The empty line is skipped, and a line with a space in it is dropped rather than cut to its
    // first word.
    EXPECT_EQ(parse_printer_list("office\nlab_2\n\nbad name\n"),
              (std::vector<std::u16string>{u"office", u"lab_2"}));
    std::u16string name;
    EXPECT_TRUE(parse_default_printer("system default destination: office\n", name));
    EXPECT_EQ(name, u"office");
    // The name still holds "office" from the call before, so the check after this one shows that a
    // failed read empties it.
    EXPECT_FALSE(parse_default_printer("no system default destination\n", name));
    EXPECT_EQ(name, u"");
    struct Case {
        const char* text;
        PRINTER_STATUS status;
    };
    // The first line alone does not settle the state. The second and third cases are both
    // "disabled", and the indented line below tells paused from offline; the fourth is "idle" and
    // still counts as offline.
    const Case cases[] = {
        {"printer office is idle.  enabled since Mon\n", PS_READY},
        {"printer office disabled since Mon -\n\tPaused\n", PS_PAUSED},
        {"printer office disabled since Mon -\n\tThe printer is offline\n", PS_OFFLINE},
        {"printer office is idle.\n\tOffline\n", PS_OFFLINE},
        {"printer office now printing office-12.\n\tError: out of paper\n", PS_ERROR},
        {"", PS_NO_PRINTER},
        // Names that hold the words of a state are only names.
        {"printer offline-hp is idle.  enabled since Mon\n", PS_READY},
        {"printer error_room now printing error_room-3.  enabled since Mon\n", PS_READY},
        {"printer Disabled-Lab is idle.  enabled since Mon\n", PS_READY},
        {"printer offline-hp disabled since Mon -\n\tPaused\n", PS_PAUSED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_printer_state(c.text), c.status) << c.text;
}

TEST(PrinterShell, PrintersComeFromThePrintService) {
    FakePath path;
    // Stands in for three questions: -e lists the printers, -d names the default and -p gives one
    // printer's state. An unknown printer gets no text and exit code 1.
    path.program("lpstat",
                 "case \"$1\" in\n"
                 "-e) printf 'office\\nlab\\n' ;;\n"
                 "-d) echo 'system default destination: lab' ;;\n"
                 "-p) case \"$2\" in\n"
                 "    office) printf 'printer office disabled since x -\\n\\toffline\\n' ;;\n"
                 "    lab) echo 'printer lab disabled since x -' ;;\n"
                 "    *) exit 1 ;;\n"
                 "    esac ;;\n"
                 "esac\n");
    EXPECT_EQ(get_system_printers(), (std::vector<std::u16string>{u"office", u"lab"}));
    EXPECT_EQ(get_system_printers_count(), 2);
    std::u16string name;
    EXPECT_TRUE(get_default_printer_name(name));
    EXPECT_EQ(name, u"lab");
    // Starts as PS_READY, so the PS_PAUSED expected below must have been written by the call.
    PRINTER_STATUS status = PS_READY;
    // The answer for lab is "disabled" with no reason line after it, which is read as paused.
    EXPECT_FALSE(is_printer_ready(u"lab", &status));
    EXPECT_EQ(status, PS_PAUSED);
    EXPECT_FALSE(is_printer_ready(u"office", &status));
    EXPECT_EQ(status, PS_OFFLINE) << "offline even when also paused";
    EXPECT_FALSE(is_printer_ready(u"nowhere", &status));
    EXPECT_EQ(status, PS_NO_PRINTER);
    EXPECT_FALSE(is_printer_ready(u"-E", &status)) << "never an option";
    EXPECT_EQ(status, PS_NO_PRINTER);
}

TEST(PrinterShell, PrinterOptionsAreRead) {
    struct Case {
        const char* text;
        const char* option;
        bool found;
        const char* value;
    };
    // A bare value ends at white space, while quotes or a backslash keep a space inside it. The
    // option must match a whole key: "device-uri" is found neither in "my-device-uri" nor in
    // "device-uri-extra".
    const Case cases[] = {
        {"copies=1 device-uri=usb://Maker/Model?serial=7 finishings=3\n", "device-uri", true,
         "usb://Maker/Model?serial=7"},
        {"printer-info='Office, 2nd floor' device-uri='ipp://host/printers/a b'", "device-uri",
         true, "ipp://host/printers/a b"},
        {"device-uri=\"x\\\"y\" my-device-uri=z", "device-uri", true, "x\"y"},
        {"my-device-uri=z device-uri-extra=w", "device-uri", false, ""},
        {"printer-info=a\\ b", "printer-info", true, "a b"},
        {"", "device-uri", false, ""},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so an option that is not found must leave it empty.
        std::string value;
        EXPECT_EQ(parse_printer_option(c.text, c.option, value), c.found) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(PrinterShell, ThePrinterObjectChoosesTheDefaultPrinter) {
    FakePath path;
    // The print service answers in the user's language unless it is asked
    // in the C locale.
    path.program("lpstat",
                 "[ \"$LC_ALL\" = C.UTF-8 ] || { echo 'domyslny cel systemowy: lab'; exit 0; }\n"
                 "case \"$1\" in\n"
                 "-e) printf 'office\\nlab\\n' ;;\n"
                 "-d) echo 'system default destination: lab' ;;\n"
                 "esac\n");
    // Insists on -p followed by a printer's name. One address comes bare and the other quoted with
    // a space in it, so both ways of writing a value pass through get_printer_data below.
    path.program("lpoptions",
                 "[ \"$1\" = -p ] || exit 1\n"
                 "case \"$2\" in\n"
                 "office) echo \"copies=1 device-uri=usb://Maker/M1 printer-info='A b'\" ;;\n"
                 "lab) echo \"device-uri='ipp://host/printers/lab 2'\" ;;\n"
                 "*) echo 'lpoptions: Unknown printer or class.' >&2; exit 1 ;;\n"
                 "esac\n");
    std::u16string name;
    QV_printer* printer = get_system_default_printer_name(name);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(name, u"lab");
    EXPECT_EQ(printer->Printers, (std::vector<std::u16string>{u"office", u"lab"}));
    EXPECT_EQ(printer, get_printer()) << "one printer object";

    std::u16string port;
    // Reading the data also selects the printer: PrinterIndex moves to the index asked for. The
    // name comes from the list, the port from the device-uri option.
    get_printer_data(printer, 0, &name, &port);
    EXPECT_EQ(printer->PrinterIndex, 0);
    EXPECT_EQ(name, u"office");
    EXPECT_EQ(port, u"usb://Maker/M1");
    // Either output may be null; the other is still filled and the printer still selected.
    get_printer_data(printer, 1, nullptr, &port);
    EXPECT_EQ(port, u"ipp://host/printers/lab 2");
    EXPECT_EQ(printer->PrinterIndex, 1);
    // An index outside the list (or no printer object) leaves everything as it was.
    name = u"kept";
    port = u"kept";
    // With two printers the valid indexes are 0 and 1, so -1 and 2 are the nearest ones outside on
    // each side.
    for (int index : {-1, 2, 100})
        get_printer_data(printer, index, &name, &port);
    get_printer_data(nullptr, 0, &name, &port);
    EXPECT_EQ(name, u"kept");
    EXPECT_EQ(port, u"kept");
    EXPECT_EQ(printer->PrinterIndex, 1);

    // Selects office again, so that the index of 1 expected below can only come from
    // set_system_default_printer moving it to lab.
    get_printer_data(printer, 0, nullptr, nullptr);
    EXPECT_EQ(set_system_default_printer(), printer);
    EXPECT_EQ(printer->PrinterIndex, 1) << "the default printer chosen";
}

TEST(PrinterShell, WithoutAPrintServiceThereAreNoPrinters) {
    FakePath path; // no lpstat
    EXPECT_TRUE(get_system_printers().empty());
    EXPECT_EQ(get_system_printers_count(), 0);
    std::u16string name = u"old";
    EXPECT_FALSE(get_default_printer_name(name));
    EXPECT_EQ(name, u"");
    // Two failures are told apart here. When lpstat cannot be run, nothing is known about the
    // printer and the status stays as it was; an empty name is answered with PS_NO_PRINTER even
    // without the service.
    PRINTER_STATUS status = PS_PAUSED;
    EXPECT_FALSE(is_printer_ready(u"office", &status));
    EXPECT_EQ(status, PS_PAUSED) << "left as it was";
    EXPECT_FALSE(is_printer_ready(u"", &status));
    EXPECT_EQ(status, PS_NO_PRINTER);
    EXPECT_EQ(get_printer(), nullptr);
    name = u"old";
    EXPECT_EQ(get_system_default_printer_name(name), nullptr);
    EXPECT_EQ(name, u"");
    // Choosing the default printer says what went wrong.
    int boxes = 0;
    std::u16string caption, text;
    ClearModalAnswers();
    // Queued before the call that opens the box, since that call returns only afterwards. The
    // lambda writes to the locals by reference. Its ASSERT_NE leaves just the lambda, in which
    // case boxes stays 0 and the count below fails as well.
    QueueModalAnswer([&](const TModalWindow& w) {
        auto* box = dynamic_cast<Tdlg_message*>(w.form);
        ASSERT_NE(box, nullptr);
        ++boxes;
        caption = box->Caption();
        // The captions of all labels are joined, so the search for "lpstat" does not depend on
        // which label holds it.
        for (const TLabel* label : box->Labels())
            text += label->Caption();
        box->Buttons().front()->Click();
    });
    EXPECT_EQ(set_system_default_printer(), nullptr);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(caption, u"B\u0142\u0105d");
    EXPECT_NE(text.find(u"lpstat"), std::u16string::npos);
    ClearModalAnswers();
}

TEST(PrinterShell, AServiceWithoutADefaultPrinterIsNoError) {
    FakePath path;
    path.program("lpstat", "case \"$1\" in\n"
                           "-e) printf 'office\\n' ;;\n"
                           "-d) echo 'no system default destination' ;;\n"
                           "esac\n");
    int boxes = 0;
    ClearModalAnswers();
    // This answer only counts. A service that replies but has no default printer gives null
    // silently, so the count must stay 0.
    QueueModalAnswer([&](const TModalWindow&) { ++boxes; });
    EXPECT_EQ(set_system_default_printer(), nullptr);
    EXPECT_EQ(boxes, 0);
    // The counting answer was not used, so the queue is emptied before another is added for the
    // failing service.
    ClearModalAnswers();
    // A service that ends with an error is one.
    path.program("lpstat", "exit 3\n");
    QueueModalAnswer([&](const TModalWindow& w) {
        ++boxes;
        if (auto* box = dynamic_cast<Tdlg_message*>(w.form)) box->Buttons().front()->Click();
    });
    EXPECT_EQ(set_system_default_printer(), nullptr);
    EXPECT_EQ(boxes, 1);
    ClearModalAnswers();
}

TEST(PrinterShell, TheProgramForAFileTypeIsAskedOfTheDesktop) {
    FakePath path;
    // For types other than text/html it prints nothing yet exits with 0, so the refusal of "pdf"
    // has to come from the empty answer and not from the exit code.
    path.program("xdg-mime", "[ \"$1 $2\" = 'query default' ] || exit 2\n"
                             "[ \"$3\" = 'text/html' ] && echo browser.desktop\n"
                             "exit 0\n");
    // Compared with a second listing at the end. Anything else that adds or removes files in the
    // current folder meanwhile would fail the test.
    const QStringList before = QDir::current().entryList(QDir::Files | QDir::Hidden);
    std::u16string program;
    EXPECT_TRUE(get_default_browser(program, u"html"));
    EXPECT_EQ(program, u"browser.desktop");
    EXPECT_FALSE(get_default_browser(program, u"pdf")) << "no default program";
    EXPECT_EQ(program, u"");
    // Each is refused on its own ground: empty, a path, a space, a shell separator, and too long.
    for (const char16_t* bad :
         {u"", u"../x", u"a b", u"h;tml", u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"})
        EXPECT_FALSE(get_default_browser(program, bad));
    EXPECT_EQ(QDir::current().entryList(QDir::Files | QDir::Hidden), before)
        << "no file in the current folder";
}

// Waits (at most a few seconds) for a file a started program writes.
QString WaitForFile(const QString& path) {
    // Asks every 20 milliseconds and gives an empty text after five seconds, which then fails the
    // caller's comparison. The size is checked because the shell creates the file for its
    // redirection before printf has written to it.
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    while (timer.elapsed() < 5000) {
        if (file.exists() && file.size() > 0 && file.open(QIODevice::ReadOnly))
            return QString::fromUtf8(file.readAll()).trimmed();
        QThread::msleep(20);
    }
    return {};
}

// A folder with a file to show, and a stand-in xdg-open that writes what it
// was asked to open.
struct FileToShow {
    // The order of the members matters: file is built from files, and opened from path, so the
    // folders must be declared first.
    FakePath path;
    QTemporaryDir files;
    // The space in the name shows whether the path survives being passed on and encoded; it
    // becomes %20 in the address the file manager receives.
    QString file = files.filePath(QStringLiteral("plan a.txt"));
    QString opened = path.dir.filePath(QStringLiteral("opened"));
    FileToShow() {
        QFile f(file);
        // EXPECT_TRUE, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        path.program(QStringLiteral("xdg-open"), "printf '%s' \"$1\" > '" + opened + "'\n");
    }
};

TEST(PrinterShell, WithoutAFileManagerTheFoldersOpened) {
    EXPECT_FALSE(browse_to_file(u"/no/such/file/anywhere.txt"));
    EXPECT_FALSE(browse_to_file(u""));
    FileToShow show;
    // An address where no bus listens keeps a file manager on the desktop running the tests from
    // answering.
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/no/such/folder/bus");
    EXPECT_TRUE(browse_to_file(show.file.toStdU16String()));
    // What is opened is the folder holding the file, not the file itself.
    EXPECT_EQ(WaitForFile(show.opened), show.files.path());
}

#ifdef TAVRO_HAVE_DBUS
// A session bus of the test's own.
struct PrivateBus {
    QProcess daemon;
    QString address;
    PrivateBus() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty()) return;
        // Without forking, the daemon stays the process started here, so the destructor can end
        // it. It prints its address on standard output, where it is read below.
        daemon.start(program, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                               QStringLiteral("--print-address=1")});
        if (!daemon.waitForStarted(5000)) return;
        // Waits for a whole line, and gives up when the daemon ends or is silent for five seconds.
        // An address left empty tells the test to skip.
        while (!daemon.canReadLine() && daemon.waitForReadyRead(5000)) {
        }
        address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    ~PrivateBus() {
        daemon.kill();
        daemon.waitForFinished(5000);
    }
};

// The file manager's ShowItems, answered in a thread of its own (the caller
// waits for the answer).
class FakeFileManager : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // False leaves the message unhandled, so Qt answers other calls in its own way.
        if (message.member() != QStringLiteral("ShowItems")) return false;
        {
            // Needed because this runs in the manager's thread while the test reads the list from
            // its own.
            std::lock_guard<std::mutex> lock(mutex);
            items = message.arguments().value(0).toStringList();
        }
        // Sent after the list is stored, so once the caller has its answer, shown() already holds
        // the files.
        connection.send(message.createReply());
        return true;
    }
    QStringList shown() {
        std::lock_guard<std::mutex> lock(mutex);
        return items;
    }

private:
    std::mutex mutex;
    QStringList items;
};

TEST(PrinterShell, TheFileManagerShowsTheFileSelected) {
    // Must come before FileToShow, which replaces PATH; after that dbus-daemon could no longer be
    // found.
    PrivateBus bus;
    if (bus.address.isEmpty()) GTEST_SKIP() << "no dbus-daemon to run a bus";
    FileToShow show;
    ScopedEnv variable("DBUS_SESSION_BUS_ADDRESS", bus.address.toUtf8().constData());

    // No file manager on the bus: the folder is opened.
    EXPECT_TRUE(browse_to_file(show.file.toStdU16String()));
    EXPECT_EQ(WaitForFile(show.opened), show.files.path());
    // Removed so that the check for this file further down can only see a second opening.
    QFile::remove(show.opened);

    QThread thread;
    thread.start();
    FakeFileManager manager;
    manager.moveToThread(&thread);
    {
        // The block ends the local handle only; the named connection lives on until
        // disconnectFromBus.
        QDBusConnection service =
            QDBusConnection::connectToBus(bus.address, QStringLiteral("test.file_manager"));
        ASSERT_TRUE(service.isConnected());
        // The object is registered before the service name is claimed, so whoever finds the name
        // also finds the object.
        ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"),
                                                  &manager));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    }
    EXPECT_TRUE(browse_to_file(show.file.toStdU16String()));
    EXPECT_EQ(manager.shown(),
              QStringList{QUrl::fromLocalFile(show.file).toString(QUrl::FullyEncoded)});
    EXPECT_TRUE(manager.shown().value(0).endsWith(QStringLiteral("/plan%20a.txt")));
    // A program started by mistake would need a moment to write its file, so the check does not
    // follow at once.
    QThread::msleep(100);
    EXPECT_FALSE(QFile::exists(show.opened)) << "the folder is not opened as well";

    // Comes before the manager ends, since the connection still passes messages to it.
    QDBusConnection::disconnectFromBus(QStringLiteral("test.file_manager"));
    // Back to this thread (moved by its own thread) before it ends.
    QThread* here = QThread::currentThread();
    // Qt lets an object be moved away only from the thread it lives in. The call blocks until that
    // is done, and it needs the thread's event loop, so it must come before quit().
    QMetaObject::invokeMethod(
        &manager, [&manager, here] { manager.moveToThread(here); }, Qt::BlockingQueuedConnection);
    thread.quit();
    // A QThread must not be destroyed while it is still running, and quit() only asks it to stop.
    thread.wait();
}
#endif

} // namespace printer_shell_test
