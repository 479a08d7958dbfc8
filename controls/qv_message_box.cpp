// The library's own message box.
#include "controls/qv_message_box.h"

#include <QApplication>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <memory>
#include <typeinfo>

#include "base/localization.h"
#include "platform/vcl/graphics/fonts.h"
#include "platform/vcl/graphics/resources.h"
#include "platform/vcl/messages/qt_strings.h"

namespace {

// Standard buttons of the button kinds 0 to 5.
constexpr int standard_button_counts[6] = {1, 2, 0, 3, 2, 0};
constexpr int message_box_max_width = 520;
constexpr int message_box_button_step = 108; // 100 wide and 8 apart
// A button is 25 high, so a step of 33 leaves 8 between the rows.
constexpr int message_box_row_step = 33;
// The name of the widget property that marks a shield button. CreateTemplateButton sets it and
// HasShield reads it, so both go through this constant.
const char* const message_box_shield_property = "tavroShield";

QV_Panel* message_box_panel(TComponent* owner, TWinControl* parent, TAlign align, TBevelCut bevel) {
    auto* p = new QV_Panel(owner);
    p->SetParent(parent);
    p->SetAlign(align);
    p->SetBevelOuter(bevel);
    p->SetBevelInner(bvNone);
    // The box's own panels keep their colour when Execute colours the form.
    p->SetColor(clBtnFace);
    return p;
}

} // namespace

// --- The accessibility object ------------------------------------------------------------

MessageBoxAccessible::MessageBoxAccessible(Tdlg_message* form) : form_(form) {
    set_handle(form ? form->Widget() : nullptr);
}

// Each new instance shares the form pointer and also announces the box as selected and focused, as
// FormActivate does on activation. Without a form nothing is announced.
QV::Accessible* MessageBoxAccessible::create_new_instance() {
    auto* copy = new MessageBoxAccessible(form_);
    if (form_) {
        NotifyAccessibleSelection(form_->Widget(), CHILDID_SELF);
        NotifyAccessibleFocus(form_->Widget(), CHILDID_SELF);
    }
    return copy;
}

// The child index is ignored, since the object reports no children. The text is the one
// PrepareMessage stored, so the name is empty until Execute has reached that step.
std::u16string MessageBoxAccessible::get_name(int) {
    return form_ ? form_->MessageText() : std::u16string();
}

int MessageBoxAccessible::get_role(int) {
    return ROLE_SYSTEM_WINDOW;
}

