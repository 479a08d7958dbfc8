// The window and text helpers: centring on a known screen, setting lines
// read and written field by field, the letter counter, fields by a
// separator, six-digit dates with their century pivot and their failures,
// the bounded message text, and the tab order and radio buttons of a
// dialog.
#include "controls/win_utils.h"

#include "controls/qv_combo_edit.h"
#include "controls/qv_insert_mode.h"
#include "controls/qv_number_edit.h"

#include <gtest/gtest.h>

#include <QTest>
#include <set>
#include <string>
#include <vector>

#include "platform/vcl/core/forms.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/colors.h"
#include "platform/vcl/graphics/images.h"
#include "platform/win/message_box.h"
#include "tests/common/gui_test_env.h"

namespace win_utils_test {

// A desktop of fixed size keeps the expected positions the same on whatever screen the tests run.
struct FullHdScreen : TScreen {
    TRect DesktopRect() const override { return TRect{0, 0, 1920, 1080}; }
};

TEST(WinUtils, CentringUsesHalfAcrossAndAThirdDown) {
    TForm form(nullptr);
    FullHdScreen screen;
    // The replacement is a local object, so the old screen has to be set again before the test
    // ends, or the global pointer would outlive its target.
    TScreen* const old = Screen();
    SetScreen(&screen);
    form.SetBounds(5, 5, 400, 300);
    center_window(&form);
    EXPECT_EQ(form.Left(), 760);
    // (1080 - 300) / 3 = 260 from the top, while across it is (1920 - 400) / 2 = 760.
    // get_center_y_top below halves instead, giving 390, so it cannot stand in for the vertical
    // step of center_window.
    EXPECT_EQ(form.Top(), 260);
    EXPECT_EQ(form.Width(), 400);
    EXPECT_EQ(get_center_x_left(400), 760);
    EXPECT_EQ(get_center_y_top(300), 390);
    EXPECT_EQ(get_center_x_left(40, 100), 30);
    SetScreen(old);
    TRect r;
    // The rectangle grows on every side, by 2 across and 3 down: 10 - 2 = 8, 20 - 3 = 17, 30 + 2 =
    // 32, 40 + 3 = 43.
    resize_rect(r, TRect{10, 20, 30, 40}, 2, 3);
    EXPECT_EQ(r, (TRect{8, 17, 32, 43}));
}

// The pixel at x, y of the bitmap as a colour value.
TColor pixel(TBitmap& bitmap, int x, int y) {
    return QColorToColor(bitmap.Image().pixelColor(x, y));
}

TEST(WinUtils, ALineAndButtonFacesKeepTheCanvassPenAndBrush) {
    const TColor face = ColorToRGB(clBtnFace), light = ColorToRGB(clBtnHighlight),
                 shadow = ColorToRGB(clBtnShadow), dark = ColorToRGB(cl3DDkShadow);
    // The set drops duplicates, so a size of 4 means that all four system colours differ. Without
    // that the pixel checks below could not tell one edge from another, hence the ASSERT.
    ASSERT_EQ(std::set<TColor>({face, light, shadow, dark}).size(), 4u);
    TBitmap bitmap;
    bitmap.SetSize(8, 8);
    TCanvas* canvas = bitmap.Canvas();
    // Blue and lime are not used by the drawing functions, so a pen or brush colour that was not
    // put back shows up in the checks.
    canvas->Pen.Color = clBlue;
    canvas->Brush.Color = clLime;
    canvas->Brush.Style = bsClear;

    draw_c_line(canvas, clRed, TRect{1, 1, 6, 6});
    EXPECT_EQ(pixel(bitmap, 1, 1), clRed);
    EXPECT_EQ(pixel(bitmap, 4, 4), clRed);
    // Off the diagonal the bitmap keeps its initial white, so only the line was drawn.
    EXPECT_EQ(pixel(bitmap, 4, 1), clWhite);
    EXPECT_EQ(canvas->Pen.Color, clBlue);

    // Raised: light on the top and left, the dark shadow outside and the
    // shadow inside on the bottom and right, the face in the middle.
    const TRect rect{0, 0, 8, 8};
    draw_button(canvas, false, rect);
    // The corners show which edge wins. Raised, the dark bottom and right edges own (7,0) and
    // (0,7), so the light top ends at x = 6; pressed, the light edges own the same two corners.
    // Inside, the shadow covers (6,6) when raised and (1,1) when pressed, while (1,6) and (6,1)
    // are shadow in both states.
    struct Case {
        int x, y;
        TColor raised, pressed;
    } cases[] = {
        {0, 0, light, dark},    {6, 0, light, dark},  {7, 0, dark, light},    {0, 7, dark, light},
        {7, 7, dark, light},    {6, 6, shadow, face}, {1, 6, shadow, shadow}, {1, 1, face, shadow},
        {6, 1, shadow, shadow}, {3, 3, face, face},   {2, 2, face, face},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pixel(bitmap, c.x, c.y), c.raised) << "raised " << c.x << "," << c.y;
    EXPECT_EQ(canvas->Brush.Color, clLime);
    // Only the colour is put back. The style was bsClear before the call and is solid after it, so
    // a caller that needs a clear brush has to set it again.
    EXPECT_EQ(canvas->Brush.Style, bsSolid);
    // Pressed: the dark shadow outside and the shadow inside on the top and
    // left, light on the bottom and right.
    draw_button(canvas, true, rect);
    for (const Case& c : cases)
        EXPECT_EQ(pixel(bitmap, c.x, c.y), c.pressed) << "pressed " << c.x << "," << c.y;
    EXPECT_EQ(canvas->Brush.Color, clLime);
    EXPECT_EQ(rect, (TRect{0, 0, 8, 8}));
}

TEST(WinUtils, SettingLinesAreReadFieldByField) {
    // Each call cuts the field and its delimiter off the front of the line passed in, so the order
    // of the calls is the order of the fields. Blanks are trimmed from the returned field, not
    // from the rest.
    std::string line = "first, second ,last";
    EXPECT_EQ(get_ini_string(line), "first");
    EXPECT_EQ(line, " second ,last") << "the rest starts with the blank";
    EXPECT_EQ(get_ini_string(line), "second");
    EXPECT_EQ(get_ini_string(line), "last");
    EXPECT_EQ(line, "");
    EXPECT_EQ(get_ini_string(line), "") << "an empty line";

    std::string semi = "a;b";
    EXPECT_EQ(get_ini_string(semi, ";"), "a");
    EXPECT_EQ(semi, "b");

    std::u16string wide = u"ą, ż";
    EXPECT_EQ(get_ini_string(wide), u"ą");
    EXPECT_EQ(get_ini_string(wide), u"ż");
    EXPECT_EQ(wide, u"");
}

TEST(WinUtils, SettingLinesAreWrittenWithDelimiterAndBlank) {
    std::string line;
    add_ini_string(line, "one");
    // Since an empty value leaves no gap, the fields after it move up by one: reading this line
    // back gives "two" as the second field.
    add_ini_string(line, "");
    add_ini_string(line, "two");
    EXPECT_EQ(line, "one, two") << "an empty value adds nothing, not even the delimiter";
    // The delimiter goes in front of the new value, so it separates "three" from what was there
    // and does not follow it.
    add_ini_string(line, "three", ";");
    EXPECT_EQ(line, "one, two; three");
    std::string numbers;
    add_ini_number(numbers, 12);
    add_ini_number(numbers, -7);
    // Bold is bit 0 and strike-out bit 3, so the styles make 1 + 8 = 9. The extra 0x30 lies
    // outside the four style bits and is not written.
    add_ini_font_style(numbers, font_style(fsBold) | font_style(fsStrikeOut) | 0x30);
    EXPECT_EQ(numbers, "12, -7, 9");
}

TEST(WinUtils, SettingNumbersTakeTheLeadingNumber) {
    struct Case {
        std::string line;
        int def, value;
        std::string rest;
    };
    // The default is returned only for an empty line; "abc" gives 0 although the default is 9. In
    // "  -3x,1" the blanks are skipped, -3 is read, the "x" is dropped with the field and "1"
    // remains. A number too large for an int becomes 2147483647.
    const Case cases[] = {
        {"", 5, 5, ""},         {"12, 7", 0, 12, " 7"}, {"  -3x,1", 0, -3, "1"},
        {"abc, 4", 9, 0, " 4"}, {"42", 0, 42, ""},      {"99999999999999, 1", 0, 2147483647, " 1"},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        EXPECT_EQ(get_ini_number(line, c.def), c.value) << c.line;
        EXPECT_EQ(line, c.rest) << c.line;
    }
    std::string styles = "6, 31";
    EXPECT_EQ(get_ini_font_style(styles), font_style(fsItalic) | font_style(fsUnderline));
    // 31 is 11111 in binary; the fifth bit is masked off, leaving 15.
    EXPECT_EQ(get_ini_font_style(styles), 0xFu) << "only the four bits";
}

TEST(WinUtils, TheCounterDoublesTheLetterAfterZ) {
    IndexCounter counter;
    std::vector<std::u16string> texts;
    for (int i = 0; i < 28; ++i)
        texts.push_back(counter.get_text());
    EXPECT_EQ(texts[0], u"A");
    EXPECT_EQ(texts[25], u"Z");
    // After Z the whole alphabet starts again with each letter doubled, so the text after "AA" is
    // "BB" and not "AB" as in spreadsheet columns.
    EXPECT_EQ(texts[26], u"AA");
    EXPECT_EQ(texts[27], u"BB");
    // The state is the next letter and how often it is repeated. Z with 2 gives "ZZ", then the
    // letter wraps to A and the count rises to 3.
    IndexCounter late{u'Z', 2};
    EXPECT_EQ(late.get_text(), u"ZZ");
    EXPECT_EQ(late.get_text(), u"AAA");
}

TEST(WinUtils, TabFieldsAreFoundByIndex) {
    struct Case {
        const char* text;
        int index;
        std::string field;
        int number;
    };
    // An index past the last field gives the same empty text and 0 as a field that is there but
    // empty, so callers cannot tell the two apart. A number is read up to the first character that
    // does not fit: "7x" gives 7.
    const Case cases[] = {
        {"10\t20\t30", 0, "10", 10},
        {"10\t20\t30", 1, "20", 20},
        {"10\t20\t30", 2, "30", 30},
        {"10\t20", 2, "", 0},
        {"", 0, "", 0},
        {"\t5", 0, "", 0},
        {"a\t\tb", 1, "", 0},
        {"a\t\t7x", 2, "7x", 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(extract_tab_string(c.text, c.index, '\t'), c.field) << c.text << " " << c.index;
        EXPECT_EQ(extract_tab_int(c.text, c.index, '\t'), c.number) << c.text << " " << c.index;
    }
    EXPECT_EQ(extract_tab_string(nullptr, 0, '\t'), "");
}

TEST(WinUtils, SixDigitDatesTakeTheCenturyPivotAndFailSafely) {
    struct Case {
        const char* text;
        bool ok;
        int year, month, day;
    };
    // Years up to 59 belong to 2000 and those from 60 to 1900. Characters after the sixth are
    // ignored. Letters in the year count as 0, so "ab0101" is 1 January 2000, but a month or day
    // outside the calendar fails, as does 29 February 2001.
    const Case cases[] = {
        {"591231", true, 2059, 12, 31}, {"600101", true, 1960, 1, 1},
        {"000229", true, 2000, 2, 29},  {"991231xyz", true, 1999, 12, 31},
        {"590001", false, 0, 0, 0},     {"590100", false, 0, 0, 0},
        {"590231", false, 0, 0, 0},     {"010229", false, 0, 0, 0},
        {"5912", false, 0, 0, 0},       {"", false, 0, 0, 0},
        {"591331", false, 0, 0, 0},     {"ab0101", true, 2000, 1, 1},
    };
    for (const Case& c : cases) {
        // The flag starts as the opposite of what is expected, so the function has to write it on
        // success as well as on failure.
        bool failed = !c.ok;
        // Taken before the call, because a failed conversion returns the current time, which can
        // then only be equal or later.
        const TDateTime before = date_time_now();
        const TDateTime value = convert_to_date_time(c.text, &failed);
        EXPECT_EQ(failed, !c.ok) << c.text;
        if (c.ok) {
            int y = 0, m = 0, d = 0;
            ASSERT_TRUE(decode_date(value, y, m, d)) << c.text;
            EXPECT_EQ(y, c.year) << c.text;
            EXPECT_EQ(m, c.month) << c.text;
            EXPECT_EQ(d, c.day) << c.text;
            // The whole part of a TDateTime is the day and the fraction the time, so a value equal
            // to its whole part is midnight.
            EXPECT_EQ(value, double(int64_t(value))) << "midnight";
        } else {
            EXPECT_GE(value, before) << "the current time: " << c.text;
        }
    }
    EXPECT_NO_THROW(convert_to_date_time(nullptr, nullptr));
}

std::u16string shown_text, shown_caption;
unsigned shown_type = 0;
// Stands in for the real message box, so no window opens and waits. It returns IDCANCEL, which
// lets the test see that show_message passes the answer on.
int record_box(void*, const char16_t* text, const char16_t* caption, unsigned type) {
    shown_text = text, shown_caption = caption, shown_type = type;
    return win::IDCANCEL;
}

TEST(WinUtils, MessagesAreFormattedIntoABoundedText) {
    const auto old = win::set_message_box_hook(record_box);
    EXPECT_EQ(show_message(WMT_QUESTION, nullptr, "%d files in %s", 3, "dir"), win::IDCANCEL);
    EXPECT_EQ(shown_text, u"3 files in dir");
    EXPECT_EQ(shown_caption, u"Uwaga");
    EXPECT_EQ(shown_type, win::MB_OKCANCEL | win::MB_ICONQUESTION);
    show_message(WMT_ERROR, nullptr, "%s", std::string(2000, 'x').c_str());
    // The formatted text is cut at 503 characters, however long the argument; here 2000 were
    // given.
    EXPECT_EQ(shown_text.size(), 503u) << "cut to the buffer";
    EXPECT_EQ(shown_caption, u"Błąd");
    show_message(WMT_MESSAGE, nullptr, "plain");
    EXPECT_EQ(shown_caption, u"");
    EXPECT_EQ(shown_type, win::MB_OK);
    win::set_message_box_hook(old);
}

TEST(WinUtils, TheTabOrderGoesRoundToTheNextTabStop) {
    TForm form(nullptr);
    std::vector<TEdit*> edits;
    for (int i = 0; i < 4; ++i) {
        auto* e = new TEdit(&form);
        e->SetParent(&form);
        edits.push_back(e);
    }
    edits[1]->SetTabStop(false);
    // The edits are visited in the order they were created. The one at index 1 is skipped in both
    // directions, and the search wraps at either end: forward from 3 to 0, backward from 0 to 3.
    EXPECT_EQ(get_next_dialog_control(&form, edits[0], true), edits[2]);
    EXPECT_EQ(get_next_dialog_control(&form, edits[3], true), edits[0]);
    EXPECT_EQ(get_next_dialog_control(&form, edits[2], false), edits[0]);
    EXPECT_EQ(get_next_dialog_control(&form, edits[0], false), edits[3]);
    TEdit stranger(nullptr);
    // A control that is not on the form has no place in its order, so there is no next one.
    EXPECT_EQ(get_next_dialog_control(&form, &stranger, true), nullptr);
    for (TEdit* e : edits)
        e->SetTabStop(false);
    // With no tab stop left the search ends after one round with null, so callers must be ready
    // for it.
    EXPECT_EQ(get_next_dialog_control(&form, edits[0], true), nullptr);
}

TEST(WinUtils, RadioButtonsOfABoxAreFoundByTag) {
    TForm form(nullptr);
    auto* box = new TGroupBox(&form);
    box->SetParent(&form);
    box->SetBounds(0, 0, 200, 100);
    // A box without radio buttons gives -1, the same answer as for a null box further down.
    EXPECT_EQ(get_active_radio(box), -1);
    for (int tag : {3, 5, 8}) {
        auto* radio = new TRadioButton(&form);
        radio->SetParent(box);
        radio->Tag = tag;
        radio->SetBounds(10, 10 * tag, 50, 20);
    }
    set_active_radio(box, 5);
    EXPECT_EQ(get_active_radio(box), 5);
    set_active_radio(box, 8);
    EXPECT_EQ(get_active_radio(box), 8);
    EXPECT_EQ(get_active_radio(nullptr), -1);
    update_groupbox_size(box);
    // The radio button starts at x = 10 and is widened from 50 until it ends 4 pixels before the
    // box's right client edge.
    EXPECT_EQ(box->Controls(0)->Width(), box->ClientWidth() - 4 - 10);
}

TEST(WinUtils, TheInsertModeReachesTheNumberAndComboEditsOfAWindow) {
    TForm form(nullptr);
    auto* box = new TGroupBox(&form);
    box->SetParent(&form);
    auto* number = new QV_number_edit(&form);
    number->SetParent(box);
    auto* combo = new QV_combo_edit(&form);
    combo->SetParent(&form);
    // The number edit sits inside the group box and the combo edit directly on the form, so the
    // call has to go down through nested controls. Off and then on are both checked, so the result
    // does not depend on the edits' initial mode.
    set_insert_mode(&form, false);
    EXPECT_FALSE(number->InsertMode());
    EXPECT_FALSE(combo->InsertMode());
    set_insert_mode(&form, true);
    EXPECT_TRUE(number->InsertMode());
    EXPECT_TRUE(combo->InsertMode());
}

} // namespace win_utils_test
