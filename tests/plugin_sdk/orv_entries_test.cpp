// Project-file entries: whole-entry reads and writes over any reader or
// writer, and the host-backed reader and writer against a fake host (the
// binding table's pointers set to this test's functions).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "plugin_sdk/orv_entries.h"
#include "plugin_sdk/plugin_orv.h"
#include "plugin_sdk/viewer.h"

namespace {

// A reader over one entry that hands out at most `piece` bytes per read and
// stops after `readable` bytes.
class PieceReader : public ORVReader {
public:
    // Takes the entry by value and moves it in, so the reader owns its bytes and the test can keep
    // using its own string.
    PieceReader(std::string entry, uint32_t piece, size_t readable)
        : entry(std::move(entry)), piece(piece), readable(readable) {}
    bool begin_read_orv(const char16_t* name) override {
        // The position goes back to the start before the name is checked, so a refused begin
        // rewinds the reader too.
        position = 0;
        // Null is tested first, because building a std::u16string from a null pointer is
        // undefined.
        return name && std::u16string(name) == u"exporter.xml";
    }
    uint32_t read_orv(void* buffer, uint32_t size) override {
        // The smallest of three limits wins: the request, the piece, and what is left of the
        // readable bytes. The inner min keeps the unsigned subtraction from wrapping. For the
        // 24-byte entry with a piece of 5, a caller that keeps asking for the rest gets 5, 5, 5, 5
        // and 4.
        const size_t count =
            std::min<size_t>({size, piece, readable - std::min(readable, position)});
        entry.copy(static_cast<char*>(buffer), count, position);
        position += count;
        return uint32_t(count);
    }
    // Reports the whole entry even when fewer bytes are readable. That gap is what makes a short
    // read: 24 promised, 10 delivered.
    uint32_t get_orv_size() override { return uint32_t(entry.size()); }

    std::string entry;
    uint32_t piece;
    size_t readable;
    size_t position = 0;
};

TEST(OrvEntries, WholeEntryReadsReplaceTheCallersBytesOnlyWhenComplete) {
    const std::string entry = "<Exporter name=\"walls\"/>";
    struct Case {
        const char16_t* name;
        uint32_t piece;
        size_t readable;
        OrvRead result;
        std::string bytes;
    } cases[] = {
        {u"exporter.xml", 1000, entry.size(), OrvRead::read, entry},
        {u"exporter.xml", 5, entry.size(), OrvRead::read, entry}, // in pieces
        {u"exporter.xml", 1000, 10, OrvRead::failed, "kept"},     // short read
        {u"exporter.xml", 1000, 0, OrvRead::failed, "kept"},
        {u"other.xml", 1000, entry.size(), OrvRead::missing, "kept"},
        {nullptr, 1000, entry.size(), OrvRead::missing, "kept"},
    };
    for (const Case& c : cases) {
        PieceReader reader(entry, c.piece, c.readable);
        // Refilled for each case, so bytes left by an earlier success cannot pass for this case's
        // result.
        std::string bytes = "kept";
        EXPECT_EQ(read_orv_entry(reader, c.name, bytes), c.result) << c.piece << " " << c.readable;
        EXPECT_EQ(bytes, c.bytes);
    }
    // An empty entry reads as empty.
    PieceReader empty("", 1000, 0);
    // Zero bytes promised and zero delivered is a complete read, so the caller's bytes are
    // replaced. The case above with nothing readable out of 24 bytes fails instead.
    std::string bytes = "kept";
    EXPECT_EQ(read_orv_entry(empty, u"exporter.xml", bytes), OrvRead::read);
    EXPECT_EQ(bytes, "");
}

// The process's resident memory now, in bytes (VmRSS).
size_t resident_bytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // "VmRSS:" is six characters long. stoull skips the blanks after it and stops at the unit, so
    // "VmRSS: 2048 kB" gives 2048 * 1024 = 2097152.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return size_t(std::stoull(line.substr(6))) * 1024;
    return 0;
}

