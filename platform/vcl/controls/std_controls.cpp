/*
 * Puts the standard controls on Qt widgets: constructors make the widget and route its signals
 * through Guarded to Click and Change, and WndProc answers Windows-style edit and combo messages
 * with Qt calls. Small widget subclasses add the painting and key handling the plain Qt ones lack.
 * The combo box has the most parts: Qt's box keeps the items and the index, while a box one types
 * into holds its text in a LineEditor laid over the field, and the two are kept in step by
 * signals. Edits and typed combo boxes share one handler for a full text.
 */
#include "platform/vcl/controls/std_controls.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

#include "platform/vcl/graphics/draw_text.h"
#include "platform/vcl/graphics/frames.h"
#include "platform/vcl/messages/qt_strings.h"

namespace {

Qt::Alignment horizontal(TAlignment a) {
    return a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
}

// Connects a Qt signal to a control's hook, inside the guard.
template <class Sender, class Signal, class F>
void connect_guarded(Sender* sender, Signal signal, const char* where, F f) {
    // The sender is also the context object, so the connection ends with it. The lambda swallows
    // whatever arguments the signal has, which lets a hook without parameters serve any of them.
    QObject::connect(sender, signal, sender, [where, f](auto&&...) { Guarded(where, f); });
}

// The same for a line editor's news.
template <class... Args, class F>
void connect_guarded(EditorSignal<Args...>& signal, const char* where, F f) {
    signal.connect([where, f](Args...) { Guarded(where, f); });
}

// A check box or radio button whose box is framed in the text colour, two
// thirds of the way from the background, as the system frames it: the
// style's own frame is a shade of the background and is lost on a dark or
// a white panel.
template <class Button, QStyle::SubElement Indicator> class FramedIndicator : public Button {
public:
    FramedIndicator() = default;

protected:
    void paintEvent(QPaintEvent* event) override {
        Button::paintEvent(event);
        QStyleOptionButton option;
        this->initStyleOption(&option);
        const QRect box = this->style()->subElementRect(Indicator, &option, this);
        if (box.isEmpty()) return;
        // An enabled box takes the Active colours even in a window that is not active, so its
        // frame does not change when the window loses the focus.
        const QPalette::ColorGroup group =
            this->isEnabled() ? QPalette::Active : QPalette::Disabled;
        const QColor text = this->palette().color(group, QPalette::WindowText);
        const QColor back = this->palette().color(group, QPalette::Window);
        // Each channel is weighted two to one for the text: black (0) on white (255) gives 85, a
        // dark grey.
        const QColor frame((2 * text.red() + back.red()) / 3, (2 * text.green() + back.green()) / 3,
                           (2 * text.blue() + back.blue()) / 3);
        QPainter painter(this);
        painter.setPen(frame);
        painter.setBrush(Qt::NoBrush);
        if (Indicator == QStyle::SE_RadioButtonIndicator) {
            painter.setRenderHint(QPainter::Antialiasing);
            // The inset keeps the one-pixel pen inside the indicator's rectangle.
            painter.drawEllipse(QRectF(box).adjusted(1, 1, -0.5, -0.5));
        } else {
            // An outline covers one pixel more than its rectangle's width and height, hence the
            // -1: a box of 13 pixels is drawn as 12 and covers exactly 13.
            painter.drawRect(box.adjusted(0, 0, -1, -1));
        }
    }
};

using CheckBoxWidget = FramedIndicator<QCheckBox, QStyle::SE_CheckBoxIndicator>;
using RadioButtonWidget = FramedIndicator<QRadioButton, QStyle::SE_RadioButtonIndicator>;

// The combo box's widget, whose style options the owner-drawn selection
// field needs. A box one types into is not editable for Qt: it is painted as
// an editable one, its line editor lies over the edit field and gets the
// keys, the input method and the focus news the list does not take; typing
// completes the text with the first item it begins.
class ComboWidget : public QComboBox {
public:
    using QComboBox::initStyleOption;
    // Told when the drop-down list closes, chosen from or not. The list's own
    // keys and clicks close it before they choose, so the news comes once the
    // choice is made (the next turn of the event loop).
    std::function<void()> closedUp;
    void showPopup() override {
        // Qt must show and place the list first; limitRows works on the geometry that results.
        QComboBox::showPopup();
        limitRows();
    }
    void hidePopup() override {
        // Read before the base call hides the list. Hiding a list that is not open gives no news.
        const bool shown = view() && view()->isVisible();
        QComboBox::hidePopup();
        if (shown && closedUp)
            QTimer::singleShot(0, this, [this] {
                // Tested again, as the hook may have been cleared since the timer was set. The
                // timer has this widget as its context, so a box destroyed in the meantime is not
                // called.
                if (closedUp) closedUp();
            });
    }

