/*
 * Exercises file handles whose content is held in memory (image and compressed kinds) or passed
 * straight to the file (direct kind). A test opens a handle in its own temporary folder, reads or
 * writes through it, then looks at the shared entry table or rereads the file to see what really
 * reached the disk. Changes to an image get there by mmsm_save_file, so the order of write, save
 * and reread matters. The compressed tests also build broken and oversized files by hand and
 * expect the open to fail with -1.
 */
#include "base/mmsm.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/qv_header.h"
#include "base/qv_str.h"
#include "base/qvfl.h"
#include "tests/common/scoped_handle.h"
#include "tests/common/temp_dir.h"

// Closes an image or direct handle at the end of a scope.
using Image = ScopedHandle<mmsm_close>;

namespace {

// The handle is used directly as an index into the shared table, without a range check, so it must
// come from a successful open.
const mmsm_entry& entry_of(int handle) {
    return mmsm_dsc.entries[handle];
}

std::string image_bytes(int handle) {
    const mmsm_entry& e = entry_of(handle);
    // The length is passed explicitly because images hold zero bytes, and a null data pointer is
    // read as an empty image.
    return std::string(e.data ? e.data : "", size_t(e.length));
}

// A compressible body.
std::string body_text() {
    std::string body;
    // The number repeats every 17 lines, which lets deflate shrink the roughly 58,000 bytes far
    // below the quarter that CompressedImagesRoundTrip asks for.
    for (int i = 0; i < 3000; ++i)
        body += "line " + std::to_string(i % 17) + " of the body\n";
    return body;
}

// Creates a compressed library data file holding the header, an extra block
// and the body; returns nothing, the file is closed.
void make_compressed(const std::u16string& path, const std::string& extra,
                     const std::string& body) {
    QV_HEADER header;
    // The size is stored in 16 bits, so an extra block must stay below 65,536 bytes.
    header.extra_size = uint16_t(extra.size());
    const int h =
        mmsm_create_qv_file(path.c_str(), MMSM_FILE_COMPRESSED, &header, 3, QVFL_TYPE_GENERAL);
    // A failed ASSERT returns from the function it stands in, which therefore has to return void;
    // the calling test goes on after it.
    ASSERT_GE(h, 0);
    mmsm_write(h, extra.data(), extra.size());
    mmsm_write(h, body.data(), body.size());
    ASSERT_TRUE(mmsm_save_file(h));
    close_qv_file(h);
}

} // namespace

TEST(Mmsm, WriteBeyondTheEndGrowsInSteps) {
    TempDir dir;
    Image f(mmsm_open(dir.wide("a.bin").c_str(), MMSM_FILE_IMAGE, QVFL_RDWR | QVFL_CREAT));
    ASSERT_GE(f.h, 0);
    EXPECT_EQ(mmsm_filelength(f.h), 0u);
    // Writing 10 bytes at offset 100 of an empty image makes it 110 long, and the room reserved is
    // rounded up to 8192.
    EXPECT_EQ(mmsm_lwrite(f.h, 100, "0123456789", 10), 10);
    EXPECT_EQ(mmsm_filelength(f.h), 110u);
    EXPECT_EQ(entry_of(f.h).allocated, 8192u);
    EXPECT_EQ(image_bytes(f.h).substr(0, 100), std::string(100, '\0')); // the gap reads as zeros
    EXPECT_TRUE(mmsm_is_dirty(f.h));
    // The last argument picks the origin: 2 counts from the end, giving 110, and 1 from the
    // current position, where the wrapped -4 steps back to 106.
    EXPECT_EQ(mmsm_lseek(f.h, 0, 2), 110);
    EXPECT_EQ(mmsm_lseek(f.h, uint64_t(-4), 1), 106);
    EXPECT_EQ(mmsm_get_file_buffer(f.h, 109)[0], '9');
    // Offset 109 is the last byte of the image; an offset equal to the length already gives null.
    EXPECT_EQ(mmsm_get_file_buffer(f.h, 110), nullptr);
    // One byte more than the reserved 8192 takes a second step, to 16384, and the added range must
    // read as zeros too.
    EXPECT_EQ(mmsm_chsize(f.h, 8193), 0);
    EXPECT_EQ(entry_of(f.h).allocated, 16384u);
    EXPECT_EQ(image_bytes(f.h).substr(110), std::string(8193 - 110, '\0'));
}

