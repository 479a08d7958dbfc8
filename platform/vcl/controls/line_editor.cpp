// The single-line text editor: its blocks of measured text, editing with
// undo, keys, mouse, painting and the input method.
#include "platform/vcl/controls/line_editor.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QValidator>
#include <algorithm>
#include <cmath>

#include "platform/vcl/accessibility/accessible.h"

namespace {

// A block holds up to twice this many characters; a longer one is split
// into blocks of this many.
constexpr int kBlockLength = 64;
// The room between the line's area and the text, as a Qt line edit leaves.
constexpr int kLineMarginX = 2;
constexpr int kLineMarginY = 1;
// The character a password shows for each of its own.
constexpr char16_t kPasswordChar = u'\u25CF';

// The underscore is not in the list, so "a_b" is one word to the caret and the double click, while
// "a-b" stops at the dash.
bool wordSeparator(QChar c) {
    switch (c.unicode()) {
    case '.': case ',': case '?': case '!': case '@': case '#': case '$': case ':': case ';':
    case '-': case '<': case '>': case '[': case ']': case '(': case ')': case '{': case '}':
    case '=': case '/': case '+': case '%': case '&': case '^': case '*': case '\'': case '"':
    case '`': case '~': case '|': case '\\':
        return true;
    default:
        return false;
    }
}

// Where a block may end: never between the halves of a surrogate pair.
int blockEnd(const QString& text, int end) {
    // A pair that the cut would split goes whole into the earlier block: with its high half at 63
    // and its low half at 64, a cut at 64 becomes 65. A cut at 0 or at the end of the text stays
    // as given.
    if (end > 0 && end < text.size() && text[end].isLowSurrogate() && text[end - 1].isHighSurrogate())
        ++end;
    return end;
}

// What assistive technology is told of an editor: an editable text whose
// value is its text (a password's mask), read-only or not.
class AccessibleLineEditor : public QAccessibleWidget {
public:
    explicit AccessibleLineEditor(LineEditor* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {}
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Value) return QAccessibleWidget::text(t);
        const auto* edit = static_cast<const LineEditor*>(widget());
        // The mask is as long as the text, so a screen reader learns the length of a password and
        // none of its characters.
        return edit->echoMode() == LineEditor::Password
                   ? QString(edit->text().size(), QChar(kPasswordChar))
                   : edit->text();
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const auto* edit = static_cast<const LineEditor*>(widget());
        s.editable = !edit->isReadOnly();
        s.readOnly = edit->isReadOnly();
        s.passwordEdit = edit->echoMode() == LineEditor::Password;
        return s;
    }
};

// Editors whose control has no accessibility object of its own.
QAccessibleInterface* accessible_line_editor(const QString&, QObject* object) {
    // Qt asks its factories about objects of many classes, so the cast picks out the editors.
    // Returning nullptr leaves the object to another factory.
    auto* edit = dynamic_cast<LineEditor*>(object);
    if (!edit || AccessibleObject(edit)) return nullptr;
    return new AccessibleLineEditor(edit);
}

} // namespace

// A run of the text with its measured width. The width stays when the layout is dropped, so
// positions of whole blocks can be found without shaping text again; layoutOf makes the layout
// anew on demand. The unique_ptr makes a block movable but not copyable, hence the moves into the
// vector.
struct LineEditor::Block {
    int length = 0;
    qreal width = 0;
    mutable std::unique_ptr<QTextLayout> layout; // while it is needed
};

LineEditor::LineEditor(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setBackgroundRole(QPalette::Base);
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    // The factory is this module's code: it leaves Qt when the module ends.
    static const struct Factory {
        Factory() { QAccessible::installFactory(accessible_line_editor); }
        ~Factory() { QAccessible::removeFactory(accessible_line_editor); }
    } installed;
    // Both arrays have one entry more than there are blocks, the last being the total. An empty
    // text has no blocks but keeps this single 0, which textWidth and positionAtTextX read with
    // back().
    starts_ = {0};
    xs_ = {0};
}

LineEditor::~LineEditor() = default;

template <class... Args>
bool LineEditor::emitSignal(const EditorSignal<Args...>& signal, Args... args) {
    // Calls the handlers in turn and returns false as soon as one of them has ended the editor.
    // After false the caller must return without touching a member, as the object is gone. The
    // list is copied first, so the loop does not depend on the signal's own storage.
    if (signal.handlers_.empty()) return true;
    const QPointer<LineEditor> self(this);
    const auto handlers = signal.handlers_; // a handler may connect another
    for (const auto& handler : handlers) {
        handler(args...);
        if (!alive(self)) return false;
    }
    return true;
}

// --- Blocks -----------------------------------------------------------------------

QString LineEditor::shown(int start, int length) const {
    // A password is measured and drawn as its mask, so widths, caret places and mouse hits all
    // follow the mask characters and not the text.
    if (echoMode_ == Password) return QString(length, QChar(kPasswordChar));
    return text_.mid(start, length);
}

