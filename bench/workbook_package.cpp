// Throughput of the package layer on a sheet-like stream of about 100 MB:
// the XML writer and reader, the deflaters and inflaters the ZIP entries may
// use (zlib, igzip and, where it is installed, libdeflate, each at the levels
// that matter, with the size each one makes and its rate by the wall clock
// and by processor time; the engine's block deflater on 1, 2 and 4 threads
// among them), the engine's compression and
// decompression streams, the CRC-32 on each road the processor can take, the
// writer and deflate together as a worksheet part is written, and `gzip -1`
// on the same bytes in the same run for comparison.
//
//   build/bench/workbook_package_bench [megabytes]     (default 100)
//   build/bench/workbook_package_bench --codecs FILE   the deflaters and
//       inflaters alone, on the bytes of FILE (a worksheet part taken out of
//       a saved workbook, say)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <isa-l/igzip_lib.h>
#include <zlib.h>
#if __has_include(<libdeflate.h>) && defined(TAVRO_BENCH_LIBDEFLATE)
#include <libdeflate.h>
#define HAVE_LIBDEFLATE 1
#endif

#include "workbook/package/XLSCrc32.h"
#include "workbook/package/XLSParallelDeflate.h"
#include "workbook/package/XLSZip5.h"
#include "workbook/package/XLSZlibPas5.h"
#include "workbook/package/xpgPUtils.h"
#include "workbook/package/xpgPXML.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Processor time of this process (all its threads) so far.
double ProcessorSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Keeps nothing, but knows its size and position like a file would.
class NullStream : public TStream {
public:
    int64_t Read(void*, int64_t) override { return 0; }
    int64_t Write(const void*, int64_t count) override {
        position_ += count;
        size_ = std::max(size_, position_);
        return count;
    }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        int64_t base = origin == TSeekOrigin::soBeginning ? 0
                       : origin == TSeekOrigin::soCurrent ? position_
                                                          : size_;
        position_ = base + offset;
        return position_;
    }
    int64_t GetSize() override { return size_; }
    int64_t size_ = 0;
    int64_t position_ = 0;
};