TEST(Mmsm, ReadsStopAtTheEnd) {
    TempDir dir;
    dir.write("a.bin", "12345");
    Image f(mmsm_open(dir.wide("a.bin").c_str(), MMSM_FILE_IMAGE, QVFL_RDONLY));
    ASSERT_GE(f.h, 0);
    char buffer[8] = {};
    // A plain read returns what is left, here 5 of the 8 bytes asked for, and then 0 at the end.
    EXPECT_EQ(mmsm_read(f.h, buffer, 8), 5);
    EXPECT_EQ(mmsm_read(f.h, buffer, 8), 0);
    mmsm_lseek(f.h, 0, 0);
    uint64_t value = 0;
    // Typed reads are all or nothing: five bytes can't fill a 64-bit value, so the call fails
    // instead of returning a part.
    EXPECT_FALSE(mmsm_read_uint64(f.h, &value));
    mmsm_lseek(f.h, 1000000, 0); // positions are not bounded, reads there are empty
    EXPECT_EQ(mmsm_read(f.h, buffer, 8), 0);
    // Asking for zero bytes succeeds even far beyond the end, while a single byte fails there.
    EXPECT_TRUE(mmsm_read_buffer(f.h, buffer, 0));
    EXPECT_FALSE(mmsm_read_buffer(f.h, buffer, 1));
}

TEST(Mmsm, SavingWritesOnlyChangedImages) {
    TempDir dir;
    const auto file = dir.write("a.bin", "original content");
    Image f(mmsm_open(dir.wide("a.bin").c_str(), MMSM_FILE_IMAGE, QVFL_RDWR));
    ASSERT_GE(f.h, 0);
    dir.write("a.bin", "changed behind"); // a clean image is not written back
    // Having nothing to write counts as success; the text put in from outside survives, which
    // shows that the file wasn't touched.
    EXPECT_TRUE(mmsm_save_file(f.h));
    EXPECT_EQ(read_file(file), "changed behind");
    EXPECT_FALSE(mmsm_was_changed(f.h));

    // Cutting to 4 bytes leaves \"orig\", and the write over the first three makes it \"NEWg\".
    mmsm_chsize(f.h, 4);
    mmsm_lwrite(f.h, 0, "NEW", 3);
    EXPECT_TRUE(mmsm_save_file(f.h));
    EXPECT_EQ(read_file(file), "NEWg"); // rewritten and cut to the image's length
    EXPECT_TRUE(mmsm_was_changed(f.h));
    EXPECT_FALSE(mmsm_is_dirty(f.h));
    EXPECT_TRUE(mmsm_is_clean(f.h));
}

TEST(Mmsm, DirectHandlesPassToTheFile) {
    TempDir dir;
    const auto file = dir.write("d.bin", "");
    Image f(mmsm_sopen(dir.wide("d.bin").c_str(), MMSM_FILE_DIRECT, QVFL_RDWR, QVFL_SH_DENYNO));
    ASSERT_GE(f.h, 0);
    // The value is stored low byte first: 0x61, 0x62, 0x63, 0x64 read as \"abcd\". The file is
    // checked with the handle still open, so the write can't be waiting for a save.
    EXPECT_TRUE(mmsm_write_int(f.h, 0x64636261));
    EXPECT_EQ(read_file(file), "abcd");
    EXPECT_EQ(mmsm_filelength(f.h), 4u);
    mmsm_lseek(f.h, 1, 0);
    unsigned char c = 0;
    EXPECT_TRUE(mmsm_read_byte(f.h, &c));
    EXPECT_EQ(c, 'b');
    // A direct handle keeps no image, so there is no buffer to point into and nothing that could
    // become dirty.
    EXPECT_EQ(mmsm_get_file_buffer(f.h, 0), nullptr);
    EXPECT_FALSE(mmsm_is_dirty(f.h));
}

