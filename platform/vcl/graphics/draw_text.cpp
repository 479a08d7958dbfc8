#include "platform/vcl/graphics/draw_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// One line of the layout: where its text was taken from (or the text cut
// with an ellipsis) and the character to underline (-1 none).
struct Line {
    qsizetype begin = 0, end = 0;
    QString cut;
    bool isCut = false;
    int underline = -1;
    int width = 0;

    // The line's characters without a copy; valid while `all` and the line are.
    QString text(const QString& all) const {
        return isCut ? cut : QString::fromRawData(all.constData() + begin, end - begin);
    }
};

// The layout's buffers, kept from call to call so that a grid's many cells
// need no allocations.
struct Scratch {
    QString text;
    std::vector<qsizetype> marked;
    std::vector<Line> lines;
    std::vector<float> sums;
    std::vector<float> dots;
    std::vector<int> xs;
};

// Drawing runs on the GUI thread only. A plain static, not a thread_local:
// a thread_local with a destructor would keep a plug-in module that draws
// text loaded after it is closed.
Scratch& scratch() {
    static Scratch buffers;
    return buffers;
}

const QString ellipsis =
    QStringView(TextEllipsis.data(), qsizetype(TextEllipsis.size())).toString();

bool isLowSurrogate(QChar c) {
    return c.isLowSurrogate();
}

} // namespace

// Lays out and draws one DrawText call; a friend of the device context for
// its line drawing and clip.
class TTextLayout {
public:
    TTextLayout(TDeviceContext& dc, uint32_t format)
        : dc_(dc), font_(*dc.CurrentFont()), format_(format), buffers_(scratch()),
          text_(buffers_.text), marked_(buffers_.marked), lines_(buffers_.lines),
          sums_(buffers_.sums) {
        marked_.clear();
        lines_.clear();
        const TTextMetric& tm = font_.TextMetric();
        lineHeight_ = tm.tmHeight + (format & DT_EXTERNALLEADING ? tm.tmExternalLeading : 0);
        if (format & DT_EXPANDTABS) {
            int count = 8;
            if (format & DT_TABSTOP) {
                count = int(format >> 8 & 0xFF);
                if (count == 0) count = 8;
                format_ &= ~uint32_t(0xFF00);
            }
            tabWidth_ = std::max(1, count * tm.tmAveCharWidth);
        }
    }

    // The text may be the caller's characters without a copy: not kept.
    ~TTextLayout() { text_ = QString(); }
    TTextLayout(const TTextLayout&) = delete;
    TTextLayout& operator=(const TTextLayout&) = delete;

    int run(std::u16string_view text, TRect& rect);

private:
    bool has(uint32_t flag) const { return (format_ & flag) != 0; }
    int width(QStringView text) const;
    // The width of text_[from, to).
    int span(qsizetype from, qsizetype to) const {
        if (fast_) return int(std::lround(sums_[size_t(to)] - sums_[size_t(from)]));
        return width(QStringView(text_).mid(from, to - from));
    }
    void prepare(std::u16string_view source);
    void breakLines(int limit);
    void wrapParagraph(qsizetype begin, qsizetype end, int limit);
    void addLine(qsizetype begin, qsizetype end);
    void cutWithEllipsis(Line& line, int limit, bool always) const;
    void drawLine(int x, int y, const Line& line, int stopX);

    TDeviceContext& dc_;
    const TFontResource& font_;
    uint32_t format_;
    int lineHeight_ = 0;
    int tabWidth_ = 0; // 0: tabs are spaces

    Scratch& buffers_;
    QString& text_;                  // the text after '&' processing
    std::vector<qsizetype>& marked_; // positions of characters to underline
    std::vector<Line>& lines_;
    // Running advance sums of text_ when it is made of simple characters.
    std::vector<float>& sums_;
    bool fast_ = false;
};

int TTextLayout::width(QStringView text) const {
    if (!tabWidth_ || !text.contains(u'\t')) return font_.TextWidth(text);
    int x = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype tab = text.indexOf(u'\t', start);
        x += font_.TextWidth(text.mid(start, (tab < 0 ? text.size() : tab) - start));
        if (tab < 0) return x;
        x = (x / tabWidth_ + 1) * tabWidth_;
        start = tab + 1;
    }
}

void TTextLayout::prepare(std::u16string_view source) {
    const QString raw = QStringView16(source);
    const bool prefix = !has(DT_NOPREFIX) && raw.contains(u'&');
    if (!prefix) {
        text_ = raw;
    } else {
        text_.clear();
        text_.reserve(raw.size());
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] != u'&') {
                text_ += raw[i];
            } else if (i + 1 < raw.size()) {
                ++i;
                if (raw[i] != u'&' && !has(DT_HIDEPREFIX)) marked_.push_back(text_.size());
                text_ += raw[i];
            }
        }
    }
    // Looks before writing: a text without such characters stays shared.
    const auto replaceAll = [this](auto test) {
        const QChar* chars = text_.constData();
        for (qsizetype i = 0; i < text_.size(); ++i) {
            if (test(chars[i])) {
                for (QChar& c : text_)
                    if (test(c)) c = u' ';
                return;
            }
        }
    };
    if (!tabWidth_) replaceAll([](QChar c) { return c == u'\t'; });
    if (has(DT_SINGLELINE)) replaceAll([](QChar c) { return c == u'\r' || c == u'\n'; });
    fast_ = font_.AdvanceSums(text_, sums_);
}

