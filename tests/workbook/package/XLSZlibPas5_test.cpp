// Deflate and inflate streams and the one-shot buffer functions.
#include <gtest/gtest.h>

#include "package_test_util.h"
#include "workbook/package/XLSZlibPas5.h"

namespace XLSZlibPas5_test {

using namespace package_test;

namespace {

// Checks that data put through TCompressionStream comes back unchanged from TDecompressionStream
// and from zlib itself, and how both streams behave at their edges. Most tests build XML-like text
// with Pattern, pack it with Deflate and compare what is read back with the original. The same
// text comes out for the same length, so a test may call Pattern again instead of keeping a copy.
// Modes such as the second thread must be chosen before the first write, and Finish or the end of
// the stream's scope must come before the target is read.
std::string Pattern(size_t n) {
    std::string s;
    for (size_t i = 0; s.size() < n; ++i)
        s += "<c r=\"A" + std::to_string(i) + "\"><v>" + std::to_string(i * 3) + "</v></c>";
    s.resize(n);
    return s;
}

// Packs data as raw deflate, without the zlib header and checksum, which is the form both Inflate
// and ZlibInflate expect. The target is declared outside the inner scope, so it outlives the
// stream that writes to it and is read only after that stream is gone.
std::string Deflate(const std::string& data, TCompressionLevel level = clFastest) {
    TMemoryStream out;
    {
        TCompressionStream z(level, out, true);
        z.Write(data.data(), int64_t(data.size()));
        z.Finish();
    }
    return out.AsString();
}

// A source that hands out at most a few bytes on each read, as a slow
// device may: an inflater that reads ahead must still stop where the
// deflate data ends.
class TrickleStream : public TMemoryStream {
public:
    TrickleStream(const std::string& bytes, int64_t most) : TMemoryStream(bytes), most_(most) {}
    int64_t Read(void* buffer, int64_t count) override {
        // Only the count is cut down, so the position advances by just the bytes handed out and
        // the next read goes on from there.
        return TMemoryStream::Read(buffer, std::min(count, most_));
    }

private:
    int64_t most_;
};

} // namespace

TEST(Deflate, EveryLevelReadsBackHereAndInZlib) {
    const std::string data = Pattern(700000);
    const struct {
        TCompressionLevel level;
        const char* name;
    } levels[] = {{clNone, "none"}, {clFastest, "fastest"}, {clDefault, "default"}, {clMax, "max"}};
    size_t fastest = 0, byDefault = 0;
    for (const auto& [level, name] : levels) {
        SCOPED_TRACE(name);
        const std::string packed = Deflate(data, level);
        // Inflate leaves ten spare bytes after the expected size, so output that runs on too long
        // shows up as a difference. ZlibInflate returns an error text unless the stream ends
        // exactly at the last packed byte.
        EXPECT_EQ(Inflate(packed, data.size()), data);
        EXPECT_EQ(ZlibInflate(packed, data.size()), data);
        // Stored data grows: a stored block holds at most 65,535 bytes and has its own header, so
        // 700,000 bytes need at least 11 blocks and their headers.
        if (level == clNone) {
            EXPECT_GT(packed.size(), data.size());
        }
        if (level == clFastest) fastest = packed.size();
        if (level == clDefault) byDefault = packed.size();
    }
    EXPECT_LT(byDefault, fastest);
    // Nothing written is the empty final block at every level that compresses.
    for (const auto& [level, name] : levels)
        if (level != clNone) {
            // The length 2 is given because the second byte is zero; built from the bare literal,
            // the string would stop after one byte.
            EXPECT_EQ(Deflate("", level), std::string("\x03\x00", 2)) << name;
        }
}

TEST(Deflate, StopsAtTheEndOfTheDataWhateverTheSourceHandsOut) {
    const std::string data = Pattern(200000);
    for (TCompressionLevel level : {clFastest, clDefault, clMax}) {
        const std::string packed = Deflate(data, level);
        // From one byte per read up to 1,048,576, which is more than the whole archive, so the
        // last case can hand out everything, TAIL included, at once.
        for (int64_t most : {1, 7, 4096, 1 << 20}) {
            SCOPED_TRACE(std::to_string(level) + " " + std::to_string(most));
            TrickleStream archive("HEAD" + packed + "TAIL", most);
            archive.SetPosition(4);
            std::string back;
            {
                // The limit deliberately takes in the four bytes of TAIL. The inflater therefore
                // can't rely on the limit to stop and has to find the end in the deflate data
                // itself; CompressedUsed must then leave those four bytes out.
                TDecompressionStream z(archive, int64_t(packed.size()) + 4);
                std::string block(3000, '\0');
                for (int64_t n; (n = z.Read(block.data(), int64_t(block.size()))) > 0;)
                    back.append(block.data(), size_t(n));
                EXPECT_TRUE(z.AtEnd());
                EXPECT_EQ(z.CompressedUsed(), int64_t(packed.size()));
            }
            EXPECT_EQ(back, data);
            // Checked once the inflater is gone: whatever it read ahead must have been given back,
            // so the source stands at the T of TAIL.
            EXPECT_EQ(archive.GetPosition(), int64_t(4 + packed.size()));
        }
    }
}

TEST(Deflate, OnASecondThreadTheDataIsTheSame) {
    const std::string data = Pattern(3000000);
    // zlib computes the expected checksum over the whole text in one call, so it doesn't depend on
    // how the writes below are cut.
    const uint32_t crc =
        uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
    for (size_t piece : {size_t(1), size_t(37), size_t(100000), data.size()}) {
        SCOPED_TRACE(piece);
        TMemoryStream out;
        {
            TCompressionStream z(clFastest, out, true);
            z.SetBackground();
            // The last piece is cut to what is left: with pieces of 37, 81,081 full writes cover
            // 2,999,997 bytes and the last one carries 3.
            for (size_t at = 0; at < data.size(); at += piece)
                z.Write(data.data() + at, int64_t(std::min(piece, data.size() - at)));
            z.Finish();
            // Asked only after Finish, when no byte is still held for combining or waiting for the
            // other thread.
            EXPECT_EQ(z.UncompressedSize(), int64_t(data.size()));
            EXPECT_EQ(z.CRC32(), crc);
        }
        EXPECT_EQ(Inflate(out.AsString(), data.size()), data);
    }
    // Only before the first write.
    TMemoryStream out;
    TCompressionStream z(clFastest, out, true);
    z.Write("a", 1);
    EXPECT_THROW(z.SetBackground(), ECompressionError);
}

TEST(Deflate, OnASecondThreadAFailingTargetIsRaisedAndAbandoningStops) {
    const std::string data = Pattern(4000000);
    FullStream full(50000);
    {
        TCompressionStream z(clFastest, full, true);
        z.SetBackground();
        // The target fails on another thread's behalf, so the error may reach the caller at some
        // later write or only at Finish. That is why the whole sequence is expected to throw, not
        // one particular call.
        EXPECT_THROW(
            {
                for (size_t at = 0; at < data.size(); at += 4096)
                    z.Write(data.data() + at, 4096);
                z.Finish();
            },
            ECompressionError);
        // The failure stays with the stream: a further write raises again instead of being
        // accepted.
        EXPECT_THROW(z.Write("a", 1), ECompressionError);
    }
    // FullStream refuses a whole write that would pass its limit, so the size can stay below
    // 50,000 but not exceed it.
    EXPECT_LE(full.GetSize(), 50000);

    TMemoryStream out;
    {
        TCompressionStream z(clFastest, out, true);
        z.SetBackground();
        z.Write(data.data(), int64_t(data.size()));
        z.Abandon();
        // Taken right after Abandon. If the second thread could still write from here on, the
        // comparison below would catch the growth.
        const int64_t size = out.GetSize();
        EXPECT_THROW(z.Write("a", 1), ECompressionError);
        // After Abandon this must neither raise nor add a final block to the target.
        z.Finish();
        EXPECT_EQ(out.GetSize(), size);
    }
}

TEST(Deflate, CombinesSmallWritesIntoBlocksOfAbout8KiB) {
    TMemoryStream out;
    TCompressionStream z(clFastest, out, true);
    std::string hundred(100, 'a');
    // 81 writes of 100 make 8,100 bytes, still under 8,192, so nothing has been passed on and the
    // count below is 0.
    for (int i = 0; i < 81; ++i)
        z.Write(hundred.data(), 100);
    EXPECT_EQ(z.UncompressedSize(), 0); // 8,100 bytes still held
    // Another 100 would make 8,200, past 8,192. The 8,100 held bytes are compressed first and the
    // new 100 are held in their place, so UncompressedSize trails what was written.
    z.Write(hundred.data(), 100);
    EXPECT_EQ(z.UncompressedSize(), 8100);
    std::string block(8192, 'b');
    z.Write(block.data(), 8192); // held bytes first, then the block itself
    EXPECT_EQ(z.UncompressedSize(), 8100 + 100 + 8192);
    // A move of 0 from the current position only asks where the stream stands, and it gives the
    // same 16,392 as UncompressedSize. Moving elsewhere raises, as does reading.
    EXPECT_EQ(z.Seek(0, TSeekOrigin::soCurrent), 8100 + 100 + 8192);
    EXPECT_THROW(z.Seek(1, TSeekOrigin::soBeginning), ECompressionError);
    char c;
    EXPECT_THROW(z.Read(&c, 1), ECompressionError);
}

TEST(Deflate, EmptyStreamAndCrc) {
    TMemoryStream out;
    {
        TCompressionStream z(clFastest, out, true);
        z.Finish();
        EXPECT_EQ(z.UncompressedSize(), 0);
        EXPECT_EQ(z.CRC32(), 0u);
    }
    EXPECT_EQ(out.AsString(), std::string("\x03\x00", 2));
    TMemoryStream sink;
    TCompressionStream abc(clFastest, sink, true);
    abc.Write("abc", 3);
    // Three bytes would otherwise stay held; Flush pushes them through, so the checksum and size
    // count them without a Finish.
    abc.Flush();
    EXPECT_EQ(abc.CRC32(), 0x352441C2u);
    EXPECT_EQ(abc.UncompressedSize(), 3);
}

TEST(Deflate, InflatesExactlyTheCompressedBytesOfAnEntry) {
    std::string data = Pattern(300000);
    std::string packed = Deflate(data);
    TMemoryStream archive("HEAD" + packed + "TAIL");
    archive.SetPosition(4);
    std::string back(data.size() + 10, '\0');
    {
        TDecompressionStream z(archive, int64_t(packed.size()));
        int64_t got = 0;
        for (int64_t n; (n = z.Read(back.data() + got, 4096)) > 0;)
            got += n;
        EXPECT_EQ(got, int64_t(data.size()));
        EXPECT_TRUE(z.AtEnd());
        // Reading again after the end gives 0 and does not raise, which loops that read until
        // nothing comes rely on.
        EXPECT_EQ(z.Read(back.data(), 10), 0);
        EXPECT_EQ(z.CompressedUsed(), int64_t(packed.size()));
    }
    back.resize(data.size());
    EXPECT_EQ(back, data);
    char tail[4];
    archive.ReadBuffer(tail, 4); // the source stands right after the entry
    EXPECT_EQ(std::string(tail, 4), "TAIL");
}

// Data that packs very tightly (a few hundred bytes for 100,000): the
// inflater takes all the input early and still holds much of the output, so
// small reads must go on after the input is used up, and so must a skip.
TEST(Deflate, TightlyPackedDataReadsWholeInSmallReads) {
    std::string data;
    for (size_t i = 0; i < 100000; ++i)
        data += char('a' + i % 26);
    for (TCompressionLevel level : {clFastest, clDefault, clMax}) {
        const std::string packed = Deflate(data, level);
        // Guards the premise of the test: if the data packed less tightly, the input would not run
        // out so far ahead of the output and the reads below would prove little.
        ASSERT_LT(packed.size(), 2000u);
        for (int64_t block : {int64_t(1), int64_t(100), int64_t(4095), int64_t(32768)}) {
            TMemoryStream source(packed);
            TDecompressionStream z(source, int64_t(packed.size()));
            std::string back;
            std::string buffer(size_t(block), '\0');
            for (int64_t n; (n = z.Read(buffer.data(), block)) > 0;)
                back.append(buffer.data(), size_t(n));
            EXPECT_EQ(back.size(), data.size()) << "level " << level << ", reads of " << block;
            // Compared inside EXPECT_TRUE so that a failure doesn't print two texts of 100,000
            // characters.
            EXPECT_TRUE(back == data) << "level " << level << ", reads of " << block;
        }
        TMemoryStream source(packed);
        TDecompressionStream z(source, int64_t(packed.size()));
        // Forward from the start, so 50,000 bytes have to be inflated and dropped. The next byte
        // is letter 50,000 % 26 = 2 of the cycle, a 'c'.
        EXPECT_EQ(z.Seek(50000, TSeekOrigin::soBeginning), 50000) << "level " << level;
        char c = 0;
        z.ReadBuffer(&c, 1);
        EXPECT_EQ(c, data[50000]) << "level " << level;
    }
}

TEST(Deflate, SeeksRestartOrSkipForward) {
    std::string data = Pattern(50000);
    TMemoryStream packed(Deflate(data));
    TDecompressionStream z(packed, packed.GetSize());
    std::string first(1000, '\0');
    z.ReadBuffer(first.data(), 1000);
    // Going back to 0 starts inflating afresh, so the next 1,000 bytes must equal the first ones.
    EXPECT_EQ(z.Seek(0, TSeekOrigin::soBeginning), 0);
    std::string again(1000, '\0');
    z.ReadBuffer(again.data(), 1000);
    EXPECT_EQ(again, first);
    // The stream stands at 1,000 here, so this skips 4,000 bytes; the relative seek after it skips
    // 10 more.
    EXPECT_EQ(z.Seek(5000, TSeekOrigin::soBeginning), 5000);
    EXPECT_EQ(z.Seek(10, TSeekOrigin::soCurrent), 5010);
    char c;
    z.ReadBuffer(&c, 1);
    EXPECT_EQ(c, data[5010]);
    // The stream stands at 5,011 after the single byte read. Of the backward moves only the one to
    // 0 is used above; one to 100 raises, as does a seek from the end, and writing is refused too.
    EXPECT_THROW(z.Seek(100, TSeekOrigin::soBeginning), EDecompressionError);
    EXPECT_THROW(z.Seek(0, TSeekOrigin::soEnd), EDecompressionError);
    EXPECT_THROW(z.Write("x", 1), EDecompressionError);
}

TEST(Deflate, ZlibModeAndBuffers) {
    std::string data = Pattern(1000);
    TMemoryStream out;
    {
        // With false the data gets the zlib wrapper, which the one-argument TDecompressionStream
        // below reads. There is no Finish call: leaving the scope has to complete the data.
        TCompressionStream z(clMax, out, false);
        z.Write(data.data(), int64_t(data.size()));
    }
    out.SetPosition(0);
    TDecompressionStream in(out);
    std::string back(data.size(), '\0');
    in.ReadBuffer(back.data(), int64_t(back.size()));
    EXPECT_EQ(back, data);

    std::vector<uint8_t> packed = CompressBuf(data.data(), data.size());
    // The last argument is only an estimate of the unpacked size: 10 is far too small for 1,000
    // bytes, and 0 gives none, yet both must return everything.
    std::vector<uint8_t> unpacked = DecompressBuf(packed.data(), packed.size(), 10);
    EXPECT_EQ(std::string(unpacked.begin(), unpacked.end()), data);
    unpacked = DecompressBuf(packed.data(), packed.size(), 0);
    EXPECT_EQ(unpacked.size(), data.size());
    packed[packed.size() / 2] ^= 0x55;
    EXPECT_THROW(DecompressBuf(packed.data(), packed.size(), 0), EDecompressionError);
    // The byte changed above lies in the middle, beyond this first third, so here it is the cut
    // alone that must raise.
    EXPECT_THROW(DecompressBuf(packed.data(), packed.size() / 3, 0), EDecompressionError);
}

TEST(Deflate, DamagedDataRaises) {
    std::string packed = Deflate(Pattern(20000));
    packed[packed.size() / 3] = char(0xFF);
    packed[packed.size() / 3 + 1] = char(0xFF);
    TMemoryStream source(packed);
    TDecompressionStream z(source, source.GetSize());
    std::string back(20000, '\0');
    // Raw deflate carries no checksum, so damage may either raise or quietly decode to other
    // bytes. Both outcomes pass; getting the original text back does not.
    try {
        int64_t got = 0;
        while (got < 20000) {
            int64_t n = z.Read(back.data() + got, 20000 - got);
            if (n <= 0) break;
            got += n;
        }
        EXPECT_NE(back, Pattern(20000));
    } catch (const ECompressionError& e) {
        EXPECT_STREQ(e.what(), "ZLib decompress error");
    }
}

// Once the deflate data is ended or given up, a write fails in every mode,
// also one small enough to be held for combining: nothing written later can
// reach the target, so none may be taken as written.
TEST(Deflate, AWriteAfterTheEndFails) {
    for (int mode = 0; mode < 3; ++mode) {
        for (bool abandon : {false, true}) {
            SCOPED_TRACE(std::to_string(mode) + (abandon ? " abandoned" : " finished"));
            TMemoryStream out;
            TCompressionStream z(clDefault, out, true);
            if (mode == 1) z.SetBackground();
            if (mode == 2) z.SetParallel(2);
            // Small enough to be held for combining, so Finish or Abandon meets a stream with
            // bytes still waiting.
            z.Write("abc", 3);
            if (abandon)
                z.Abandon();
            else
                z.Finish();
            // Measured after the stream has ended, since Finish itself writes to the target.
            const int64_t size = out.GetSize();
            EXPECT_THROW(z.Write("d", 1), ECompressionError);
            EXPECT_EQ(out.GetSize(), size);
        }
    }
}

// zlib data made with a preset dictionary can not be inflated here (no
// dictionary is ever given): both the zlib-mode stream and the one-shot
// buffer raise instead of delivering nothing or waiting for a dictionary
// that never comes.
TEST(Deflate, DataAskingForADictionaryRaises) {
    const std::string dictionary = "<row r=\"1\"><c r=\"A1\"><v>";
    const std::string data = Pattern(3000);
    z_stream z{};
    ASSERT_EQ(deflateInit(&z, 9), Z_OK);
    // Setting a dictionary before the first deflate call marks it in the zlib header, so an
    // inflater stops and asks for it before giving any output.
    ASSERT_EQ(deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dictionary.data()),
                                   uInt(dictionary.size())),
              Z_OK);
    // deflateBound gives an upper limit for the packed size, so a single call with Z_FINISH can
    // complete; the unused rest is trimmed afterwards.
    std::vector<uint8_t> packed(deflateBound(&z, uLong(data.size())));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = packed.data();
    z.avail_out = uInt(packed.size());
    ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    packed.resize(packed.size() - z.avail_out);
    deflateEnd(&z);

    // No estimate, one too small and the exact size: the result must not depend on how much room
    // the output buffer starts with.
    for (size_t estimate : {size_t(0), size_t(10), data.size()}) {
        SCOPED_TRACE(estimate);
        try {
            DecompressBuf(packed.data(), packed.size(), estimate);
            ADD_FAILURE() << "inflated without the dictionary";
        } catch (const EDecompressionError& e) {
            EXPECT_STREQ(e.what(), "ZLib decompress error");
        }
    }
    TMemoryStream source(std::string(packed.begin(), packed.end()));
    TDecompressionStream in(source);
    std::string back(data.size(), '\0');
    EXPECT_THROW(in.Read(back.data(), int64_t(back.size())), ECompressionError);
}

} // namespace XLSZlibPas5_test