// Lays the block out as a single line and records its width. It reads text_ through shown(), so
// text_, the block's length and start must already be the new ones.
void LineEditor::measure(Block& block, int start) const {
    block.layout = std::make_unique<QTextLayout>(shown(start, block.length), font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    block.layout->setTextOption(option);
    block.layout->setCacheEnabled(true);
    block.layout->beginLayout();
    QTextLine line = block.layout->createLine();
    // Far wider than a block can be, so the one line made here takes in the whole block.
    line.setLineWidth(1e7);
    block.layout->endLayout();
    block.width = line.horizontalAdvance();
}

QTextLayout& LineEditor::layoutOf(int index) const {
    const Block& block = blocks_[size_t(index)];
    // The start comes from starts_, so sumBlocks must have run since the last change of the
    // blocks, or the layout would be made from the wrong piece of text.
    if (!block.layout) measure(const_cast<Block&>(block), starts_[size_t(index)]);
    return *block.layout;
}

// Cuts and measures the whole text from scratch, at a cost that grows with its length. It serves
// changes that touch everything, such as a new text, font or echo mode; ordinary edits go through
// reblock.
void LineEditor::rebuildBlocks() {
    blocks_.clear();
    const int length = int(text_.size());
    for (int start = 0; start < length;) {
        const int end = blockEnd(text_, std::min(length, start + kBlockLength));
        Block block;
        block.length = end - start;
        measure(block, start);
        // Just the width is wanted here. Dropping the layout at once keeps a long text from
        // holding one for each of its blocks.
        block.layout.reset();
        blocks_.push_back(std::move(block));
        start = end;
    }
    sumBlocks();
}

// Turns lengths and widths into running totals. Blocks of 64, 64 and 10 characters give starts_ 0,
// 64, 128, 138, so block i covers starts_[i] up to starts_[i + 1], and xs_ does the same in
// pixels. Both stay sorted, which the binary searches rely on.
void LineEditor::sumBlocks() {
    const size_t n = blocks_.size();
    starts_.resize(n + 1);
    xs_.resize(n + 1);
    int start = 0;
    qreal x = 0;
    for (size_t i = 0; i < n; ++i) {
        starts_[i] = start;
        xs_[i] = x;
        start += blocks_[i].length;
        x += blocks_[i].width;
    }
    starts_[n] = start;
    xs_[n] = x;
}

// Finds the first block whose end is not before the position. With starts_ 0, 64, 128, 138,
// position 64 gives block 0, which ends there, and 65 gives block 1. Typing at a boundary
// therefore lengthens the earlier block. The answer is -1 when there are no blocks.
int LineEditor::blockAt(int position) const {
    if (blocks_.empty()) return -1;
    // The block that holds the position, or ends at it.
    const auto it = std::lower_bound(starts_.begin() + 1, starts_.end(), position);
    const int index = int(it - starts_.begin()) - 1;
    return std::clamp(index, 0, int(blocks_.size()) - 1);
}

// The text [from, to) of the old text has given way to `inserted`
// characters (text_ holds the new text): the touched blocks are cut again
// and measured, the others keep their widths.
void LineEditor::reblock(int from, int to, int inserted) {
    if (blocks_.empty()) {
        rebuildBlocks();
        return;
    }
    // starts_ still describes the old text here, which is why from and to are positions in the old
    // text.
    int first = blockAt(from), last = blockAt(to);
    // A block left short takes its neighbour in, so blocks stay long enough.
    int length = starts_[size_t(last) + 1] - starts_[size_t(first)] - (to - from) + inserted;
    // Blocks under 16 characters are joined to the next one or, failing that, the one before. With
    // blocks of 64, 64 and 10, typing one character at the end makes 11, so the middle block is
    // taken in and a single block of 75 is measured.
    if (length < kBlockLength / 4 && last + 1 < int(blocks_.size()))
        length += blocks_[size_t(++last)].length;
    if (length < kBlockLength / 4 && first > 0) length += blocks_[size_t(--first)].length;
    const int start = starts_[size_t(first)];
    std::vector<Block> fresh;
    // Up to 128 characters stay one block, so typing in a block of 64 does not split it at once.
    // At 129 it is cut into 64, 64 and 1.
    if (length <= 2 * kBlockLength) {
        if (length > 0) fresh.push_back(Block{length, 0, nullptr});
    } else {
        for (int s = start; s < start + length;) {
            const int e = blockEnd(text_, std::min(start + length, s + kBlockLength));
            fresh.push_back(Block{e - s, 0, nullptr});
            s = e;
        }
    }
    int s = start;
    for (Block& block : fresh) {
        // Measured against the new text, with starts counted from the first touched block; the
        // blocks before it have not moved. Blocks after it shift, but their text is the same, so
        // width and layout stay good and sumBlocks corrects their starts.
        measure(block, s);
        s += block.length;
    }
    blocks_.erase(blocks_.begin() + first, blocks_.begin() + last + 1);
    blocks_.insert(blocks_.begin() + first, std::make_move_iterator(fresh.begin()),
                   std::make_move_iterator(fresh.end()));
    sumBlocks();
}

// The caret's distance from the start of the text, before scrolling. At either edge of a block the
// running total answers and no layout is needed; inside one, the block's layout is asked.
qreal LineEditor::xOf(int position) const {
    const int index = blockAt(position);
    if (index < 0) return 0;
    const int within = position - starts_[size_t(index)];
    if (within <= 0) return xs_[size_t(index)];
    if (within >= blocks_[size_t(index)].length) return xs_[size_t(index) + 1];
    return xs_[size_t(index)] + layoutOf(index).lineAt(0).cursorToX(within);
}

// The reverse of xOf, for mouse hits: left of the text gives 0, right of it the end. Between them
// the last block starting at or before x is found and its layout picks the nearest gap between
// characters.
int LineEditor::positionAtTextX(qreal x) const {
    if (blocks_.empty() || x <= 0) return 0;
    if (x >= xs_.back()) return int(text_.size());
    const auto it = std::upper_bound(xs_.begin(), xs_.end(), x);
    const int index = std::clamp(int(it - xs_.begin()) - 1, 0, int(blocks_.size()) - 1);
    const int within = layoutOf(index).lineAt(0).xToCursor(x - xs_[size_t(index)]);
    return starts_[size_t(index)] + within;
}

qreal LineEditor::textWidth() const {
    return xs_.back();
}

// --- Characters and words ---------------------------------------------------------------

int LineEditor::nextPosition(int position) const {
    const int length = int(text_.size());
    if (position >= length) return length;
    ++position;
    while (position < length &&
           (text_[position].isLowSurrogate() || text_[position].isMark()))
        ++position;
    return position;
}

int LineEditor::previousPosition(int position) const {
    if (position <= 0) return 0;
    --position;
    while (position > 0 && (text_[position].isLowSurrogate() || text_[position].isMark()))
        --position;
    return position;
}

// Passes one run of separators or of word characters, then the spaces after it. In "foo, bar" it
// goes from 0 to 3, then over the comma and the space to 5, then to 8. A password counts as one
// word, so that its word breaks are not given away.
int LineEditor::nextWord(int position) const {
    const int length = int(text_.size());
    if (echoMode_ == Password) return length;
    if (position < length && wordSeparator(text_[position])) {
        while (position < length && wordSeparator(text_[position]))
            ++position;
    } else {
        while (position < length && !text_[position].isSpace() && !wordSeparator(text_[position]))
            ++position;
    }
    while (position < length && text_[position].isSpace())
        ++position;
    return position;
}

// Mirrors nextWord but takes the spaces first, so it lands on the start of a run: in "foo, bar"
// from 8 to 5, then 3, then 0.
int LineEditor::previousWord(int position) const {
    if (echoMode_ == Password) return 0;
    while (position > 0 && text_[position - 1].isSpace())
        --position;
    if (position > 0 && wordSeparator(text_[position - 1])) {
        while (position > 0 && wordSeparator(text_[position - 1]))
            --position;
    } else {
        while (position > 0 && !text_[position - 1].isSpace() && !wordSeparator(text_[position - 1]))
            --position;
    }
    return position;
}

// --- The text, the caret and the selection ----------------------------------------

QString LineEditor::cased(const QString& text) const {
    switch (letterCase_) {
    case UpperCase:
        return text.toUpper();
    case LowerCase:
        return text.toLower();
    default:
        return text;
    }
}

void LineEditor::setLetterCase(LetterCase value) {
    if (value == letterCase_) return;
    letterCase_ = value;
    // Going through setText also empties the undo history and puts the caret at the end. Changing
    // to AnyCase leaves the text as it stands, since the earlier case is not kept.
    if (letterCase_ != AnyCase) setText(text_);
}

void LineEditor::setHideSelection(bool value) {
    if (value == hideSelection_) return;
    hideSelection_ = value;
    if (!hasFocus() && hasSelectedText()) update();
}

// Replaces the text from code: the validator is not asked, textEdited is not raised, and the undo
// history is emptied even when the text is the same. The caret goes to the end with nothing
// selected.
void LineEditor::setText(const QString& given) {
    // A copy is needed, as setLetterCase passes text_ itself, which is overwritten further down.
    const QString text = cased(given);
    QString cut = text.left(maxLength_);
    // When the limit falls inside a surrogate pair, the lone high half at the cut is dropped too,
    // so the text may end one short of the limit.
    if (cut.size() < text.size() && !cut.isEmpty() && cut.back().isHighSurrogate()) cut.chop(1);
    const bool changed = cut != text_;
    const int oldCursor = cursor_;
    const bool hadSelection = hasSelectedText();
    const int oldStart = selectionStart(), oldEnd = selectionEnd();
    history_.clear();
    done_ = 0;
    joinTyping_ = false;
    if (changed) {
        text_ = cut;
        rebuildBlocks();
    }
    cursor_ = anchor_ = int(text_.size());
    updateScroll();
    restartBlink();
    updateLine();
    // Raised after the caret, the blocks and the scroll agree with the new text, so a handler may
    // read the editor or set its text again.
    if (changed && !emitSignal<const QString&>(textChanged, text_)) return;
    tellChanges(oldCursor, hadSelection, oldStart, oldEnd);
}

// Takes the state from before a change and raises what differs now, the selection first and then
// the caret. A caret move without a selection before or after raises no selectionChanged.
void LineEditor::tellChanges(int oldCursor, bool hadSelection, int oldStart, int oldEnd) {
    const bool selection = hasSelectedText();
    if ((hadSelection || selection) &&
        (hadSelection != selection || oldStart != selectionStart() || oldEnd != selectionEnd()))
        if (!emitSignal(selectionChanged)) return;
    if (oldCursor != cursor_) emitSignal<int, int>(cursorPositionChanged, oldCursor, cursor_);
}

QString LineEditor::selectedText() const {
    return hasSelectedText() ? text_.mid(selectionStart(), selectionLength()) : QString();
}

// The anchor stays where selecting began and the caret moves, so either may be the smaller.
// Without a selection this is -1, so callers test hasSelectedText first.
int LineEditor::selectionStart() const {
    return hasSelectedText() ? std::min(anchor_, cursor_) : -1;
}

int LineEditor::selectionEnd() const {
    return hasSelectedText() ? std::max(anchor_, cursor_) : -1;
}

int LineEditor::selectionLength() const {
    return std::abs(cursor_ - anchor_);
}

// The keys, the mouse and the selection calls move the caret through here. Both ends are held
// within the text, and nothing is raised or repainted when neither moves.
void LineEditor::setCursorAndAnchor(int cursor, int anchor) {
    const int length = int(text_.size());
    cursor = std::clamp(cursor, 0, length);
    anchor = std::clamp(anchor, 0, length);
    if (cursor == cursor_ && anchor == anchor_) return;
    const int oldCursor = cursor_;
    const bool hadSelection = hasSelectedText();
    const int oldStart = selectionStart(), oldEnd = selectionEnd();
    cursor_ = cursor;
    anchor_ = anchor;
    // After the caret has moved, the next typed character starts a new step of undo.
    joinTyping_ = false;
    updateScroll();
    restartBlink();
    updateLine();
    tellChanges(oldCursor, hadSelection, oldStart, oldEnd);
}

void LineEditor::moveCursor(int position, bool mark) {
    setCursorAndAnchor(position, mark ? anchor_ : position);
}

void LineEditor::setCursorPosition(int position) {
    // A position past the end is ignored, while a negative one counts as 0.
    if (position > int(text_.size())) return;
    moveCursor(std::max(0, position), false);
}

// The caret goes to the far end and the anchor stays at start, so a negative length selects
// backwards: start 5 and length -3 give anchor 5 and caret 2. The far end is held within the text;
// a start outside it changes nothing.
void LineEditor::setSelection(int start, int length) {
    if (start < 0 || start > int(text_.size())) return;
    if (length > 0)
        setCursorAndAnchor(std::min(start + length, int(text_.size())), start);
    else if (length < 0)
        setCursorAndAnchor(std::max(start + length, 0), start);
    else
        setCursorAndAnchor(start, start);
}

void LineEditor::deselect() {
    setCursorAndAnchor(cursor_, cursor_);
}

void LineEditor::selectAll() {
    setCursorAndAnchor(int(text_.size()), 0);
}

void LineEditor::setMaxLength(int length) {
    maxLength_ = std::clamp(length, 0, DefaultMaxLength);
    if (text_.size() > maxLength_) {
        QString kept = text_;
        const int oldCursor = cursor_;
        const bool hadSelection = hasSelectedText();
        const int oldStart = selectionStart(), oldEnd = selectionEnd();
        text_.truncate(maxLength_);
        rebuildBlocks();
        cursor_ = std::min(cursor_, maxLength_);
        anchor_ = std::min(anchor_, maxLength_);
        updateScroll();
        updateLine();
        if (!emitSignal<const QString&>(textChanged, text_)) return;
        tellChanges(oldCursor, hadSelection, oldStart, oldEnd);
    }
}

void LineEditor::setReadOnly(bool value) {
    if (readOnly_ == value) return;
    readOnly_ = value;
    setAttribute(Qt::WA_InputMethodEnabled, !value);
    update();
}

void LineEditor::setEchoMode(EchoMode mode) {
    if (echoMode_ == mode) return;
    echoMode_ = mode;
    setAttribute(Qt::WA_InputMethodEnabled, mode == Normal && !readOnly_);
    // The mask and the real characters differ in width, and kept layouts hold the old glyphs, so
    // everything is measured again before the scroll is worked out.
    rebuildBlocks();
    updateScroll();
    update();
}

void LineEditor::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    updateScroll();
    update();
}