void TTextLayout::addLine(qsizetype begin, qsizetype end) {
    Line line;
    line.begin = begin;
    line.end = end;
    for (qsizetype m : marked_)
        if (m >= begin && m < end) line.underline = int(m - begin);
    line.width = span(begin, end);
    lines_.push_back(std::move(line));
}

void TTextLayout::wrapParagraph(qsizetype begin, qsizetype end, int limit) {
    const auto measure = [&](qsizetype from, qsizetype to) { return span(from, to); };
    if (measure(begin, end) <= limit) {
        addLine(begin, end);
        return;
    }
    qsizetype pos = begin;
    while (pos < end) {
        qsizetype lineEnd = pos; // end of the words that fit so far
        qsizetype next = pos;    // where the next line starts
        qsizetype i = pos;
        for (;;) {
            // The next word, with the spaces before it.
            qsizetype j = i;
            while (j < end && text_[j] == u' ')
                ++j;
            while (j < end && text_[j] != u' ')
                ++j;
            if (lineEnd > pos && measure(pos, j) > limit) break;
            if (lineEnd == pos && measure(pos, j) > limit && has(DT_EDITCONTROL) &&
                !has(DT_WORD_ELLIPSIS)) {
                // A word too wide alone: as many characters as fit, at least one.
                qsizetype k = pos + 1;
                if (k < j && isLowSurrogate(text_[k])) ++k;
                while (k < j) {
                    qsizetype n = k + 1;
                    if (n < j && isLowSurrogate(text_[n])) ++n;
                    if (measure(pos, n) > limit) break;
                    k = n;
                }
                lineEnd = k;
                next = k;
                break;
            }
            lineEnd = j;
            next = j;
            while (next < end && text_[next] == u' ')
                ++next;
            i = next;
            if (next >= end) break;
        }
        addLine(pos, lineEnd);
        pos = next;
    }
}

void TTextLayout::breakLines(int limit) {
    if (has(DT_SINGLELINE)) {
        addLine(0, text_.size());
        return;
    }
    qsizetype start = 0;
    for (;;) {
        qsizetype stop = start;
        while (stop < text_.size() && text_[stop] != u'\r' && text_[stop] != u'\n')
            ++stop;
        if (has(DT_WORDBREAK))
            wrapParagraph(start, stop, limit);
        else
            addLine(start, stop);
        if (stop >= text_.size()) break;
        start =
            stop +
            (text_[stop] == u'\r' && stop + 1 < text_.size() && text_[stop + 1] == u'\n' ? 2 : 1);
        if (start >= text_.size()) break; // a break at the very end adds no line
    }
}

void TTextLayout::cutWithEllipsis(Line& line, int limit, bool always) const {
    if (!always && line.width <= limit) return;
    // The longest start of the line's text that fits with the ellipsis after it.
    qsizetype keep = line.end - line.begin;
    if (fast_) {
        std::vector<float>& dots = buffers_.dots;
        font_.AdvanceSums(ellipsis, dots);
        const float start = sums_[size_t(line.begin)];
        const auto cutWidth = [&](qsizetype n) {
            return int(std::lround(sums_[size_t(line.begin + n)] - start + dots.back()));
        };
        while (keep > 0 && cutWidth(keep) > limit)
            --keep;
        line.cut = text_.mid(line.begin, keep) + ellipsis;
        line.isCut = true;
        line.width = cutWidth(keep);
    } else {
        const QString whole = text_.mid(line.begin, keep);
        // A start that fits is found by halving (a long text would otherwise
        // be measured once per character it loses); never inside a pair of
        // surrogates.
        const auto fits = [&](qsizetype n) { return width(whole.left(n) + ellipsis) <= limit; };
        if (!fits(keep)) {
            qsizetype low = 0, high = keep; // fits(low) or low == 0; !fits(high)
            while (high - low > 1) {
                const qsizetype middle = low + (high - low) / 2;
                (fits(middle) ? low : high) = middle;
            }
            keep = low;
            if (keep > 0 && isLowSurrogate(whole[keep])) --keep;
        }
        QString cut = whole.left(keep) + ellipsis;
        line.cut = cut;
        line.isCut = true;
        line.width = width(cut);
    }
    if (line.underline >= keep) line.underline = -1;
}