int MessageBoxAccessible::get_state(int) {
    return int(STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
}

// --- The form ------------------------------------------------------------------------------

Tdlg_message::Tdlg_message() : TSizeForm(true) {
    BorderIcons = biSystemMenu;
    StayOnTop = true;
    Position = poScreenCenter;
    Name = u"dlg_message";

    pnl_btns = message_box_panel(this, this, alBottom, bvNone);
    pnl_btns->SetHeight(41);
    check_dont_show = new TCheckBox(this);
    check_dont_show->SetParent(pnl_btns);
    check_dont_show->SetBounds(9, 10, 179, 20);
    check_dont_show->SetVisible(false);
    check_dont_show->SetCaption(GetLocalizationText(TextId::check_dont_show_again));
    pnl_line = message_box_panel(this, this, alBottom, bvLowered);
    pnl_line->SetHeight(2);
    pnl_main = message_box_panel(this, this, alTop, bvNone);
    pnl_main->SetHeight(56);
    pnl_icon = message_box_panel(this, pnl_main, alLeft, bvNone);
    pnl_icon->SetWidth(44);
    pnl_icon->SetBorderWidth(12);
    image = new TImage(this);
    image->SetParent(pnl_icon);
    image->SetBounds(12, 12, 32, 32);
    image->SetAutoSize(true);
    pnl_message = message_box_panel(this, pnl_main, alClient, bvNone);
    pnl_message->SetBorderWidth(12);
    // A spacer above the text. FormShow makes it higher when a short message has to be moved down
    // to the middle of the icon.
    pnl_space = message_box_panel(this, pnl_message, alTop, bvNone);
    pnl_space->SetHeight(1);

    // FormShow does the final layout, because label heights depend on the width that
    // PrepareMessage settles before the form is shown.
    OnShow = [this](TObject* sender) { FormShow(sender); };
    OnActivate = [this](TObject* sender) { FormActivate(sender); };

    accessible_ = new MessageBoxAccessible(this);
    SetAccessibleObject(Widget(), accessible_);
}

Tdlg_message::~Tdlg_message() {
    if (accessible_) {
        // The widget lets go of the object before Release, so it is not left pointing at something
        // that may no longer exist.
        SetAccessibleObject(Widget(), nullptr);
        accessible_->set_handle(nullptr);
        accessible_->Release();
    }
}

int Tdlg_message::StandardButtonCount(int kind) {
    // The range check guards the table: a kind of 6 to 15 can come from the low four bits of the
    // type and counts as having no standard buttons.
    return kind >= 0 && kind < 6 ? standard_button_counts[kind] : 0;
}

int Tdlg_message::GetIconId(int iconBits) {
    // The mask drops the button bits, so a whole type may be passed as well: 0x34 gives the
    // warning icon.
    switch (iconBits & 0xF0) {
    case 0x10:
        return IDI_ERROR;
    case 0x20:
        return IDI_QUESTION;
    case 0x30:
        return IDI_WARNING;
    case 0x40:
        return IDI_INFORMATION;
    default:
        return 0;
    }
}

void Tdlg_message::SetDialogIcon(int iconBits) {
    TPngImage icon;
    const int id = GetIconId(iconBits);
    // An icon that cannot be loaded is treated like no icon at all. The visibility set here also
    // decides in FormShow whether the icon's height counts.
    if (id && LoadIconResource(icon, id)) {
        image->SetPicture(icon);
        pnl_icon->SetVisible(true);
    } else {
        pnl_icon->SetVisible(false);
    }
}

void Tdlg_message::UpdateControlsParentColor(TWinControl* control, TColor color) {
    for (int i = 0; i < control->ControlCount(); ++i) {
        TControl* child = control->Controls(i);
        // The exact type is compared, so classes derived from TPanel are skipped together with all
        // they contain: a plain TPanel inside one of the box's own panels is not reached. The
        // match also makes the static_cast below valid.
        if (typeid(*child) != typeid(TPanel)) continue;
        child->SetColor(color);
        UpdateControlsParentColor(static_cast<TWinControl*>(child), color);
    }
}

void Tdlg_message::ResetFont() {
    // Only a QApplication has fonts by widget class. Under a plain QGuiApplication the cast gives
    // null and the general font is used.
    const QFont font = qobject_cast<QApplication*>(QCoreApplication::instance())
                           ? QApplication::font("QMessageBox")
                           : QGuiApplication::font();
    AssignQFont(Font, font);
    Font.Color = clWindowText;
    FontChanged();
}

std::vector<std::u16string> Tdlg_message::SplitStringList(const std::u16string& text,
                                                          char16_t separator) {
    std::vector<std::u16string> pieces;
    if (text.empty()) return pieces;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::u16string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        // After a separator at the very end, start equals the length; find then fails and substr
        // gives the empty last piece. "a||b" gives "a", "" and "b".
        start = at + 1;
    }
}

std::vector<std::u16string> Tdlg_message::PrepareButtonNames(const std::u16string& text, int n) {
    std::vector<std::u16string> names = SplitStringList(text, u'|');
    // The padding lets CreateTemplateButton index the list by standard button without a check.
    // "Tak" with n = 3 gives four items, so indexes 0 to 2 exist even when only the first caption
    // is replaced. A negative n adds nothing.
    names.insert(names.end(), size_t(std::max(0, n)), std::u16string());
    return names;
}

bool Tdlg_message::HasShield(const TButton* button) {
    return button && button->Widget()->property(message_box_shield_property).toBool();
}

