#include "platform/vcl/controls/hint_window.h"

#include <gtest/gtest.h>

#include "tests/common/gui_test_env.h"

TEST(HintWindow, ShowsItsTextAtAScreenRectangleWithoutTakingTheFocus) {
    THintWindow hint(nullptr);
    EXPECT_FALSE(hint.Active());
    hint.ActivateHint(TRect{100, 50, 180, 70}, u"&Wide text");
    EXPECT_TRUE(hint.Active());
    EXPECT_EQ(hint.Caption(), u"&Wide text");
    EXPECT_EQ(hint.Widget()->geometry(), QRect(100, 50, 80, 20));
    EXPECT_TRUE(hint.Widget()->windowFlags() & Qt::ToolTip);
    EXPECT_FALSE(hint.Widget()->isActiveWindow());
    EXPECT_EQ(hint.ClientRect(), (TRect{0, 0, 78, 18}));

    // A one-pixel border in the window frame colour, the info colour inside,
    // the text from 2 pixels in.
    const QImage picture = hint.Widget()->grab().toImage();
    const int32_t frame = ColorToRGB(clWindowFrame), back = ColorToRGB(clInfoBk);
    EXPECT_EQ(pixel_row(picture, 0, 0, 80, frame), std::string(80, '#'));
    EXPECT_EQ(pixel_column(picture, 79, 0, 20, frame), std::string(20, '#'));
    EXPECT_EQ(pixel_row(picture, 1, 1, 79, back), std::string(78, '#'));
    EXPECT_EQ(pixel_column(picture, 2, 1, 19, back), std::string(18, '#'));
    int text = 0;
    for (int y = 3; y < 19; ++y)
        for (int x = 3; x < 79; ++x)
            text += qGray(picture.pixel(x, y)) < 80; // the text's dark pixels
    EXPECT_GT(text, 10);

    // Without the border the client is the whole window.
    hint.SetBorder(false);
    EXPECT_EQ(hint.ClientRect(), (TRect{0, 0, 80, 20}));
    EXPECT_EQ(pixel_color(hint.Widget()->grab().toImage(), 0, 0), back);

    hint.ReleaseHandle();
    EXPECT_FALSE(hint.Active());
}
