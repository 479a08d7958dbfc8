#pragma once
// Helpers shared by the package tests: byte streams from texts, fixtures,
// archives and package documents made and read back. Temporary folders, files
// and real client programs come from the common test kit (tests/common).
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/wide_string.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"
#include "workbook/package/Streams.h"
#include "workbook/package/XLSZip5.h"
#include "workbook/package/XLSZlibPas5.h"
#include "workbook/package/xpgPUtils.h"

namespace package_test {

inline std::string Utf8(const UnicodeString& text) {
    return win::wide_to_utf8(text);
}
inline UnicodeString U(const std::string& utf8) {
    return win::utf8_to_wide(utf8);
}

// The declaration every document of a package starts with.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r";

// A package document read from a text, and written back to one.
template <class Doc> void Load(Doc& doc, const std::string& xml) {
    TMemoryStream s(xml);
    doc.LoadFromStream(s);
}
// Loads the document and returns the errors it reported while loading.
template <class Doc>
std::vector<UnicodeString> LoadReportingErrors(Doc& doc, const std::string& xml) {
    std::vector<UnicodeString> errors;
    doc.FErrors.SetErrorEvent([&](TXpgPErrors& e) { errors.push_back(e.FErrorText); });
    Load(doc, xml);
    doc.FErrors.SetErrorEvent(nullptr);
    return errors;
}
template <class Doc> std::string Save(Doc& doc) {
    TMemoryStream s;
    doc.SaveToStream(s);
    return s.AsString();
}

#ifdef TAVRO_TEST_DATA // test programs; fuzz targets have no fixtures
inline std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "package" / name;
}
#endif

// The message of the exception the action raises; empty when it raises none.
inline std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& e) {
        return e.what();
    }
    return "";
}

using Entries = std::vector<std::pair<std::string, std::string>>;

// An archive holding the entries in order.
inline std::string MakeZip(const Entries& entries) {
    TMemoryStream out;
    TXLSZipArchive zip;
    zip.OpenWrite(out);
    for (auto& [name, data] : entries) {
        TMemoryStream source(data);
        zip.AddStream(U(name), source);
    }
    zip.Close();
    return out.AsString();
}

// Every entry of an archive, in order.
inline Entries ReadZip(const std::string& bytes) {
    TMemoryStream stream(bytes);
    TXLSZipArchive zip;
    zip.OpenRead(stream);
    Entries entries;
    for (int i = 0; i < zip.Count(); ++i) {
        TMemoryStream out;
        zip.GetItems(i)->SaveToStream_(out);
        entries.push_back({Utf8(zip.GetItems(i)->GetName()), out.AsString()});
    }
    return entries;
}

// Writes every entry into the folder as "parts/" + prefix + its name with
// "/" as "_", and appends the files' paths to files (for xmllint).
inline void WriteParts(const TempDir& tmp, const std::string& prefix, const Entries& entries,
                       std::vector<std::string>& files) {
    for (const auto& [name, data] : entries) {
        std::string flat = prefix + name;
        std::replace(flat.begin(), flat.end(), '/', '_');
        files.push_back(tmp.write("parts/" + flat, data).string());
    }
}

// A relationships part with (id, type, target) triples; "!" before a target
// makes it external.
inline std::string Rels(const std::vector<std::array<std::string, 3>>& relationships) {
    std::string xml = "<?xml version=\"1.0\"?>\n<Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (auto& r : relationships) {
        bool external = !r[2].empty() && r[2][0] == '!';
        xml += "<Relationship Id=\"" + r[0] + "\" Type=\"" + r[1] + "\" Target=\"" +
               (external ? r[2].substr(1) : r[2]) + "\"" +
               (external ? " TargetMode=\"External\"" : "") + "/>";
    }
    return xml + "</Relationships>";
}

inline std::string OfficeRelType(const std::string& name) {
    return "http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + name;
}

// Raw deflate data inflated by the engine's own inflater (igzip's), read 64
// KiB at a time.
inline std::string Inflate(const std::string& packed, size_t size) {
    TMemoryStream in(packed);
    TDecompressionStream z(in, int64_t(packed.size()));
    std::string back(size + 10, '\0');
    int64_t got = 0;
    for (int64_t n; (n = z.Read(back.data() + got, 65536)) > 0;)
        got += n;
    back.resize(size_t(got));
    return back;
}

// Raw deflate data inflated by zlib, as other clients read an entry: the
// stream must end at the end of the bytes.
inline std::string ZlibInflate(const std::string& packed, size_t size) {
    std::string back(size + 1, '\0');
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = uInt(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(back.data());
    z.avail_out = uInt(back.size());
    const int code = inflate(&z, Z_FINISH);
    const bool whole = code == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole) return "<zlib: " + std::to_string(code) + ">";
    back.resize(z.total_out);
    return back;
}

// A target that takes limit bytes and then fails.
class FullStream : public TMemoryStream {
public:
    explicit FullStream(int64_t limit) : limit_(limit) {}
    int64_t Write(const void* buffer, int64_t count) override {
        if (GetSize() + count > limit_) throw ECompressionError("disk full");
        return TMemoryStream::Write(buffer, count);
    }

private:
    int64_t limit_;
};

} // namespace package_test
