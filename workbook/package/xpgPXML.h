#pragma once
// The streaming XML reader and writer under every part of a package.
//
// TXpgReadXML turns a UTF-8 byte stream into events (declaration, start tag,
// end tag, comment) without building a tree. Names are reported as written
// (a prefix is split off, never resolved). There is no document type
// processing and no entity expansion: a DOCTYPE is skipped whole, and only the
// five predefined and numeric character references are replaced.
//
// TXpgWriteXML writes XML straight into a stream, one tag at a time: the
// declaration, a CR after every tag, one space before the ">" of a tag with
// attributes, escaped values in UTF-8.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/default_init_allocator.h"
#include "base/huge_pages.h"
#include "base/wide_string.h"
#include "workbook/package/Streams.h"
#include "workbook/package/xpgPXMLUtils.h"

class TXpgReadXML {
public:
    TXpgReadXML();
    virtual ~TXpgReadXML();
    TXpgReadXML(const TXpgReadXML&) = delete;
    TXpgReadXML& operator=(const TXpgReadXML&) = delete;

    virtual void Clear() { FAborted = false; }
    // Reads the whole stream firing the events; returns the bytes consumed.
    // Raises "Unexpected end of file in XML" for a document cut off inside a
    // token, and also for a token (a tag with the text after it) beyond
    // 1 MiB, the largest buffer, naming its line ("Unexpected end of file
    // in XML: the token at line N is longer than 1 MiB..."), Syntax error in XML: can not
    // find "<" for input without markup, and the encoding error of
    // Declaration. Before anything the reading or the events raise reaches
    // the caller, the rest of the stream is read, so that a damaged archive
    // entry raises its own error instead.
    virtual int64_t LoadFromStream(TStream& stream);
    // The same for HTML-like input: attribute values may go unquoted, every
    // "<!" form other than a comment ends at its first ">", and with
    // FHtmlRawMode the texts are taken as written (no references decoded).
    virtual int64_t LoadFromStreamHtml(TStream& stream);
    int64_t LoadFromFile(const std::string& fileName);
    // Stops the reading before the next token.
    void Abort() { FAborted = true; }

    // Events. Declaration checks that the encoding, when given, is UTF-8.
    virtual void Declaration();
    virtual void BeginTag() {}
    // Also fired right after BeginTag for an empty-element tag.
    virtual void EndTag() {}
    virtual void Comment() {}

    // Accessors, valid during an event only.
    UnicodeString Tag() const;
    UnicodeString Namespace() const;
    UnicodeString QName() const;
    // The text that follows the current start tag up to the next tag, decoded
    // (CDATA sections included); empty when there is none.
    UnicodeString Text() const;
    bool HasText() const { return FHasText; }
    // During EndTag: the text that follows the end tag (or empty-element tag)
    // up to the next tag, decoded; the simple DOM keeps it.
    UnicodeString TailText() const;
    bool HasTailText() const { return FHasTailText; }
    // The body of the current comment, as written.
    std::string CommentText() const { return std::string(FComment.pStart, FComment.Length()); }
    bool CmpTag(UnicodeStringView text) const;
    // The raw value of the current tag's attribute with that name, widened byte by byte.
    UnicodeString FindAttribute(UnicodeStringView name) const;
    // The qualified name as written (prefix, colon, local name) and its hashes;
    // the hashes cover the bytes of this name.
    std::string_view QNameView() const;
    uint32_t QNameHashA() const;
    uint32_t QNameHashB() const;
    uint32_t QNameHashC() const;
    uint32_t QNameHashD() const;
    bool QNameIsC() const { return FTag.Length() > 0 && FTag.pStart[0] == 'c'; }
    bool QNameIsV() const { return FTag.Length() > 0 && FTag.pStart[0] == 'v'; }
    // The number of line feeds before the current token.
    int Row() const;
    int Col() const { return 0; }
    void ClearNamespace();
    // The sum of the units of a prefix plus the bytes of the local name.
    uint32_t NameHashA(const UnicodeString& prefix) const;
    // The name of the current tag as a zero-terminated byte string in FBuf:
    // the qualified name (its first 255 bytes), or the first byte of the
    // local name alone.
    const char* QNameBuf();
    const char* TagFirstByteBuf();

    TXpgXMLAttributeList& AttrList() { return FAttrList; }

protected:
    // Content a reader takes straight from the bytes, before the tokenizer:
    // while FScansRaw is set, ScanRaw is offered the buffered bytes from
    // every "<" at which a token starts ([begin, end); eof when no more
    // follow) and returns how many it consumed, whole elements only (0 for
    // none). `more` asks for the buffer to be refilled first: the element at
    // begin continues beyond end. What it does not take goes through the
    // tokenizer as usual.
    virtual size_t ScanRaw(const char* begin, const char* end, bool eof, bool& more) {
        (void)begin;
        (void)end;
        (void)eof;
        more = false;
        return 0;
    }
    bool FScansRaw = false;

    TStream* FStream = nullptr;
    bool FAborted = false;
    TXpgXMLString FNamespace;
    bool FHasNamespace = false;
    TXpgXMLString FTag;
    TXpgXmlAttributeArray FAttributes;
    int FAttrCount = 0;
    TXpgXMLString FText;
    bool FHasText = false;
    TXpgXMLString FTailText;
    bool FHasTailText = false;
    TXpgXMLString FComment;
    bool FPreserveSpaces = false;
    bool FHtmlRawMode = false; // HTML input: texts taken as written
    TXpgXMLAttributeList FAttrList;
    char FBuf[256] = {}; // scratch for the zero-terminated forms of the name

private:
    enum class Scan { Done, NeedMore };
    // The document from the stream (LoadFromStream's work).
    int64_t Tokenize();
    // Reads what is left of the stream and drops it.
    void DrainInput();
    bool Fill(size_t keepFrom);
    Scan ScanToken(size_t& pos);
    bool FindTextEnd(size_t from, size_t& end) const;
    void SetName(char* start, char* end);
    bool ScanAttributes(size_t& pos, bool& emptyTag, bool& declaration);