void LineEditor::setTextMargins(const QMargins& margins) {
    textMargins_ = margins;
    updateScroll();
    update();
}

void LineEditor::setFrame(bool value) {
    frame_ = value;
    // Without a frame the editor fills all of itself: what lies under it (a
    // grid's cell, a combo box) is not painted again at every keystroke.
    setAttribute(Qt::WA_OpaquePaintEvent, !value);
    updateScroll();
    update();
}

void LineEditor::setValidator(const QValidator* validator) {
    // The text already there is not checked; the validator counts from the next edit and in
    // hasAcceptableInput.
    validator_ = validator;
}

bool LineEditor::hasAcceptableInput() const {
    if (!validator_) return true;
    // validate may alter the text and the position it is given, so it works on copies.
    QString text = text_;
    int position = cursor_;
    return validator_->validate(text, position) == QValidator::Acceptable;
}

// --- Editing ----------------------------------------------------------------------

bool LineEditor::replace(int from, int to, const QString& with, int caret, int anchor, bool record,
                         bool typing) {
    // Edits are tried on a copy and refused as a whole when the result is Invalid; an Intermediate
    // one passes, so the user can type towards a valid text. Undo and redo come with record false
    // and skip both this test and the recording.
    if (record && validator_) {
        QString next = text_;
        next.replace(from, to - from, with);
        int position = caret;
        if (validator_->validate(next, position) == QValidator::Invalid) return false;
    }
    const int oldCursor = cursor_;
    const bool hadSelection = hasSelectedText();
    const int oldStart = selectionStart(), oldEnd = selectionEnd();
    if (record) {
        // A new edit drops the steps that were undone, so after it there is nothing to redo.
        history_.resize(size_t(done_));
        Step* last = history_.empty() ? nullptr : &history_.back();
        // Typing joins the last step when that was typing too, the caret has not moved since, and
        // the character goes in right at its end. Typing "a" at 3 records pos 3 with "a"; "b" at 4
        // meets 3 + 1 and makes it "ab", so one undo removes both.
        if (typing && joinTyping_ && last && last->typing && to == from &&
            last->pos + int(last->inserted.size()) == from) {
            last->inserted += with;
        } else {
            // The caret and anchor are taken before they change, so that undo can bring back the
            // selection that was replaced.
            history_.push_back(Step{from, text_.mid(from, to - from), with, cursor_, anchor_, typing});
        }
        done_ = int(history_.size());
    }
    // The text has to change before reblock measures it, and the blocks must be right before
    // updateScroll asks for the caret's place. The signals come last, when the editor's state fits
    // together again.
    text_.replace(from, to - from, with);
    reblock(from, to, int(with.size()));
    cursor_ = std::clamp(caret, 0, int(text_.size()));
    anchor_ = std::clamp(anchor, 0, int(text_.size()));
    joinTyping_ = typing;
    updateScroll();
    restartBlink();
    updateLine();
    // From here a handler may end the editor. The result is true all the same, since the edit was
    // made; a caller that goes on using members has to check for itself, as typeText does.
    if (!emitSignal<const QString&>(textEdited, text_)) return true;
    if (!emitSignal<const QString&>(textChanged, text_)) return true;
    tellChanges(oldCursor, hadSelection, oldStart, oldEnd);
    return true;
}