TEST(Mmsm, CompressedImagesRoundTrip) {
    TempDir dir;
    const auto path = dir.wide("data.qv");
    const std::string extra = "EXTRA-BLOCK";
    const std::string body = body_text();
    make_compressed(path, extra, body);

    const std::string file = read_file(dir.path() / "data.qv");
    EXPECT_EQ(file.substr(0, 2), "QV");
    EXPECT_TRUE(static_cast<unsigned char>(file[8]) & 0x80);
    EXPECT_EQ(file.substr(293, extra.size()), extra); // the extra block is stored plain
    // Guards against a body stored plain, which would pass the round trip below just as well.
    EXPECT_LT(file.size(), body.size() / 4);

    Image f(mmsm_open(path.c_str(), MMSM_FILE_COMPRESSED, QVFL_RDWR));
    ASSERT_GE(f.h, 0);
    // The image holds the inflated body, so offsets in it are those of the uncompressed file: 293
    // bytes of header, the extra block, then the body.
    EXPECT_EQ(image_bytes(f.h).substr(293), extra + body);
    EXPECT_FALSE(mmsm_is_dirty(f.h));
    // A change saved compressed opens again to the same image.
    mmsm_lwrite(f.h, 293 + extra.size(), "LINE", 4);
    // Copied before the close, since the entry's data can't be read through the handle afterwards.
    const std::string changed = image_bytes(f.h);
    ASSERT_TRUE(mmsm_save_file(f.h));
    mmsm_close(f.h);
    // The handle was closed by hand; -1 keeps the end of the scope from closing the same number
    // again.
    f.h = -1;
    Image again(mmsm_open(path.c_str(), MMSM_FILE_COMPRESSED, QVFL_RDONLY));
    ASSERT_GE(again.h, 0);
    EXPECT_EQ(image_bytes(again.h), changed);

    // A compressed file is no plain image.
    EXPECT_EQ(mmsm_open(path.c_str(), MMSM_FILE_IMAGE, QVFL_RDONLY), -1);
}

TEST(Mmsm, DamagedCompressedBodiesDontOpen) {
    TempDir dir;
    const auto path = dir.wide("data.qv");
    // With an empty extra block the compressed stream starts right at 293, so the cuts at 300 and
    // 320 below keep 7 and 27 bytes of it.
    make_compressed(path, "", body_text());
    const std::string good = read_file(dir.path() / "data.qv");
    struct Case {
        std::string bytes;
        const char* what;
    } cases[] = {
        {good.substr(0, good.size() - 20), "cut short"},
        {good.substr(0, 300), "only the start of the stream"},
        {good.substr(0, 320) + std::string(good.size() - 320, 'x'), "overwritten"},
    };
    // The damage is in the stream while the header stays whole, so the open has to notice it while
    // inflating.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("bad.qv", c.bytes);
        EXPECT_EQ(mmsm_open(dir.wide("bad.qv").c_str(), MMSM_FILE_COMPRESSED, QVFL_RDONLY), -1);
    }
}

