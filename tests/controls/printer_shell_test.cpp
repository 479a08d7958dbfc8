// Printers and the desktop's programs: the print service's answers read as
// tables, and the real functions run against small stand-in programs on
// PATH (a print service with a paused and an offline printer, and none at
// all), the program for a file type asked of the desktop without any file
// being created, and unsafe extensions refused.
#include "controls/printer_shell.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

#include "tests/common/gui_test_env.h"

namespace printer_shell_test {

// PATH holding only a folder of stand-in programs for one test.
struct FakePath {
    QTemporaryDir dir;
    std::string before = std::getenv("PATH") ? std::getenv("PATH") : "";
    FakePath() { setenv("PATH", dir.path().toStdString().c_str(), 1); }
    ~FakePath() { setenv("PATH", before.c_str(), 1); }
    void program(const QString& name, const QString& script) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("#!/bin/sh\n" + script).toUtf8());
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
    }
};

TEST(PrinterShell, ThePrintServicesAnswersAreRead) {
    EXPECT_EQ(parse_printer_list("office\nlab_2\n\nbad name\n"),
              (std::vector<std::u16string>{u"office", u"lab_2"}));
    std::u16string name;
    EXPECT_TRUE(parse_default_printer("system default destination: office\n", name));
    EXPECT_EQ(name, u"office");
    EXPECT_FALSE(parse_default_printer("no system default destination\n", name));
    EXPECT_EQ(name, u"");
    struct Case {
        const char* text;
        PRINTER_STATUS status;
    };
    const Case cases[] = {
        {"printer office is idle.  enabled since Mon\n", PS_READY},
        {"printer office disabled since Mon -\n\tPaused\n", PS_PAUSED},
        {"printer office disabled since Mon -\n\tThe printer is offline\n", PS_OFFLINE},
        {"printer office is idle.\n\tOffline\n", PS_OFFLINE},
        {"printer office now printing office-12.\n\tError: out of paper\n", PS_ERROR},
        {"", PS_NO_PRINTER},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_printer_state(c.text), c.status) << c.text;
}

TEST(PrinterShell, PrintersComeFromThePrintService) {
    FakePath path;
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
    PRINTER_STATUS status = PS_READY;
    EXPECT_FALSE(is_printer_ready(u"lab", &status));
    EXPECT_EQ(status, PS_PAUSED);
    EXPECT_FALSE(is_printer_ready(u"office", &status));
    EXPECT_EQ(status, PS_OFFLINE) << "offline even when also paused";
    EXPECT_FALSE(is_printer_ready(u"nowhere", &status));
    EXPECT_EQ(status, PS_NO_PRINTER);
    EXPECT_FALSE(is_printer_ready(u"-E", &status)) << "never an option";
    EXPECT_EQ(status, PS_NO_PRINTER);
}

TEST(PrinterShell, WithoutAPrintServiceThereAreNoPrinters) {
    FakePath path; // no lpstat
    EXPECT_TRUE(get_system_printers().empty());
    EXPECT_EQ(get_system_printers_count(), 0);
    std::u16string name = u"old";
    EXPECT_FALSE(get_default_printer_name(name));
    EXPECT_EQ(name, u"");
    PRINTER_STATUS status = PS_PAUSED;
    EXPECT_FALSE(is_printer_ready(u"office", &status));
    EXPECT_EQ(status, PS_PAUSED) << "left as it was";
    EXPECT_FALSE(is_printer_ready(u"", &status));
    EXPECT_EQ(status, PS_NO_PRINTER);
}

TEST(PrinterShell, TheProgramForAFileTypeIsAskedOfTheDesktop) {
    FakePath path;
    path.program("xdg-mime", "[ \"$1 $2\" = 'query default' ] || exit 2\n"
                             "[ \"$3\" = 'text/html' ] && echo browser.desktop\n"
                             "exit 0\n");
    const QStringList before = QDir::current().entryList(QDir::Files | QDir::Hidden);
    std::u16string program;
    EXPECT_TRUE(get_default_browser(program, u"html"));
    EXPECT_EQ(program, u"browser.desktop");
    EXPECT_FALSE(get_default_browser(program, u"pdf")) << "no default program";
    EXPECT_EQ(program, u"");
    for (const char16_t* bad :
         {u"", u"../x", u"a b", u"h;tml", u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"})
        EXPECT_FALSE(get_default_browser(program, bad));
    EXPECT_EQ(QDir::current().entryList(QDir::Files | QDir::Hidden), before)
        << "no file in the current folder";
    EXPECT_FALSE(browse_to_file(u"/no/such/file/anywhere.txt"));
}

} // namespace printer_shell_test