// The way in for typed, pasted and input-method text: it replaces the selection or goes in at the
// caret, cut to the room left.
void LineEditor::typeText(const QString& typed, bool typing) {
    if (readOnly_) return;
    const int from = hasSelectedText() ? selectionStart() : cursor_;
    const int to = hasSelectedText() ? selectionEnd() : cursor_;
    // The selected characters make room, as they are replaced. With a limit of 10, 9 characters
    // and 2 of them selected, room is 10 - 7 = 3, so "abcd" goes in as "abc" and inputRejected
    // follows.
    const int room = maxLength_ - (int(text_.size()) - (to - from));
    // Cased before it is measured, because upper case can be longer: "ß" becomes "SS".
    QString text = cased(typed);
    bool refused = false;
    if (text.size() > room) {
        int keep = std::max(0, room);
        if (keep > 0 && text[keep - 1].isHighSurrogate()) --keep;
        text.truncate(keep);
        refused = true;
    }
    const QPointer<LineEditor> self(this);
    // With nothing to put in and nothing selected there is no edit, so a full editor records no
    // step of undo and raises just inputRejected.
    if (!text.isEmpty() || from != to) {
        // A typed character joins the typing before it in one step of undo.
        const int caret = from + int(text.size());
        if (!replace(from, to, text, caret, caret, true, typing && from == to)) refused = true;
        if (!alive(self)) return;
    }
    if (refused) emitSignal(inputRejected);
}

