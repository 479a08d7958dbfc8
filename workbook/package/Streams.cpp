/*
 * Moves bytes between memory, files and other streams through one seekable interface. The base
 * class builds exact reads, exact writes and copies on the virtual Read, Write and Seek, so these
 * work for a derived stream that supplies those three. Read may deliver less than asked, and the
 * exact forms turn a shortfall into an exception. A file being created lives under a temporary
 * name until Commit renames it, and destruction removes what was not committed.
 */
#include "workbook/package/Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "base/exception.h"

namespace {

[[noreturn]] void InvalidOperation() {
    throw Exception("Invalid stream operation");
}

std::string SystemText(int error) {
    return std::strerror(error);
}

} // namespace

int64_t TStream::GetSize() {
    int64_t position = Seek(0, TSeekOrigin::soCurrent);
    int64_t size = Seek(0, TSeekOrigin::soEnd);
    // The position is put back, so asking for the size in the middle of a read does not disturb
    // it.
    Seek(position, TSeekOrigin::soBeginning);
    return size;
}

void TStream::SetSize(int64_t) {
    InvalidOperation();
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    // One Read may deliver only part of the count before the end is reached, so the loop goes on
    // until the count is met. Bytes already delivered stay in the buffer when it raises.
    while (count > 0) {
        int64_t got = Read(bytes, count);
        if (got <= 0) throw Exception("Stream read error");
        bytes += got;
        count -= got;
    }
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
    if (count > 0 && Write(buffer, count) != count) throw Exception("Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    // A caller with a computed length of 0 gets the whole source, not nothing, so an empty range
    // must be handled before the call.
    if (count == 0) {
        source.SetPosition(0);
        count = -1; // to the end
    }
    // A block of at most 64 KiB, no larger than what is copied.
    std::vector<uint8_t> block(count > 0 && count < 65536 ? size_t(count) : 65536);
    int64_t copied = 0;
    while (count < 0 || copied < count) {
        int64_t want = int64_t(block.size());
        // With count 100000 the block holds 65536 bytes: the first round asks for 65536, the
        // second for the remaining 34464, so nothing past the count is taken from the source.
        if (count >= 0 && count - copied < want) want = count - copied;
        int64_t got = source.Read(block.data(), want);
        if (got <= 0) {
            // A counted copy that runs dry raises only after the bytes that did arrive were
            // written to this stream.
            if (count >= 0) throw Exception("Stream read error");
            break; // an empty read ends the copy
        }
        WriteBuffer(block.data(), got);
        copied += got;
    }
    return copied;
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
    int64_t available = int64_t(data_.size()) - position_;
    // A seek may have left the position past the end; available is then negative and the read
    // gives 0.
    if (count <= 0 || available <= 0) return 0;
    if (count > available) count = available;
    std::memcpy(buffer, data_.data() + position_, size_t(count));
    position_ += count;
    return count;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    int64_t end = position_ + count;
    if (end > int64_t(data_.size())) {
        // Capacity at least doubles, so many small writes do not each move the data: with capacity
        // 100, a write ending at 101 reserves 200. When the position lies past the end, the resize
        // below fills the gap with zeros.
        if (end > int64_t(data_.capacity()))
            data_.reserve(size_t(std::max<int64_t>(end, int64_t(data_.capacity()) * 2)));
        data_.resize(size_t(end));
    }
    std::memcpy(data_.data() + position_, buffer, size_t(count));
    position_ = end;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    int64_t base = origin == TSeekOrigin::soBeginning ? 0
                   : origin == TSeekOrigin::soCurrent ? position_
                                                      : int64_t(data_.size());
    int64_t target = base + offset;
    // Only positions before the start are refused; one past the end is kept as it is.
    if (target < 0) InvalidOperation();
    position_ = target;
    return position_;
}

void TMemoryStream::SetSize(int64_t size) {
    if (size < 0) InvalidOperation();
    // Growing appends zero bytes; shrinking pulls a position beyond the new end back to it.
    data_.resize(size_t(size));
    if (position_ > size) position_ = size;
}

void TPointerMemoryStream::SetStreamData(const void* memory, int64_t size) {
    // A null pointer is accepted only together with size 0, which gives an empty stream.
    if (size < 0 || (size > 0 && !memory)) InvalidOperation();
    memory_ = static_cast<const uint8_t*>(memory);
    size_ = size;
    position_ = 0;
}

int64_t TPointerMemoryStream::Read(void* buffer, int64_t count) {
    int64_t available = size_ - position_;
    if (count <= 0 || available <= 0) return 0;
    if (count > available) count = available;
    std::memcpy(buffer, memory_ + position_, size_t(count));
    position_ += count;
    return count;
}

int64_t TPointerMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    int64_t base = origin == TSeekOrigin::soBeginning ? 0
                   : origin == TSeekOrigin::soCurrent ? position_
                                                      : size_;
    int64_t target = base + offset;
    if (target < 0) InvalidOperation();
    position_ = target;
    return position_;
}