    // The buffer's allocator leaves new bytes as they are: each is written
    // by a read before it is looked at, and zeroing the buffer touched (and
    // faulted in) every page of it, also for a part of a few bytes. A buffer
    // of a long part (256 KiB and more) has its fresh pages mapped at once
    // as it is allocated, not faulted in one by one as the bytes kept are
    // copied into it and reads write the rest.
    template <class T> struct TBufferAllocator : default_init_allocator<T> {
        TBufferAllocator() = default;
        template <class U> TBufferAllocator(const TBufferAllocator<U>&) noexcept {}
        template <class U> struct rebind {
            using other = TBufferAllocator<U>;
        };
        T* allocate(std::size_t n) {
            T* p = default_init_allocator<T>::allocate(n);
            if (n * sizeof(T) >= kMapAhead) pages_map_ahead(p, n * sizeof(T));
            return p;
        }
        static constexpr std::size_t kMapAhead = std::size_t(256) << 10;
    };

    bool html_ = false; // reading through LoadFromStreamHtml
    std::vector<char, TBufferAllocator<char>> buf_;
    size_t filled_ = 0;
    bool eof_ = false;
    int64_t consumed_ = 0;
    int64_t rowBase_ = 0;
    size_t tokenStart_ = 0;
};

// A stack of the names of the open elements.
class TXpgStrStack {
public:
    void Push(UnicodeStringView name) { FValues.emplace_back(name); }
    void Clear() { FValues.clear(); }
    // Raises "Empty stack" when nothing is open.
    UnicodeString Pop();
    int Count() const { return int(FValues.size()); }

private:
    std::vector<UnicodeString> FValues;
};

class TXpgWriteXML {
public:
    TXpgWriteXML();
    ~TXpgWriteXML();
    TXpgWriteXML(const TXpgWriteXML&) = delete;
    TXpgWriteXML& operator=(const TXpgWriteXML&) = delete;

    // Binds the stream (not owned) and writes the declaration; whatever an
    // earlier document left open or pending is forgotten.
    void SaveToStream(TStream& stream);
    // When no stream is bound: creates the file (written to a temporary and
    // renamed into place once the writer is done) and writes the declaration.
    void SaveToFile(const std::string& fileName);
    // <?xml version="1.0" encoding="UTF-8" standalone="yes"?> and CR.
    void Declaration();

    // Appends a blank and name="value" to the attributes of the next tag (so
    // none stands before its ">"); the value is escaped. Values of any length
    // are taken, as element texts are: what a reader took is written back.
    void AddAttribute(UnicodeStringView name, UnicodeStringView value);
    // Appends the text unescaped (kept root attributes), after a blank and
    // without the blanks and line ends around it.
    void SetAttributes(UnicodeStringView text);
    void AddAttr(UnicodeStringView text);
    // Appends the escaped UTF-8 form of the text to the pending attributes.
    void CopyToBufUTF8(UnicodeStringView text);

    // "<" name [" " attributes] ">" CR; pushes the name.
    void BeginTag(UnicodeStringView name);
    // The pending text FText (escaped), then "</" name ">" CR.
    void EndTag();
    // With FText: the text element; otherwise "<" name [" " attributes] "/>" CR.
    void SimpleTag(UnicodeStringView name);
    // "<" name [" " attributes] ">" text "</" name ">" CR; texts of any length.
    void SimpleTextTag(UnicodeStringView name, UnicodeStringView text);
    // "<" name "/>" CR; pending attributes stay pending.
    void EmptyTag(UnicodeStringView name);
    // Escaped text written where the writer stands (mixed content).
    void WriteText(UnicodeStringView text);
    // Raw output.
    void WriteString(UnicodeStringView text);
    void WriteString(const char* bytes, size_t count);

    int Depth() const { return FStack.Count(); }

    // The pending text of the element the next SimpleTag or EndTag writes.
    UnicodeString FText;

private:
    void WriteEscaped(UnicodeStringView text);
    // "<" name and the pending attributes into the scratch buffer, which is
    // cleared first.
    void OpenTag(UnicodeStringView name);
    // "</" name ">" CR after the scratch buffer, then the buffer out.
    void CloseTag(UnicodeStringView name);
    // The scratch buffer out; it is left empty.
    void WriteScratch();

    TStream* FStream = nullptr;
    // The file SaveToFile made, which the writer frees (none for a stream
    // the caller gave).
    std::unique_ptr<TFileStream> FOwnsStream;
    int uncaught_ = 0;
    std::string FPending; // attributes of the next tag, finished bytes
    std::string scratch_;
    TXpgStrStack FStack;
};

// Escapes a text the way the writer writes element text and appends its
// UTF-8 bytes: "&amp;", "&lt;", "&gt;", "&quot;", "&apos;"; line feeds and
// tabs as they are, a carriage return as "&#13;"; every other unit below 32
// and U+FFFE, U+FFFF as "_x", four upper-case hexadecimal digits, "_"; an
// underscore that would start such an escape as "_x005F_"; an unpaired
// surrogate by the same escape of its code ("_xD800_"), so it reads back as
// it was. (Attribute values take line feeds and tabs as
// "&#10;" and "&#9;" too.)
void XpgAppendEscaped(std::string& out, UnicodeStringView text);
