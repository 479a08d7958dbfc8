/*
 * Builds a text with font runs piece by piece, writes it as HTML spans, and parses a simply tagged
 * text into a plain text with style-sheet fonts. Add and AddRun append to one list of runs, which
 * AsHTML walks in order, each run reaching up to the next one's Index. Those runs own copies of
 * their fonts, while FromSimpleTags stores pointers to fonts of the style sheet and takes a use
 * for them. The parser keeps its open tags as a stack whose entries each carry the complete font
 * valid inside the tag, so closing a tag goes back to the entry below.
 */
#include "workbook/api/XLSFormattedText5.h"

#include "workbook/api/XLSUtils5.h"
#include "workbook/model/Xc12Colors5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12XFEditor5.h"

namespace {

std::unique_ptr<TXc12Font> CopyFont(const TXc12Font& font) {
    auto copy = std::make_unique<TXc12Font>();
    copy->Assign(font);
    return copy;
}

// A carriage return followed by a line feed is one break, so the line feed is skipped with it;
// either of them alone makes a break too.
void AppendEscaped(UnicodeString& out, UnicodeStringView text) {
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        switch (c) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'"':
            out += u"&quot;";
            break;
        case u'\r':
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out += u"<br>";
            break;
        case u'\n':
            out += u"<br>";
            break;
        default:
            out += c;
        }
    }
}

} // namespace

void TXLSFormattedText::Add(const UnicodeString& text, const TXc12Font& font) {
    // Fonts are compared by value, so two pieces in equal fonts share one run. The run is added
    // before the text grows, because its Index is the length so far: "ab" then "cd" in another
    // font gives runs at 0 and 2.
    if (FRuns.empty() || !FRuns.back().Font->Equal(font)) AddRun(int32_t(FText.size()), font);
    FText += text;
}

void TXLSFormattedText::AddRun(int32_t index, const TXc12Font& font) {
    index = std::max(0, std::min(index, int32_t(FText.size())));
    // Two runs on one index would leave the first with no characters, so the later font replaces
    // it.
    if (!FRuns.empty() && FRuns.back().Index == index) {
        FRuns.back().Font = CopyFont(font);
        return;
    }
    Run run;
    run.Index = index;
    run.Font = CopyFont(font);
    FRuns.push_back(std::move(run));
}

UnicodeString TXLSFormattedText::AsHTML() const {
    UnicodeString out;
    size_t start = 0;
    // Characters before the first run have no font to show, so they go out escaped but without a
    // span.
    if (FRuns.empty() || FRuns.front().Index > 0) {
        size_t end = FRuns.empty() ? FText.size() : size_t(FRuns.front().Index);
        AppendEscaped(out, UnicodeStringView(FText).substr(0, end));
        start = end;
    }
    for (size_t i = 0; i < FRuns.size(); ++i) {
        // The last run reaches to the end of the text, any other to the Index of its successor;
        // AsHTML therefore counts on ascending indexes.
        size_t end = i + 1 < FRuns.size() ? size_t(FRuns[i + 1].Index) : FText.size();
        const TXc12Font& font = *FRuns[i].Font;
        UnicodeString css = font.AsCSS(false);
        if (font.GetUnderline() != xulNone) css += u"text-decoration:underline;";
        if (font.GetStyle() & Xc12FontStyleBit(xfsStrikeOut))
            css += u"text-decoration:line-through;";
        if (font.GetSubSuperscript() == xssSuperscript) css += u"vertical-align:super;";
        if (font.GetSubSuperscript() == xssSubscript) css += u"vertical-align:sub;";
        out += u"<span style=\"";
        // The style stands inside a quoted attribute, so a quote in the CSS, as around a font
        // name, must be escaped or it would end the attribute early.
        AppendEscaped(out, css);
        out += u"\">";
        AppendEscaped(out, UnicodeStringView(FText).substr(start, end - start));
        out += u"</span>";
        start = end;
    }
    return out;
}