int Tdlg_message::Execute(const std::u16string& caption, const std::u16string& text, int type,
                          const std::u16string& extra, const std::u16string& replacements,
                          TColor color) {
    // The order matters: the icon column and the font come before anything is measured, and the
    // buttons before the message, whose width may not fall below theirs. A form serves one run,
    // because buttons_ and labels_ are appended to and not cleared here.
    SetDialogIcon(type & 0xF0);
    SetCaption(caption);
    if (color != clNone) {
        SetColor(color);
        UpdateControlsParentColor(this, color);
    }
    ResetFont();
    buttonsWidth_ = PrepareButtons(type & 0x0F, extra, replacements);
    if (check_dont_show->Visible()) {
        // The check box stands at the left of the button row, as wide as its
        // caption needs, and the buttons right of it: the box is as wide as
        // both.
        const int checkWidth =
            std::max(check_dont_show->Width(), check_dont_show->Widget()->sizeHint().width());
        check_dont_show->SetWidth(checkWidth);
        // PrepareButtons leaves at least one button, so front() is valid. The leftmost one is
        // sought over all rows.
        int firstLeft = buttons_.front()->Left();
        for (const TButton* b : buttons_)
            firstLeft = std::min(firstLeft, b->Left());
        // With the check box at 9 and 179 wide and the first button at 8, the shift is 9 + 179 + 8
        // - 8 = 188. The needed width grows by the same amount, before PrepareMessage takes it as
        // its minimum.
        const int shift = check_dont_show->Left() + checkWidth + 8 - firstLeft;
        if (shift > 0) {
            MoveButtons(shift);
            buttonsWidth_ += shift;
        }
    }
    messageWidth_ = PrepareMessage(text, buttonsWidth_);
    if (check_dont_show->Visible())
        check_dont_show->SetTop((pnl_btns->Height() - check_dont_show->Height()) / 2);
    result_ = noResult;
    const int modal = ShowModal();
    // ButtonClick replaces noResult, so if it is still there no button was clicked and the answer
    // has to come from the modal result. The marker lies far from the small results that buttons
    // give.
    if (result_ == noResult) result_ = resultWithoutClick(modal);
    return result_;
}

int Tdlg_message::resultWithoutClick(int modalResult) const {
    // The same mapping as in ButtonClick: a tag below 10 is the result itself, while 10 becomes -1
    // and 11 becomes -2.
    auto result_of = [](const TButton* b) { return b->Tag < 10 ? int(b->Tag) : int(9 - b->Tag); };
    const int wanted = modalResult == mrOk || modalResult == mrYes ? 6
                       : modalResult == mrNo                       ? 7
                                                                   : 0;
    // The wanted result counts only if a button really returns it. In a box with extra buttons
    // only, mrOk finds no tag 6 and falls through to the cancel button.
    if (wanted)
        for (const TButton* b : buttons_)
            if (b->Tag == wanted) return wanted;
    // In a box with OK alone, that button is also the cancel button, so closing the window returns
    // 6.
    return cancelButton_ ? result_of(cancelButton_) : 0;
}