void LineEditor::insert(const QString& text) {
    typeText(text, false);
}

void LineEditor::backspace() {
    if (readOnly_) return;
    if (hasSelectedText()) {
        const int start = selectionStart();
        replace(start, selectionEnd(), QString(), start, start, true, false);
    } else if (cursor_ > 0) {
        // Removes the whole character before the caret, its surrogate half and combining marks
        // included, which can be several positions.
        const int previous = previousPosition(cursor_);
        replace(previous, cursor_, QString(), previous, previous, true, false);
    }
}

void LineEditor::del() {
    if (readOnly_) return;
    if (hasSelectedText()) {
        const int start = selectionStart();
        replace(start, selectionEnd(), QString(), start, start, true, false);
    } else if (cursor_ < int(text_.size())) {
        replace(cursor_, nextPosition(cursor_), QString(), cursor_, cursor_, true, false);
    }
}

void LineEditor::home(bool mark) {
    moveCursor(0, mark);
}

void LineEditor::end(bool mark) {
    moveCursor(int(text_.size()), mark);
}

void LineEditor::cursorForward(bool mark, int steps) {
    int position = cursor_;
    // Steps beyond the end of the text stay at its end, so a large count does no harm.
    while (steps-- > 0)
        position = nextPosition(position);
    moveCursor(position, mark);
}

void LineEditor::cursorBackward(bool mark, int steps) {
    int position = cursor_;
    while (steps-- > 0)
        position = previousPosition(position);
    moveCursor(position, mark);
}

void LineEditor::cursorWordForward(bool mark) {
    moveCursor(nextWord(cursor_), mark);
}

void LineEditor::cursorWordBackward(bool mark) {
    moveCursor(previousWord(cursor_), mark);
}

// history_ up to done_ holds the steps in effect, and those from done_ on can be redone. Undo puts
// the removed text back where the inserted text stands, with the caret and selection from before
// the step.
void LineEditor::undo() {
    if (readOnly_ || done_ == 0) return;
    // A copy, as replace raises signals and a handler that sets the text empties history_.
    const Step step = history_[size_t(--done_)];
    replace(step.pos, step.pos + int(step.inserted.size()), step.removed, step.cursorBefore,
            step.anchorBefore, false, false);
}

void LineEditor::redo() {
    if (readOnly_ || done_ >= int(history_.size())) return;
    const Step step = history_[size_t(done_++)];
    // The caret ends after the text put back in, with nothing selected, as it did when the text
    // was first typed.
    const int caret = step.pos + int(step.inserted.size());
    replace(step.pos, step.pos + int(step.removed.size()), step.inserted, caret, caret, false, false);
}

void LineEditor::copy() const {
    // A password does not reach the clipboard; cut makes the same test, so it does not delete what
    // could not be copied.
    if (hasSelectedText() && echoMode_ == Normal)
        QGuiApplication::clipboard()->setText(selectedText());
}

void LineEditor::cut() {
    if (readOnly_ || !hasSelectedText() || echoMode_ != Normal) return;
    copy();
    del();
}

void LineEditor::paste() {
    if (readOnly_) return;
    QString text = QGuiApplication::clipboard()->text();
    // One line: a pasted line break ends the text there.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'\r' || text[i] == u'\n') {
            text.truncate(i);
            break;
        }
    // When the clipboard has no text, or its text begins with a line break, the selection is still
    // removed.
    if (!text.isEmpty() || hasSelectedText()) insert(text);
}

// --- Geometry ---------------------------------------------------------------------

int LineEditor::fontHeight() const {
    return QFontMetrics(font()).height();
}

// Where the text line stands inside the frame and the margins. Painting, mouse hits, the caret and
// scrolling all take it from here, so they agree. Unless the alignment says top or bottom, the
// line is centred, an odd pixel going above: a line of 15 in 20 starts at (20 - 15 + 1) / 2 = 3.
QRect LineEditor::lineRect() const {
    QStyleOptionFrame option;
    option.initFrom(this);
    option.rect = contentsRect();
    option.lineWidth = frame_ ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    r = r.marginsRemoved(textMargins_);
    const int height = fontHeight();
    int top;
    if (alignment_ & Qt::AlignTop)
        top = r.y() + kLineMarginY;
    else if (alignment_ & Qt::AlignBottom)
        top = r.bottom() + 1 - height - kLineMarginY;
    else
        top = r.y() + (r.height() - height + 1) / 2;
    return QRect(r.x() + kLineMarginX, top, r.width() - 2 * kLineMarginX, height);
}

// Works out hscroll_, the pixels of text hidden to the left. It has to run after each change of
// text, caret, font, margins or size, before the caret's rectangle is used.
void LineEditor::updateScroll() {
    const QRect line = lineRect();
    const int caret = int(std::lround(xOf(cursor_)));
    // One pixel more than the text, so the caret fits behind the last character.
    const int used = int(std::lround(textWidth())) + 1;
    const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), alignment_);
    if (used <= line.width()) {
        // A text that fits is aligned by a negative scroll: 41 pixels used in a line of 100,
        // aligned right, give -59, which moves the text 59 to the right. Centred, the same text
        // gives -29.
        if (horizontal & Qt::AlignRight)
            hscroll_ = used - line.width();
        else if (horizontal & Qt::AlignHCenter)
            hscroll_ = (used - line.width()) / 2;
        else
            hscroll_ = 0;
    } else if (caret - hscroll_ >= line.width()) {
        // The least scroll that shows the caret, on the last pixel column: at 250 in a line of 100
        // it gives 151.
        hscroll_ = caret - line.width() + 1;
    } else if (caret - hscroll_ < 0) {
        hscroll_ = caret;
    } else if (used - hscroll_ < line.width()) {
        // After a deletion near the end, the text is pulled right so that no gap stays behind it:
        // scrolled by 151 with 240 used in a line of 100, it goes back to 140.
        hscroll_ = used - line.width();
    } else {
        // A text that has just outgrown the line may still have the negative scroll of its
        // alignment, which ends here.
        hscroll_ = std::max(0, hscroll_);
    }
}