// A body that inflates past the largest image is refused while inflating:
// zeros deflate about a thousand to one, so a file of a few hundred KiB would
// otherwise claim 256 MiB and more.
TEST(Mmsm, ACompressionBombDoesntOpen) {
    TempDir dir;
    // The stream's first word is scrambled: the key is what a small file's
    // stored word differs by from zlib's own stream of the same body.
    const std::string small_body = "small body";
    make_compressed(dir.wide("small.qv"), "", small_body);
    const std::string small = read_file(dir.path() / "small.qv");
    // compressBound gives the largest size compress2 can need, and compress2 then sets packed_size
    // to the size really used.
    uLongf packed_size = compressBound(uLong(small_body.size()));
    std::string packed(packed_size, '\0');
    // The level matters: zlib's stream header differs between levels, and the key comes out right
    // only if these first four bytes equal those the library had before scrambling.
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
                        reinterpret_cast<const Bytef*>(small_body.data()), small_body.size(), 1),
              Z_OK);
    char key[4];
    // XOR undoes itself: stored ^ packed gives the key, and applying the key to the start of
    // another zlib stream scrambles it in the same way.
    for (int i = 0; i < 4; ++i)
        key[i] = char(small[293 + i] ^ packed[i]);

    // The small file's header, then a body of that many zeros.
    auto zeros_file = [&](uint64_t count) {
        std::string file = small.substr(0, 293);
        z_stream z{};
        // This is EXPECT and not ASSERT because the lambda returns a string, and ASSERT needs a
        // function returning void.
        EXPECT_EQ(deflateInit(&z, 9), Z_OK);
        // One block of 1 MiB is fed again and again, so the zeros of the large file are never in
        // memory all at once.
        const std::string zeros(1 << 20, '\0');
        char out[1 << 16];
        int status = Z_OK;
        while (status != Z_STREAM_END) {
            const uint64_t piece = count < zeros.size() ? count : zeros.size();
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
            z.avail_in = unsigned(piece);
            // The count drops before deflate runs, so it is 0 during the last piece and selects
            // Z_FINISH. With 100000 zeros the first piece is already the last.
            count -= piece;
            // A full output buffer means deflate may hold more output, so it is called again until
            // some room is left; only then may next_in move to the next piece.
            do {
                z.next_out = reinterpret_cast<Bytef*>(out);
                z.avail_out = sizeof out;
                status = deflate(&z, count ? Z_NO_FLUSH : Z_FINISH);
                file.append(out, sizeof out - z.avail_out);
            } while (z.avail_out == 0);
        }
        deflateEnd(&z);
        for (int i = 0; i < 4; ++i)
            file[293 + i] = char(file[293 + i] ^ key[i]);
        return file;
    };
    // The control case: a modest file built the same way must open, otherwise the refusal of the
    // large one could come from a badly made stream.
    dir.write("zeros.qv", zeros_file(100000));
    {
        Image f(mmsm_open(dir.wide("zeros.qv").c_str(), MMSM_FILE_COMPRESSED, QVFL_RDONLY));
        ASSERT_GE(f.h, 0); // the stream is made right
        EXPECT_EQ(mmsm_filelength(f.h), 293u + 100000u);
    }
    // Header and body together come to MMSM_MAX_INFLATED_IMAGE + 1, a single byte over the limit.
    const std::string bomb = zeros_file(MMSM_MAX_INFLATED_IMAGE - 293 + 1);
    // The file itself stays under 1 MiB, so its size on disk can't be the reason for the refusal.
    EXPECT_LT(bomb.size(), size_t(1) << 20);
    dir.write("bomb.qv", bomb);
    EXPECT_EQ(mmsm_open(dir.wide("bomb.qv").c_str(), MMSM_FILE_COMPRESSED, QVFL_RDONLY), -1);
}

TEST(Mmsm, PlainFilesOpenAsCompressedKindAndCompressOnSave) {
    TempDir dir;
    // Too short to hold a header: it stays plain.
    const auto small = dir.write("small.qv", "tiny");
    {
        Image f(mmsm_open(dir.wide("small.qv").c_str(), MMSM_FILE_COMPRESSED, QVFL_RDWR));
        ASSERT_GE(f.h, 0);
        EXPECT_EQ(image_bytes(f.h), "tiny");
        // Offset 4 is the end of \"tiny\", so this write makes the file longer.
        mmsm_lwrite(f.h, 4, "!", 1);
        EXPECT_TRUE(mmsm_save_file(f.h));
    }
    EXPECT_EQ(read_file(small), "tiny!");
    // A library file with a plain body is compressed by its first save.
    QV_HEADER header;
    // The header's bytes in memory are used as the file's bytes, so the structure must have
    // exactly the file's layout, without padding.
    const std::string plain =
        std::string(reinterpret_cast<const char*>(&header), sizeof header) + body_text();
    const auto file = dir.write("plain.qv", plain);
    {
        Image f(mmsm_open(dir.wide("plain.qv").c_str(), MMSM_FILE_COMPRESSED, QVFL_RDWR));
        ASSERT_GE(f.h, 0);
        // Nothing was written to the image, and a clean image is skipped by the save, so it has to
        // be marked by hand.
        mmsm_set_dirty(f.h);
        EXPECT_TRUE(mmsm_save_file(f.h));
    }
    EXPECT_LT(read_file(file).size(), plain.size());
    Image f(mmsm_open(dir.wide("plain.qv").c_str(), MMSM_FILE_COMPRESSED, QVFL_RDONLY));
    ASSERT_GE(f.h, 0);
    EXPECT_EQ(image_bytes(f.h).substr(293), plain.substr(293));
}

