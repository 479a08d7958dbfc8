// The streaming XML reader: a tokenizer over a buffer that holds at least one
// whole token (a tag with the text that follows it). The buffer starts at
// 64 KiB and grows in 64 KiB steps up to 1 MiB for long tokens: far more than
// the longest text (32,767 characters) or formula a workbook holds, and a
// bound on the memory one token takes.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "base/exception.h"
#include "platform/win/code_page.h"
#include "workbook/package/xpgPUtils.h"
#include "workbook/package/xpgPXML.h"

namespace {

constexpr size_t kChunk = 65536;
constexpr size_t kMaxBuffer = 16 * kChunk;
// A part that goes on past its first reads is read 256 KiB at a time: the
// inflater keeps the last 32 KiB it gave as its history, copied aside at
// the end of every read, so that reads of 64 KiB copy half again of what
// they get, and reads of 256 KiB an eighth.
constexpr size_t kLongPartBuffer = 4 * kChunk;
constexpr int64_t kLongPart = 4 * int64_t(kChunk);

[[noreturn]] void UnexpectedEnd() {
    throw Exception("Unexpected end of file in XML");
}

// Byte classes of the tokenizer: white space, and the bytes that end a tag
// name or an attribute name.
enum : uint8_t { kSpaceByte = 1, kNameEnd = 2, kAttrNameEnd = 4 };
constexpr auto kByteClass = [] {
    std::array<uint8_t, 256> t{};
    for (unsigned char c : {' ', '\t', '\r', '\n'})
        t[c] = kSpaceByte | kNameEnd | kAttrNameEnd;
    for (unsigned char c : {'>', '/'})
        t[c] |= kNameEnd | kAttrNameEnd;
    t[static_cast<unsigned char>('=')] |= kAttrNameEnd;
    return t;
}();

bool IsSpace(char c) {
    return kByteClass[static_cast<unsigned char>(c)] & kSpaceByte;
}
bool Ends(char c, uint8_t cls) {
    return kByteClass[static_cast<unsigned char>(c)] & cls;
}

// The line feeds in [from, end).
int64_t CountLines(const char* from, const char* end) {
    int64_t lines = 0;
    while ((from = static_cast<const char*>(std::memchr(from, '\n', size_t(end - from))))) {
        ++lines;
        ++from;
    }
    return lines;
}

// Bytes that may stand before the first "<" without being an error: white
// space and a UTF-8 byte-order mark.
bool IsSkippable(unsigned char c) {
    return c <= ' ' || c == 0xEF || c == 0xBB || c == 0xBF;
}

// The first c in [from, end), or nullptr. Most texts and values in a part
// are a few bytes long: they are looked through here before the library's
// search takes the long ones.
const char* FindByte(const char* from, const char* end, char c) {
    const char* stop = end - from > 16 ? from + 16 : end;
    for (const char* p = from; p < stop; ++p)
        if (*p == c) return p;
    if (stop == end) return nullptr;
    return static_cast<const char*>(std::memchr(stop, c, size_t(end - stop)));
}

const char* FindSeq(const char* from, const char* end, const char* seq, size_t len) {
    if (end - from < ptrdiff_t(len)) return nullptr;
    const char* last = end - len;
    for (const char* p = from; p <= last; ++p) {
        p = static_cast<const char*>(std::memchr(p, seq[0], size_t(last - p) + 1));
        if (!p) return nullptr;
        if (std::memcmp(p, seq, len) == 0) return p;
    }
    return nullptr;
}

} // namespace

// Room for the attributes of a usual tag; a tag with more grows the list
// (ScanAttributes). Made with room for 255, every reader of a part touched
// (and faulted in) some 26 KiB first.
TXpgReadXML::TXpgReadXML() : FAttributes(16) {}

TXpgReadXML::~TXpgReadXML() = default;

bool TXpgReadXML::Fill(size_t keepFrom) {
    char* b = buf_.data();
    rowBase_ += CountLines(b, b + keepFrom);
    if (keepFrom > 0) {
        std::memmove(b, b + keepFrom, filled_ - keepFrom);
        filled_ -= keepFrom;
    }
    tokenStart_ = 0;
    if (eof_) return false;
    if (buf_.size() < kLongPartBuffer && consumed_ >= kLongPart) buf_.resize(kLongPartBuffer);
    if (filled_ == buf_.size()) {
        if (buf_.size() >= kMaxBuffer) // one token beyond the largest buffer
            throw Exception("Unexpected end of file in XML: the token at line " +
                            std::to_string(rowBase_ + 1) +
                            " is longer than 1 MiB, the most the reader takes for a tag with "
                            "its attributes or for a text between tags");
        buf_.resize(buf_.size() + kChunk);
    }
    int64_t got = FStream->Read(buf_.data() + filled_, int64_t(buf_.size() - filled_));
    if (got <= 0) {
        eof_ = true; // an empty read ends the stream
        return false;
    }
    consumed_ += got;
    filled_ += size_t(got);
    return true;
}