// A forged entry: its header claims `claimed` bytes, its data holds ten.
class ForgedReader : public ORVReader {
public:
    explicit ForgedReader(uint32_t claimed) : claimed(claimed) {}
    bool begin_read_orv(const char16_t*) override { return true; }
    uint32_t read_orv(void* buffer, uint32_t size) override {
        ++reads;
        // Sampled inside the read, while the caller's buffer still exists; after the call it could
        // already be freed. Resident memory counts pages that were touched, so a buffer filled to
        // the claimed size would show here.
        peak_resident = std::max(peak_resident, resident_bytes());
        // Ten bytes in total: a first request for 4096 gets 10, the next one gets 0. A position of
        // 10 leaves 10 - 10 = 0, so the count cannot wrap.
        const uint32_t count = std::min<uint32_t>(size, 10 - std::min<uint32_t>(10, position));
        std::memset(buffer, 'x', count);
        position += count;
        return count;
    }
    uint32_t get_orv_size() override { return claimed; }

    uint32_t claimed;
    uint32_t position = 0;
    int reads = 0;
    size_t peak_resident = 0;
};

} // namespace

// The size in an entry's header is a claim: memory follows the bytes that
// arrive, and a claim past the limit is refused before anything is read.
TEST(OrvEntries, ForgedSizesCostNoMemory) {
    const size_t before = resident_bytes();
    // Just under the limit, so the claim passes the size check and the read itself has to find out
    // that the data ends early.
    ForgedReader under(ORV_MAX_ENTRY_SIZE - 1);
    std::string bytes = "kept";
    EXPECT_EQ(read_orv_entry(under, u"exporter.xml", bytes), OrvRead::failed);
    EXPECT_EQ(bytes, "kept");
    // Allows 32 MiB (32 << 20 = 33554432 bytes) of growth over the first reading.
    EXPECT_LT(under.peak_resident, before + (size_t(32) << 20));

    // The first value past the limit, and the largest a 32-bit size can hold, where adding
    // anything to it in 32 bits would wrap.
    for (uint32_t claimed : {ORV_MAX_ENTRY_SIZE + 1, uint32_t(0xFFFFFFFF)}) {
        ForgedReader over(claimed);
        EXPECT_EQ(read_orv_entry(over, u"exporter.xml", bytes), OrvRead::too_large);
        // No read at all: the refusal rests on the claimed size alone.
        EXPECT_EQ(over.reads, 0);
        EXPECT_EQ(bytes, "kept");
    }
}