void TMemoryStream::Clear() {
    data_.clear();
    data_.shrink_to_fit();
    position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
    // The old content goes before the copy, so the source must be another stream: loaded from
    // itself, the stream would end up empty.
    Clear();
    CopyFrom(source, 0);
    position_ = 0;
}

void TMemoryStream::SaveToStream(TStream& target) const {
    target.WriteBuffer(data_.data(), int64_t(data_.size()));
}

TFileStream::TFileStream(const std::string& fileName, TFileMode mode)
    : fileName_(fileName), mode_(mode) {
    if (mode == fmOpenRead) {
        fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) throw EFileError("Cannot open file \"" + fileName + "\".", SystemText(errno));
        return;
    }
    // A temporary beside the target, created exclusively with the usual
    // permissions (the process umask applies).
    static std::atomic<unsigned> counter{0};
    // Only a name already taken leads to another try, with the next counter value. Any other error
    // ends the loop at once, and errno still holds its reason for the message below.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        tempName_ =
            fileName + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        fd_ = ::open(tempName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    // No destructor runs for an object whose constructor throws, so a file of that name belonging
    // to someone else is not unlinked.
    if (fd_ < 0) throw EFileError("Cannot create file \"" + fileName + "\".", SystemText(errno));
}

TFileStream::~TFileStream() {
    if (fd_ >= 0) ::close(fd_);
    // The name is empty for a stream opened for reading and after a successful Commit, so only an
    // unfinished file is removed.
    if (!tempName_.empty()) ::unlink(tempName_.c_str());
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
    if (count <= 0) return 0;
    for (;;) {
        ssize_t got = ::read(fd_, buffer, size_t(count));
        if (got >= 0) return got;
        // A signal can interrupt the call before any byte arrives; that is no failure, and the
        // read is tried again.
        if (errno != EINTR) throw Exception("Stream read error");
    }
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
    if (mode_ == fmOpenRead) throw Exception("Stream write error");
    auto* bytes = static_cast<const uint8_t*>(buffer);
    int64_t done = 0;
    while (done < count) {
        ssize_t put = ::write(fd_, bytes + done, size_t(count - done));
        if (put < 0) {
            if (errno == EINTR) continue;
            throw EFileError("Stream write error:", SystemText(errno));
        }
        // The system may take only part of the bytes, so the next round starts behind those
        // already written.
        done += put;
    }
    return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET
                 : origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                    : SEEK_END;
    off_t result = ::lseek(fd_, off_t(offset), whence);
    if (result < 0) InvalidOperation();
    return int64_t(result);
}

int64_t TFileStream::GetSize() {
    struct stat info;
    // Asking the system for the size leaves the file position alone, with no seek to the end and
    // back.
    if (::fstat(fd_, &info) != 0) InvalidOperation();
    return int64_t(info.st_size);
}

void TFileStream::SetSize(int64_t size) {
    if (mode_ == fmOpenRead || ::ftruncate(fd_, off_t(size)) != 0) InvalidOperation();
}

void TFileStream::Commit() {
    if (tempName_.empty()) return;
    // The data is forced to disk before the rename, so the named file is not replaced by content
    // still waiting to be written. On failure the temporary name is kept and the destructor
    // removes the file.
    if (::fsync(fd_) != 0 || ::rename(tempName_.c_str(), fileName_.c_str()) != 0)
        throw EFileError("Cannot create file \"" + fileName_ + "\".", SystemText(errno));
    tempName_.clear();
}
