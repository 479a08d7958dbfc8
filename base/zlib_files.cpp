/*
 * Runs one zlib stream from a source to a target, in either direction. deflate_all and inflate_all
 * reach their ends only through Source and Target, so C streams and file-layer handles share the
 * same two loops. The path overloads go through on_files, which opens and closes both files around
 * the stream overloads; the stream and handle functions leave their ends open for the caller.
 * After a failure the target keeps whatever was written before it.
 */
#include "base/zlib_files.h"

#include <zlib.h>

#include <memory>

#include "base/qvfl.h"
#include "platform/win/code_page.h"

namespace {

constexpr unsigned kStreamBlock = 16384;
constexpr unsigned kHandleBlock = 131072;

// Reads up to a block: the count (-1 on error) and whether the input ended.
struct Source {
    virtual ~Source() = default;
    virtual long read(unsigned char* block, unsigned size, bool* last) = 0;
};
struct Target {
    virtual ~Target() = default;
    virtual bool write(const unsigned char* bytes, unsigned size) = 0;
};

struct FileSource : Source {
    std::FILE* file;
    explicit FileSource(std::FILE* f) : file(f) {}
    long read(unsigned char* block, unsigned size, bool* last) override {
        const size_t n = std::fread(block, 1, size, file);
        // fread gives a short count both at the end of the file and on an error, so the error flag
        // is checked before the count is used.
        if (std::ferror(file)) return -1;
        *last = std::feof(file) != 0;
        return long(n);
    }
};
struct FileTarget : Target {
    std::FILE* file;
    explicit FileTarget(std::FILE* f) : file(f) {}
    bool write(const unsigned char* bytes, unsigned size) override {
        return std::fwrite(bytes, 1, size, file) == size && !std::ferror(file);
    }
};
struct HandleSource : Source {
    int handle;
    explicit HandleSource(int h) : handle(h) {}
    long read(unsigned char* block, unsigned size, bool* last) override {
        // A read shorter than the block marks the end. An input of exactly 131072 bytes therefore
        // takes a second read, which returns 0 and sets last.
        const int32_t n = qvfl_read(handle, block, size);
        if (n < 0) return -1;
        *last = unsigned(n) < size;
        return n;
    }
};
struct HandleTarget : Target {
    int handle;
    explicit HandleTarget(int h) : handle(h) {}
    bool write(const unsigned char* bytes, unsigned size) override {
        // The loops pass 0 bytes when a zlib call yields no output; that counts as success without
        // calling qvfl_write.
        return size == 0 || qvfl_write(handle, bytes, size) == int32_t(size);
    }
};

int deflate_all(Source& source, Target& target, int level, unsigned block,
                const Progress_Bar* progress) {
    z_stream z{};
    int result = deflateInit(&z, level);
    if (result != Z_OK) return result;
    std::unique_ptr<unsigned char[]> in(new unsigned char[block]);
    std::unique_ptr<unsigned char[]> out(new unsigned char[block]);
    unsigned steps = 0;
    bool last = false;
    do {
        const long n = source.read(in.get(), block, &last);
        if (n < 0) {
            deflateEnd(&z);
            return Z_ERRNO;
        }
        // Z_FINISH makes deflate write out its pending data and the checksum. It must be passed
        // even when the last block is empty, so an empty input still gives a complete stream.
        const int flush = last ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = in.get();
        z.avail_in = unsigned(n);
        // A full output buffer may mean that zlib holds more, so deflate is called again until it
        // leaves room. By then it has taken all of the input, and the buffer can be refilled.
        do {
            z.next_out = out.get();
            z.avail_out = block;
            deflate(&z, flush);
            // Steps are deflate calls, not blocks read. With 128 KiB blocks that take one call
            // each, the first report comes at 20 * 131072 = 2621440 bytes.
            if (progress && ++steps % 20 == 0) progress->update(unsigned(z.total_in), false);
            if (!target.write(out.get(), block - z.avail_out)) {
                deflateEnd(&z);
                return Z_ERRNO;
            }
        } while (z.avail_out == 0);
    } while (!last);
    deflateEnd(&z);
    return Z_OK;
}

int inflate_all(Source& source, Target& target, unsigned block) {
    z_stream z{};
    int result = inflateInit(&z);
    if (result != Z_OK) return result;
    std::unique_ptr<unsigned char[]> in(new unsigned char[block]);
    std::unique_ptr<unsigned char[]> out(new unsigned char[block]);
    bool last = false;
    do {
        const long n = source.read(in.get(), block, &last);
        if (n < 0) {
            inflateEnd(&z);
            return Z_ERRNO;
        }
        // The input ran out before the stream's end. An empty input leaves here with the Z_OK of
        // inflateInit, which the final return turns into Z_DATA_ERROR.
        if (n == 0) break;
        z.next_in = in.get();
        z.avail_in = unsigned(n);
        do {
            z.next_out = out.get();
            z.avail_out = block;
            result = inflate(&z, Z_NO_FLUSH);
            // Z_BUF_ERROR is not fatal: it says only that a call could make no progress, as when
            // the one before used up the input and exactly filled the output.
            if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR ||
                result == Z_STREAM_ERROR) {
                inflateEnd(&z);
                return Z_DATA_ERROR;
            }
            if (!target.write(out.get(), block - z.avail_out)) {
                inflateEnd(&z);
                return Z_ERRNO;
            }
        } while (z.avail_out == 0);
    } while (result != Z_STREAM_END && !last);
    inflateEnd(&z);
    return result == Z_STREAM_END ? Z_OK : Z_DATA_ERROR;
}

std::FILE* open_file(const char16_t* path, const char* mode) {
    return path ? std::fopen(win::wide_to_utf8(path).c_str(), mode) : nullptr;
}

template <class Work> int on_files(const char16_t* source, const char16_t* target, Work work) {
    std::FILE* in = open_file(source, "rb");
    if (!in) return -1;
    // Opened after the source, because "wb" empties an existing file: a source that can't be
    // opened leaves the target untouched.
    std::FILE* out = open_file(target, "wb");
    if (!out) {
        std::fclose(in);
        return -1;
    }
    int result = work(in, out);
    std::fclose(in);
    // Buffered bytes may be written only on closing, so a failed fclose counts as a write error.
    // An earlier error code is kept.
    if (std::fclose(out) != 0 && result == Z_OK) result = Z_ERRNO;
    return result;
}

} // namespace

int zip(std::FILE* source, std::FILE* target, int level) {
    FileSource in(source);
    FileTarget out(target);
    return deflate_all(in, out, level, kStreamBlock, nullptr);
}

int unzip(std::FILE* source, std::FILE* target) {
    FileSource in(source);
    FileTarget out(target);
    return inflate_all(in, out, kStreamBlock);
}

int zip(const char16_t* source, const char16_t* target, int level) {
    return on_files(source, target,
                    [level](std::FILE* in, std::FILE* out) { return zip(in, out, level); });
}

int unzip(const char16_t* source, const char16_t* target) {
    return on_files(source, target, [](std::FILE* in, std::FILE* out) { return unzip(in, out); });
}

int zip_into_from(int target, int source, int level, const Progress_Bar* progress) {
    HandleSource in(source);
    HandleTarget out(target);
    return deflate_all(in, out, level, kHandleBlock, progress);
}

int unzip_into_from(int target, int source) {
    HandleSource in(source);
    HandleTarget out(target);
    return inflate_all(in, out, kHandleBlock);
}
