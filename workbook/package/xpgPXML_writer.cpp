// The streaming XML writer.
#include <algorithm>
#include <exception>

#include "base/exception.h"
#include "workbook/package/xpgPUtils.h"
#include "workbook/package/xpgPXML.h"

namespace {

constexpr size_t kTextBlock = 8192; // units escaped per write of a long text

bool IsHex(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// "_x" four hexadecimal digits "_" starting at i.
bool LooksLikeEscape(UnicodeStringView text, size_t i) {
    return i + 6 < text.size() && text[i + 1] == u'x' && IsHex(text[i + 2]) && IsHex(text[i + 3]) &&
           IsHex(text[i + 4]) && IsHex(text[i + 5]) && text[i + 6] == u'_';
}

void AppendHexEscape(std::string& out, unsigned value) {
    static const char digits[] = "0123456789ABCDEF";
    out += "_x";
    out += digits[(value >> 12) & 15];
    out += digits[(value >> 8) & 15];
    out += digits[(value >> 4) & 15];
    out += digits[value & 15];
    out += '_';
}

// Escapes text[begin, end) (the whole text is seen for the look-ahead) for
// element text or, with `attribute`, for an attribute value. Line feeds,
// carriage returns and tabs stay what they are: as themselves in text
// (a carriage return as a character reference, which a parser does not
// turn into a line feed), as character references in attribute values
// (which a parser turns into spaces otherwise); only characters XML can not
// hold become "_xHHHH_".
void AppendEscapedRange(std::string& out, UnicodeStringView text, size_t begin, size_t end,
                        bool attribute = false) {
    for (size_t i = begin; i < end; ++i) {
        char16_t c = text[i];
        if (c >= 0x80) {
            // A stretch of non-ASCII units; surrogate pairs stay whole in it,
            // a surrogate without its other half ends it.
            size_t stop = i;
            while (stop < end && text[stop] >= 0x80 && text[stop] < 0xFFFE) {
                const char16_t u = text[stop];
                if (u >= 0xD800 && u <= 0xDFFF) {
                    if (u > 0xDBFF || stop + 1 >= end || text[stop + 1] < 0xDC00 ||
                        text[stop + 1] > 0xDFFF)
                        break;
                    ++stop; // the pair's low half
                }
                ++stop;
            }
            if (stop == i) {
                // U+FFFE, U+FFFF and a lone surrogate are no XML characters:
                // escaped as the format allows, they read back as they were.
                AppendHexEscape(out, unsigned(c));
                continue;
            }
            win::append_utf8(out, text.substr(i, stop - i));
            i = stop - 1;
            continue;
        }
        switch (c) {
        case u'\n':
            out += attribute ? "&#10;" : "\n";
            break;
        case u'\t':
            out += attribute ? "&#9;" : "\t";
            break;
        case u'\r':
            out += "&#13;";
            break;
        case u'&':
            out += "&amp;";
            break;
        case u'<':
            out += "&lt;";
            break;
        case u'>':
            out += "&gt;";
            break;
        case u'"':
            out += "&quot;";
            break;
        case u'\'':
            out += "&apos;";
            break;
        case u'_':
            if (LooksLikeEscape(text, i))
                AppendHexEscape(out, u'_');
            else
                out += '_';
            break;
        default:
            if (c < 32)
                AppendHexEscape(out, unsigned(c));
            else
                out += char(c);
        }
    }
}

bool IsXmlBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

void AppendName(std::string& out, UnicodeStringView name) {
    for (char16_t c : name)
        out += char(c & 0xFF);
}

} // namespace

void XpgAppendEscaped(std::string& out, UnicodeStringView text) {
    AppendEscapedRange(out, text, 0, text.size());
}

UnicodeString TXpgStrStack::Pop() {
    if (FValues.empty()) throw Exception("Empty stack");
    UnicodeString name = std::move(FValues.back());
    FValues.pop_back();
    return name;
}

TXpgWriteXML::TXpgWriteXML() {
    FPending.reserve(1024);
}

TXpgWriteXML::~TXpgWriteXML() {
    // A file the writer created is put in place only when the document was
    // finished: every element closed and no exception on its way.
    if (FOwnsStream && FStack.Count() == 0 && std::uncaught_exceptions() == uncaught_) {
        try {
            FOwnsStream->Commit();
        } catch (...) {
        }
    }
}

void TXpgWriteXML::SaveToStream(TStream& stream) {
    FStream = &stream;
    FPending.clear();
    scratch_.clear();
    FText.clear();
    FStack.Clear();
    Declaration();
}

void TXpgWriteXML::SaveToFile(const std::string& fileName) {
    if (FStream) return;
    FOwnsStream = std::make_unique<TFileStream>(fileName, TFileStream::fmCreate);
    uncaught_ = std::uncaught_exceptions();
    SaveToStream(*FOwnsStream);
}

void TXpgWriteXML::Declaration() {
    static const char kDeclaration[] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r";
    WriteString(kDeclaration, sizeof kDeclaration - 1);
}

void TXpgWriteXML::AddAttr(UnicodeStringView text) {
    AppendName(FPending, text);
}

void TXpgWriteXML::SetAttributes(UnicodeStringView text) {
    // Kept attribute texts end in blanks or line ends of their own; the
    // pending attributes keep one blank before each and none behind.
    size_t begin = 0, end = text.size();
    while (begin < end && IsXmlBlank(text[begin]))
        ++begin;
    while (end > begin && IsXmlBlank(text[end - 1]))
        --end;
    if (begin == end) return;
    FPending += ' ';
    AddAttr(text.substr(begin, end - begin));
}

void TXpgWriteXML::CopyToBufUTF8(UnicodeStringView text) {
    AppendEscapedRange(FPending, text, 0, text.size(), true);
}

void TXpgWriteXML::AddAttribute(UnicodeStringView name, UnicodeStringView value) {
    // Values of any length: whatever the reader took is written back.
    FPending += ' ';
    AddAttr(name);
    FPending += "=\"";
    CopyToBufUTF8(value);
    FPending += '"';
}

void TXpgWriteXML::OpenTag(UnicodeStringView name) {
    scratch_.clear();
    scratch_ += '<';
    AppendName(scratch_, name);
    // Each attribute brought the blank before it: nothing stands between the
    // last one and ">".
    scratch_ += FPending;
    FPending.clear();
}

void TXpgWriteXML::CloseTag(UnicodeStringView name) {
    scratch_ += "</";
    AppendName(scratch_, name);
    scratch_ += ">\r";
    WriteScratch();
}

void TXpgWriteXML::WriteScratch() {
    WriteString(scratch_.data(), scratch_.size());
    scratch_.clear();
}

void TXpgWriteXML::BeginTag(UnicodeStringView name) {
    OpenTag(name);
    scratch_ += ">\r";
    WriteScratch();
    FStack.Push(name);
}

void TXpgWriteXML::EndTag() {
    UnicodeString name = FStack.Pop();
    if (!FText.empty()) {
        WriteEscaped(FText);
        FText.clear();
    }
    scratch_.clear();
    CloseTag(name);
}

void TXpgWriteXML::SimpleTag(UnicodeStringView name) {
    if (!FText.empty()) {
        UnicodeString text = std::move(FText);
        FText.clear();
        SimpleTextTag(name, text);
        return;
    }
    OpenTag(name);
    scratch_ += "/>\r";
    WriteScratch();
}

void TXpgWriteXML::SimpleTextTag(UnicodeStringView name, UnicodeStringView text) {
    OpenTag(name);
    scratch_ += '>';
    if (text.size() <= kTextBlock) {
        XpgAppendEscaped(scratch_, text);
    } else {
        WriteScratch();
        WriteEscaped(text);
    }
    CloseTag(name);
}

void TXpgWriteXML::EmptyTag(UnicodeStringView name) {
    scratch_.clear();
    scratch_ += '<';
    AppendName(scratch_, name);
    scratch_ += "/>\r";
    WriteScratch();
}

void TXpgWriteXML::WriteText(UnicodeStringView text) {
    WriteEscaped(text);
}

void TXpgWriteXML::WriteEscaped(UnicodeStringView text) {
    // Long texts go out block by block; a block never ends between the two
    // halves of a surrogate pair.
    std::string block;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = std::min(text.size(), begin + kTextBlock);
        if (end < text.size() && text[end - 1] >= 0xD800 && text[end - 1] <= 0xDBFF) ++end;
        block.clear();
        AppendEscapedRange(block, text, begin, end);
        WriteString(block.data(), block.size());
        begin = end;
    }
}

void TXpgWriteXML::WriteString(UnicodeStringView text) {
    std::string bytes = win::wide_to_utf8(text);
    WriteString(bytes.data(), bytes.size());
}

void TXpgWriteXML::WriteString(const char* bytes, size_t count) {
    if (!FStream) throw Exception("Stream write error");
    FStream->WriteBuffer(bytes, int64_t(count));
}
