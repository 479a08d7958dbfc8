#include "controls/draw_html.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/vcl/graphics/draw_text.h"
#include "platform/vcl/graphics/fonts.h"

namespace {

// Style bits of a run.
constexpr unsigned Bold = 0x01, Italic = 0x02, Underline = 0x04, Superscript = 0x08,
                   Subscript = 0x10;

enum class Action { Style, LineBreak, Paragraph, Font, Highlight };

struct Tag {
    const char16_t* name;
    Action action;
    unsigned style;   // Style: the bit
    TColor highlight; // Highlight: the background (a COLORREF)
    bool attributes;  // takes attributes
    bool block;       // a break
};

// Searched from the last entry to the first.
constexpr std::array<Tag, 13> tags{{
    {u"b", Action::Style, Bold, 0, false, false},
    {u"br", Action::LineBreak, 0, 0, false, true},
    {u"em", Action::Style, Italic, 0, false, false},
    {u"font", Action::Font, 0, 0, true, false},
    {u"hl", Action::Highlight, 0, RGB(56, 216, 120), false, false},
    {u"i", Action::Style, Italic, 0, false, false},
    {u"p", Action::Paragraph, 0, 0, false, true},
    {u"sl", Action::Highlight, 0, RGB(255, 15, 196), false, false},
    {u"strong", Action::Style, Bold, 0, false, false},
    {u"sub", Action::Style, Subscript, 0, false, false},
    {u"sup", Action::Style, Superscript, 0, false, false},
    {u"u", Action::Style, Underline, 0, false, false},
    {u"mk", Action::Highlight, 0, RGB(0, 192, 255), false, false},
}};

bool white(char16_t c) {
    return c == 9 || c == 10 || c == 32 || c == 160;
}

char16_t lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

// The last entry whose name begins the tag's name (case ignored), or null.
const Tag* find_tag(std::u16string_view name) {
    for (size_t e = tags.size(); e-- > 0;) {
        const std::u16string_view entry = tags[e].name;
        if (entry.size() > name.size()) continue;
        bool same = true;
        for (size_t k = 0; k < entry.size() && same; ++k)
            same = lower(name[k]) == entry[k];
        if (same) return &tags[e];
    }
    return nullptr;
}

int hex_digit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return 0;
}

// A word as it is drawn: the three escapes decoded.
std::u16string decode(std::u16string_view word) {
    std::u16string out;
    out.reserve(word.size());
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] == u'&') {
            const std::u16string_view rest = word.substr(i);
            if (rest.substr(0, 4) == u"&lt;") {
                out += u'<';
                i += 3;
                continue;
            }
            if (rest.substr(0, 4) == u"&gt;") {
                out += u'>';
                i += 3;
                continue;
            }
            if (rest.substr(0, 5) == u"&amp;") {
                out += u'&';
                i += 4;
                continue;
            }
        }
        out += word[i];
    }
    return out;
}

// The text colours kept by the colour tags: 12 at most; a colour tag
// closed with nothing kept returns to the colour the text began with.
class ColorStack {
public:
    explicit ColorStack(TColor initial) { colors_[0] = initial; }
    void push(TColor color) {
        if (depth_ < colors_.size()) colors_[depth_++] = color;
    }
    TColor pop() { return depth_ > 0 ? colors_[--depth_] : colors_[0]; }

private:
    std::array<TColor, 12> colors_{};
    size_t depth_ = 0;
};

// One call's drawing: the state the algorithm keeps between tokens. Each
// line's width is kept; given the widths of a first pass (cutLines), the
// lines wider than the rectangle end in an ellipsis at its edge.
class MarkupLayout {
public:
    MarkupLayout(HDC dc, int left, int top, int width, unsigned format,
                 const std::vector<int>* cutLines = nullptr)
        : dc_(dc), left_(left), top_(top), width_(width), widthLimit_(width), format_(format),
          measuring_(format & DT_CALCRECT), cutLines_(cutLines), colors_(dc->GetTextColor()) {
        fonts_[0] = dc->CurrentFont();
        h_ = dc->GetTextExtentPoint32(u"\u0139y").cy;
        lineAdvance_ = (format & DT_SINGLELINE) ? 0 : h_;
        paragraphAdvance_ = h_ * 3 / 2;
        shift_ = h_ / 4;
        spaceWidth_ = dc->GetTextExtentPoint32(u" ").cx;
        startLine();
    }