    // Gives the box its line editor, which switches the overrides below to the typed behaviour. To
    // be called once, as each call makes a new editor.
    LineEditor* makeEditor() {
        editor_ = new LineEditor(this);
        editor_->setFrame(false);
        // Focus given to the editor goes to the box, which keeps it and passes the keys on.
        editor_->setFocusProxy(this);
        editor_->setContextMenuPolicy(Qt::NoContextMenu);
        editor_->textEdited.connect([this](const QString&) { edited_ = true; });
        // Without this attribute Qt sends the box no input method events to hand to the editor.
        setAttribute(Qt::WA_InputMethodEnabled);
        placeEditor();
        return editor_;
    }

protected:
    // The editing keys (Delete, Home, the arrows, Ctrl+A) of a box one types
    // into are its line editor's before any shortcut of the window, as they
    // are an edit's.
    bool event(QEvent* event) override {
        if (editor_ && !askingEditor_ && event->type() == QEvent::ShortcutOverride) {
            // An override the editor ignores travels up to its parent, which is this box. The flag
            // stops that second arrival from being sent down again without end.
            askingEditor_ = true;
            QCoreApplication::sendEvent(editor_, event);
            askingEditor_ = false;
            if (event->isAccepted()) return true;
        }
        return QComboBox::event(event);
    }
    void paintEvent(QPaintEvent* event) override {
        // With an editor only the frame and the arrow are drawn here, since the text is the
        // editor's to show.
        if (!editor_) return QComboBox::paintEvent(event);
        QStylePainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        const QStyleOptionComboBox option = editableOption();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
    }
    void resizeEvent(QResizeEvent* event) override {
        QComboBox::resizeEvent(event);
        if (editor_) placeEditor();
    }
    void changeEvent(QEvent* event) override {
        QComboBox::changeEvent(event);
        if (editor_ && (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange))
            placeEditor();
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Sorts keys between the list and the editor. The plain arrows, the page keys and F4 go to
        // Qt's combo box; with Ctrl the arrows and page keys go to the editor. Enter first takes
        // the named item and then reaches the editor like any other key.
        if (!editor_) return QComboBox::keyPressEvent(event);
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (!ctrl) return QComboBox::keyPressEvent(event);
            break;
        case Qt::Key_F4:
            if (event->modifiers() == Qt::NoModifier) return QComboBox::keyPressEvent(event);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            acceptCompletion();
            break;
        default:
            break;
        }
        // Only a printable key may complete the text. Backspace also edits it, but completing then
        // would put back what was just erased.
        const bool typing = !event->text().isEmpty() && event->text()[0].isPrint();
        // Reset before the key and set by textEdited during it, so afterwards it tells whether
        // this very key changed the text.
        edited_ = false;
        // Handlers run by the key may destroy the box; the guarded pointer is tested before any
        // member is touched again.
        const QPointer<ComboWidget> self(this);
        editor_->keyPress(event);
        if (self && typing && edited_) complete();
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (editor_) {
            // Only the arrow drops the list down; the field is the editor's.
            const QStyleOptionComboBox option = editableOption();
            if (style()->hitTestComplexControl(QStyle::CC_ComboBox, &option,
                                               event->position().toPoint(),
                                               this) != QStyle::SC_ComboBoxArrow) {
                event->accept();
                return;
            }
        }
        QComboBox::mousePressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        // Qt's box holds the real focus; the editor is only told of it, here and in focusOutEvent,
        // as its focus proxy keeps it from getting the event itself.
        QComboBox::focusInEvent(event);
        if (editor_) editor_->focusGained(event->reason());
    }
    void focusOutEvent(QFocusEvent* event) override {
        QComboBox::focusOutEvent(event);
        if (editor_) editor_->focusLost(event->reason());
    }
    void inputMethodEvent(QInputMethodEvent* event) override {
        if (editor_)
            editor_->inputMethod(event);
        else
            QComboBox::inputMethodEvent(event);
    }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        if (!editor_) return QComboBox::inputMethodQuery(query);
        const QVariant value = editor_->inputMethodQuery(query);
        // The editor answers in its own coordinates, and the asker expects the box's.
        if (query == Qt::ImCursorRectangle) return value.toRect().translated(editor_->pos());
        return value;
    }