int64_t TXpgReadXML::LoadFromStream(TStream& stream) {
    struct Release {
        TXpgReadXML& r;
        ~Release() {
            r.buf_.clear();
            r.buf_.shrink_to_fit();
            r.filled_ = 0;
        }
    } release{*this};
    FStream = &stream;
    buf_.clear();
    buf_.resize(kChunk);
    filled_ = 0;
    eof_ = false;
    consumed_ = 0;
    rowBase_ = 0;
    tokenStart_ = 0;
    FAttrCount = 0;
    try {
        return Tokenize();
    } catch (...) {
        // A damaged entry of an archive reports itself while the rest of it
        // is read (its CRC is checked at its end), before whatever its bytes
        // made the parse say.
        DrainInput();
        throw;
    }
}

int64_t TXpgReadXML::LoadFromStreamHtml(TStream& stream) {
    struct Mode {
        bool& html;
        ~Mode() { html = false; }
    } mode{html_};
    html_ = true;
    return TXpgReadXML::LoadFromStream(stream);
}

void TXpgReadXML::DrainInput() {
    if (eof_) return;
    char block[8192];
    while (FStream->Read(block, sizeof block) > 0) {
    }
}

const char* TXpgReadXML::QNameBuf() {
    const std::string_view name = QNameView();
    const size_t n = std::min(name.size(), sizeof FBuf - 1);
    std::memcpy(FBuf, name.data(), n);
    FBuf[n] = 0;
    return FBuf;
}

const char* TXpgReadXML::TagFirstByteBuf() {
    FBuf[0] = FTag.Length() > 0 ? FTag.pStart[0] : 0;
    FBuf[1] = 0;
    return FBuf;
}

int64_t TXpgReadXML::Tokenize() {
    Fill(0);
    // A stream of one or two bytes holds no tag: nothing is read of it.
    while (filled_ < 3 && Fill(0)) {
    }
    if (filled_ < 3) return 0;
    if (filled_ >= 2) {
        auto b0 = static_cast<unsigned char>(buf_[0]), b1 = static_cast<unsigned char>(buf_[1]);
        if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF))
            throw Exception("Unsupported encoding of xml: \"UTF-16\". Must be utf-8");
    }
    size_t pos = 0;
    bool tag = false; // a "<" was found
    while (!FAborted) {
        // Skip to the next "<".
        bool junk = false;
        for (;;) {
            const char* b = buf_.data();
            if (pos < filled_ && b[pos] == '<') { // a tag right after the last
                tag = true;
                break;
            }
            const char* lt = FindByte(b + pos, b + filled_, '<');
            size_t stop = lt ? size_t(lt - b) : filled_;
            for (size_t i = pos; i < stop && !junk; ++i)
                junk = !IsSkippable(static_cast<unsigned char>(b[i]));
            pos = stop;
            if (lt) {
                tag = true;
                break;
            }
            if (!Fill(pos)) {
                // Bytes that are no markup, or a stream of three bytes or
                // more (a lone byte-order mark, blanks) without any tag.
                if ((junk || !tag) && consumed_ >= 3)
                    throw Exception("Syntax error in XML: can not find \"<\"");
                return consumed_;
            }
            pos = 0;
        }
        tokenStart_ = pos;
        if (FScansRaw) {
            bool more = false;
            size_t used = ScanRaw(buf_.data() + pos, buf_.data() + filled_, eof_, more);
            if (used == 0 && more && pos > 0) {
                // The element goes on beyond the buffer: offered again
                // from the start of a refilled one.
                Fill(pos);
                pos = 0;
                used = ScanRaw(buf_.data(), buf_.data() + filled_, eof_, more);
            }
            if (used > 0) {
                pos += used;
                continue;
            }
        }
        if (ScanToken(pos) == Scan::NeedMore) {
            if (eof_) UnexpectedEnd();
            Fill(tokenStart_);
            pos = 0;
        }
    }
    return consumed_;
}

int64_t TXpgReadXML::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, TFileStream::fmOpenRead);
    return LoadFromStream(file);
}

void TXpgReadXML::SetName(char* start, char* end) {
    char* colon = nullptr;
    for (char* p = start; p < end; ++p)
        if (*p == ':') colon = p;
    if (colon) {
        FNamespace = {start, colon};
        FHasNamespace = true;
        FTag = {colon + 1, end};
    } else {
        FNamespace = {start, start};
        FHasNamespace = false;
        FTag = {start, end};
    }
}