// Rows of ten cells as a worksheet holds them: numbers, shared-string
// indexes, formulas and inline texts, with styles and references.
void WriteSheet(TXpgWriteXML& w, TStream& out, int64_t target) {
    w.SaveToStream(out);
    w.AddAttribute(u"xmlns", u"http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    w.BeginTag(u"worksheet");
    w.BeginTag(u"sheetData");
    static const char16_t* const columns[] = {u"A", u"B", u"C", u"D", u"E",
                                              u"F", u"G", u"H", u"I", u"J"};
    for (int64_t row = 1; out.GetSize() < target; ++row) {
        UnicodeString r = XmlIntToStr(row);
        w.AddAttribute(u"r", r);
        w.AddAttribute(u"spans", u"1:10");
        w.BeginTag(u"row");
        for (int col = 0; col < 10; ++col) {
            w.AddAttribute(u"r", columns[col] + r);
            w.AddAttribute(u"s", XmlIntToStr(col % 4));
            switch (col % 5) {
            case 0:
                w.BeginTag(u"c");
                w.SimpleTextTag(u"v", XmlFloatToStr(double(row) * 1.25 + col));
                break;
            case 1:
                w.AddAttribute(u"t", u"s");
                w.BeginTag(u"c");
                w.SimpleTextTag(u"v", XmlIntToStr((row * 7 + col) % 5000));
                break;
            case 2:
                w.BeginTag(u"c");
                w.SimpleTextTag(u"f", u"SUM(A" + r + u":B" + r + u")");
                w.SimpleTextTag(u"v", XmlIntToStr(row * 3));
                break;
            case 3:
                w.AddAttribute(u"t", u"inlineStr");
                w.BeginTag(u"c");
                w.BeginTag(u"is");
                w.SimpleTextTag(u"t", u"Wall W-" + r + u" <concrete> & \u00f6l");
                w.EndTag();
                break;
            default:
                w.BeginTag(u"c");
                w.SimpleTextTag(u"v", XmlFloatToStr(1.0 / double(row + col)));
            }
            w.EndTag();
        }
        w.EndTag();
    }
    w.EndTag();
    w.EndTag();
}

// Runs gzip -1 on the file into another file; returns the seconds taken.
double Gzip(const std::string& input, const std::string& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<std::string> argv = {"gzip", "-1", "-c", input};
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    auto start = Clock::now();
    pid_t pid = 0;
    int status = -1;
    if (posix_spawnp(&pid, "gzip", &actions, nullptr, args.data(), environ) == 0)
        waitpid(pid, &status, 0);
    double seconds = Seconds(start);
    posix_spawn_file_actions_destroy(&actions);
    return status == 0 ? seconds : -1;
}

void Row(const char* what, double megabytes, double seconds, const std::string& note = "") {
    std::printf("  %-46s %8.1f MB/s  %s\n", what, megabytes / seconds, note.c_str());
}

// One deflater at one level: the raw deflate data of the whole input into
// out (large enough, its pages touched before the clock starts), made in
// 256 KiB pieces where the library streams (as the ZIP writer feeds it); the
// size it made.
struct Codec {
    const char* name;
    size_t (*deflate)(const std::vector<uint8_t>& in, int level, std::vector<uint8_t>& out);
    bool (*inflate)(const uint8_t* packed, size_t size, std::vector<uint8_t>& out);
    int level;
    unsigned threads = 1; // the engine's block deflater's worker threads
};

constexpr size_t kPiece = 256 * 1024;

size_t ZlibDeflate(const std::vector<uint8_t>& in, int level, std::vector<uint8_t>& out) {
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    for (size_t at = 0; at < in.size(); at += kPiece) {
        z.next_in = const_cast<Bytef*>(in.data() + at);
        z.avail_in = uInt(std::min(kPiece, in.size() - at));
        deflate(&z, Z_NO_FLUSH);
    }
    deflate(&z, Z_FINISH);
    const size_t made = z.total_out;
    deflateEnd(&z);
    return made;
}

bool ZlibInflate(const uint8_t* packed, size_t size, std::vector<uint8_t>& out) {
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = const_cast<Bytef*>(packed);
    z.avail_in = uInt(size);
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const int code = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return code == Z_STREAM_END;
}

size_t IgzipDeflate(const std::vector<uint8_t>& in, int level, std::vector<uint8_t>& out) {
    std::vector<uint8_t> work(ISAL_DEF_LVL3_DEFAULT);
    isal_zstream z;
    isal_deflate_init(&z);
    z.level = uint32_t(level);
    z.level_buf = work.data();
    z.level_buf_size = uint32_t(work.size());
    z.next_out = out.data();
    z.avail_out = uint32_t(out.size());
    for (size_t at = 0; at < in.size(); at += kPiece) {
        z.next_in = const_cast<uint8_t*>(in.data() + at);
        z.avail_in = uint32_t(std::min(kPiece, in.size() - at));
        z.end_of_stream = at + kPiece >= in.size();
        isal_deflate(&z);
    }
    return z.total_out;
}

// The engine's deflater of large entries: zlib in blocks on gThreads
// worker threads, fed in 256 KiB pieces.
unsigned gThreads = 1;
size_t BlocksDeflate(const std::vector<uint8_t>& in, int level, std::vector<uint8_t>& out) {
    size_t made = 0;
    TXLSParallelDeflate z(level, gThreads, [&](const uint8_t* data, size_t count) {
        std::memcpy(out.data() + made, data, count);
        made += count;
    });
    for (size_t at = 0; at < in.size(); at += kPiece)
        z.Write(in.data() + at, std::min(kPiece, in.size() - at));
    z.Finish();
    return made;
}

bool IgzipInflate(const uint8_t* packed, size_t size, std::vector<uint8_t>& out) {
    auto state = std::make_unique<inflate_state>();
    isal_inflate_init(state.get());
    state->next_in = const_cast<uint8_t*>(packed);
    state->avail_in = uint32_t(size);
    state->next_out = out.data();
    state->avail_out = uint32_t(out.size());
    return isal_inflate(state.get()) == ISAL_DECOMP_OK &&
           state->block_state == ISAL_BLOCK_FINISH;
}

#ifdef HAVE_LIBDEFLATE
size_t LibdeflateDeflate(const std::vector<uint8_t>& in, int level, std::vector<uint8_t>& out) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    const size_t made =
        libdeflate_deflate_compress(c, in.data(), in.size(), out.data(), out.size());
    libdeflate_free_compressor(c);
    return made;
}