int Tdlg_message::PrepareButtons(int kind, const std::u16string& extra,
                                 const std::u16string& replacements) {
    const std::vector<std::u16string> extras = SplitStringList(extra, u'|');
    const std::vector<std::u16string> names = PrepareButtonNames(replacements, 3);
    // A box without any button could not be answered: it shows OK.
    if (StandardButtonCount(kind) == 0 && extras.empty()) kind = 0;
    const int count = int(extras.size()) + StandardButtonCount(kind);
    // With element fonts on the form base, the captions are measured in the
    // font of the form's text element.
    const TFont* element = screen_element_font();
    // Must be set before the loop, since CreateTemplateButton measures each caption in this font.
    captionFont_ = element ? element : &Font;
    cancelButton_ = defaultButton_ = lastStdButton_ = nullptr;
    for (int i = 0; i < count; ++i)
        buttons_.push_back(CreateButton(i, kind, extras, names));
    // The fallbacks wait until all buttons exist, because a marker on a later caption would
    // override them. Cancel and Default are set only after that, so each goes to a single button.
    if (!cancelButton_) cancelButton_ = lastStdButton_ ? lastStdButton_ : buttons_.back();
    if (!defaultButton_) defaultButton_ = buttons_.front();
    cancelButton_->Cancel = true;
    defaultButton_->SetDefault(true);
    // Goes left to right so that a push carries on along the row. If the first button is at 8 and
    // 150 wide, its neighbour moves from 116 to 166. The Top comparison keeps rows apart.
    for (size_t i = 1; i < buttons_.size(); ++i) {
        TButton* left = buttons_[i - 1];
        TButton* b = buttons_[i];
        const int least = left->Left() + left->Width() + 8;
        if (b->Top() == left->Top() && b->Left() < least) b->SetLeft(least);
    }
    int bottom = 0, right = 0;
    for (TButton* b : buttons_) {
        bottom = std::max(bottom, b->Top() + message_box_row_step);
        // A button wider than its place still fits.
        right = std::max({right, b->Left() + message_box_button_step, b->Left() + b->Width() + 8});
    }
    // One row gives 8 + 33 = 41, two rows give 74.
    pnl_btns->SetHeight(bottom);
    // The difference between the form's client width and the panel's turns a position inside the
    // panel into a client width of the form.
    return right + (ClientWidth() - pnl_btns->Width());
}

namespace {

// The standard buttons' captions in the library's texts (OK, Cancel; Yes, No,
// Cancel).
std::u16string okCancelCaption(int index) {
    return GetLocalizationText(index == 0 ? TextId::warning_ok : TextId::warning_cancel);
}

std::u16string yesNoCancelCaption(int index) {
    if (index == 2) return GetLocalizationText(TextId::warning_cancel);
    // "Yes|No": the part of the index.
    const std::u16string both = GetLocalizationText(TextId::warning_yes_no);
    const size_t bar = both.find(u'|');
    // A text without a bar goes wholly to the first button and leaves the second without a
    // caption. With several bars, the second caption keeps all after the first one.
    if (bar == std::u16string::npos) return index == 0 ? both : std::u16string();
    return index == 0 ? both.substr(0, bar) : both.substr(bar + 1);
}

} // namespace

TButton* Tdlg_message::CreateButton(int index, int kind, const std::vector<std::u16string>& extra,
                                    const std::vector<std::u16string>& replacements) {
    return CreateTemplateButton(new TButton(this), index, kind, extra, replacements);
}

TButton* Tdlg_message::CreateTemplateButton(TButton* button, int index, int kind,
                                            const std::vector<std::u16string>& extra,
                                            const std::vector<std::u16string>& replacements) {
    const int standard = StandardButtonCount(kind);
    const int count = standard + int(extra.size());
    button->Name = u"Btn" + FromQString(QString::number(index + 1));
    button->SetParent(pnl_btns);
    // The button itself must not end the dialog with a modal result of its own; ButtonClick
    // records the result first and then closes the box.
    button->ModalResult = mrNone;

    std::u16string caption;
    if (index < standard) {
        // The library's texts: OK and Cancel, or Yes, No and Cancel.
        const bool yesNo = kind == 3 || kind == 4;
        const std::u16string builtIn = yesNo ? yesNoCancelCaption(index) : okCancelCaption(index);
        const std::u16string& replacement = replacements[size_t(index)];
        caption = replacement.empty() ? builtIn : replacement;
        // The tag carries the result that a click returns. Cancel therefore differs by kind: 7
        // beside OK, but 2 after Yes and No, where 7 is already taken by No.
        button->Tag = yesNo && index == 2 ? 2 : index + 6;
        // Overwritten for each standard button, so after the loop in PrepareButtons it holds the
        // last one.
        lastStdButton_ = button;
    } else {
        caption = extra[size_t(index - standard)];
        // Tags from 10 up mark extra buttons. With two standard buttons, index 3 is the second
        // extra one: tag 11, result -2.
        button->Tag = 10 + index - standard;
    }

    // The markers are read once each, in this order: "$#X" is the default
    // button captioned "#X", and "##X" the cancel button captioned "#X".
    if (caption.starts_with(u'#')) {
        cancelButton_ = button;
        caption.erase(0, 1);
    }
    if (caption.starts_with(u'$')) {
        // One caption may carry several markers: "#$Zamknij" makes the button both cancel and
        // default, with the caption "Zamknij".
        defaultButton_ = button;
        caption.erase(0, 1);
    }
    if (caption.starts_with(u'~')) {
        button->Widget()->setProperty(message_box_shield_property, true);
        button->Button()->setIcon(button->Widget()->style()->standardIcon(QStyle::SP_VistaShield));
        caption.erase(0, 1);
    }
    button->SetCaption(caption);

    const int perRow = count == 4 ? 2 : 3;
    int left = 8 + (index % perRow) * message_box_button_step;
    const int lastRowCount = count % perRow;
    // Applies only to an incomplete last row. With five buttons the last row holds two and starts
    // at (3 - 2) * 108 / 2 + 8 = 62, so they stand at 62 and 170; with six buttons nothing moves.
    if (count >= 5 && lastRowCount != 0 && index / perRow == (count - 1) / perRow)
        left = (3 - lastRowCount) * message_box_button_step / 2 + 8 +
               (index % perRow) * message_box_button_step;
    const int top = (index / perRow) * message_box_row_step + 8;
    // A caption 120 wide gives a button of 128, which is more than its 108 step allows;
    // PrepareButtons then pushes the neighbours to the right.
    const int width =
        std::max(100, TFontResource(ToQFont(*captionFont_)).TextWidth(ToQString(caption)) + 8);
    button->SetBounds(left, top, width, 25);
    button->OnClick = [this](TObject* sender) { ButtonClick(sender); };
    return button;
}