QRect LineEditor::cursorRect() const {
    const QRect line = lineRect();
    const int x = line.x() - hscroll_ + int(std::lround(xOf(cursor_)));
    // One pixel wider on both sides than a thin caret.
    return QRect(x - 1, line.y(), 3, line.height());
}

int LineEditor::positionAt(int x) const {
    return positionAtTextX(qreal(x - lineRect().x() + hscroll_));
}

QSize LineEditor::sizeHint() const {
    // Settles the style and font first, as the measures below depend on both.
    ensurePolished();
    const QFontMetrics metrics(font());
    const int icon = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    const QMargins m = contentsMargins();
    const int h = std::max(metrics.height(), std::max(14, icon - 2)) + 2 * kLineMarginY +
                  textMargins_.top() + textMargins_.bottom() + m.top() + m.bottom();
    // Room for 17 letters "x"; the style then adds its frame to the size.
    const int w = metrics.horizontalAdvance(u'x') * 17 + 2 * kLineMarginX + textMargins_.left() +
                  textMargins_.right() + m.left() + m.right();
    QStyleOptionFrame option;
    option.initFrom(this);
    option.rect = contentsRect();
    option.lineWidth = frame_ ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this) : 0;
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(w, h), this);
}

QSize LineEditor::minimumSizeHint() const {
    const QSize hint = sizeHint();
    const QFontMetrics metrics(font());
    return QSize(metrics.maxWidth() + 2 * kLineMarginX, hint.height());
}

// --- Painting ---------------------------------------------------------------------

void LineEditor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionFrame panel;
    panel.initFrom(this);
    panel.rect = contentsRect();
    panel.lineWidth = frame_ ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, this) : 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    if (readOnly_) panel.state |= QStyle::State_ReadOnly;
    panel.features = QStyleOptionFrame::None;
    // Without a frame, setFrame has told Qt that the editor covers itself, so Qt does not clear
    // what is behind it and the whole rectangle must be filled here.
    if (!frame_) painter.fillRect(rect(), palette().brush(QPalette::Base));
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);

    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    area = area.marginsRemoved(textMargins_);
    painter.setClipRect(area);
    const QRect line = lineRect();
    const QPalette pal = palette();
    painter.setPen(pal.color(QPalette::Text));
    const qreal left = line.x() - hscroll_;

    // The blocks that cross the visible width.
    const qreal from = area.left() - left, to = area.right() + 1 - left;
    int first = 0, last = -1;
    if (!blocks_.empty()) {
        // The last block starting at or before the left edge; the loop below then adds blocks
        // while they start before the right edge. With no blocks, last stays at -1 and nothing is
        // drawn.
        first = std::clamp(int(std::upper_bound(xs_.begin(), xs_.end(), from) - xs_.begin()) - 1, 0,
                           int(blocks_.size()) - 1);
        last = first;
        while (last + 1 < int(blocks_.size()) && xs_[size_t(last) + 1] < to)
            ++last;
    }
    // Without the focus the selection shows only when it is not hidden.
    const bool showSelection = hasSelectedText() && (hasFocus() || !hideSelection_);
    const int selStart = showSelection ? selectionStart() : 0;
    const int selEnd = showSelection ? selectionEnd() : 0;
    QTextCharFormat highlight;
    highlight.setBackground(pal.brush(QPalette::Highlight));
    highlight.setForeground(pal.brush(QPalette::HighlightedText));
    for (int i = first; i <= last; ++i) {
        const int start = starts_[size_t(i)], end = starts_[size_t(i) + 1];
        QList<QTextLayout::FormatRange> selections;
        // The selection is cut to this block and counted from its start: for 60 to 70 in the block
        // from 64 to 128, start is 0 and length 6; the block before draws the other 4.
        if (selStart < end && selEnd > start) {
            QTextLayout::FormatRange range;
            range.start = std::max(selStart, start) - start;
            range.length = std::min(selEnd, end) - start - range.start;
            range.format = highlight;
            selections.append(range);
        }
        layoutOf(i).draw(&painter, QPointF(left + xs_[size_t(i)], line.y()), selections, area);
    }
    // Only the blocks in view keep their layouts.
    for (int i = 0; i < int(blocks_.size()); ++i)
        if ((i < first - 1 || i > last + 1) && blocks_[size_t(i)].layout)
            blocks_[size_t(i)].layout.reset();

    // caretShown_ is turned over by the blink timer. A read-only editor shows no caret, though its
    // caret still moves and selects.
    if (hasFocus() && caretShown_ && !readOnly_) {
        const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this);
        const qreal x = left + xOf(cursor_);
        painter.fillRect(QRectF(x, line.y(), std::max(1, width), line.height()),
                         pal.color(QPalette::Text));
    }
}

// --- Keys -------------------------------------------------------------------------