    void word(std::u16string_view raw, bool whiteBefore);
    void tag(const Tag& tag, bool closing, std::u16string_view attributes, bool atStart);

    int y() const { return y_; }
    int height() const { return y_ + h_; }
    int widest() const { return widest_; }
    // The width of each line, the words of a cut line up to its ellipsis.
    const std::vector<int>& lineWidths() const { return lineWidths_; }

private:
    void selectStyles();
    void startLine();
    void draw(const std::u16string& text, int x, int right, bool whiteBefore);
    void cut(const std::u16string& text, int wordX, bool whiteBefore);

    HDC dc_;
    int left_, top_;
    int width_;      // the rectangle's
    int widthLimit_; // grows to the widest word
    unsigned format_;
    bool measuring_;
    const std::vector<int>* cutLines_;
    int h_ = 0, lineAdvance_ = 0, paragraphAdvance_ = 0, shift_ = 0;
    int spaceWidth_ = 0;
    int x_ = 0, y_ = 0, widest_ = 0;
    std::vector<int> lineWidths_;
    bool cutting_ = false; // the line is wider than the rectangle
    bool cutDone_ = false; // and its ellipsis is drawn
    unsigned styles_ = 0, selected_ = 0;
    std::array<HFONT, 32> fonts_{};
    ColorStack colors_;
};

void MarkupLayout::selectStyles() {
    if (styles_ == selected_) return;
    selected_ = styles_;
    HFONT& font = fonts_[styles_];
    if (!font) {
        // The base font with this run's weight, slant, underline and size.
        TFont f;
        AssignQFont(f, fonts_[0]->Font());
        const TFontStyles others =
            f.Style & ~(font_style(fsBold) | font_style(fsItalic) | font_style(fsUnderline));
        f.Style = others | ((styles_ & Bold) ? font_style(fsBold) : 0) |
                  ((styles_ & Italic) ? font_style(fsItalic) : 0) |
                  ((styles_ & Underline) ? font_style(fsUnderline) : 0);
        if (styles_ & (Superscript | Subscript)) f.Height = int32_t(f.Height * 0.92);
        font = FontResource(f);
    }
    dc_->SelectFont(font);
    spaceWidth_ = dc_->GetTextExtentPoint32(u" ").cx;
}

void MarkupLayout::startLine() {
    lineWidths_.push_back(0);
    const size_t line = lineWidths_.size() - 1;
    cutting_ = cutLines_ && line < cutLines_->size() && (*cutLines_)[line] > width_;
    cutDone_ = false;
}

void MarkupLayout::draw(const std::u16string& text, int x, int right, bool whiteBefore) {
    if (measuring_) return;
    TRect r = top_ >= 0 ? TRect{left_ + x, top_ + y_, left_ + right, top_ + y_ + h_}
                        : TRect{left_ + x, top_ - y_, left_ + right, top_ - h_ - y_};
    uint32_t flags =
        (format_ & ~(DT_CENTER | DT_RIGHT | DT_VCENTER | DT_TABSTOP | DT_CALCRECT)) | DT_NOPREFIX;
    // A cut line's ellipsis is this layout's own.
    if (cutLines_) flags &= ~DT_END_ELLIPSIS;
    if (styles_ & Superscript) r.Top -= shift_;
    if (styles_ & Subscript) {
        r.Bottom += shift_;
        flags |= DT_SINGLELINE | DT_BOTTOM;
    }
    ::DrawText(dc_, text, r, flags);
    if (whiteBefore && (styles_ & Underline) && x >= spaceWidth_) {
        // The underline runs on through the space before the word.
        TRect gap{r.Left - spaceWidth_, r.Top, r.Left, r.Bottom};
        ::DrawText(dc_, u" ", gap, flags);
    }
}