private:
    // The list shows at most maxVisibleItems rows (the drop-down count): a
    // style that shows lists one cannot type into over the box (Fusion)
    // makes them as tall as all their items. A longer list is cut to the
    // count, below the box (above it where the screen ends), scrolled to the
    // current item.
    void limitRows() {
        QAbstractItemView* list = view();
        QWidget* frame = list ? list->parentWidget() : nullptr;
        if (!frame || !frame->isVisible() || count() <= maxVisibleItems()) return;
        int rows = 0;
        // A row without a size hint gives -1 and is counted as one pixel.
        for (int i = 0; i < maxVisibleItems(); ++i)
            rows += std::max(1, list->sizeHintForRow(i));
        // Frame height less viewport height is what the borders take. Eight rows of 20 in a frame
        // of 304 with a viewport of 300 give 160 + 4 = 164.
        const int height = rows + frame->height() - list->viewport()->height();
        if (frame->height() <= height) return;
        const QRect screen = this->screen()->availableGeometry();
        const int below = mapToGlobal(QPoint(0, this->height())).y();
        const int above = mapToGlobal(QPoint(0, 0)).y();
        QRect placed = frame->geometry();
        placed.setHeight(height);
        // QRect's bottom is the last row inside, so the edge is bottom + 1. On a screen of rows 0
        // to 1079, a box from 979 to 1000 has no room below for 164 (1164 is past 1080); above it
        // 815 is on the screen, so the list's last row becomes 978. If neither side has room, the
        // list is moved to fit the screen, its top edge first.
        if (below + height <= screen.bottom() + 1)
            placed.moveTop(below);
        else if (above - height >= screen.top())
            placed.moveBottom(above - 1);
        else
            placed.moveTop(
                std::max(screen.top(), std::min(placed.top(), screen.bottom() + 1 - height)));
        frame->setGeometry(placed);
        list->scrollTo(list->currentIndex(), QAbstractItemView::PositionAtCenter);
    }
    // The style option of an editable box, used alike for painting, for hit tests and for placing
    // the editor, so that the three agree on where the field and the arrow are. Text and icon are
    // emptied because the editor covers the field.
    QStyleOptionComboBox editableOption() const {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.editable = true;
        option.state &= ~QStyle::State_Selected;
        option.currentText.clear();
        option.currentIcon = QIcon();
        return option;
    }
    // Typing at the end of the text completes it with the rest of the first
    // item it begins (in any case), the rest selected, so the next key
    // types over it.
    void complete() {
        // With an item "Berlin" and "be" typed, the text becomes "berlin": the typed letters keep
        // their case. The selection starts at 6 with length -4, so it runs backwards over "rlin"
        // to where the typing stopped. Nothing happens when the cursor is not at the end or
        // something is selected.
        const QString text = editor_->text();
        if (text.isEmpty() || editor_->hasSelectedText() || editor_->cursorPosition() != text.size())
            return;
        for (int i = 0; i < count(); ++i) {
            const QString item = itemText(i);
            if (!item.startsWith(text, Qt::CaseInsensitive)) continue;
            // An item as long as the text has nothing to add, but it still ends the search, so a
            // longer item further down is not offered.
            if (item.size() > text.size()) {
                editor_->setText(text + item.mid(text.size()));
                editor_->setSelection(int(item.size()), int(text.size() - item.size()));
            }
            return;
        }
    }
    // Enter takes the item the text names (in any case) as the chosen one.
    void acceptCompletion() {
        const QString text = editor_->text();
        if (text.isEmpty()) return;
        // MatchFixedString compares whole texts without regard to case, so the start of an item's
        // text is not enough here.
        const int index = findText(text, Qt::MatchFixedString);
        if (index < 0) return;
        // Choosing a new index brings the item's own spelling into the editor through
        // currentIndexChanged. Setting the index already current sends no such signal, so then the
        // text is put right directly.
        if (index != currentIndex())
            setCurrentIndex(index);
        else if (editor_->text() != itemText(index))
            editor_->setText(itemText(index));
    }
    void placeEditor() {
        // The field's place depends on the style, the font and the size, so this runs again after
        // a change of any of them.
        const QStyleOptionComboBox option = editableOption();
        editor_->setGeometry(style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, this));
    }
    // Null in a box one cannot type into; the overrides test it to choose between their own work
    // and Qt's.
    LineEditor* editor_ = nullptr;
    bool edited_ = false;       // the key in hand has changed the text
    bool askingEditor_ = false; // a shortcut override on its way to the editor
};

// Paints and sizes an owner-drawn combo box's list items through its control.
class ComboItemDelegate : public QAbstractItemDelegate {
public:
    ComboItemDelegate(TComboBox* combo, QObject* parent)
        : QAbstractItemDelegate(parent), combo_(combo) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Qt's item state is translated into the owner-draw flags the control's handlers know.
        TOwnerDrawState state = 0;
        if (option.state & QStyle::State_Selected) state |= odSelected;
        if (option.state & QStyle::State_HasFocus) state |= odFocused;
        if (!(option.state & QStyle::State_Enabled)) state |= odDisabled;
        Guarded("TComboBox.OnDrawItem",
                [&] { combo_->PaintItem(*painter, index.row(), FromQRect(option.rect), state); });
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The fixed height is the starting value, which MeasureItem may change through the
        // reference. The result is held to at least one pixel.
        int height = combo_->ItemHeight();
        Guarded("TComboBox.OnMeasureItem", [&] { combo_->MeasureItem(index.row(), height); });
        return QSize(option.rect.width(), std::max(1, height));
    }