TEST(Mmsm, CopyBetweenHandles) {
    TempDir dir;
    dir.write("source.bin", std::string(200000, 's'));
    const auto target_file = dir.write("target.bin", std::string(300000, 't'));
    Image source(mmsm_open(dir.wide("source.bin").c_str(), MMSM_FILE_IMAGE, QVFL_RDONLY));
    Image target(
        mmsm_sopen(dir.wide("target.bin").c_str(), MMSM_FILE_DIRECT, QVFL_RDWR, QVFL_SH_DENYNO));
    ASSERT_GE(source.h, 0);
    ASSERT_GE(target.h, 0);
    struct Progress {
        unsigned pieces = 0, bytes = 0, stop_after = 0;
    } progress;
    // A lambda without captures converts to a plain function pointer, so its state has to travel
    // through the data pointer. Returning false stops the copy; a stop_after of 0 means no limit.
    auto callback = [](unsigned size, void* data) {
        auto* p = static_cast<Progress*>(data);
        ++p->pieces;
        p->bytes += size;
        return p->stop_after == 0 || p->pieces < p->stop_after;
    };
    progress.stop_after = 2;
    // The second call of the callback returns false (2 < 2), which ends the copy with result 4
    // after two pieces of 65536 bytes.
    EXPECT_EQ(mmsm_copy_file_h_h(target.h, source.h, callback, &progress), 4);
    EXPECT_EQ(progress.bytes, 2u * 65536);

    progress = Progress{};
    // The copy starts over from the beginning rather than where it was stopped: 200000 is three
    // pieces of 65536 and one of 3392.
    EXPECT_EQ(mmsm_copy_file_h_h(target.h, source.h, callback, &progress), 0);
    EXPECT_EQ(progress.bytes, 200000u);
    EXPECT_EQ(progress.pieces, 4u);
    EXPECT_EQ(read_file(target_file), std::string(200000, 's')); // cut to the copy
    // Neither the stopped nor the finished copy may leave autosave switched off on the source.
    EXPECT_TRUE(mmsm_is_autosave_enabled(source.h));
}

TEST(Mmsm, TypedValuesAndTexts) {
    TempDir dir;
    Image f(mmsm_open(dir.wide("t.bin").c_str(), MMSM_FILE_IMAGE, QVFL_RDWR | QVFL_CREAT));
    ASSERT_GE(f.h, 0);
    // The fixed-size values take 1 + 2 + 8 + 1 = 12 bytes, which is where the first text starts.
    EXPECT_TRUE(mmsm_write_byte(f.h, 7));
    EXPECT_TRUE(mmsm_write_short(f.h, -3));
    EXPECT_TRUE(mmsm_write_double(f.h, 0.125));
    EXPECT_TRUE(mmsm_write_bool(f.h, true));
    EXPECT_TRUE(mmsm_write_char_tbl(f.h, "tbl"));
    EXPECT_TRUE(mmsm_write_wchar_tbl(f.h, u"wtbl ó"));
    EXPECT_TRUE(mmsm_write_string(f.h, u"string ś"));
    EXPECT_TRUE(mmsm_write_char_str(f.h, "str"));
    EXPECT_TRUE(mmsm_write_char_str(f.h, nullptr));
    // The layouts: a 16-bit count, then count + 1 bytes.
    const std::string bytes = image_bytes(f.h);
    EXPECT_EQ(bytes.substr(12, 6), std::string("\x03\x00tbl\x00", 6));
    // The count is in bytes, not characters: six UTF-16 units give 12.
    EXPECT_EQ(bytes.substr(18, 2), std::string("\x0C\x00", 2));
    // Wide texts take 2 + 12 + 1 and 2 + 16 + 1 bytes, \"str\" takes 2 + 3 + 1, and the null text
    // is a bare count of 2 bytes.
    EXPECT_EQ(bytes.size(), size_t(12 + 6 + 15 + 19 + 6 + 2));

    mmsm_lseek(f.h, 0, 0);
    unsigned char byte = 0;
    short s = 0;
    double d = 0;
    bool b = false;
    EXPECT_TRUE(mmsm_read_byte(f.h, &byte));
    EXPECT_TRUE(mmsm_read_short(f.h, &s));
    EXPECT_TRUE(mmsm_read_double(f.h, &d));
    EXPECT_TRUE(mmsm_read_bool(f.h, &b));
    EXPECT_EQ(byte, 7);
    EXPECT_EQ(s, -3);
    EXPECT_EQ(d, 0.125);
    EXPECT_TRUE(b);
    char text[8];
    EXPECT_TRUE(mmsm_read_char_tbl(f.h, text));
    EXPECT_STREQ(text, "tbl");
    char16_t wtext[8];
    EXPECT_TRUE(mmsm_read_wchar_tbl(f.h, wtext));
    EXPECT_EQ(UnicodeString(wtext), u"wtbl ó");
    UnicodeString string;
    EXPECT_TRUE(mmsm_read_string(f.h, string));
    EXPECT_EQ(string, u"string ś");
    // Has to start as null, because reading a text frees the one the pointer held before.
    char* heap = nullptr;
    EXPECT_TRUE(mmsm_read_char_str(f.h, &heap));
    EXPECT_STREQ(heap, "str");
    EXPECT_TRUE(mmsm_read_char_str(f.h, &heap)); // frees the old text
    EXPECT_EQ(heap, nullptr);
    // All values have been read, so the position is at the end and one more read must fail.
    EXPECT_FALSE(mmsm_read_bool(f.h, &b));
}

