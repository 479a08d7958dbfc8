/*
 * Checks how an error manager counts, routes and raises reports. A report that is not ignored is
 * counted first, then goes to an attached list, to a handler if the filter lets it through, or to
 * both. An error that neither takes is raised as an exception, while a warning is not. The tests
 * share no state, since each builds its own manager, but within a test the counts add up from step
 * to step, so the order of calls matters.
 */
#include <gtest/gtest.h>

#include "workbook/api/XLSErrorManager5.h"
#include "workbook/api/XLSUtils5.h"

namespace {

std::string Utf8(const UnicodeString& s) {
    return win::wide_to_utf8(s);
}

TEST(XLSErrorManager, ErrorWithoutHandlerRaisesAndWarningOnlyCounts) {
    TXLSErrorManager errors;
    errors.Warning(u"Sheet1", 3003);
    EXPECT_EQ(errors.GetWarningCount(), 1);
    EXPECT_EQ(errors.GetErrorCount(), 0);
    try {
        errors.Error(u"", 4010);
        // FAIL leaves the test at once, so a call that does not raise cannot slip through to the
        // checks below.
        FAIL() << "no exception";
    } catch (const VURORException& e) {
        EXPECT_EQ(Utf8(e.Message()), "E4010: Invalid cell reference");
    }
    // The code and count are recorded before the exception leaves Error, so both can be read after
    // the catch.
    EXPECT_EQ(errors.GetLastError(), 4010);
    EXPECT_EQ(errors.GetErrorCount(), 1);
}

TEST(XLSErrorManager, ErrorListCollectsReportsWithTheirCodes) {
    TXLSErrorManager errors;
    TXLSErrorList list;
    errors.SetErrorList(&list);
    EXPECT_NO_THROW(errors.Error(u"", 4010));
    errors.Warning(u"Sheet1", 3003);
    // An assert, because the lines below index the list and must not run on a shorter one.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(Utf8(list[0].Text), "E4010: Invalid cell reference");
    EXPECT_EQ(list[0].Code, 4010);
    EXPECT_EQ(Utf8(list[1].Text), "W3003: There is already a sheet with name \"Sheet1\"");
    EXPECT_EQ(errors.GetErrorCount(), 1);
    EXPECT_EQ(errors.GetWarningCount(), 2); // warnings count errors too
    EXPECT_EQ(errors.GetHintCount(), 2);
    errors.Clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(errors.GetWarningCount(), 0);
    // Detaching the list takes away the only taker, so the same error that was collected above
    // raises again.
    errors.SetErrorList(nullptr);
    EXPECT_FALSE(errors.GetSaveToList());
    EXPECT_THROW(errors.Error(u"", 4010), VURORException);
}

TEST(XLSErrorManager, LevelsFiltersAndIgnoredReports) {
    TXLSErrorManager errors;
    std::vector<std::pair<TXLSErrorLevel, std::string>> seen;
    errors.SetOnError([&](TXLSErrorManager&, TXLSErrorLevel level, const UnicodeString& text) {
        seen.emplace_back(level, Utf8(text));
    });
    errors.Warning(u"bad", 2001); // XML warnings are dropped by default
    EXPECT_EQ(errors.GetWarningCount(), 0);
    errors.FIgnoreXMLWarnings = false;
    errors.Warning(u"bad", 2001);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].second, "W2001: XML read error: \"bad\"");

    errors.SetFilter(XLSErrorLevelBit(xelWarning));
    errors.Warning(u"x", 3004);
    EXPECT_EQ(seen.size(), 1u);
    // Two counted: 2001 once its flag was off, and the filtered 3004. The first 2001 was dropped
    // before counting.
    EXPECT_EQ(errors.GetWarningCount(), 2);

    // With a handler an error is handed over, not raised.
    EXPECT_NO_THROW(errors.Error(u"x", 4016));
    EXPECT_EQ(seen.back().second, "E4016: Unknown sheet name \"x\"");
    // Fatal reports ignore the filter and raise only without handler.
    errors.SetFilter(XLSErrorLevelBit(xelFatal));
    EXPECT_NO_THROW(errors.Fatal(u"", 4006));
    EXPECT_EQ(seen.back().first, xelFatal);

    errors.FIgnoreErrors = true;
    int32_t before = errors.GetErrorCount();
    errors.Error(u"", 4002);
    EXPECT_EQ(errors.GetErrorCount(), before);
    // Still 4016: neither the ignored 4002 nor the earlier fatal 4006 replaced it.
    EXPECT_EQ(errors.GetLastError(), 4016);
}

// Filtering only keeps a report from the handler: it is still counted and
// listed, and a filtered error with no list to take it still raises.
TEST(XLSErrorManager, FilteredReportsAreCountedListedAndErrorsStillRaise) {
    TXLSErrorManager errors;
    int calls = 0;
    errors.SetOnError([&](TXLSErrorManager&, TXLSErrorLevel, const UnicodeString&) { ++calls; });
    errors.SetFilter(XLSErrorLevelBit(xelWarning) | XLSErrorLevelBit(xelError));
    EXPECT_THROW(errors.Error(u"", 4010), VURORException);
    EXPECT_EQ(errors.GetErrorCount(), 1);

    TXLSErrorList list;
    errors.SetErrorList(&list);
    errors.Warning(u"Sheet1", 3003);
    EXPECT_NO_THROW(errors.Error(u"", 4010));
    errors.Message(u"plain");
    EXPECT_EQ(calls, 1); // only the message reached the handler
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(Utf8(list[0].Text), "W3003: There is already a sheet with name \"Sheet1\"");
    EXPECT_EQ(list[0].Code, 3003);
    EXPECT_EQ(Utf8(list[2].Text), "plain");
    EXPECT_EQ(list[2].Code, 0);
    // Two errors and one warning make 3; the plain message adds nothing.
    EXPECT_EQ(errors.GetWarningCount(), 3);
}

TEST(XLSErrorManager, FatalRaisesEvenWithAList) {
    TXLSErrorManager errors;
    TXLSErrorList list;
    errors.SetErrorList(&list);
    EXPECT_THROW(errors.Fatal(u"", 4006), VURORException);
    // The fatal report is listed before it raises.
    EXPECT_EQ(list.size(), 1u);
}

TEST(XLSErrorManager, MessageTexts) {
    // An unknown code gives its number and an empty text. The level letter seen in reports, as in
    // E4010, is not part of this text.
    EXPECT_EQ(Utf8(TXLSErrorManager::GetErrorText(u"", 9999)), "9999: ");
    EXPECT_EQ(Utf8(TXLSErrorManager::GetErrorText(u"Merge", 6004)),
              "6004: Merge can not be performed on multiple selected areas");
    // The engine never suggests a password.
    std::string text = Utf8(TXLSErrorManager::GetErrorText(u"", 1003));
    EXPECT_EQ(text, "1003: File is encrypted, password missing.");
}

} // namespace
