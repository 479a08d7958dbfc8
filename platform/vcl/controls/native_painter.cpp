/*
 * Draws a themed part through the application's current QStyle: a push button bevel as the base
 * and, for a combo box's button, a down arrow on top. DrawPart tells by its result whether it drew
 * anything. UseStyleNativePainter registers one shared painter with the graphics layer, or passes
 * null to take it out again.
 */
#include "platform/vcl/controls/native_painter.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

bool TStyleNativePainter::DrawPart(TDeviceContext& dc, const TRect& rect, TThemePart part,
                                   int state) {
    QStyle* style = QApplication::style();
    if (!style || rect.Width() <= 0 || rect.Height() <= 0) return false;
    QStyleOptionButton option;
    option.rect = QRect(rect.Left, rect.Top, rect.Width(), rect.Height());
    option.palette = QApplication::palette();
    option.state = QStyle::State_Raised;
    if (state != THEME_DISABLED) option.state |= QStyle::State_Enabled;
    if (state == THEME_HOT) option.state |= QStyle::State_MouseOver;
    // A pressed part trades Raised for Sunken, so the two flags are never set together.
    if (state == THEME_PRESSED)
        option.state = (option.state & ~QStyle::State_Raised) | QStyle::State_Sunken;
    if (state != THEME_DISABLED)
        option.palette.setCurrentColorGroup(QPalette::Active);
    else
        option.palette.setCurrentColorGroup(QPalette::Disabled);
    QPainter& painter = dc.Painter();
    style->drawControl(QStyle::CE_PushButtonBevel, &option, &painter);
    if (part == TThemePart::ComboDropDown) {
        // The arrow in the middle of the button, as large as the style's.
        const int side = std::min({option.rect.width(), option.rect.height(),
                                   style->pixelMetric(QStyle::PM_MenuButtonIndicator)});
        // The copy keeps the bevel's state and palette, so the arrow is greyed or sunken along
        // with it.
        QStyleOption arrow(option);
        arrow.rect = QRect(0, 0, side, side);
        arrow.rect.moveCenter(option.rect.center());
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter);
    }
    return true;
}

void UseStyleNativePainter(bool use) {
    // A function static, so the pointer handed over stays valid after this call returns.
    static TStyleNativePainter painter;
    SetNativePainter(use ? &painter : nullptr);
}