// The end of the text that starts at `from`: the next "<" that does not open
// a CDATA section. False when the buffer ends first and more may follow.
bool TXpgReadXML::FindTextEnd(size_t from, size_t& end) const {
    const char* b = buf_.data();
    const char* limit = b + filled_;
    const char* p = b + from;
    static const char kCData[] = "<![CDATA[";
    for (;;) {
        const char* lt = FindByte(p, limit, '<');
        if (!lt) {
            if (!eof_) return false;
            end = filled_;
            return true;
        }
        size_t avail = size_t(limit - lt);
        if (avail >= 2 && lt[1] != '!') { // a tag, no CDATA section
            end = size_t(lt - b);
            return true;
        }
        size_t cmp = std::min<size_t>(avail, 9);
        if (std::memcmp(lt, kCData, cmp) != 0) {
            end = size_t(lt - b);
            return true;
        }
        if (cmp < 9) {
            if (!eof_) return false;
            end = size_t(lt - b);
            return true;
        }
        const char* close = FindSeq(lt + 9, limit, "]]>", 3);
        if (!close) {
            if (!eof_) return false;
            UnexpectedEnd();
        }
        p = close + 3;
    }
}

TXpgReadXML::Scan TXpgReadXML::ScanToken(size_t& pos) {
    char* b = buf_.data();
    const size_t n = filled_;
    size_t p = pos;
    auto need = [this]() {
        if (eof_) UnexpectedEnd();
        return Scan::NeedMore;
    };
    if (p + 1 >= n) return need();
    char c1 = b[p + 1];

    if (c1 == '!') {
        if (n - p < 9 && !eof_) return Scan::NeedMore;
        if (n - p >= 4 && b[p + 2] == '-' && b[p + 3] == '-') {
            const char* close = FindSeq(b + p + 4, b + n, "-->", 3);
            if (!close) return need();
            FComment = {b + p + 4, const_cast<char*>(close)};
            Comment();
            pos = size_t(close - b) + 3;
            return Scan::Done;
        }
        if (n - p >= 9 && std::memcmp(b + p, "<![CDATA[", 9) == 0) {
            // A CDATA section outside any element text carries nothing.
            const char* close = FindSeq(b + p + 9, b + n, "]]>", 3);
            if (!close) return need();
            pos = size_t(close - b) + 3;
            return Scan::Done;
        }
        // In HTML any other "<!" form ends at its first ">".
        if (html_) {
            const char* close = FindByte(b + p + 2, b + n, '>');
            if (!close) return need();
            pos = size_t(close - b) + 1;
            return Scan::Done;
        }
        // A document type or other declaration: skipped whole, nothing in it
        // is processed (no entity is ever declared or expanded). One that
        // declares entities fails the read: the text that names them would
        // read without them.
        char quote = 0;
        int depth = 0;
        for (size_t q = p + 2; q < n; ++q) {
            char c = b[q];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '<' && depth > 0 && n - q >= 8 &&
                       std::memcmp(b + q, "<!ENTITY", 8) == 0) {
                throw Exception("XML that declares entities is not read: entities are never "
                                "expanded");
            } else if (c == '[') {
                ++depth;
            } else if (c == ']') {
                --depth;
            } else if (c == '>' && depth <= 0) {
                pos = q + 1;
                return Scan::Done;
            }
        }
        return need();
    }

    bool endTag = c1 == '/';
    bool declaration = c1 == '?';
    size_t q = p + 1 + (endTag || declaration ? 1 : 0);
    while (q < n && IsSpace(b[q]))
        ++q;
    size_t nameStart = q;
    while (q < n && !Ends(b[q], kNameEnd) && !(declaration && b[q] == '?'))
        ++q;
    if (q >= n) return need();
    size_t nameEnd = q;

    bool emptyTag = false;
    FAttrCount = 0;
    for (;;) {
        while (q < n && IsSpace(b[q]))
            ++q;
        if (q >= n) return need();
        char c = b[q];
        if (c == '>') {
            ++q;
            break;
        }
        if (c == '/') {
            emptyTag = true;
            ++q;
            continue;
        }
        if (c == '?') {
            declaration = true;
            ++q;
            continue;
        }
        size_t an = q;
        while (q < n && !Ends(b[q], kAttrNameEnd))
            ++q;
        size_t ae = q;
        while (q < n && IsSpace(b[q]))
            ++q;
        if (q >= n) return need();
        if (b[q] != '=') continue; // a name without a value is passed over
        ++q;
        while (q < n && IsSpace(b[q]))
            ++q;
        if (q >= n) return need();
        size_t vs, ve;
        char quote = b[q];
        if (quote == '"' || quote == '\'') {
            vs = q + 1;
            const char* close = FindByte(b + vs, b + n, quote);
            if (!close) return need();
            ve = size_t(close - b);
            q = ve + 1;
        } else {
            vs = q;
            while (q < n && !IsSpace(b[q]) && b[q] != '>')
                ++q;
            if (q >= n) return need();
            ve = q;
        }
        if (size_t(FAttrCount) >= FAttributes.size()) FAttributes.resize(FAttributes.size() + 255);
        TXpgXmlAttribute& a = FAttributes[size_t(FAttrCount++)];
        a.Attribute = {b + an, b + ae};
        a.Value = {b + vs, b + ve};
    }

    size_t textEnd = 0;
    if (!FindTextEnd(q, textEnd)) return Scan::NeedMore;
    TXpgXMLString following{b + q, b + textEnd};
    SetName(b + nameStart, b + nameEnd);
    pos = textEnd;

    if (declaration) {
        Declaration();
        FAttrCount = 0;
    } else if (endTag) {
        FAttrCount = 0;
        FTailText = following;
        FHasTailText = !following.Empty();
        FHasText = false;
        EndTag();
    } else {
        FText = following;
        FHasText = !emptyTag && !following.Empty();
        FHasTailText = false;
        FAttrList.Add(FAttributes, FAttrCount);
        FAttrCount = 0;
        BeginTag();
        if (emptyTag) {
            FHasText = false;
            FTailText = following;
            FHasTailText = !following.Empty();
            EndTag();
        }
    }
    return Scan::Done;
}