private:
    // Not owned; the combo box hands itself in when owner drawing is switched on.
    TComboBox* combo_;
};

} // namespace

// --- TLabel -------------------------------------------------------------------------

TLabel::TLabel(TComponent* owner) : TControl(owner, new QLabel) {
    SetColor(clBtnFace);
    applyAlignment();
}

void TLabel::ApplyCaption() {
    // The label's '&' marks its key, as on a button.
    QString text = ToQString(Caption());
    // The order matters: a doubled '&' is first parked as the character 1, then the single ones
    // are dropped, then the parked ones come back as '&'. "Save && &Exit" becomes "Save & Exit".
    Label()->setText(text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
                         .remove(u'&')
                         .replace(QChar(1), u'&'));
    if (autoSize_) Widget()->adjustSize();
}

void TLabel::SetAlignment(TAlignment value) {
    alignment_ = value;
    applyAlignment();
}

void TLabel::SetLayout(TLabelLayout value) {
    layout_ = value;
    applyAlignment();
}

void TLabel::SetWordWrap(bool value) {
    // Wrapping changes the size the text needs, so an auto-sized label is measured again below.
    Label()->setWordWrap(value);
    if (autoSize_) Widget()->adjustSize();
}

void TLabel::SetAutoSize(bool value) {
    autoSize_ = value;
    if (value) Widget()->adjustSize();
}

void TLabel::applyAlignment() {
    const Qt::Alignment v = layout_ == tlCenter   ? Qt::AlignVCenter
                            : layout_ == tlBottom ? Qt::AlignBottom
                                                  : Qt::AlignTop;
    Label()->setAlignment(horizontal(alignment_) | v);
}

// --- TButton ------------------------------------------------------------------------

namespace {

// A push button that shows when it has the focus even while it is the
// Default button: the styles draw the focus and the default alike (one
// outline), so a focus frame is drawn inside it once the keyboard has
// moved the focus in its window, as a Windows button shows its dotted one.
class TButtonWidget : public QPushButton {
protected:
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        // An undecorated result of the base painting is enough for a button that is not the
        // default one, so the extra frame needs focus, default and keyboard use together.
        if (!hasFocus() || !isDefault() || !window()->testAttribute(Qt::WA_KeyboardFocusChange))
            return;
        QStyleOptionButton button;
        initStyleOption(&button);
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &button, this)
                         .adjusted(1, 1, -1, -1);
        QStylePainter painter(this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
};

} // namespace

TButton::TButton(TComponent* owner) : TWinControl(owner, new TButtonWidget) {
    SetTabStop(true);
    // In a dialog Qt would otherwise make a button the default as soon as it has the focus; here
    // only SetDefault decides.
    Button()->setAutoDefault(false);
    connect_guarded(Button(), &QPushButton::clicked, "TButton.OnClick", [this] { Click(); });
    SetBounds(0, 0, 75, 25);
}

void TButton::ApplyCaption() {
    Button()->setText(ToQString(Caption()));
}

void TButton::SetDefault(bool value) {
    default_ = value;
    Button()->setDefault(value);
}

void TButton::Click() {
    TWinControl::Click();
    // ModalResult is read after the base Click, so a value set while that runs still counts. It is
    // passed to the topmost parent; a button without one changes nothing.
    if (ModalResult != mrNone)
        if (TWinControl* top = TopParent(this)) top->SetModalResult(ModalResult);
}

// --- The text limit ---------------------------------------------------------------

namespace {

TTextLimitHandler& text_limit_handler() {
    // Made on first use, so a handler can be installed even while other statics are being
    // initialised.
    static TTextLimitHandler handler;
    return handler;
}

} // namespace

TTextLimitHandler SetTextLimitHandler(TTextLimitHandler handler) {
    // The former handler is returned, so a caller can put it back later.
    return std::exchange(text_limit_handler(), std::move(handler));
}

// Tells of a text that has reached its limit: the installed handler gets the control and the
// limit, and without a handler the application beeps.
void NotifyTextLimit(TWinControl* control, int limit) {
    if (const TTextLimitHandler& handler = text_limit_handler())
        handler(control, limit);
    else
        QApplication::beep();
}

void WatchTextLimit(TWinControl* control, LineEditor* edit) {
    if (!edit) return;
    // Also a key a validator refuses: only a box that is full tells.
    connect_guarded(edit->inputRejected, "TEdit.TextLimit", [control, edit] {
        // A refused key in a box that still has room says nothing. With a limit of 10, only a text
        // of 10 characters or more gives notice.
        if (edit->text().size() >= edit->maxLength()) NotifyTextLimit(control, edit->maxLength());
    });
}

// --- TEdit --------------------------------------------------------------------------

