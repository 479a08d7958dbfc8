#include "platform/vcl/graphics/colors.h"

#include <array>

namespace {

// Where each system colour is taken from in the palette.
struct PaletteSource {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

constexpr QPalette::ColorGroup A = QPalette::Active;
constexpr QPalette::ColorGroup I = QPalette::Inactive;
constexpr QPalette::ColorGroup D = QPalette::Disabled;

const std::array<PaletteSource, SystemColorCount> sources{{
    {A, QPalette::Midlight},        // 0 scroll bar
    {A, QPalette::Dark},            // 1 desktop background
    {A, QPalette::Highlight},       // 2 active caption
    {I, QPalette::Highlight},       // 3 inactive caption
    {A, QPalette::Window},          // 4 menu
    {A, QPalette::Base},            // 5 window
    {A, QPalette::Shadow},          // 6 window frame
    {A, QPalette::WindowText},      // 7 menu text
    {A, QPalette::Text},            // 8 window text
    {A, QPalette::HighlightedText}, // 9 caption text
    {A, QPalette::Button},          // 10 active border
    {A, QPalette::Button},          // 11 inactive border
    {A, QPalette::Dark},            // 12 application work space
    {A, QPalette::Highlight},       // 13 highlight
    {A, QPalette::HighlightedText}, // 14 highlighted text
    {A, QPalette::Button},          // 15 button face
    {A, QPalette::Dark},            // 16 button shadow
    {D, QPalette::Text},            // 17 grey text
    {A, QPalette::ButtonText},      // 18 button text
    {I, QPalette::HighlightedText}, // 19 inactive caption text
    {A, QPalette::Light},           // 20 button highlight
    {A, QPalette::Shadow},          // 21 3-D dark shadow
    {A, QPalette::Midlight},        // 22 3-D light
    {A, QPalette::ToolTipText},     // 23 tool tip text
    {A, QPalette::ToolTipBase},     // 24 tool tip background
    {A, QPalette::Window},          // 25 (no colour of its own)
    {A, QPalette::Link},            // 26 hot-tracked item
    {A, QPalette::Highlight},       // 27 active caption gradient
    {I, QPalette::Highlight},       // 28 inactive caption gradient
    {A, QPalette::Highlight},       // 29 menu highlight
    {A, QPalette::Window},          // 30 menu bar
}};

struct SystemColors {
    QPalette palette;
    std::array<TColor, SystemColorCount> table{};

    SystemColors() { set(DefaultSystemPalette()); }
    void set(const QPalette& p) {
        palette = p;
        for (int i = 0; i < SystemColorCount; ++i)
            table[size_t(i)] =
                QColorToColor(p.color(sources[size_t(i)].group, sources[size_t(i)].role));
    }
};

SystemColors& systemColors() {
    static SystemColors colors;
    return colors;
}

} // namespace

TColor GetSysColor(int index) {
    if (index < 0 || index >= SystemColorCount) return 0;
    return systemColors().table[size_t(index)];
}

void SetSystemPalette(const QPalette& palette) {
    systemColors().set(palette);
}

const QPalette& SystemPalette() {
    return systemColors().palette;
}

QPalette DefaultSystemPalette() {
    // The classic light Windows colours.
    QPalette p;
    const auto set = [&p](QPalette::ColorRole role, QRgb active, QRgb disabled) {
        p.setColor(QPalette::Active, role, QColor(active));
        p.setColor(QPalette::Inactive, role, QColor(active));
        p.setColor(QPalette::Disabled, role, QColor(disabled));
    };
    set(QPalette::Window, 0xF0F0F0, 0xF0F0F0);
    set(QPalette::WindowText, 0x000000, 0x6D6D6D);
    set(QPalette::Base, 0xFFFFFF, 0xF0F0F0);
    set(QPalette::AlternateBase, 0xF7F7F7, 0xF7F7F7);
    set(QPalette::Text, 0x000000, 0x6D6D6D);
    set(QPalette::Button, 0xF0F0F0, 0xF0F0F0);
    set(QPalette::ButtonText, 0x000000, 0x6D6D6D);
    set(QPalette::BrightText, 0xFFFFFF, 0xFFFFFF);
    set(QPalette::Light, 0xFFFFFF, 0xFFFFFF);
    set(QPalette::Midlight, 0xE3E3E3, 0xE3E3E3);
    set(QPalette::Mid, 0xB4B4B4, 0xB4B4B4);
    set(QPalette::Dark, 0xA0A0A0, 0xA0A0A0);
    set(QPalette::Shadow, 0x696969, 0x696969);
    set(QPalette::Highlight, 0x0078D7, 0xF0F0F0);
    set(QPalette::HighlightedText, 0xFFFFFF, 0x6D6D6D);
    set(QPalette::Link, 0x0066CC, 0x0066CC);
    set(QPalette::LinkVisited, 0x800080, 0x800080);
    set(QPalette::ToolTipBase, 0xFFFFE1, 0xFFFFE1);
    set(QPalette::ToolTipText, 0x000000, 0x000000);
    set(QPalette::PlaceholderText, 0x6D6D6D, 0x6D6D6D);
    // An inactive window's caption is grey.
    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(QRgb(0xBFCDDB)));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(QRgb(0x000000)));
    return p;
}
