// Decoding the strings of STEP files into UTF-16.
#include "host/ifc/step_string.h"

#include <gtest/gtest.h>

#include "platform/win/code_page.h"

namespace orvana::ifc {
namespace {

// Runs a table of raw STEP strings through decode_step_string and compares both the decoded UTF-16
// text and the returned flag with the row's. A row with ok false still has an expected text, so a
// broken escape must not stop the decoding of what follows it. A second test checks that the
// decoder adds to its output instead of replacing it.
struct Case {
    const char* what;
    std::string_view raw; // as between the quotes in the file
    std::u16string_view expected;
    bool ok;
};

const Case kCases[] = {
    {"plain text", "abc", u"abc", true},
    {"doubled quote", "it''s", u"it's", true},
    {"doubled backslash", "a\\\\b", u"a\\b", true},
    {"\\S\\ in the default page", "Isolex N\\S\\0 250", u"Isolex N\u00B0 250", true},
    {"\\S\\ after a page switch to 8859-2", "\\PB\\\\S\\9", u"\u0161", true},
    {"\\S\\ with a doubled quote", "\\S\\''", u"\u00A7", true},
    {"\\X\\ byte", "that\\X\\27s", u"that's", true},
    {"\\X2\\ unit", "Grundst\\X2\\00FC\\X0\\ck", u"Grundst\u00FCck", true},
    {"\\X2\\ several units", "\\X2\\00C400D6\\X0\\!", u"\u00C4\u00D6!", true},
    {"\\X2\\ empty run", "a\\X2\\\\X0\\b", u"ab", true},
    {"\\X4\\ code point", "\\X4\\0001F600\\X0\\", u"\U0001F600", true},
    {"raw UTF-8", "Gr\xC3\xBCn", u"Gr\u00FCn", true},
    {"raw Windows-1252", "\x80 \xE4", u"\u20AC \u00E4", true},
    {"line breaks are not part of the value", "a\r\nb\nc", u"abc", true},
    {"\\N\\ and \\T\\", "a\\N\\b\\T\\c", u"a\nb\tc", true},
    {"lone backslash stands for itself", "C:\\Temp\\x", u"C:\\Temp\\x", true},
    // Broken escapes: reported, the rest still decoded.
    {"\\X2\\ with a partial unit", "\\X2\\00F\\X0\\x", u"00Fx", false},
    {"\\X2\\ without its end", "\\X2\\00FCabc", u"\u00FCabc", false},
    {"\\X\\ without hex digits", "a\\X\\zz", u"a\\X\\zz", false},
    {"\\S\\ at the end", "a\\S\\", u"a\\S\\", false},
    {"\\X0\\ without a start", "a\\X0\\b", u"ab", false},
    {"\\X4\\ beyond Unicode", "\\X4\\00110000\\X0\\", u"\uFFFD", false},
};

TEST(StepString, DecodesEscapesAndRawBytes) {
    for (const Case& c : kCases) {
        // Fresh for each row, since the decoder appends and would otherwise carry the previous
        // row's text along.
        std::u16string out;
        bool ok = decode_step_string(c.raw, out);
        EXPECT_EQ(win::wide_to_utf8(out), win::wide_to_utf8(c.expected)) << c.what;
        EXPECT_EQ(ok, c.ok) << c.what;
    }
}

TEST(StepString, AppendsToWhatIsThere) {
    std::u16string out = u"x";
    decode_step_string("y", out);
    EXPECT_EQ(out, u"xy");
}

} // namespace
} // namespace orvana::ifc
