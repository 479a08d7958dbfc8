// Buttons, check boxes and radio buttons sized to their captions, on Qt's
// offscreen platform with the DejaVu fonts.
#include "plugin/button_size.h"

#include <QFontMetrics>
#include <QImage>
#include <memory>
#include <string>

#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/canvas.h"
#include "tests/common/gui_test_env.h"

namespace gui_button_size_test {

namespace {

// The caption's size as a device context in the control's font measures it.
TSize measured(TWinControl& control) {
    QImage image(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&image);
    canvas.Font.Assign(control.Font);
    return canvas.TextExtent(control.Caption());
}

TEST(SetButtonWidthAndHeight, CaptionWidthPlusHeightPlus30ThenCaptionHeightPlus2) {
    TForm form(nullptr);
    const struct {
        const char* kind;
        std::u16string caption;
        int height, fontSize;
    } cases[] = {
        {"button", u"OK", 25, 9},
        {"button", u"Zapisz do biblioteki", 25, 9},
        {"check box", u"Wielko\u015B\u0107 liter", 40, 9},
        {"radio", u"Zaznaczone", 25, 14},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TWinControl> control;
        if (std::string(c.kind) == "button")
            control = std::make_unique<TButton>(nullptr);
        else if (std::string(c.kind) == "check box")
            control = std::make_unique<TCheckBox>(nullptr);
        else
            control = std::make_unique<TRadioButton>(nullptr);
        control->SetParent(&form);
        control->Font.SetSize(c.fontSize);
        control->FontChanged();
        control->SetCaption(c.caption);
        control->SetBounds(10, 10, 20, c.height);
        const TSize caption = measured(*control);
        ASSERT_GT(caption.cx, 0);
        utils::setButtonWidthAndHeight(control.get());
        EXPECT_EQ(control->Width(), caption.cx + c.height + 30) << c.kind;
        EXPECT_EQ(control->Height(), caption.cy + 2) << c.kind;
        // The caption fits what the widget draws it with.
        EXPECT_GE(control->Width(), QFontMetrics(control->Widget()->font())
                                        .horizontalAdvance(QString::fromStdU16String(c.caption)));
        EXPECT_EQ(control->Left(), 10);
        control->SetParent(nullptr);
    }
    utils::setButtonWidthAndHeight(nullptr); // nothing
}

} // namespace

} // namespace gui_button_size_test