bool LibdeflateInflate(const uint8_t* packed, size_t size, std::vector<uint8_t>& out) {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    size_t got = 0;
    const auto code = libdeflate_deflate_decompress(d, packed, size, out.data(), out.size(), &got);
    libdeflate_free_decompressor(d);
    return code == LIBDEFLATE_SUCCESS;
}
#endif

// Each deflater on the input: size, deflate and inflate rates.
void CompareCodecs(const std::vector<uint8_t>& in) {
    const double mb = double(in.size()) / 1e6;
    const Codec codecs[] = {
        {"zlib", ZlibDeflate, ZlibInflate, 1},   {"zlib", ZlibDeflate, ZlibInflate, 6},
        {"zlib in blocks, 1 thread", BlocksDeflate, ZlibInflate, 6, 1},
        {"zlib in blocks, 2 threads", BlocksDeflate, ZlibInflate, 6, 2},
        {"zlib in blocks, 4 threads", BlocksDeflate, ZlibInflate, 6, 4},
        {"igzip", IgzipDeflate, IgzipInflate, 0}, {"igzip", IgzipDeflate, IgzipInflate, 1},
        {"igzip", IgzipDeflate, IgzipInflate, 2}, {"igzip", IgzipDeflate, IgzipInflate, 3},
#ifdef HAVE_LIBDEFLATE
        {"libdeflate (whole buffer)", LibdeflateDeflate, LibdeflateInflate, 1},
        {"libdeflate (whole buffer)", LibdeflateDeflate, LibdeflateInflate, 4},
        {"libdeflate (whole buffer)", LibdeflateDeflate, LibdeflateInflate, 6},
#endif
    };
    std::printf("  %-36s %8s %12s %12s %12s\n", "deflater, level", "size", "deflate",
                "deflate cpu", "inflate");
    // Both buffers are touched once here: fresh pages cost more than some
    // of the deflaters themselves.
    std::vector<uint8_t> packed(in.size() + in.size() / 8 + 1024, 1);
    std::vector<uint8_t> back(in.size(), 1);
    for (const Codec& codec : codecs) {
        gThreads = codec.threads;
        auto start = Clock::now();
        const double cpu = ProcessorSeconds();
        const size_t made = codec.deflate(in, codec.level, packed);
        const double deflating = Seconds(start), deflatingCpu = ProcessorSeconds() - cpu;
        start = Clock::now();
        bool ok = codec.inflate(packed.data(), made, back);
        const double inflating = Seconds(start);
        ok = ok && back == in;
        const std::string name = std::string(codec.name) + ", " + std::to_string(codec.level);
        std::printf("  %-36s %7.2f%% %7.1f MB/s %7.1f MB/s %7.1f MB/s%s\n", name.c_str(),
                    100.0 * double(made) / double(in.size()), mb / deflating, mb / deflatingCpu,
                    mb / inflating, ok ? "" : "  (WRONG BYTES)");
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--codecs") {
        std::ifstream file(argv[2], std::ios::binary);
        const std::vector<uint8_t> in((std::istreambuf_iterator<char>(file)), {});
        if (!file.good() && in.empty()) {
            std::fprintf(stderr, "cannot read %s\n", argv[2]);
            return 1;
        }
        std::printf("workbook_package_bench: %.1f MB of %s\n", double(in.size()) / 1e6, argv[2]);
        CompareCodecs(in);
        return 0;
    }
    int64_t megabytes = argc > 1 ? std::atoll(argv[1]) : 100;
    const int64_t target = megabytes * 1000 * 1000;

    // The bytes, made once to be deflated below.
    TMemoryStream sheet;
    {
        TXpgWriteXML w;
        WriteSheet(w, sheet, target);
    }
    const double mb = double(sheet.GetSize()) / 1e6;
    std::printf("workbook_package_bench: %.1f MB of sheet-like XML\n", mb);

    {
        NullStream sink;
        TXpgWriteXML w;
        auto start = Clock::now();
        WriteSheet(w, sink, target);
        Row("XML writer (into a discarding stream)", double(sink.size_) / 1e6, Seconds(start));
    }

    {
        // Every event with its name hash and text, as the element classes ask.
        struct Reader : TXpgReadXML {
            size_t sum = 0;
            void BeginTag() override {
                sum += QNameHashA() + Text().size();
                for (int i = 0; i < FAttrList.Count(); ++i)
                    sum += FAttrList.GetHashA(i) + FAttrList.GetValues(i).size();
            }
            void EndTag() override { sum += QNameHashA(); }
        } reader;
        sheet.SetPosition(0);
        auto start = Clock::now();
        reader.LoadFromStream(sheet);
        Row("XML reader (events, names, texts, attributes)", mb, Seconds(start));
    }

    CompareCodecs(std::vector<uint8_t>(sheet.Memory(), sheet.Memory() + sheet.GetSize()));

    for (const auto& [level, what] :
         {std::pair{clFastest, "compression stream, clFastest (ZIP mode, igzip)"},
          std::pair{clDefault, "compression stream, clDefault (ZIP mode, zlib)"}}) {
        TMemoryStream packed;
        auto start = Clock::now();
        {
            TCompressionStream z(level, packed, true);
            const uint8_t* bytes = sheet.Memory();
            for (int64_t at = 0; at < sheet.GetSize(); at += 65536)
                z.Write(bytes + at, std::min<int64_t>(65536, sheet.GetSize() - at));
            z.Finish();
        }
        double seconds = Seconds(start);
        char note[64];
        std::snprintf(note, sizeof note, "%.1f%% of the input",
                      100.0 * double(packed.GetSize()) / double(sheet.GetSize()));
        Row(what, mb, seconds, note);
        packed.SetPosition(0);
        std::vector<uint8_t> block(65536);
        start = Clock::now();
        TDecompressionStream inflater(packed, packed.GetSize());
        int64_t total = 0;
        for (int64_t got; (got = inflater.Read(block.data(), int64_t(block.size()))) > 0;)
            total += got;
        Row("  decompression stream (ZIP mode), 64 KiB reads", mb, Seconds(start),
            total == sheet.GetSize() ? "" : "WRONG SIZE");
    }

    {
        // The CRC-32 of the same bytes on every road this processor can take,
        // in the 64 KiB pieces the ZIP reader checks.
        const std::pair<TCrc32Road, const char*> roads[] = {
            {crLibrary, "CRC-32, zlib's crc32_z"},
            {crCarryless, "CRC-32, carry-less multiply, 128-bit"},
            {crCarrylessWide, "CRC-32, carry-less multiply, 256-bit"},
            {crIgzip, "CRC-32, igzip's crc32_gzip_refl"}};
        for (const auto& [road, what] : roads) {
            if (!XLSCrc32Can(road)) continue;
            const uint8_t* bytes = sheet.Memory();
            uint32_t crc = 0;
            auto start = Clock::now();
            for (int64_t at = 0; at < sheet.GetSize(); at += 65536)
                crc = XLSCrc32On(road, crc, bytes + at,
                                 size_t(std::min<int64_t>(65536, sheet.GetSize() - at)));
            double seconds = Seconds(start);
            char note[32];
            std::snprintf(note, sizeof note, "%08X", crc);
            Row(what, mb, seconds, note);
        }
    }

    {
        NullStream sink;
        TXLSZipArchive zip;
        zip.OpenWrite(sink);
        auto start = Clock::now();
        TCompressionStream* entry = zip.CreateStream(u"xl/worksheets/sheet1.xml");
        TXpgWriteXML w;
        WriteSheet(w, *entry, target);
        int64_t written = entry->UncompressedSize();
        zip.CloseStream(entry);
        zip.Close();
        Row("XML writer into a streamed ZIP entry", double(written) / 1e6, Seconds(start),
            "(writer + deflate)");
    }

    namespace fs = std::filesystem;
    fs::path dir =
        fs::temp_directory_path() / ("workbook_package_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string input = (dir / "sheet.xml").string(), output = (dir / "sheet.xml.gz").string();
    {
        TFileStream file(input, TFileStream::fmCreate);
        sheet.SaveToStream(file);
        file.Commit();
    }
    double seconds = Gzip(input, output);
    if (seconds > 0) {
        char note[64];
        std::snprintf(note, sizeof note, "%.1f%% of the input",
                      100.0 * double(fs::file_size(output)) / double(sheet.GetSize()));
        Row("gzip -1 (same bytes, file to file)", mb, seconds, note);
    } else {
        std::printf("  gzip -1: not available\n");
    }
    fs::remove_all(dir);
    return 0;
}