TEdit::TEdit(TComponent* owner) : TWinControl(owner, new LineEditor) {
    SetTabStop(true);
    // Modified follows textEdited and OnChange follows textChanged, so a change signalled by the
    // latter alone raises the event without marking the text as modified.
    connect_guarded(Edit()->textEdited, "TEdit.Modified", [this] { Modified = true; });
    connect_guarded(Edit()->textChanged, "TEdit.OnChange", [this] { Change(); });
    WatchTextLimit(this, Edit());
    SetBounds(0, 0, 121, 21);
}

std::u16string TEdit::Text() const {
    return FromQString(Edit()->text());
}

void TEdit::SetText(const std::u16string& text) {
    Edit()->setText(ToQString(text));
}

TEditCharCase TEdit::CharCase() const {
    switch (Edit()->letterCase()) {
    case LineEditor::UpperCase:
        return ecUpperCase;
    case LineEditor::LowerCase:
        return ecLowerCase;
    default:
        return ecNormal;
    }
}

void TEdit::SetCharCase(TEditCharCase value) {
    Edit()->setLetterCase(value == ecUpperCase   ? LineEditor::UpperCase
                          : value == ecLowerCase ? LineEditor::LowerCase
                                                 : LineEditor::AnyCase);
}

int TEdit::SelStart() const {
    // Without a selection the start is the cursor's place, so callers get a usable position in
    // both cases.
    return Edit()->hasSelectedText() ? Edit()->selectionStart() : Edit()->cursorPosition();
}

void TEdit::SetSelStart(int value) {
    // Dropping the selection first leaves SelLength at 0, so a new selection is made by setting
    // the start and then the length.
    Edit()->deselect();
    Edit()->setCursorPosition(value);
}

int TEdit::SelLength() const {
    return Edit()->hasSelectedText() ? int(Edit()->selectedText().size()) : 0;
}

void TEdit::SetSelLength(int value) {
    // The selection runs from the current SelStart; setting the length before the start would
    // therefore lose it again.
    Edit()->setSelection(SelStart(), value);
}

void TEdit::SelectAll() {
    Edit()->selectAll();
}

int TEdit::MaxLength() const {
    const int n = Edit()->maxLength();
    // 32767 is the line editor's way of saying no limit and is reported as 0. A limit set to
    // exactly 32767 therefore also reads back as 0.
    return n == 32767 ? 0 : n;
}

void TEdit::SetMaxLength(int value) {
    Edit()->setMaxLength(value > 0 ? value : 32767);
}

void TEdit::SetPasswordChar(char16_t c) {
    // Which character is given makes no difference: any but zero hides the text, and zero shows it
    // again.
    Edit()->setEchoMode(c ? LineEditor::Password : LineEditor::Normal);
}

void TEdit::SetAlignment(TAlignment value) {
    Edit()->setAlignment(horizontal(value) | Qt::AlignVCenter);
}

void TEdit::Change() {
    if (OnChange) OnChange(this);
}

// Answers the edit messages by calls on the line editor; the ones not handled here go on to the
// base class.
void TEdit::WndProc(TMessage& message) {
    LineEditor* edit = Edit();
    switch (message.Msg) {
    case EM_SETSEL: {
        const int length = int(edit->text().size());
        int start = int(message.WParam), end = int(message.LParam);
        // A negative start clears the selection. A negative or too large end means the end of the
        // text, so 0 and -1 select everything.
        if (start < 0) {
            edit->deselect();
        } else {
            if (end < 0 || end > length) end = length;
            start = std::min(start, length);
            // The ends may come in either order: 3 and 1 select two characters from position 1.
            edit->setSelection(std::min(start, end), std::abs(end - start));
        }
        message.Result = 0;
        return;
    }
    case EM_GETSEL: {
        const int start = SelStart(), end = start + SelLength();
        // The pointer is optional; when given, it must lead to room for two ints.
        if (message.LParam) {
            auto* pair = reinterpret_cast<int*>(message.LParam);
            pair[0] = start;
            pair[1] = end;
        }
        // Start in the low word, end in the high one: 2 and 5 give 2 + 5 * 65536 = 327682.
        message.Result = LRESULT(start | end << 16);
        return;
    }
    case EM_SETMARGINS: {
        QMargins m = edit->textMargins();
        // Only the sides named in WParam change, the others keep the margins read above. LParam
        // holds left in its low word and right in its high word: 0x00040002 means 2 and 4.
        if (message.WParam & EC_LEFTMARGIN) m.setLeft(int(message.LParam & 0xFFFF));
        if (message.WParam & EC_RIGHTMARGIN) m.setRight(int(message.LParam >> 16 & 0xFFFF));
        edit->setTextMargins(m);
        message.Result = 0;
        return;
    }
    case EM_GETMARGINS: {
        const QMargins m = edit->textMargins();
        message.Result = LRESULT(m.left() | m.right() << 16);
        return;
    }
    case EM_GETRECT: {
        if (message.LParam) {
            // The option is filled in by hand to describe a sunken line edit, so the style can
            // tell which rectangle it leaves inside the frame. The text margins then come off
            // that.
            QStyleOptionFrame option;
            option.initFrom(edit);
            option.rect = edit->rect();
            option.lineWidth =
                edit->hasFrame()
                    ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                    : 0;
            option.midLineWidth = 0;
            option.state |= QStyle::State_Sunken;
            option.features = QStyleOptionFrame::None;
            QRect r = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
            r = r.marginsRemoved(edit->textMargins());
            *reinterpret_cast<TRect*>(message.LParam) = FromQRect(r);
        }
        message.Result = 0;
        return;
    }
    default:
        TWinControl::WndProc(message);
    }
}

