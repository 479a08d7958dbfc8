/*
 * Maps names to ZIP entries and hands out streams for reading and writing them. Names given whole
 * or as folder and file are brought to one joined form before an entry is added. Lookup tries the
 * name as given, then its percent-decoded form. A read stream holds only a pointer to its entry,
 * opened on construction and closed on destruction, so the entry must outlive it.
 */
#include "workbook/package/VAVAredIzideZIV5.h"

#include "platform/win/code_page.h"
#include "workbook/package/PackageError.h"
#include "workbook/package/xpgPUtils.h"

void TXLSZipArchiveIntf::LoadFromFile(const std::string& fileName) {
    FZipStream.reset();
    // The member keeps the file open after this call returns; the file loaded before was closed by
    // the reset, even if this open fails.
    FZipStream = std::make_unique<TFileStream>(fileName, TFileStream::fmOpenRead);
    LoadFromStream(*FZipStream);
}

void SplitZipName(const UnicodeString& name, UnicodeString& folder, UnicodeString& file) {
    size_t slash = name.rfind(u'/');
    // "xl/worksheets/sheet1.xml" gives "xl/worksheets" and "sheet1.xml", while "/a.xml" has its
    // last slash at 0 and stays whole with an empty folder.
    if (slash == UnicodeString::npos || slash == 0) {
        folder.clear();
        file = name;
        return;
    }
    folder = name.substr(0, slash);
    file = name.substr(slash + 1);
}

UnicodeString JoinZipName(const UnicodeString& folder, const UnicodeString& file) {
    UnicodeString f = folder, n = file;
    // One slash at most is dropped on each side: "xl/" and "/a.xml" give "xl/a.xml", and an empty
    // folder gives "a.xml".
    if (!f.empty() && f.back() == u'/') f.pop_back();
    if (!n.empty() && n.front() == u'/') n.erase(0, 1);
    return f.empty() ? n : f + u"/" + n;
}

namespace {

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// The name with each "%HH" turned into its byte, the bytes read as UTF-8;
// empty when the name holds no such escape or the bytes are no UTF-8.
UnicodeString PercentDecoded(const UnicodeString& name) {
    std::string bytes;
    bool escaped = false;
    size_t plain = 0; // start of the text since the last escape
    for (size_t i = 0; i < name.size(); ++i) {
        // Both digits must lie inside the name, so a "%" at the very end stays plain text. In
        // "my%20sheet.xml" the escape at index 2 gives 2 * 16 + 0 = 32, a space, and plain text
        // resumes at index 5.
        const int high = i + 2 < name.size() && name[i] == u'%' ? HexDigit(name[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(name[i + 2]) : -1;
        if (low < 0) continue;
        win::append_utf8(bytes, UnicodeStringView(name).substr(plain, i - plain));
        bytes += char(high * 16 + low);
        escaped = true;
        i += 2;
        plain = i + 1;
    }
    if (!escaped) return UnicodeString();
    win::append_utf8(bytes, UnicodeStringView(name).substr(plain));
    // Decoding waits until all bytes are gathered, since one character may span several escapes:
    // "%C3%A9" is a single letter.
    const UnicodeString decoded = win::utf8_to_wide(bytes);
    return decoded.find(u'\uFFFD') == UnicodeString::npos ? decoded : UnicodeString();
}

} // namespace

int TXLSZipArchiveIntfXLS::Find(const UnicodeString& name) {
    // The name as given comes first, so an entry stored with a literal "%20" in its name wins over
    // one stored under the decoded name.
    const int index = FZip.Find(name);
    if (index >= 0 || name.find(u'%') == UnicodeString::npos) return index;
    const UnicodeString decoded = PercentDecoded(name);
    return decoded.empty() ? -1 : FZip.Find(decoded);
}

std::unique_ptr<TStream> TXLSZipArchiveIntfXLS::OpenStream(const UnicodeString& name) {
    int index = Find(name);
    if (index < 0)
        RaisePackageError(PackageMessage("Can not find file %s in ZIP", win::wide_to_utf8(name)));
    // The stream's id is the name asked for, which may differ from the stored one when the decoded
    // form matched.
    return std::make_unique<TXLSOwnerStream>(*FZip.GetItems(index), name);
}

TStream* TXLSZipArchiveIntfXLS::CreateStream(const UnicodeString& name) {
    UnicodeString folder, file;
    SplitZipName(name, folder, file);
    return CreateStream(folder, file);
}

TStream* TXLSZipArchiveIntfXLS::CreateStream(const UnicodeString& folder,
                                             const UnicodeString& name) {
    return FZip.CreateStream(JoinZipName(folder, name));
}

void TXLSZipArchiveIntfXLS::CloseStream(TStream* stream) {
    auto* compression = dynamic_cast<TCompressionStream*>(stream);
    // The cast also yields null for a null stream, which therefore raises here too.
    if (!compression) RaisePackageError("Stream is not TCompressionStream");
    FZip.CloseStream(compression);
}

void TXLSZipArchiveIntfXLS::Write(const UnicodeString& name, TStream& stream) {
    UnicodeString folder, file;
    SplitZipName(name, folder, file);
    Write(folder, file, stream);
}

void TXLSZipArchiveIntfXLS::Write(const UnicodeString& folder, const UnicodeString& name,
                                  TStream& stream) {
    UnicodeString joined = JoinZipName(folder, name);
    stream.SetPosition(0);
    FZip.AddStream(joined, stream);
}

TXLSOwnerStream::TXLSOwnerStream(TXLSZipFile& entry, const UnicodeString& id)
    : FZipStream(&entry), FId(id) {
    // If this raises, the destructor does not run and Close is not called.
    FZipStream->OpenRead();
}

TXLSOwnerStream::~TXLSOwnerStream() {
    FZipStream->Close();
}
