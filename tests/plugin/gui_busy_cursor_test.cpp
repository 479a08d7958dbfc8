// The hourglass of the classification export and the property import, with
// the plug-in in the stand-in host under a window system: the cursor while
// the workbooks are written and read, the usual one at the host's questions
// and messages, and none left behind, also after a failure.
#include "plugin/busy_cursor.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "plugin/classification.h"
#include "tests/common/gui_test_env.h"
#include "tests/plugin/plugin_host.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"

namespace gui_busy_cursor_test {

using bound_host::fixture;
using bound_host::host;
using plugin_test::PluginTest;

// The application's cursor now: the shape of the override cursor, or -1 for
// none (each window's own).
int cursorNow() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? int(cursor->shape()) : -1;
}
constexpr int Busy = Qt::WaitCursor;
constexpr int Usual = -1;

// The host's window: answers the questions and records the cursor each was
// asked under.
class Windows final : public orvana::WindowSystem {
public:
    void* main_window() override { return static_cast<QWidget*>(&main); }
    void* sheet_window(int32_t sheet, int32_t& width, int32_t& height) override {
        std::unique_ptr<QWidget>& page = pages[sheet];
        if (!page) page = std::make_unique<QWidget>();
        width = 400;
        height = 300;
        return page.get();
    }
    int32_t message_box(const std::u16string&, const std::u16string&, uint32_t) override {
        asked.push_back(cursorNow());
        return viewer::IdOk;
    }
    std::vector<std::u16string> open_files(const std::u16string&, bool) override {
        asked.push_back(cursorNow());
        return files;
    }
    std::u16string save_file(const std::u16string&, const std::u16string&) override { return {}; }
    std::u16string choose_folder(const std::u16string&) override {
        asked.push_back(cursorNow());
        return folder;
    }
    void state_changed() override {}
    void progress_changed() override {}

    QWidget main;
    std::map<int32_t, std::unique_ptr<QWidget>> pages;
    std::u16string folder;
    std::vector<std::u16string> files;
    std::vector<int> asked; // the cursor at each question, in order
};

class BusyCursorTest : public PluginTest {
protected:
    void SetUp() override {
        host().set_window_system(&windows);
        PluginTest::SetUp();
        open(fixture("plugin/classified.ifc"));
        saved = XLSGetPackageIO();
    }
    void TearDown() override {
        XLSSetPackageIO(saved);
        PluginTest::TearDown();
        host().set_window_system(nullptr);
    }
    void click(int32_t button) {
        std::string error;
        ASSERT_TRUE(host().click_button(button, error)) << error;
    }

    Windows windows;
    TXLSPackageIO saved;
    std::vector<int> worked; // the cursor at each workbook written or read
};

TEST(BusyCursor, ShowsTheHourglassWhileItLivesAndNests) {
    ASSERT_EQ(cursorNow(), Usual);
    {
        BusyCursor outer;
        EXPECT_EQ(cursorNow(), Busy);
        {
            BusyCursor inner;
            EXPECT_EQ(cursorNow(), Busy);
        }
        EXPECT_EQ(cursorNow(), Busy);
    }
    EXPECT_EQ(cursorNow(), Usual);
    try {
        BusyCursor busy;
        throw std::runtime_error("stopped");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(cursorNow(), Usual);
}

TEST_F(BusyCursorTest, TheExportWritesUnderTheHourglass) {
    TXLSPackageIO io = saved;
    io.write = [this](TXc12Manager& manager, TStream& stream) {
        worked.push_back(cursorNow());
        saved.write(manager, stream);
    };
    XLSSetPackageIO(io);
    const std::filesystem::path out = home / "out";
    std::filesystem::create_directories(out);
    windows.folder = out.u16string();
    click(object->export_button_id);
    EXPECT_EQ(worked, (std::vector<int>{Busy, Busy, Busy})); // two systems, the unclassified
    // The folder, then where the workbooks went.
    EXPECT_EQ(windows.asked, (std::vector<int>{Usual, Usual}));
    EXPECT_EQ(cursorNow(), Usual);

    // A failed save: the message comes with the usual cursor, and none stays.
    io.write = [this](TXc12Manager&, TStream&) {
        worked.push_back(cursorNow());
        throw std::runtime_error("disk full");
    };
    XLSSetPackageIO(io);
    worked.clear();
    windows.asked.clear();
    host().answer_message_box(viewer::IdYes); // replace the workbooks
    click(object->export_button_id);
    EXPECT_EQ(worked, std::vector<int>{Busy});
    EXPECT_EQ(windows.asked, (std::vector<int>{Usual, Usual})); // the folder, the failure
    EXPECT_EQ(cursorNow(), Usual);
}

TEST_F(BusyCursorTest, TheImportReadsAndMarksUnderTheHourglass) {
    object->load_workbook = [this](DARAViroZuzudER5& workbook, const UnicodeString& path) {
        worked.push_back(cursorNow());
        if (path == u"/w/broken.xlsx") throw std::runtime_error("unreadable");
        workbook.Clear(0);
        TXLSWorksheet* sheet = workbook.Add();
        sheet->SetAsString(0, 0, u"TAVRO v2");
        for (int32_t col = 0; col < 8; ++col)
            sheet->SetAsString(col, 1, ClassificationHeaders[col]);
        sheet->SetAsString(8, 1, u"GUID");
        sheet->SetAsString(9, 0, u"Set");
        sheet->SetAsString(9, 1, u"Note");
        sheet->SetAsString(8, 2, u"0000000000000000000021");
        sheet->SetAsString(9, 2, u"typed");
    };
    object->save_workbook = [this](DARAViroZuzudER5&, const UnicodeString&) {
        worked.push_back(cursorNow());
    };
    windows.files = {u"/w/a.xlsx"};
    click(object->import_button_id);
    EXPECT_EQ(worked, (std::vector<int>{Busy, Busy})); // read, marks written
    ASSERT_FALSE(windows.asked.empty());
    for (int cursor : windows.asked) // the files, then the report
        EXPECT_EQ(cursor, Usual);
    EXPECT_EQ(cursorNow(), Usual);

    worked.clear();
    windows.asked.clear();
    windows.files = {u"/w/broken.xlsx"};
    click(object->import_button_id);
    EXPECT_EQ(worked, std::vector<int>{Busy});
    EXPECT_EQ(windows.asked, (std::vector<int>{Usual, Usual})); // the files, the failure
    EXPECT_EQ(cursorNow(), Usual);
}

} // namespace gui_busy_cursor_test