// --- TCheckBox, TRadioButton ------------------------------------------------------

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner, new CheckBoxWidget) {
    SetTabStop(true);
    // Qt sends clicked for a user's click but not for setChecked, which is why SetChecked below
    // calls Click itself.
    connect_guarded(CheckBox(), &QCheckBox::clicked, "TCheckBox.OnClick", [this] { Click(); });
}

void TCheckBox::ApplyCaption() {
    CheckBox()->setText(ToQString(Caption()));
}

void TCheckBox::SetChecked(bool value) {
    // Setting the value it already has gives no click.
    if (value == Checked()) return;
    CheckBox()->setChecked(value);
    Click();
}

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner, new RadioButtonWidget) {
    SetTabStop(true);
    connect_guarded(RadioButton(), &QRadioButton::clicked, "TRadioButton.OnClick",
                    [this] { Click(); });
}

void TRadioButton::ApplyCaption() {
    RadioButton()->setText(ToQString(Caption()));
}

void TRadioButton::SetChecked(bool value) {
    if (value == Checked()) return;
    RadioButton()->setChecked(value);
    // Only the button being turned on clicks; the one Qt turns off in exchange stays silent, so
    // moving the choice gives a single click.
    if (value) Click();
}

// --- TGroupBox ----------------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner, new QGroupBox) {
    SetBounds(0, 0, 185, 105);
}

void TGroupBox::ApplyCaption() {
    GroupBox()->setTitle(ToQString(Caption()));
}

TRect TGroupBox::AlignRect() const {
    // The contents rectangle already leaves out the frame and the title, so aligned controls start
    // below the caption.
    TRect r = FromQRect(GroupBox()->contentsRect());
    InflateRect(r, -BorderWidth(), -BorderWidth());
    return r;
}

// --- TComboBox ----------------------------------------------------------------------

TComboBox::TComboBox(TComponent* owner, TComboBoxStyle style)
    : TWinControl(owner, new ComboWidget), style_(style) {
    SetColor(clWindow);
    SetTabStop(true);
    // limitRows cuts longer lists to this count.
    ComboBox()->setMaxVisibleItems(8);
    // csDropDown is the one style here that gets an editor. For the others editor_ stays null, and
    // the text is that of the chosen item.
    if (style == csDropDown) {
        editor_ = static_cast<ComboWidget*>(ComboBox())->makeEditor();
        WatchTextLimit(this, editor_);
        connect_guarded(editor_->textChanged, "TComboBox.OnChange", [this] { Change(); });
        // The chosen item's text is the text (none chosen: an empty one),
        // also when the item chosen in the list was chosen already.
        const auto chosen = [this](int index) {
            Guarded("TComboBox.ItemIndex", [this, index] {
                const QString text = ComboBox()->itemText(index);
                // Choosing a different item sends both signals connected below. The second finds
                // the text already equal and leaves it, so OnChange is not raised twice.
                if (editor_->text() != text) editor_->setText(text);
            });
        };
        QObject::connect(ComboBox(), &QComboBox::currentIndexChanged, ComboBox(), chosen);
        QObject::connect(ComboBox(), &QComboBox::activated, ComboBox(), chosen);
    } else {
        connect_guarded(ComboBox(), &QComboBox::currentTextChanged, "TComboBox.OnChange",
                        [this] { Change(); });
    }
    static_cast<ComboWidget*>(ComboBox())->closedUp = [this] {
        Guarded("TComboBox.OnCloseUp", [this] {
            if (OnCloseUp) OnCloseUp(this);
        });
    };
    SetBounds(0, 0, 145, 21);
    // Last, as it replaces the delegate of the finished widget.
    if (style == csOwnerDrawFixed || style == csOwnerDrawVariable) SetOwnerDraw(true);
}

void TComboBox::AddItem(const std::u16string& text, intptr_t object) {
    // A list that had no items still has none chosen (Qt would choose the first).
    const bool none = ComboBox()->currentIndex() < 0;
    // The object travels as the item's user data, a 64-bit integer that ItemObject turns back.
    ComboBox()->addItem(ToQString(text), QVariant::fromValue<qlonglong>(object));
    if (none && !editor_ && ComboBox()->currentIndex() >= 0) {
        const QSignalBlocker blocker(ComboBox());
        ComboBox()->setCurrentIndex(-1);
    }
}