namespace {

class RecordingWriter : public ORVWriter {
public:
    bool begin_write_orv(const char16_t* name) override {
        // Recorded before the answer is given, so a refused begin still shows in the list.
        calls.push_back("begin");
        return name && accept_begin;
    }
    bool write_orv(const void*, uint32_t size) override {
        calls.push_back("write " + std::to_string(size));
        return accept_write;
    }
    bool accept_begin = true, accept_write = true;
    std::vector<std::string> calls;
};

TEST(OrvEntries, WholeEntryWritesReportARefusal) {
    RecordingWriter writer;
    EXPECT_TRUE(write_orv_entry(writer, u"exporter.xml", "abc", 3));
    EXPECT_TRUE(write_orv_entry(writer, u"empty.xml", nullptr, 0));
    // The empty entry is begun but gets no write call, so its null data pointer never reaches the
    // writer.
    EXPECT_EQ(writer.calls, (std::vector<std::string>{"begin", "write 3", "begin"}));
    writer.accept_write = false;
    EXPECT_FALSE(write_orv_entry(writer, u"exporter.xml", "abc", 3));
    // With begin refused, the write must not be tried. The list is cleared first because it still
    // holds the earlier calls.
    writer.accept_begin = false;
    writer.calls.clear();
    EXPECT_FALSE(write_orv_entry(writer, u"exporter.xml", "abc", 3));
    EXPECT_EQ(writer.calls, (std::vector<std::string>{"begin"}));
}

// --- Over the host -----------------------------------------------------------------

struct FakeOrvHost {
    std::vector<std::string> calls;
    std::u16string last_name;
};
// The binding table holds plain function pointers, and only lambdas without captures convert to
// those. They reach the fixture's host through this pointer, which is set from SetUp to TearDown.
FakeOrvHost* fake_orv_host = nullptr;

class PluginOrvTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake_orv_host = &host;
        viewer::p_begin_read_orv = [](viewer::PluginId, const char16_t* name) {
            fake_orv_host->calls.push_back("begin_read_orv");
            fake_orv_host->last_name = name;
            return true;
        };
        // Matches the three characters of "xyz" below. It records nothing, so size queries are
        // absent from the expected call lists.
        viewer::p_get_orv_size = [](viewer::PluginId) -> uint32_t { return 3; };
        viewer::p_read_orv = [](viewer::PluginId, void* buffer, uint32_t size) -> uint32_t {
            fake_orv_host->calls.push_back("read_orv " + std::to_string(size));
            // Keeps no position: each read starts again at "x". That is enough here because the
            // whole entry arrives in one read.
            std::string("xyz").copy(static_cast<char*>(buffer), size);
            return std::min<uint32_t>(size, 3);
        };
        viewer::p_begin_write_orv = [](viewer::PluginId, const char16_t* name) {
            fake_orv_host->calls.push_back("begin_write_orv");
            fake_orv_host->last_name = name;
            return true;
        };
        viewer::p_write_orv = [](viewer::PluginId, const void*, uint32_t size) {
            fake_orv_host->calls.push_back("write_orv " + std::to_string(size));
            return true;
        };
    }
    // The include expands the macro for each function it lists, so bindings that SetUp did not
    // touch are cleared as well.
    void TearDown() override {
#define VIEWER_FUNCTION(kind, Result, name, params, args) viewer::p_##name = nullptr;
#include "plugin_sdk/viewer_functions.inc"
#undef VIEWER_FUNCTION
        fake_orv_host = nullptr;
    }
    FakeOrvHost host;
};

TEST_F(PluginOrvTest, EntryNamesGetThePrefixAndNullNamesNeverReachTheHost) {
    PluginORVReader reader(nullptr, u"reports/");
    EXPECT_FALSE(reader.begin_read_orv(nullptr));
    EXPECT_TRUE(host.calls.empty());
    std::string bytes;
    EXPECT_EQ(read_orv_entry(reader, u"exporter.xml", bytes), OrvRead::read);
    EXPECT_EQ(host.last_name, u"reports/exporter.xml");
    EXPECT_EQ(bytes, "xyz");

    PluginORVWriter writer(nullptr, u"reports/");
    EXPECT_FALSE(writer.begin_write_orv(nullptr));
    EXPECT_TRUE(write_orv_entry(writer, u"exporter.xml", "abcd", 4));
    EXPECT_EQ(host.last_name, u"reports/exporter.xml");
    // The complete list for both halves of the test: the two begins with a null name left no trace
    // in it.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"begin_read_orv", "read_orv 3",
                                                    "begin_write_orv", "write_orv 4"}));
}

TEST_F(PluginOrvTest, HostWithoutTheFunctionsHasNoEntries) {
    // Clears the bindings early. The framework runs TearDown again after the test, which only sets
    // the same pointers to null once more.
    TearDown();
    PluginORVReader reader(nullptr, u"reports/");
    std::string bytes = "kept";
    EXPECT_EQ(read_orv_entry(reader, u"exporter.xml", bytes), OrvRead::missing);
    EXPECT_EQ(bytes, "kept");
    PluginORVWriter writer(nullptr, u"reports/");
    EXPECT_FALSE(write_orv_entry(writer, u"exporter.xml", "abcd", 4));
}

} // namespace