void TTextLayout::drawLine(int x, int y, const Line& line, int stopX) {
    const QString text = line.text(text_);
    if (!tabWidth_ || !text.contains(u'\t')) {
        dc_.drawTextLine(x, y, text, line.width, line.underline, stopX);
        return;
    }
    // The box first, then each piece between tabs at its stop.
    if (dc_.GetBkMode() == OPAQUE)
        dc_.fill(QRect(x, y, line.width, lineHeight_), ColorToQRgb(dc_.GetBkColor()));
    const int mode = dc_.SetBkMode(TRANSPARENT);
    int offset = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype tab = text.indexOf(u'\t', start);
        const QString piece =
            QString::fromRawData(text.constData() + start, (tab < 0 ? text.size() : tab) - start);
        const int underline = line.underline >= start && line.underline < start + piece.size()
                                  ? int(line.underline - start)
                                  : -1;
        const int w = font_.TextWidth(piece);
        dc_.drawTextLine(x + offset, y, piece, w, underline, stopX);
        if (tab < 0) break;
        offset = ((offset + w) / tabWidth_ + 1) * tabWidth_;
        start = tab + 1;
    }
    dc_.SetBkMode(mode);
}

int TTextLayout::run(std::u16string_view text, TRect& rect) {
    const bool calc = has(DT_CALCRECT);
    if (text.empty()) {
        if (calc) {
            rect.Right = rect.Left;
            rect.Bottom = rect.Top + (has(DT_SINGLELINE) ? lineHeight_ : 0);
        }
        return lineHeight_;
    }
    const int limit = std::max(0, rect.Width());
    prepare(text);
    breakLines(limit);
    if (has(DT_END_ELLIPSIS) || has(DT_WORD_ELLIPSIS))
        for (Line& line : lines_)
            cutWithEllipsis(line, limit, false);

    if (calc) {
        int widest = 0;
        for (const Line& line : lines_)
            widest = std::max(widest, line.width);
        const int height = int(lines_.size()) * lineHeight_;
        rect.Right = rect.Left + widest;
        rect.Bottom = rect.Top + height;
        return height;
    }

    int top = rect.Top;
    if (has(DT_SINGLELINE)) {
        if (has(DT_VCENTER))
            top = rect.Top + rect.Height() / 2 - lineHeight_ / 2;
        else if (has(DT_BOTTOM))
            top = rect.Bottom - lineHeight_;
    }
    // The lines shown: all with DT_NOCLIP; otherwise those that start inside
    // the rectangle, and with DT_EDITCONTROL those that fit whole.
    size_t shown = lines_.size();
    if (!has(DT_NOCLIP)) {
        for (size_t i = 1; i < lines_.size(); ++i) {
            const int y = top + int(i) * lineHeight_;
            if (has(DT_EDITCONTROL) ? y + lineHeight_ > rect.Bottom : y >= rect.Bottom) {
                shown = i;
                break;
            }
        }
        if (shown < lines_.size() && has(DT_END_ELLIPSIS) && has(DT_EDITCONTROL))
            cutWithEllipsis(lines_[shown - 1], limit, true);
    }

    std::vector<int>& xs = buffers_.xs;
    xs.assign(shown, 0);
    bool inside = top >= rect.Top && top + int(shown) * lineHeight_ <= rect.Bottom;
    for (size_t i = 0; i < shown; ++i) {
        const int w = lines_[i].width;
        xs[i] = has(DT_CENTER)  ? (rect.Left + rect.Right - w) / 2
                : has(DT_RIGHT) ? rect.Right - w
                                : rect.Left;
        inside = inside && xs[i] >= rect.Left && xs[i] + w <= rect.Right;
    }
    const bool clip = !has(DT_NOCLIP) && !inside;
    const std::optional<TRect> savedClip = dc_.GetDeviceClip();
    if (clip) dc_.IntersectClipRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
    // Lines wholly above or below what the device can show are not drawn (a
    // long text wrapped into many lines, of which a few are on the screen).
    const TRect box = dc_.GetClipBox();
    for (size_t i = 0; i < shown; ++i) {
        const int y = top + int(i) * lineHeight_;
        if (y + lineHeight_ <= box.Top || y >= box.Bottom) continue;
        drawLine(xs[i], y, lines_[i], clip ? rect.Right : std::numeric_limits<int>::max());
    }
    if (clip) dc_.setDeviceClip(savedClip);
    return top - rect.Top + int(shown) * lineHeight_;
}

int DrawText(HDC dc, std::u16string_view text, TRect& rect, uint32_t format) {
    if (!dc) return 0;
    return TTextLayout(*dc, format).run(text, rect);
}

int DrawTextW(HDC dc, const char16_t* text, int count, TRect* rect, uint32_t format) {
    if (!dc || !text || !rect) return 0;
    const std::u16string_view view =
        count < 0 ? std::u16string_view(text) : std::u16string_view(text, size_t(count));
    return DrawText(dc, view, *rect, format);
}