namespace {

// The value of name="..." in a tag's text; false when absent.
bool TagAttribute(const UnicodeString& tag, const char16_t* name, UnicodeString& value) {
    UnicodeString key = UnicodeString(name) + u"=\"";
    size_t at = tag.find(key);
    if (at == UnicodeString::npos) return false;
    size_t begin = at + key.size();
    size_t end = tag.find(u'"', begin);
    if (end == UnicodeString::npos) return false;
    value = tag.substr(begin, end - begin);
    return true;
}

// A tag's change of the font; false for a tag the builder does not know.
bool ApplyTag(const UnicodeString& tag, TXc12Font& font) {
    auto style = [&](TXc12FontStyle s) {
        // Styles are added to the bits already there, which is how nested tags combine: <i> inside
        // <b> is bold and italic.
        font.SetStyle(TXc12FontStyles(font.GetStyle() | Xc12FontStyleBit(s)));
        return true;
    };
    if (tag == u"b") return style(xfsBold);
    if (tag == u"i") return style(xfsItalic);
    if (tag == u"s") return style(xfsStrikeOut);
    if (tag == u"u") {
        font.SetUnderline(xulSingle);
        return true;
    }
    if (tag == u"sub" || tag == u"sup") {
        font.SetSubSuperscript(tag == u"sub" ? xssSubscript : xssSuperscript);
        return true;
    }
    // The blank belongs to the test: a bare <font> without attributes is not taken as a tag and
    // stays in the text.
    if (tag.compare(0, 5, u"font ") != 0) return false;
    UnicodeString value;
    // An attribute that is absent or has an unusable value leaves that part of the font as it was;
    // the tag itself still counts, so its closing tag finds it.
    if (TagAttribute(tag, u"name", value) && !value.empty()) font.SetName(value);
    double size = 0;
    if (TagAttribute(tag, u"size", value) && XLSTryStrToFloat(value, size) && size > 0 &&
        size <= 409)
        font.SetSize(size);
    if (TagAttribute(tag, u"color", value) && value.size() == 7 && value[0] == u'#') {
        uint32_t rgb = 0;
        bool hex = true;
        for (size_t i = 1; i < 7; ++i) {
            char16_t c = value[i];
            int d = c >= u'0' && c <= u'9'   ? c - u'0'
                    : c >= u'a' && c <= u'f' ? c - u'a' + 10
                    : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                             : -1;
            hex = hex && d >= 0;
            // Two hex digits make one channel: #FF8000 is read digit by digit to 0xFF8000. A wrong
            // digit adds 0 here and clears hex, so the colour is dropped.
            rgb = rgb * 16 + uint32_t(std::max(d, 0));
        }
        if (hex) font.SetColor(RGBColorToXc12(rgb));
    }
    return true;
}

} // namespace

void TXLSFontRunBuilder::FromSimpleTags(const UnicodeString& text, const TXc12Font& base,
                                        TXc12DataStyleSheet& styles, UnicodeString& plain,
                                        std::vector<TXc12FontRun>& runs) {
    static const struct {
        const char16_t* name;
        char16_t c;
    } kEntities[] = {{u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&amp;", u'&'}, {u"&quot;", u'"'}};
    plain.clear();
    runs.clear();
    // The open tags with the font each one made.
    std::vector<std::pair<UnicodeString, std::unique_ptr<TXc12Font>>> open;
    // current is the font valid at the reading position, runFont the one of the last run made;
    // they differ from a tag until the next character is written.
    const TXc12Font* current = &base;
    const TXc12Font* runFont = &base;
    auto startRun = [&]() {
        // Runs start only when a character is about to be added, so <b></b> with nothing inside
        // makes none. "a<b>b</b>c" gives "abc" with a bold run at 1 and a run in the base font at
        // 2.
        if (runFont->Equal(*current)) return;
        TXc12FontRun run;
        run.Index = int32_t(plain.size());
        if (!runs.empty() && runs.back().Index == run.Index) {
            styles.XFEditor().FreeFont(runs.back().Font);
            runs.pop_back();
        }
        run.Font = styles.XFEditor().UseRequiredFont(*current);
        runs.push_back(run);
        runFont = run.Font;
    };
    for (size_t i = 0; i < text.size();) {
        char16_t c = text[i];
        if (c == u'&') {
            bool found = false;
            for (const auto& e : kEntities) {
                size_t n = std::char_traits<char16_t>::length(e.name);
                if (text.compare(i, n, e.name) == 0) {
                    startRun();
                    plain += e.c;
                    i += n;
                    found = true;
                    break;
                }
            }
            if (found) continue;
        }
        if (c == u'<') {
            size_t end = text.find(u'>', i + 1);
            if (end != UnicodeString::npos) {
                UnicodeString tag = text.substr(i + 1, end - i - 1);
                if (!tag.empty() && tag[0] == u'/') {
                    UnicodeString name = tag.substr(1);
                    // Searched from the innermost tag outwards. Closing an outer tag also closes
                    // the ones opened inside it: after "<b><i>x</b>" the italic is gone as well.
                    for (size_t k = open.size(); k-- > 0;) {
                        UnicodeString openName = open[k].first.substr(0, open[k].first.find(u' '));
                        if (openName != name) continue;
                        open.erase(open.begin() + long(k), open.end());
                        current = open.empty() ? &base : open.back().second.get();
                        i = end + 1;
                        break;
                    }
                    if (i == end + 1) continue;
                } else {
                    auto font = std::make_unique<TXc12Font>();
                    // Starts from the font in force, so each entry holds the sum of the tags
                    // around it.
                    font->Assign(*current);
                    if (ApplyTag(tag, *font)) {
                        // The pointer stays good after the move and when the vector grows, as the
                        // font itself lives on the heap.
                        current = font.get();
                        open.emplace_back(tag, std::move(font));
                        i = end + 1;
                        continue;
                    }
                }
            }
        }
        // Also reached by an ampersand or "<" that began nothing known, which then counts as an
        // ordinary character.
        startRun();
        plain += c;
        ++i;
    }
}
