#pragma once
// The single-line text editor of the edits and of the editable combo boxes:
// a widget whose keystroke costs the same at the end of a long text as in an
// empty one.
//
// The text is measured in blocks of a few dozen characters (a surrogate pair
// is never split), each with its width and, while it is needed, its laid-out
// glyphs: an edit measures the touched blocks again, painting draws only the
// blocks that cross the visible width, and the caret's x and a click's
// position come from the blocks' running widths and one block's layout. The
// line scrolls sideways to keep the caret in view.
//
// It does what a user expects of a text box: typing and deleting, moves by
// characters and words (Shift extends the selection), Home and End, select
// all, the clipboard, undo and redo, clicks, drags, Shift+clicks and double
// clicks, the standard context menu, input method commits, a password echo,
// a limit on the length (a refused input is told through inputRejected) and
// a validator that may refuse a change. Assistive technology sees an
// editable text whose value is the text (a password's mask). Its signals bear the names a Qt line
// edit's bear; Esc, Tab, Up, Down, Page Up, Page Down and F4 are left to the
// widget's owners, and Enter is told through returnPressed and passed on.
#include <QBasicTimer>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QTextLayout;
class QValidator;

// A list of handlers told, in the order they were connected, of one kind of
// news from the editor.
template <class... Args> class EditorSignal {
public:
    void connect(std::function<void(Args...)> handler) { handlers_.push_back(std::move(handler)); }
    bool empty() const { return handlers_.empty(); }

private:
    friend class LineEditor;
    std::vector<std::function<void(Args...)>> handlers_;
};

class LineEditor : public QWidget {
public:
    enum EchoMode { Normal, Password };
    // A text box holds at most this many characters unless told otherwise.
    static constexpr int DefaultMaxLength = 32767;

    explicit LineEditor(QWidget* parent = nullptr);
    ~LineEditor() override;

    QString text() const { return text_; }
    // Replaces the text (cut to the limit), the caret at its end, no
    // selection, nothing to undo; textChanged when it differs.
    void setText(const QString& text);
    void clear() { setText(QString()); }

    int cursorPosition() const { return cursor_; }
    void setCursorPosition(int position);
    bool hasSelectedText() const { return anchor_ != cursor_; }
    QString selectedText() const;
    // The first selected character, -1 without a selection.
    int selectionStart() const;
    int selectionEnd() const;
    int selectionLength() const;
    // Selects length characters from start (backwards for a negative
    // length), the caret at the far end.
    void setSelection(int start, int length);
    void deselect();
    void selectAll();

