#include "workbook/package/VAVAredIzideZIV5.h"

#include "workbook/package/PackageError.h"
#include "workbook/package/xpgPUtils.h"

void TXLSZipArchiveIntf::LoadFromFile(const std::string& fileName) {
    FZipStream.reset();
    FZipStream = std::make_unique<TFileStream>(fileName, TFileStream::fmOpenRead);
    LoadFromStream(*FZipStream);
}

void SplitZipName(const UnicodeString& name, UnicodeString& folder, UnicodeString& file) {
    size_t slash = name.rfind(u'/');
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
    if (!f.empty() && f.back() == u'/') f.pop_back();
    if (!n.empty() && n.front() == u'/') n.erase(0, 1);
    return f.empty() ? n : f + u"/" + n;
}

std::unique_ptr<TStream> TXLSZipArchiveIntfXLS::OpenStream(const UnicodeString& name) {
    int index = FZip.Find(name);
    if (index < 0)
        RaisePackageError(PackageMessage("Can not find file %s in ZIP", win::wide_to_utf8(name)));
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
    FZipStream->OpenRead();
}

TXLSOwnerStream::~TXLSOwnerStream() {
    FZipStream->Close();
}