TEST(Mmsm, FlagsAndCounters) {
    TempDir dir;
    Image f(mmsm_open(dir.wide("f.bin").c_str(), MMSM_FILE_IMAGE, QVFL_RDWR | QVFL_CREAT));
    ASSERT_GE(f.h, 0);
    mmsm_set_changed(f.h, true);
    EXPECT_TRUE(mmsm_was_changed(f.h));
    EXPECT_TRUE(mmsm_changed_lastly(f.h));
    mmsm_set_clean(f.h);
    EXPECT_TRUE(mmsm_was_changed(f.h)); // saved stays
    mmsm_autosave_disable(f.h);
    mmsm_autosave_disable(f.h);
    mmsm_autosave_enable(f.h);
    // Disabling is counted: two disables and one enable still leave autosave off.
    EXPECT_FALSE(mmsm_is_autosave_enabled(f.h));
    mmsm_autosave_enable(f.h);
    EXPECT_TRUE(mmsm_is_autosave_enabled(f.h));

    // The result is the length before the growth, so the second call returns 10 and leaves 15
    // bytes.
    EXPECT_EQ(qvfl_expand_file(f.h, 10), 0u);
    EXPECT_EQ(qvfl_expand_file(f.h, 5), 10u);
    mmsm_lwrite(f.h, 0, "\xFF\x01\x02", 3);
    uint32_t sum = 1000;
    // The sum is added to the value passed in and starts at offset 1, skipping 0xFF: 1000 + 1 + 2,
    // and the zeros behind add nothing.
    EXPECT_TRUE(calc_file_checksum_uint32(f.h, 1, &sum));
    EXPECT_EQ(sum, 1003u);
}

TEST(Mmsm, ChecksumOfAnUnreadableFileFails) {
    TempDir dir;
    dir.write("w.bin", "\x01\x02\x03");
    Image f(mmsm_open(dir.wide("w.bin").c_str(), MMSM_FILE_DIRECT, QVFL_WRONLY));
    ASSERT_GE(f.h, 0);
    uint32_t sum = 7;
    EXPECT_FALSE(calc_file_checksum_uint32(f.h, 0, &sum));
    EXPECT_EQ(sum, 7u); // no partial sum
}

TEST(Mmsm, ChangeFileHandleMovesTheImage) {
    TempDir dir;
    dir.write("one.bin", "one");
    dir.write("two.bin", "two");
    Image one(mmsm_open(dir.wide("one.bin").c_str(), MMSM_FILE_IMAGE, QVFL_RDONLY));
    // A bare number and not an Image, because the move below empties its entry and the scope must
    // not close it as an image.
    const int two = mmsm_open(dir.wide("two.bin").c_str(), MMSM_FILE_IMAGE, QVFL_RDONLY);
    ASSERT_GE(two, 0);
    mmsm_change_file_handle(one.h, two);
    EXPECT_EQ(image_bytes(one.h), "two");
    EXPECT_EQ(entry_of(two).kind, MMSM_FILE_CLOSED);
    // The entry is already closed, but the file handle under this number is still open.
    qvfl_close(two);
}