void TComboBox::ClearItems() {
    ComboBox()->clear();
}

std::u16string TComboBox::Item(int index) const {
    return FromQString(ComboBox()->itemText(index));
}

void TComboBox::SetItem(int index, const std::u16string& text) {
    // Writing to an index outside the list throws, whereas Item gives an empty text for one.
    if (index < 0 || index >= ItemCount()) throw EVclError("List index out of bounds");
    ComboBox()->setItemText(index, ToQString(text));
}

intptr_t TComboBox::ItemObject(int index) const {
    // An index outside the list has no data and gives 0, the same as an item added with 0.
    return intptr_t(ComboBox()->itemData(index).toLongLong());
}

void TComboBox::SetItemIndex(int index) {
    // An index outside the list means no choice, so it clears the current one instead of being
    // ignored.
    ComboBox()->setCurrentIndex(index >= 0 && index < ItemCount() ? index : -1);
}

std::u16string TComboBox::Text() const {
    return FromQString(editor_ ? editor_->text() : ComboBox()->currentText());
}

// A box one types into takes any text. The others can only choose an item: the text is looked up
// exactly, and one that is not in the list leaves nothing chosen.
void TComboBox::SetText(const std::u16string& text) {
    if (editor_)
        editor_->setText(ToQString(text));
    else
        SetItemIndex(ComboBox()->findText(ToQString(text)));
}

bool TComboBox::DroppedDown() const {
    return ComboBox()->view() && ComboBox()->view()->isVisible();
}

void TComboBox::SetDroppedDown(bool value) {
    if (value) {
        // Opening the list leaves the text selected as it was (a key typed
        // replaces a text selected on entry).
        const bool all = editor_ && editor_->hasSelectedText() &&
                         editor_->selectedText() == editor_->text();
        const QString text = editor_ ? editor_->text() : QString();
        ComboBox()->showPopup();
        // all can be true only when there is an editor, so the pointer needs no test here. If
        // opening the list changed the text, the selection is left as it came out.
        if (all && editor_->text() == text && !editor_->hasSelectedText()) editor_->selectAll();
    } else
        ComboBox()->hidePopup();
}

void TComboBox::Change() {
    if (OnChange) OnChange(this);
}

// Switches the list's rows between this control's drawing and Qt's. The closed field is a separate
// matter: HandleEvent looks at ownerDraw_ and calls paintField for it.
void TComboBox::SetOwnerDraw(bool value) {
    if (value == ownerDraw_) return;
    ownerDraw_ = value;
    QAbstractItemDelegate* old = ComboBox()->itemDelegate();
    if (value)
        ComboBox()->setItemDelegate(new ComboItemDelegate(this, ComboBox()));
    else
        ComboBox()->setItemDelegate(new QStyledItemDelegate(ComboBox()));
    if (old && old->parent() == ComboBox()) old->deleteLater();
    Invalidate();
}

void TComboBox::SetItemHeight(int value) {
    itemHeight_ = std::max(1, value);
    // The rows are laid out again so the delegate is asked for their new height.
    if (ComboBox()->view()) ComboBox()->view()->doItemsLayout();
}

void TComboBox::MeasureItem(int index, int& height) {
    // Only the variable style asks the handler; otherwise height stays as the caller set it.
    if (style_ == csOwnerDrawVariable && OnMeasureItem) OnMeasureItem(this, index, height);
}

void TComboBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
    // A handler replaces the default drawing entirely, background included.
    if (OnDrawItem) return OnDrawItem(this, index, rect, state);
    TCanvas& canvas = *Canvas();
    canvas.FillRect(rect);
    if (index >= 0) canvas.TextOut(rect.Left + 2, rect.Top, Item(index));
}

// The common way in for list rows, from the delegate, and for the closed field, from paintField.
// The canvas is aimed at the given painter for the duration of the call.
void TComboBox::PaintItem(QPainter& painter, int index, const TRect& rect, TOwnerDrawState state) {
    PaintOn(painter, [&] {
        TCanvas& canvas = *Canvas();
        canvas.Brush.Style = bsSolid;
        // The highlight colours are set before DrawItem, so a handler finds them on the canvas and
        // need not set them. With no item (index below 0) the rectangle is only filled and the
        // handler is not called.
        if (index >= 0 && (state & odSelected)) {
            canvas.Brush.Color = clHighlight;
            canvas.Font.Color = clHighlightText;
        }
        if (index < 0)
            canvas.FillRect(rect);
        else
            DrawItem(index, rect, state);
    });
}

