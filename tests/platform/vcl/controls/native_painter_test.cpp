#include "platform/vcl/controls/native_painter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "platform/vcl/controls/std_controls.h"
#include "tests/common/gui_test_env.h"

namespace {

QImage themed(TThemePart part, int state) {
    QImage image(40, 22, QImage::Format_RGB32);
    image.fill(Qt::white);
    TCanvas canvas(&image);
    DrawThemeBackground(canvas.Handle(), TRect{2, 2, 38, 20}, part, state);
    canvas.Release();
    return image;
}

QImage classic(uint32_t type, uint32_t state) {
    QImage image(40, 22, QImage::Format_RGB32);
    image.fill(Qt::white);
    TCanvas canvas(&image);
    TRect r{2, 2, 38, 20};
    DrawFrameControl(canvas.Handle(), r, type, state);
    canvas.Release();
    return image;
}

} // namespace

TEST(NativePainter, ThemedPartsFollowTheStyleOnceThereAreControls) {
    TButton button(nullptr); // the first control installs the painter
    ASSERT_NE(NativePainter(), nullptr);

    // A push button is the style's bevel, as the style draws it itself.
    QImage expected(40, 22, QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        QStyleOptionButton option;
        option.rect = QRect(2, 2, 36, 18);
        option.palette = QApplication::palette();
        option.state = QStyle::State_Enabled | QStyle::State_Raised;
        QApplication::style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter);
    }
    EXPECT_EQ(themed(TThemePart::PushButton, THEME_NORMAL), expected);

    // Pressed and disabled look different from normal; the drop-down button
    // is a button with an arrow in it.
    const QImage normal = themed(TThemePart::ComboDropDown, THEME_NORMAL);
    EXPECT_NE(themed(TThemePart::ComboDropDown, THEME_PRESSED), normal);
    EXPECT_NE(themed(TThemePart::ComboDropDown, THEME_DISABLED), normal);
    EXPECT_NE(normal, themed(TThemePart::PushButton, THEME_NORMAL));
    // Nothing is drawn outside the rectangle.
    EXPECT_EQ(pixel_row(normal, 1, 0, 40, 0xFFFFFF), std::string(40, '#'));
    EXPECT_EQ(pixel_column(normal, 38, 0, 22, 0xFFFFFF), std::string(22, '#'));

    // Without it, the classic frame controls.
    UseStyleNativePainter(false);
    EXPECT_EQ(themed(TThemePart::ComboDropDown, THEME_PRESSED),
              classic(DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_PUSHED));
    UseStyleNativePainter(true);
}