// The line ends in this word: as much of it as fits before the ellipsis at
// the rectangle's edge, in the word's styles, and the ellipsis. With nothing
// of the word fitting, the ellipsis follows the space before it, or the word
// before if the space leaves no room.
void MarkupLayout::cut(const std::u16string& text, int wordX, bool whiteBefore) {
    const auto widthWith = [&](size_t keep) {
        std::u16string shown = text.substr(0, keep);
        shown += TextEllipsis;
        return dc_->GetTextExtentPoint32(shown).cx;
    };
    // The longest start that fits, found by halving; never inside a pair of
    // surrogates.
    size_t low = 0, high = text.size(); // fits(low) or low == 0; !fits(high)
    while (high - low > 1) {
        const size_t middle = low + (high - low) / 2;
        (wordX + widthWith(middle) <= width_ ? low : high) = middle;
    }
    size_t keep = low;
    if (keep > 0 && (text[keep] & 0xFC00) == 0xDC00) --keep;
    int x = wordX;
    if (keep == 0 && whiteBefore && x + widthWith(0) > width_) x = x_;
    std::u16string shown = text.substr(0, keep);
    shown += TextEllipsis;
    const int w = dc_->GetTextExtentPoint32(shown).cx;
    // Clipped at the edge when not even the ellipsis fits.
    draw(shown, x, width_, whiteBefore && x > x_);
    x_ = x + w;
    widest_ = std::max(widest_, x_);
    lineWidths_.back() = std::max(lineWidths_.back(), x_);
    cutDone_ = true;
}

void MarkupLayout::word(std::u16string_view raw, bool whiteBefore) {
    if (cutDone_) return; // the rest of a cut line is not shown
    const std::u16string text = decode(raw);
    selectStyles();
    const int w = dc_->GetTextExtentPoint32(text).cx;
    if (w > widthLimit_) widthLimit_ = w;
    int wordX = whiteBefore ? x_ + spaceWidth_ : x_;
    if (wordX + w > widthLimit_ && whiteBefore) {
        if (format_ & DT_WORDBREAK) {
            wordX = 0;
            y_ += h_;
            startLine();
        } else {
            widthLimit_ = wordX + w;
        }
    }
    if (cutting_ && wordX + w + dc_->GetTextExtentPoint32(TextEllipsis).cx > width_) {
        cut(text, wordX, whiteBefore);
        return;
    }
    draw(text, wordX, widthLimit_, whiteBefore);
    x_ = wordX + w;
    if (x_ > widest_) widest_ = x_;
    lineWidths_.back() = std::max(lineWidths_.back(), x_);
}

void MarkupLayout::tag(const Tag& tag, bool closing, std::u16string_view attributes, bool atStart) {
    switch (tag.action) {
    case Action::Style:
        if (closing)
            styles_ &= ~tag.style;
        else
            styles_ |= tag.style;
        break;
    case Action::LineBreak:
        if (closing || (format_ & DT_SINGLELINE)) break;
        x_ = 0;
        y_ += lineAdvance_;
        startLine();
        break;
    case Action::Paragraph:
        if (closing || (format_ & DT_SINGLELINE)) break;
        x_ = 0;
        if (!atStart) {
            y_ += paragraphAdvance_;
            startLine();
        }
        break;
    case Action::Font: {
        if (closing) {
            dc_->SetTextColor(colors_.pop());
            break;
        }
        // The name, one character, then color=, then the value.
        if (attributes.size() < 7 || attributes.substr(1, 6) != u"color=") break;
        size_t v = 7;
        if (v < attributes.size() && (attributes[v] == u'"' || attributes[v] == u'\'')) ++v;
        if (v < attributes.size() && attributes[v] == u'#') ++v;
        int digits[6];
        for (int k = 0; k < 6; ++k)
            digits[k] =
                v + size_t(k) < attributes.size() ? hex_digit(attributes[v + size_t(k)]) : 0;
        colors_.push(dc_->GetTextColor());
        dc_->SetTextColor(RGB(digits[0] * 16 + digits[1], digits[2] * 16 + digits[3],
                              digits[4] * 16 + digits[5]));
        break;
    }
    case Action::Highlight:
        if (closing) {
            dc_->SetBkMode(TRANSPARENT);
            dc_->SetTextColor(colors_.pop());
        } else {
            dc_->SetBkColor(tag.highlight);
            dc_->SetBkMode(OPAQUE);
            colors_.push(dc_->GetTextColor());
            dc_->SetTextColor(clWhite);
        }
        break;
    }
}