// Draws the closed box in two steps: the style draws the frame and the arrow with text and icon
// taken out, then the chosen item is painted into the edit field as a row would be.
void TComboBox::paintField() {
    auto* combo = static_cast<ComboWidget*>(ComboBox());
    QStylePainter painter(combo);
    QStyleOptionComboBox option;
    combo->initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    TOwnerDrawState state = odComboBoxEdit;
    // A focused field shows its item highlighted, as the list shows its selected row.
    if (combo->hasFocus()) state |= odSelected | odFocused;
    if (!combo->isEnabled()) state |= odDisabled;
    PaintItem(painter, ItemIndex(), FromQRect(field), state);
}

void TComboBox::WndProc(TMessage& message) {
    switch (message.Msg) {
    case CB_SETITEMHEIGHT:
        // An index of -1 speaks of the closed field, any other of the list's rows. The same 6 is
        // added here and taken off in CB_GETITEMHEIGHT, so a field height of 15 makes the control
        // 21 high and reads back as 15.
        if (int(message.WParam) == -1)
            SetHeight(int(message.LParam) + 6);
        else
            SetItemHeight(int(message.LParam));
        message.Result = 0;
        return;
    case CB_GETITEMHEIGHT:
        message.Result = int(message.WParam) == -1 ? Height() - 6 : itemHeight_;
        return;
    case CB_SETDROPPEDWIDTH:
        droppedWidth_ = std::max(0, int(message.WParam));
        if (ComboBox()->view()) ComboBox()->view()->setMinimumWidth(droppedWidth_);
        // The list is never reported narrower than the box: at a width of 145, asking for 100
        // gives 145 and asking for 200 gives 200.
        message.Result = std::max(droppedWidth_, Width());
        return;
    case CB_GETDROPPEDWIDTH:
        message.Result = std::max(droppedWidth_, Width());
        return;
    default:
        TWinControl::WndProc(message);
    }
}

bool TComboBox::HandleEvent(QEvent* event) {
    // A painter may be opened on a widget only during its paint event, so the field is drawn right
    // here. Returning true marks the event as handled. A box with an editor is left to its own
    // paintEvent.
    if (event->type() == QEvent::Paint && ownerDraw_ && !editor_) {
        paintField();
        return true;
    }
    return TWinControl::HandleEvent(event);
}

// --- TPanel -------------------------------------------------------------------------

TPanel::TPanel(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 185, 41);
}

void TPanel::SetBevelOuter(TBevelCut value) {
    bevelOuter_ = value;
    // The bevels narrow AlignRect, so the aligned children must be placed again, not just the
    // panel repainted.
    Realign();
    Invalidate();
}

void TPanel::SetBevelInner(TBevelCut value) {
    bevelInner_ = value;
    Realign();
    Invalidate();
}

void TPanel::SetBevelWidth(int value) {
    // At least one pixel, so a bevel that is switched on always takes up room.
    bevelWidth_ = std::max(1, value);
    Realign();
    Invalidate();
}

int TPanel::bevelsWidth() const {
    // With both bevels on and a width of 2 the result is 4; a bevel set to bvNone counts for
    // nothing.
    return (bevelOuter_ != bvNone ? bevelWidth_ : 0) + (bevelInner_ != bvNone ? bevelWidth_ : 0);
}

TRect TPanel::AlignRect() const {
    TRect r = ClientRect();
    // Children keep clear of the border and of both bevels: a border of 3 and two bevels of 1
    // inset each side by 5.
    const int inset = BorderWidth() + bevelsWidth();
    InflateRect(r, -inset, -inset);
    return r;
}

// Works from the outside in on one rectangle: outer bevel, border width, inner bevel, then the
// fill and the caption in what is left.
void TPanel::Paint() {
    TCanvas& canvas = *Canvas();
    TRect r = ClientRect();
    const auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone) return;
        // Raised has the light colour first and the dark one second; any other cut but bvNone
        // swaps them and looks sunken.
        const bool raised = cut == bvRaised;
        Frame3D(canvas, r, raised ? clBtnHighlight : clBtnShadow,
                raised ? clBtnShadow : clBtnHighlight, bevelWidth_);
    };
    bevel(bevelOuter_);
    InflateRect(r, -BorderWidth(), -BorderWidth());
    bevel(bevelInner_);
    canvas.Brush.Color = Color();
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(r);
    if (Caption().empty()) return;
    // With a clear brush the caption leaves the fill behind it as it is.
    canvas.Brush.Style = bsClear;
    const uint32_t align = Alignment == taCenter         ? DT_CENTER
                           : Alignment == taRightJustify ? DT_RIGHT
                                                         : DT_LEFT;
    DrawText(canvas.Handle(), Caption(), r, align | DT_VCENTER | DT_SINGLELINE);
}

// --- TPaintBox ----------------------------------------------------------------------

TPaintBox::TPaintBox(TComponent* owner) : TControl(owner, new QWidget) {
    SetBounds(0, 0, 105, 105);
}

void TPaintBox::Paint() {
    // All drawing is the handler's; without one nothing is painted here.
    if (OnPaint) OnPaint(this);
}
