/*
 * Puts program-facing controls over QPlainTextEdit, QSpinBox and QDateEdit. The text, the number
 * and the date live in the Qt widget and are read back from it, while settings such as the memo's
 * alignment, length limit and scroll style are also kept in members for the getters. The
 * constructors connect the widgets' change signals to the On... handlers and run them inside
 * Guarded. Keys for the memo pass through HandleEvent first, where the length limit comes before
 * the treatment of Enter, and what neither uses goes on to TWinControl.
 */
#include "platform/vcl/controls/edit_controls.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextOption>
#include <algorithm>

#include "platform/vcl/messages/qt_strings.h"

TMemo::TMemo(TComponent* owner) : TWinControl(owner, new QPlainTextEdit) {
    SetTabStop(true);
    Memo()->setTabChangesFocus(true);
    // The text area's mouse, wheel and context menu are the memo's.
    TakeMouseFrom(Memo()->viewport());
    QObject::connect(Memo(), &QPlainTextEdit::textChanged, Memo(),
                     [this] { Guarded("TMemo.OnChange", [this] { Change(); }); });
    // hideSelection_ starts false, so this call is what first writes the hiding brushes into the
    // palette.
    SetHideSelection(true);
    SetBounds(0, 0, 185, 89);
}

void TMemo::SetHideSelection(bool value) {
    hideSelection_ = value;
    // The text area draws the selection in the inactive colours while it
    // has no focus: none there hides it.
    QPalette palette = Memo()->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        const QBrush shown = QApplication::palette().brush(QPalette::Inactive, role);
        // Turning the option off puts the application's own inactive brushes back, read at this
        // moment. The Active group is not touched, so a focused memo looks the same either way.
        palette.setBrush(QPalette::Inactive, role, value ? QBrush(Qt::NoBrush) : shown);
    }
    Memo()->setPalette(palette);
}

void TMemo::SetAlignment(TAlignment value) {
    alignment_ = value;
    QTextOption option = Memo()->document()->defaultTextOption();
    option.setAlignment(value == taCenter         ? Qt::AlignHCenter
                        : value == taRightJustify ? Qt::AlignRight
                                                  : Qt::AlignLeft);
    Memo()->document()->setDefaultTextOption(option);
}

void TMemo::SetScrollBars(TScrollStyle value) {
    scrollBars_ = value;
    const bool horizontal = value == ssHorizontal || value == ssBoth;
    const bool vertical = value == ssVertical || value == ssBoth;
    Memo()->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn
                                                    : Qt::ScrollBarAlwaysOff);
    Memo()->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

std::u16string TMemo::Text() const {
    return FromQString(Memo()->toPlainText());
}

void TMemo::SetText(const std::u16string& text) {
    Memo()->setPlainText(ToQString(text));
}

// An index outside the document gives Qt's invalid block, whose text is empty, so the caller gets
// an empty string.
std::u16string TMemo::Line(int index) const {
    return FromQString(Memo()->document()->findBlockByNumber(index).text());
}

bool TMemo::WordWrap() const {
    return Memo()->lineWrapMode() == QPlainTextEdit::WidgetWidth;
}

void TMemo::SetWordWrap(bool value) {
    Memo()->setLineWrapMode(value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::Change() {
    if (OnChange) OnChange(this);
}

// Runs before the widget sees the key. False leaves the key to its usual path, also when the text
// fits, so the insertion here happens just for text that has to be cut.
bool TMemo::LimitTyping(QKeyEvent* e) {
    if (maxLength_ <= 0 || Memo()->isReadOnly()) return false;
    // What the user types or pastes goes in only as far as it fits.
    QString typed;
    if (e->matches(QKeySequence::Paste)) {
        typed = QGuiApplication::clipboard()->text();
    } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (WantReturns) typed = QStringLiteral("\n");
    } else if (!e->text().isEmpty() && e->text().at(0).isPrint()) {
        typed = e->text();
    }
    if (typed.isEmpty()) return false;
    QTextCursor cursor = Memo()->textCursor();
    // characterCount counts the closing paragraph mark too, hence the 1 taken off. Selected
    // characters do not count, as the insertion replaces them: with a limit of 10, 9 characters
    // and 2 of them selected, kept is 7 and room 3, so a paste of 5 puts in its first 3.
    const qsizetype kept = Memo()->document()->characterCount() - 1 -
                           (cursor.selectionEnd() - cursor.selectionStart());
    const qsizetype room = std::max<qsizetype>(0, maxLength_ - kept);
    if (typed.size() <= room) return false;
    // With no room the key is still used up, and the selection stays as it was.
    if (room > 0) cursor.insertText(typed.left(room));
    return true;
}

bool TMemo::HandleEvent(QEvent* event) {
    if (event->type() == QEvent::KeyPress && LimitTyping(static_cast<QKeyEvent*>(event)))
        return true;
    if (!WantReturns && event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // Not typed: the key goes to the window (its default button).
            QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text());
            if (Widget()->window() != Widget())
                QCoreApplication::sendEvent(Widget()->window(), &copy);
            return true;
        }
    }
    return TWinControl::HandleEvent(event);
}

TSpinEdit::TSpinEdit(TComponent* owner) : TWinControl(owner, new QSpinBox) {
    SetTabStop(true);
    QObject::connect(SpinBox(), &QSpinBox::valueChanged, SpinBox(), [this] {
        Guarded("TSpinEdit.OnChange", [this] {
            if (OnChange) OnChange(this);
        });
    });
    SetBounds(0, 0, 121, 22);
}

TDateTimePicker::TDateTimePicker(TComponent* owner) : TWinControl(owner, new QDateEdit) {
    SetTabStop(true);
    // Has to come before calendarWidget() below: Qt gives a calendar just while the pop-up is
    // switched on.
    DateEdit()->setCalendarPopup(true);
    // Set before dateChanged is connected, so making the control raises no OnChange.
    DateEdit()->setDate(QDate::currentDate());
    QObject::connect(DateEdit(), &QDateEdit::dateChanged, DateEdit(), [this] {
        Guarded("TDateTimePicker.OnChange", [this] {
            if (OnChange) OnChange(this);
        });
    });
    QObject::connect(DateEdit()->calendarWidget(), &QCalendarWidget::clicked, DateEdit(), [this] {
        Guarded("TDateTimePicker.OnCloseUp", [this] {
            if (OnCloseUp) OnCloseUp(this);
        });
    });
    SetBounds(0, 0, 186, 21);
}

TDate TDateTimePicker::Date() const {
    const QDate d = DateEdit()->date();
    return TDate{d.year(), d.month(), d.day()};
}

bool TDateTimePicker::SetDate(const TDate& date) {
    const QDate d(date.Year, date.Month, date.Day);
    if (!d.isValid()) return false;
    DateEdit()->setDate(d);
    // The widget holds its date within its own range, so reading it back tells whether exactly
    // this date was taken.
    return DateEdit()->date() == d;
}

std::u16string TDateTimePicker::Text() const {
    return FromQString(DateEdit()->text());
}