    int maxLength() const { return maxLength_; }
    void setMaxLength(int length);
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool value);
    EchoMode echoMode() const { return echoMode_; }
    void setEchoMode(EchoMode mode);
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);
    QMargins textMargins() const { return textMargins_; }
    void setTextMargins(const QMargins& margins);
    // Without the focus the selection is not drawn (it is kept all the
    // same); on by default.
    bool hideSelection() const { return hideSelection_; }
    void setHideSelection(bool value);
    // Typed, pasted and set text is turned to upper or lower case; setting
    // it turns the text there at once.
    enum LetterCase { AnyCase, UpperCase, LowerCase };
    LetterCase letterCase() const { return letterCase_; }
    void setLetterCase(LetterCase value);
    bool hasFrame() const { return frame_; }
    void setFrame(bool value);
    // A validator the text must not become Invalid for (not owned).
    const QValidator* validator() const { return validator_; }
    void setValidator(const QValidator* validator);
    bool hasAcceptableInput() const;

    // Editing as the user's keys do (each told through textEdited).
    void insert(const QString& text);
    void backspace();
    void del();
    void home(bool mark);
    void end(bool mark);
    void cursorForward(bool mark, int steps = 1);
    void cursorBackward(bool mark, int steps = 1);
    void cursorWordForward(bool mark);
    void cursorWordBackward(bool mark);
    void undo();
    void redo();
    bool isUndoAvailable() const { return done_ > 0; }
    bool isRedoAvailable() const { return done_ < int(history_.size()); }
    void cut();
    void copy() const;
    void paste();

    // Where the caret is drawn, in the widget's coordinates.
    QRect cursorRect() const;
    // The character position nearest to x (the widget's coordinates).
    int positionAt(int x) const;
    // The area the line of text is drawn in: inside the frame, the margins
    // and the line's own indent.
    QRect lineRect() const;
    // Undo, Redo, Cut, Copy, Paste, Delete and Select All, each enabled
    // as it applies; the caller owns the menu.
    QMenu* createStandardContextMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // What a widget that keeps the focus for the editor (an editable combo
    // box, whose field it is) hands on.
    void keyPress(QKeyEvent* event) { keyPressEvent(event); }
    void inputMethod(QInputMethodEvent* event) { inputMethodEvent(event); }
    void focusGained(Qt::FocusReason reason);
    void focusLost(Qt::FocusReason reason);

    EditorSignal<const QString&> textChanged; // by the user or by code
    EditorSignal<const QString&> textEdited;  // by the user
    EditorSignal<> inputRejected;             // past the limit or refused by the validator
    EditorSignal<> returnPressed;
    EditorSignal<> editingFinished; // Enter, or the focus gone, with acceptable input
    EditorSignal<> selectionChanged;
    EditorSignal<int, int> cursorPositionChanged; // old, new

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct Block;
    // One step of the undo history: at pos, removed gave way to inserted.
    struct Step {
        int pos;
        QString removed, inserted;
        int cursorBefore, anchorBefore;
        bool typing; // a typed character, which the next one may join
    };

    // The text [from, to) becomes with, the caret at caret and the
    // selection's other end at anchor; told through textEdited (the user's
    // edits, undo and redo), remembered for undo when record is set. False
    // when the validator refused it.
    bool replace(int from, int to, const QString& with, int caret, int anchor, bool record,
                 bool typing);
    // Replaces the selection (or inserts at the caret) with text cut to the
    // limit; inputRejected when cut.
    void typeText(const QString& text, bool typing);
    void moveCursor(int position, bool mark);
    void setCursorAndAnchor(int cursor, int anchor);
    void tellChanges(int oldCursor, bool hadSelection, int oldStart, int oldEnd);
    bool alive(const QPointer<LineEditor>& self) const { return !self.isNull(); }
    template <class... Args> bool emitSignal(const EditorSignal<Args...>& signal, Args... args);

    // Blocks.
    QString shown(int start, int length) const;
    void rebuildBlocks();
    void reblock(int from, int to, int inserted);
    void measure(Block& block, int start) const;
    QTextLayout& layoutOf(int index) const;
    void sumBlocks();
    int blockAt(int position) const;
    qreal xOf(int position) const; // from the text's start
    int positionAtTextX(qreal x) const;
    qreal textWidth() const;

    // Words and characters.
    int nextPosition(int position) const;
    int previousPosition(int position) const;
    int nextWord(int position) const;
    int previousWord(int position) const;

    void updateScroll();
    void updateLine();
    void restartBlink();
    int fontHeight() const;
    QString cased(const QString& text) const;

    QString text_;
    std::vector<Block> blocks_;
    std::vector<int> starts_; // each block's first position, and the length at the end
    std::vector<qreal> xs_;   // each block's x, and the text's width at the end
    int cursor_ = 0, anchor_ = 0;
    int maxLength_ = DefaultMaxLength;
    bool readOnly_ = false;
    EchoMode echoMode_ = Normal;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    QMargins textMargins_;
    bool frame_ = true;
    bool hideSelection_ = true;
    LetterCase letterCase_ = AnyCase;
    QPointer<const QValidator> validator_;
    std::vector<Step> history_;
    int done_ = 0; // steps of history_ in effect
    bool joinTyping_ = false;
    int hscroll_ = 0; // the text's x at the line's left edge
    bool caretShown_ = true;
    QBasicTimer blink_;
    bool selecting_ = false; // a drag with the left button
};