bool LineEditor::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // The editing keys are the editor's before any shortcut of its window.
        auto* e = static_cast<QKeyEvent*>(event);
        // The keypad flag is taken off, so keys of the number pad compare equal to the main ones.
        const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
        const bool ctrl = mods & Qt::ControlModifier;
        switch (e->key()) {
        case Qt::Key_A: case Qt::Key_C: case Qt::Key_V: case Qt::Key_X: case Qt::Key_Z:
        case Qt::Key_Y:
            // Accepting this event makes Qt send the key on as an ordinary press instead of
            // running a shortcut that uses it. Ctrl with Alt is left alone.
            if (ctrl && !(mods & Qt::AltModifier)) e->accept();
            break;
        case Qt::Key_Home: case Qt::Key_End: case Qt::Key_Left: case Qt::Key_Right:
        case Qt::Key_Backspace: case Qt::Key_Delete: case Qt::Key_Insert:
            if (!(mods & Qt::AltModifier)) e->accept();
            break;
        default:
            // Plain and shifted characters are claimed too, so a shortcut on a single letter does
            // not swallow typing.
            if (!e->text().isEmpty() && e->text()[0].isPrint() &&
                (mods == Qt::NoModifier || mods == Qt::ShiftModifier))
                e->accept();
            break;
        }
    }
    return QWidget::event(event);
}

// A key counts as used unless it is ignored at the end. Ignored keys go on to the parent widget,
// which is how a form gets Enter, Escape and whatever the editor has no use for.
void LineEditor::keyPressEvent(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool alt = mods & Qt::AltModifier;
    e->accept();
    if (ctrl && !alt) {
        switch (e->key()) {
        case Qt::Key_A: selectAll(); return;
        case Qt::Key_C: case Qt::Key_Insert: copy(); return;
        case Qt::Key_X: cut(); return;
        case Qt::Key_V: paste(); return;
        case Qt::Key_Z:
            if (shift) redo(); else undo();
            return;
        case Qt::Key_Y: redo(); return;
        case Qt::Key_Left: cursorWordBackward(shift); return;
        case Qt::Key_Right: cursorWordForward(shift); return;
        case Qt::Key_Home: home(shift); return;
        case Qt::Key_End: end(shift); return;
        case Qt::Key_Backspace:
            // With nothing selected, the word before the caret is selected first and backspace()
            // then removes the selection. The step of undo records that selection, so undoing
            // brings the word back selected. In a password this reaches to the start.
            if (!readOnly_ && !hasSelectedText()) moveCursor(previousWord(cursor_), true);
            backspace();
            return;
        case Qt::Key_Delete:
            if (!readOnly_ && !hasSelectedText()) moveCursor(nextWord(cursor_), true);
            del();
            return;
        default:
            break;
        }
    } else if (!alt) {
        switch (e->key()) {
        case Qt::Key_Left:
            // Without Shift, an arrow key drops the selection and goes to its edge on that side,
            // rather than one character on from the caret.
            if (hasSelectedText() && !shift)
                moveCursor(selectionStart(), false);
            else
                cursorBackward(shift);
            return;
        case Qt::Key_Right:
            if (hasSelectedText() && !shift)
                moveCursor(selectionEnd(), false);
            else
                cursorForward(shift);
            return;
        case Qt::Key_Home: home(shift); return;
        case Qt::Key_End: end(shift); return;
        case Qt::Key_Backspace: backspace(); return;
        case Qt::Key_Delete:
            if (shift) cut(); else del();
            return;
        case Qt::Key_Insert:
            if (shift) paste();
            else e->ignore();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // Told, then passed on (a dialog's default button, a grid).
            if (hasAcceptableInput()) {
                // Not raised while the validator finds the text unfinished, though the key is
                // passed on even then. A handler may close the form and end the editor, hence the
                // check after each signal.
                if (!emitSignal(returnPressed)) return;
                if (!emitSignal(editingFinished)) return;
            }
            e->ignore();
            return;
        }
        default:
            break;
        }
    }
    const QString text = e->text();
    // Ctrl alone does not type, but Ctrl with Alt does, since that is how AltGr arrives on Windows
    // and many layouts need it for characters such as "@".
    const bool typing = !text.isEmpty() && text[0].isPrint() && (!ctrl || alt) &&
                        e->key() != Qt::Key_Escape && e->key() != Qt::Key_Tab &&
                        e->key() != Qt::Key_Backtab;
    if (typing && !readOnly_) {
        typeText(text, true);
        return;
    }
    e->ignore();
}

// --- Mouse ------------------------------------------------------------------------

void LineEditor::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    const int position = positionAt(int(e->position().x()));
    // With Shift the anchor stays, so the click extends the selection; otherwise the click sets
    // both ends.
    moveCursor(position, e->modifiers() & Qt::ShiftModifier);
    selecting_ = true;
}

void LineEditor::mouseMoveEvent(QMouseEvent* e) {
    // selecting_ is set by a press in this editor and cleared by the release or a double click, so
    // a move with the button held does not select unless it began here.
    if (!selecting_ || !(e->buttons() & Qt::LeftButton)) return;
    moveCursor(positionAt(int(e->position().x())), true);
}

void LineEditor::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    selecting_ = false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // On systems with a separate selection clipboard (X11), the selected text is offered there for
    // the middle button; a password is not.
    if (hasSelectedText() && echoMode_ == Normal && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void LineEditor::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const int position = positionAt(int(e->position().x()));
    const int length = int(text_.size());
    // One position further on, so that a hit on the first letter finds its own word and not the
    // one before: in "one two" a hit at 4 looks back from 5 and stops at 4.
    const int start = previousWord(std::min(position + 1, length));
    int end = nextWord(start);
    // nextWord also passes the spaces after the word, and these are given back: in "one two" a hit
    // at 1 yields 0 to 4, trimmed to 3, which selects "one".
    while (end > position && end > start && text_[end - 1].isSpace())
        --end;
    setCursorAndAnchor(end, start);
    // Moves that follow with the button still down leave the selected word as it is.
    selecting_ = false;
}

void LineEditor::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    // popup returns at once, so the menu has to delete itself when it closes; as the editor's
    // child it also goes when the editor does.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

