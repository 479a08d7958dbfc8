// Compressed images: the body behind the library file header is one zlib
// stream at level 1 whose first 32-bit word is scrambled with a fixed value.
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/mmsm.h"
#include "base/mmsm_internal.h"
#include "base/qvfl.h"

using namespace mmsm_detail;

namespace {

constexpr uint32_t kScramble = 0x5A3C96E1u;
constexpr unsigned kPiece = 32 * 1024;

// XOR with a fixed value undoes itself, so mmsm_zip and mmsm_unzip share this step. Fewer than 4
// bytes pass unchanged.
void scramble(unsigned char* stream, size_t size) {
    if (size < 4) return;
    uint32_t word;
    std::memcpy(&word, stream, 4);
    word ^= kScramble;
    std::memcpy(stream, &word, 4);
}

// Releases zlib's state on each return path of mmsm_unzip. inflateEnd runs only after a successful
// inflateInit.
struct Inflater {
    z_stream z{};
    bool ready = false;
    Inflater() { ready = inflateInit(&z) == Z_OK; }
    ~Inflater() {
        if (ready) inflateEnd(&z);
    }
};

} // namespace

bool mmsm_unzip(int handle) {
    mmsm_entry* e = entry(handle);
    if (!e) return false;
    char header[kHeaderSize];
    if (qvfl_lread(handle, 0, header, unsigned(kHeaderSize)) != int32_t(kHeaderSize)) return false;
    const uint64_t head = header_with_extra(header);
    if (!reserve(*e, head)) return false;
    // The loop below reads without giving a position, so it depends on this read ending where the
    // compressed body starts.
    if (qvfl_lread(handle, 0, e->data, unsigned(head)) != int32_t(head)) return false;
    e->length = head;

    Inflater inflater;
    if (!inflater.ready) return false;
    std::unique_ptr<unsigned char[]> in(new unsigned char[kPiece]);
    std::unique_ptr<unsigned char[]> out(new unsigned char[kPiece]);
    bool first = true;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        const int32_t got = qvfl_read(handle, in.get(), kPiece);
        if (got <= 0) return false; // the stream ends early: the body is incomplete
        if (first) scramble(in.get(), size_t(got));
        first = false;
        inflater.z.next_in = in.get();
        inflater.z.avail_in = unsigned(got);
        // One input piece can expand to many output pieces. A completely filled output buffer
        // means zlib may hold more, so inflate runs again before new input is read.
        do {
            inflater.z.next_out = out.get();
            inflater.z.avail_out = kPiece;
            status = inflate(&inflater.z, Z_NO_FLUSH);
            // Z_BUF_ERROR is no failure here: if the output filled just as the input ran out, the
            // extra call makes no progress and the loop reads on.
            if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR ||
                status == Z_STREAM_ERROR)
                return false;
            const uint64_t produced = kPiece - inflater.z.avail_out;
            // With 40000 bytes filled, 50000 allocated and 32768 produced, needed is 72768 and the
            // image grows to 100000, or to the limit if that is lower.
            const uint64_t needed = e->length + produced;
            if (needed > MMSM_MAX_INFLATED_IMAGE) return false;
            // The image doubles as it fills, so inflating costs no more than
            // a few copies of it.
            if (needed > e->allocated &&
                !reserve(*e, std::min(std::max(needed, 2 * e->allocated), MMSM_MAX_INFLATED_IMAGE)))
                return false;
            std::memcpy(e->data + e->length, out.get(), size_t(produced));
            e->length += produced;
        } while (inflater.z.avail_out == 0 && status != Z_STREAM_END);
    }
    return true;
}

bool mmsm_zip(int target, int source) {
    mmsm_entry* from = image(source);
    if (!from || from->length < kHeaderSize) return false;
    const uint64_t head = header_with_extra(from->data);
    // The first test keeps rest from wrapping below zero.
    if (from->length < head || from->length > uint64_t(INT_MAX)) return false;
    const uint64_t rest = from->length - head;

    // compressBound gives the worst case, so incompressible data fits too. compress2 then replaces
    // packed with the size really used.
    uLongf packed = compressBound(uLong(rest));
    std::unique_ptr<unsigned char[]> body(new (std::nothrow) unsigned char[packed]);
    if (!body) return false;
    if (compress2(body.get(), &packed, reinterpret_cast<const Bytef*>(from->data + head),
                  uLong(rest), 1) != Z_OK)
        return false;
    scramble(body.get(), packed);

    // The head is written from this image, so the flag must be set before the write.
    from->data[kFlagsOffset] =
        char(static_cast<unsigned char>(from->data[kFlagsOffset]) | kCompressedFlag);
    const uint64_t total = head + packed;
    // Each step runs only if the one before succeeded. chsize cuts off what a longer old file
    // would leave behind the body, and the comma discards the commit's result.
    return total <= uint64_t(INT_MAX) &&
           qvfl_lwrite(target, 0, from->data, unsigned(head)) == int32_t(head) &&
           qvfl_write(target, body.get(), unsigned(packed)) == int32_t(packed) &&
           qvfl_chsize(target, total) == 0 && (qvfl_commit_file(target), true);
}