// Lays out the n characters of the text, token by token.
void layOut(MarkupLayout& layout, const char16_t* text, size_t n) {
    bool whiteBefore = false;
    bool first = true; // no token yet
    size_t i = 0;
    while (true) {
        while (i < n && white(text[i])) {
            whiteBefore = true;
            ++i;
        }
        if (i >= n) break;
        const bool atStart = first;
        first = false;
        if (text[i] != u'<') {
            const size_t start = i;
            while (i < n && !white(text[i]) && text[i] != u'<')
                ++i;
            layout.word(std::u16string_view(text + start, i - start), whiteBefore);
            whiteBefore = false;
            continue;
        }
        // A tag.
        const size_t start = i++;
        const bool closing = i < n && text[i] == u'/';
        if (closing) ++i;
        const size_t nameStart = i;
        while (i < n && !white(text[i]) && text[i] != u'<' && text[i] != u'>')
            ++i;
        const std::u16string_view name(text + nameStart, i - nameStart);
        const Tag* tag = find_tag(name);
        std::u16string_view attributes;
        if (tag && tag->attributes && !closing) {
            const size_t from = i;
            while (i < n && text[i] != u'>' && text[i] != u'<')
                ++i;
            attributes = std::u16string_view(text + from, i - from);
        } else if (tag && !(i < n && text[i] == u'>')) {
            tag = nullptr; // not closed at once: not a tag
        }
        if (!tag) {
            if (i < n && text[i] == u'>') ++i;
            // An unknown opening tag is a word with its brackets; an unknown
            // closing one is left out.
            if (!closing) {
                layout.word(std::u16string_view(text + start, i - start), whiteBefore);
                whiteBefore = false;
            }
            continue;
        }
        if (tag->block) whiteBefore = false;
        if (i < n && text[i] == u'>') ++i;
        if (tag->block || whiteBefore)
            while (i < n && white(text[i]))
                ++i;
        layout.tag(*tag, closing, attributes, atStart);
    }
}

} // namespace

int DrawHTML(HDC dc, const char16_t* text, int count, TRect* rect, unsigned format) {
    if (!dc || !text) return 0;
    size_t n = 0;
    if (count < 0)
        while (text[n])
            ++n;
    else
        n = size_t(count);
    int left, top, width;
    if (rect) {
        left = rect->Left;
        top = rect->Top;
        width = rect->Right - rect->Left;
    } else {
        const TPoint p = dc->GetCurrentPosition();
        left = p.X;
        top = p.Y;
        width = dc->DeviceWidth() - left;
    }
    if (width < 0) width = 0;

    // Lines that do not wrap and end in an ellipsis when wider than the
    // rectangle: measured first, then laid out again with the wide ones cut.
    std::vector<int> lineWidths;
    const std::vector<int>* cutLines = nullptr;
    if ((format & DT_END_ELLIPSIS) && !(format & DT_WORDBREAK)) {
        const int saved = dc->SaveDC();
        MarkupLayout measure(dc, left, top, width, format | DT_CALCRECT);
        layOut(measure, text, n);
        dc->RestoreDC(saved);
        lineWidths = measure.lineWidths();
        cutLines = &lineWidths;
    }
    const int saved = dc->SaveDC();
    MarkupLayout layout(dc, left, top, width, format, cutLines);
    layOut(layout, text, n);
    dc->RestoreDC(saved);

    if (!(format & DT_CALCRECT)) return layout.y();
    if (!rect) return layout.y();
    rect->Right = rect->Left + layout.widest();
    if (rect->Top >= 0) {
        rect->Bottom = rect->Top + layout.height();
        return layout.height() + 2;
    }
    rect->Bottom = rect->Top - layout.height();
    return 2 - layout.height();
}

std::u16string EscapeMarkup(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const char16_t c : text) {
        if (c == u'&')
            out += u"&amp;";
        else if (c == u'<')
            out += u"&lt;";
        else if (c == u'>')
            out += u"&gt;";
        else
            out += c;
    }
    return out;
}

std::u16string PlainMarkupText(std::u16string_view text) {
    if (text.empty() || text[0] != MarkupMarker) return std::u16string(text);
    return MarkupMarker + EscapeMarkup(text);
}