void Tdlg_message::ButtonClick(TObject* sender) {
    const auto* button = dynamic_cast<const TButton*>(sender);
    if (!button) return;
    result_ = button->Tag < 10 ? int(button->Tag) : int(9 - button->Tag);
    // mrOk merely ends ShowModal here, whichever button was clicked. Execute returns result_, so
    // the modal value does not matter after a click.
    if (ModalResult() == mrNone) SetModalResult(mrOk);
}

int Tdlg_message::PrepareMessage(const std::u16string& text, int minWidth) {
    message_ = text;
    std::vector<std::u16string> lines = SplitStringList(text, u'\n');
    for (std::u16string& line : lines)
        if (!line.empty() && line.back() == u'\r') line.pop_back();
    // Runs after the carriage returns are removed, as a line holding only one would not count as
    // empty. "a\r\n\r\n" leaves the single line "a"; empty lines in the middle stay.
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    // A box without text still has its one line.
    if (lines.empty()) lines.emplace_back();

    const int border = pnl_message->BorderWidth();
    int widest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto* label = new TLabel(this);
        label->Name = u"Txt" + FromQString(QString::number(i + 1));
        label->SetParent(pnl_message);
        label->SetWordWrap(false);
        label->SetAutoSize(true);
        label->SetBounds(border, border, 1, 1);
        label->SetCaption(lines[i]);
        // Measured with wrapping off, so this is the full width of the line in one piece.
        const int width = label->Label()->sizeHint().width();
        widest = std::max(widest, width);
        labels_.push_back(label);
    }
    // Client width minus panel width is what surrounds the message, such as the icon column. With
    // a client width of 400, a panel of 356, a longest line of 200 and a border of 12, the box
    // wants 400 + 200 - 356 + 24 = 268.
    int wanted = ClientWidth() + widest - pnl_message->Width() + 2 * border;
    const int halfDesktop = Screen()->DesktopRect().Width() / 2;
    if (wanted > halfDesktop) wanted = halfDesktop;
    // Comes after the desktop limit on purpose: buttons that need more than half the desktop still
    // get their width.
    if (wanted < minWidth) wanted = minWidth;
    // The widest a message makes the box; the buttons (and the check box
    // beside them) may need more, and get it.
    if (wanted > message_box_max_width) wanted = std::max(message_box_max_width, minWidth);
    SetClientWidth(wanted);
    // Wrapping is turned on only now that all lines are measured; FormShow then sets the real
    // bounds.
    for (TLabel* label : labels_) {
        label->SetAutoSize(false);
        label->SetWordWrap(true);
        label->SetLayout(tlTop);
    }
    return wanted;
}

