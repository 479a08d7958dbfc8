// The file monitor of the workbook component: a change in the folder of the
// workbook's file reaches OnMonitorFile on the component's thread, through
// the monitor timer; switching the monitor off stops it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/common/temp_dir.h"
#include "workbook_fixture.h"

namespace XLSWorkbook5_monitor_test {

using namespace api_test;

namespace {

// Calls the timer's turn until it fires or the time is up; true when it fired.
bool WaitForTimer(DARAViroZuzudER5& book, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (book.ProcessMonitorTimer()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(Monitor, WithoutAFileNameItStaysOff) {
    DARAViroZuzudER5 book;
    book.SetMonitorFile(true);
    EXPECT_FALSE(book.GetMonitorFile());
    book.SetFilename(u"/no/such/folder/book.xlsx");
    book.SetMonitorFile(true);
    EXPECT_FALSE(book.GetMonitorFile()); // the folder can not be watched
}

TEST(Monitor, AChangeInTheFolderFiresOnTheComponentsThread) {
    TempDir tmp;
    DARAViroZuzudER5 book;
    book.SetFilename(W((tmp.path() / "book.xlsx").string()));
    book.MonitorFileTimer().SetInterval(0);
    int32_t fired = 0;
    std::thread::id on;
    book.SetOnMonitorFile([&](DARAViroZuzudER5& sender) {
        EXPECT_EQ(&sender, &book);
        on = std::this_thread::get_id();
        ++fired;
    });
    book.SetMonitorFile(true);
    ASSERT_TRUE(book.GetMonitorFile());
    // Nothing changed: the timer does not fire.
    EXPECT_FALSE(WaitForTimer(book, std::chrono::milliseconds(100)));
    write_file(tmp.path() / "other.txt", "changed");
    ASSERT_TRUE(WaitForTimer(book, std::chrono::seconds(5)));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(on, std::this_thread::get_id());
    // Armed again: the next change fires again.
    write_file(tmp.path() / "other.txt", "changed again");
    ASSERT_TRUE(WaitForTimer(book, std::chrono::seconds(5)));
    EXPECT_EQ(fired, 2);
    // A sub-folder's files are not watched.
    std::filesystem::create_directories(tmp.path() / "sub");
    ASSERT_TRUE(WaitForTimer(book, std::chrono::seconds(5))); // the folder's own change
    // A write is heard as several notices (modified, closed), which the
    // watching thread may read one by one and late on a busy machine: the
    // check below starts once the folder has been quiet a while.
    for (int i = 0; i < 20 && WaitForTimer(book, std::chrono::milliseconds(300)); ++i) {
    }
    const int32_t before = fired;
    write_file(tmp.path() / "sub" / "inner.txt", "x");
    EXPECT_FALSE(WaitForTimer(book, std::chrono::milliseconds(300)));
    EXPECT_EQ(fired, before);
    // Off: changes are not heard any more.
    book.SetMonitorFile(false);
    EXPECT_FALSE(book.GetMonitorFile());
    write_file(tmp.path() / "other.txt", "not heard");
    EXPECT_FALSE(WaitForTimer(book, std::chrono::milliseconds(300)));
    EXPECT_EQ(fired, before);
}

TEST(Monitor, TheTimerWaitsItsInterval) {
    TXLSTimer timer;
    int32_t fired = 0;
    timer.SetOnTimer([&] { ++fired; });
    EXPECT_EQ(timer.GetInterval(), 1000);
    timer.SetInterval(50);
    EXPECT_FALSE(timer.CheckTimer());
    timer.SetEnabled(true);
    EXPECT_FALSE(timer.CheckTimer()); // too early
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_TRUE(timer.CheckTimer());
    EXPECT_FALSE(timer.GetEnabled());
    EXPECT_FALSE(timer.CheckTimer());
    EXPECT_EQ(fired, 1);
}

} // namespace

} // namespace XLSWorkbook5_monitor_test