QMenu* LineEditor::createStandardContextMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("line_editor_menu"));
    // The entries are enabled by the state at this moment and do not follow later changes, so a
    // menu is made for each showing. The caller sees to its deletion.
    const bool editable = !readOnly_;
    const bool plain = echoMode_ == Normal;
    const auto add = [&](const QString& text, QKeySequence keys, bool enabled, auto act) {
        QAction* action = menu->addAction(text);
        action->setShortcut(keys);
        action->setEnabled(enabled);
        // With the editor as the context, the connection ends with it and the captured pointer is
        // not used after that.
        QObject::connect(action, &QAction::triggered, this, act);
        return action;
    };
    add(QApplication::translate("LineEditor", "&Undo"), QKeySequence::Undo,
        editable && isUndoAvailable(), [this] { undo(); });
    add(QApplication::translate("LineEditor", "&Redo"), QKeySequence::Redo,
        editable && isRedoAvailable(), [this] { redo(); });
    menu->addSeparator();
    add(QApplication::translate("LineEditor", "Cu&t"), QKeySequence::Cut,
        editable && plain && hasSelectedText(), [this] { cut(); });
    add(QApplication::translate("LineEditor", "&Copy"), QKeySequence::Copy,
        plain && hasSelectedText(), [this] { copy(); });
    add(QApplication::translate("LineEditor", "&Paste"), QKeySequence::Paste,
        editable && !QGuiApplication::clipboard()->text().isEmpty(), [this] { paste(); });
    add(QApplication::translate("LineEditor", "Delete"), QKeySequence(),
        editable && hasSelectedText(), [this] { del(); });
    menu->addSeparator();
    add(QApplication::translate("LineEditor", "Select All"), QKeySequence::SelectAll,
        !text_.isEmpty() && selectionLength() < text_.size(), [this] { selectAll(); });
    return menu;
}

// --- Focus, input method, the rest ------------------------------------------------

void LineEditor::focusInEvent(QFocusEvent* e) {
    focusGained(e->reason());
}

void LineEditor::focusOutEvent(QFocusEvent* e) {
    focusLost(e->reason());
}

// Called from focusInEvent with the event's reason. A mouse click is not among the selecting
// reasons, so the press that follows can place the caret.
void LineEditor::focusGained(Qt::FocusReason reason) {
    // Tabbing in selects everything (the selection kept from before too).
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
        reason == Qt::ShortcutFocusReason)
        selectAll();
    restartBlink();
    update();
}

void LineEditor::focusLost(Qt::FocusReason reason) {
    blink_.stop();
    // The selection is kept; it shows without the focus unless hidden.
    update();
    // Opening a pop-up such as the context menu takes the focus for a while but does not finish
    // the editing. The signal comes last, since a handler may end the editor.
    if (reason != Qt::PopupFocusReason && hasAcceptableInput()) emitSignal(editingFinished);
}

void LineEditor::updateLine() {
    // The band of the text line, across the whole width (an aligned text
    // moves sideways); a tall editor is not filled again at every keystroke.
    const QRect line = lineRect();
    update(QRect(0, line.top() - 2, width(), line.height() + 4));
}

// Called after the caret moves, so it shows at once and stays for a full phase, even while a key
// repeats.
void LineEditor::restartBlink() {
    caretShown_ = true;
    // The time is for a whole cycle, so each phase takes half: 1000 ms gives 500 shown and 500
    // hidden. A time of 0 means no blinking, and the caret then stays visible.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

void LineEditor::timerEvent(QTimerEvent* e) {
    // Timers other than the blink belong to the base class.
    if (e->timerId() != blink_.timerId()) return QWidget::timerEvent(e);
    caretShown_ = !caretShown_;
    // Just the caret is painted again, with two more pixels on both sides for styles that draw it
    // wider.
    update(cursorRect().adjusted(-2, 0, 2, 0));
}

void LineEditor::inputMethodEvent(QInputMethodEvent* e) {
    if (readOnly_ || echoMode_ != Normal) {
        e->ignore();
        return;
    }
    // An input method may ask to replace text around the caret, counted from it: with the caret at
    // 5, start -2 and length 2 select 3 to 5, and the insertion below then replaces them. A
    // selection the user already has is replaced instead.
    if (e->replacementLength() > 0 && !hasSelectedText()) {
        const int from = std::clamp(cursor_ + e->replacementStart(), 0, int(text_.size()));
        const int to = std::clamp(from + e->replacementLength(), 0, int(text_.size()));
        setCursorAndAnchor(to, from);
    }
    // An empty commit with a replacement length still goes through, as it removes the replaced
    // text.
    if (!e->commitString().isEmpty() || e->replacementLength() > 0) insert(e->commitString());
    e->accept();
}

QVariant LineEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled:
        // Input methods stay off for a password even if the widget attribute allows them, and
        // inputMethodEvent makes the same test.
        return !readOnly_ && echoMode_ == Normal;
    case Qt::ImCursorRectangle:
        return cursorRect();
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return cursor_;
    case Qt::ImAnchorPosition:
        return anchor_;
    case Qt::ImSurroundingText:
        // The text around the caret and the selection are withheld for a password, and the hints
        // mark it as hidden and sensitive, so that an input method does not learn or suggest it.
        return echoMode_ == Normal ? text_ : QString();
    case Qt::ImCurrentSelection:
        return echoMode_ == Normal ? selectedText() : QString();
    case Qt::ImMaximumTextLength:
        return maxLength_;
    case Qt::ImHints:
        return int(echoMode_ == Password ? Qt::ImhHiddenText | Qt::ImhSensitiveData
                                         : Qt::ImhNone);
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void LineEditor::changeEvent(QEvent* e) {
    switch (e->type()) {
    case QEvent::FontChange:
        // The widths and layouts belong to the old font, so the text is measured again before the
        // scroll is worked out from it. The other changes below move the line but leave the widths
        // alone.
        rebuildBlocks();
        updateScroll();
        break;
    case QEvent::StyleChange:
    case QEvent::ContentsRectChange:
    case QEvent::LayoutDirectionChange:
        updateScroll();
        break;
    default:
        break;
    }
    QWidget::changeEvent(e);
}

void LineEditor::resizeEvent(QResizeEvent* e) {
    // The room for the text has changed: an aligned text moves, and a long one scrolls so that the
    // caret stays in view.
    updateScroll();
    QWidget::resizeEvent(e);
}