void Tdlg_message::FormShow(TObject*) {
    // The labels wrap at the panel's width, one pixel apart.
    const int border = pnl_message->BorderWidth();
    // At least 1, so that a very narrow panel does not give a zero or negative width to wrap at.
    const int width = std::max(1, pnl_message->ClientWidth() - 2 * border);
    int top = pnl_space->Top() + pnl_space->Height() + 1;
    for (TLabel* label : labels_) {
        const int height =
            std::max(label->Label()->heightForWidth(width), label->Label()->fontMetrics().height());
        label->SetBounds(border, top, width, height);
        top += height + 1;
    }
    // PrepareMessage leaves at least one label, so front() and back() are valid.
    const int textTop = labels_.front()->Top();
    const int textBottom = labels_.back()->Top() + labels_.back()->Height();
    int mainHeight = textBottom + 2 * border;
    if (pnl_icon->Visible()) {
        const int iconHeight = image->Height() + 2 * pnl_icon->BorderWidth();
        const int textHeight = textBottom - textTop;
        // Only text lower than the icon is centred on it; taller text keeps its place and sets the
        // panel's height.
        if (textHeight + 2 * border < iconHeight) {
            // A short message stands level with the icon.
            const int space = std::max(1, (image->Height() - textHeight) / 2 +
                                              pnl_icon->BorderWidth() - border - 1);
            pnl_space->SetHeight(space);
            // With a 32 high icon, text 16 high and borders of 12, the space is 8 + 12 - 12 - 1 =
            // 7 and the text starts at 12 + 7 + 1 = 20. Its middle is at 28, as is the icon's.
            int y = border + space + 1;
            for (TLabel* label : labels_) {
                label->SetTop(y);
                y += label->Height() + 1;
            }
            mainHeight = iconHeight;
        }
    }
    pnl_main->SetHeight(mainHeight);
    // Brings the buttons to the right edge: with 224 needed and a box of 400 they move by 176.
    // PrepareMessage never returns less than the buttons' width, so the move is not to the left.
    // The check box stays where it is.
    if (buttonsWidth_ < messageWidth_) MoveButtons(messageWidth_ - buttonsWidth_);
    SetClientHeight(pnl_btns->Height() + pnl_line->Height() + pnl_main->Height());
    set_active_control(defaultButton_);
}

void Tdlg_message::MoveButtons(int dx) {
    // The move is relative, so gaps between buttons and the centring of the last row are kept.
    for (TButton* b : buttons_)
        b->SetLeft(b->Left() + dx);
}

void Tdlg_message::FormActivate(TObject*) {
    NotifyAccessibleSelection(Widget(), CHILDID_SELF);
    NotifyAccessibleFocus(Widget(), CHILDID_SELF);
}

// --- The entry -------------------------------------------------------------------------------

int MessageBoxQV(const std::u16string& text, const std::u16string& caption, int type,
                 const std::u16string& extra, const std::u16string& replacements, bool* dontShow) {
    std::unique_ptr<Tdlg_message> form = std::make_unique<Tdlg_message>();
    // Must come before Execute, which makes room for the check box only if it is visible.
    if (dontShow) form->check_dont_show->SetVisible(true);
    const int result = form->Execute(caption, text, type, extra, replacements, clNone);
    // Read while the form still exists; the check box goes with it at the end of this function.
    if (dontShow) *dontShow = form->check_dont_show->Checked();
    return result;
}

int MessageBoxQV(const char16_t* text, const char16_t* caption, int type, const char16_t* extra,
                 const char16_t* replacements, bool* dontShow) {
    // A null text becomes an empty one, which gives no extra buttons and leaves the standard
    // captions as they are.
    auto of = [](const char16_t* s) { return s ? std::u16string(s) : std::u16string(); };
    return MessageBoxQV(of(text), of(caption), type, of(extra), of(replacements), dontShow);
}