void TXpgReadXML::Declaration() {
    if (!CmpTag(u"xml")) return;
    UnicodeString encoding = FindAttribute(u"encoding");
    if (encoding.empty() || SameTextAscii(encoding, u"utf-8")) return;
    throw Exception(u"Unsupported encoding of xml: \"" + encoding + u"\". Must be utf-8");
}

UnicodeString TXpgReadXML::Tag() const {
    return AsciiToUnicode(std::string_view(FTag.pStart, FTag.Length()));
}

UnicodeString TXpgReadXML::Namespace() const {
    return AsciiToUnicode(std::string_view(FNamespace.pStart, FNamespace.Length()));
}

UnicodeString TXpgReadXML::QName() const {
    return FHasNamespace ? Namespace() + u":" + Tag() : Tag();
}

UnicodeString TXpgReadXML::Text() const {
    if (!FHasText) return UnicodeString();
    if (html_ && FHtmlRawMode) return win::utf8_to_wide(std::string(FText.pStart, FText.Length()));
    return XpgDecodeText(FText.pStart, FText.pEnd);
}

UnicodeString TXpgReadXML::TailText() const {
    if (!FHasTailText) return UnicodeString();
    if (html_ && FHtmlRawMode)
        return win::utf8_to_wide(std::string(FTailText.pStart, FTailText.Length()));
    return XpgDecodeText(FTailText.pStart, FTailText.pEnd);
}

bool TXpgReadXML::CmpTag(UnicodeStringView text) const {
    if (text.size() != FTag.Length()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (static_cast<unsigned char>(FTag.pStart[i]) != (text[i] & 0xFF)) return false;
    return true;
}

UnicodeString TXpgReadXML::FindAttribute(UnicodeStringView name) const {
    for (int i = 0; i < FAttrCount; ++i) {
        const TXpgXmlAttribute& a = FAttributes[size_t(i)];
        std::string_view attr(a.Attribute.pStart, a.Attribute.Length());
        if (attr.size() != name.size()) continue;
        bool same = true;
        for (size_t k = 0; k < attr.size() && same; ++k)
            same = static_cast<unsigned char>(attr[k]) == name[k];
        if (same) return AsciiToUnicode(std::string_view(a.Value.pStart, a.Value.Length()));
    }
    return UnicodeString();
}

// Prefix, colon and local name are contiguous in the buffer.
std::string_view TXpgReadXML::QNameView() const {
    const char* start = FHasNamespace ? FNamespace.pStart : FTag.pStart;
    return std::string_view(start, size_t(FTag.pEnd - start));
}

uint32_t TXpgReadXML::QNameHashA() const {
    return XpgHashA(QNameView());
}
uint32_t TXpgReadXML::QNameHashB() const {
    return XpgHashB(QNameView());
}
uint32_t TXpgReadXML::QNameHashC() const {
    return XpgHashC(QNameView());
}
uint32_t TXpgReadXML::QNameHashD() const {
    return XpgHashD(QNameView());
}

int TXpgReadXML::Row() const {
    if (buf_.empty()) return int(rowBase_);
    return int(rowBase_ + CountLines(buf_.data(), buf_.data() + tokenStart_));
}

void TXpgReadXML::ClearNamespace() {
    FNamespace = {FTag.pStart, FTag.pStart};
    FHasNamespace = false;
}

uint32_t TXpgReadXML::NameHashA(const UnicodeString& prefix) const {
    uint32_t h = 0;
    for (char16_t c : prefix)
        h += c;
    return h + XpgHashA(FTag.pStart, FTag.pEnd);
}
