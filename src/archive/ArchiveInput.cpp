/*
 * Wraps a POSIX file descriptor for sequential archive reading and counts the offset of the next
 * byte itself. readUpTo loops over read until the request is filled or reading stops. readExact,
 * readInt32 and readBlock build on it and throw ArchiveReadError on a short read. readBlock checks
 * a size against the remembered file size before allocating and reuses one growing buffer.
 * readChunk chains a 32-bit size, that block and InflateBuffer.
 */
#include "archive/ArchiveInput.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace archive {

ArchiveInput::~ArchiveInput() {
    close();
}

bool ArchiveInput::open(const std::string& path) {
    close();
    // Non-blocking so that a FIFO in place of the archive cannot hang the call.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    // fstat rejects directories, FIFOs and devices, so only regular files stay open.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    position_ = 0;
    knownSize_ = static_cast<std::int64_t>(info.st_size);
    return true;
}

void ArchiveInput::close() noexcept {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

std::size_t ArchiveInput::readUpTo(void* buffer, std::size_t bytes) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < bytes) {
        // EINTR retries. Other errors and end of file both end the loop, and the caller gets only
        // the count read so far.
        const ssize_t got = ::read(fd_, out + done, bytes - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    position_ += static_cast<std::int64_t>(done);
    return done;
}

void ArchiveInput::readExact(void* buffer, std::size_t bytes) {
    if (readUpTo(buffer, bytes) != bytes)
        throw ArchiveReadError();
}

std::int32_t ArchiveInput::readInt32() {
    std::uint8_t raw[4];
    readExact(raw, sizeof raw);
    // Little-endian: bytes 01 00 00 00 give 1, and FF FF FF FF give -1 after the cast.
    const std::uint32_t value = std::uint32_t{raw[0]} | std::uint32_t{raw[1]} << 8 |
                                std::uint32_t{raw[2]} << 16 | std::uint32_t{raw[3]} << 24;
    return static_cast<std::int32_t>(value);
}

std::int64_t ArchiveInput::fileSize() const {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0)
        throw ArchiveReadError();
    return static_cast<std::int64_t>(info.st_size);
}

const std::uint8_t* ArchiveInput::readBlock(std::int32_t bytes) {
    if (bytes <= 0)
        return block_.get();
    // A size past the end of the file is a short read; refuse it before allocating.
    // The file may have grown since it was opened, so ask again before refusing.
    if (bytes > knownSize_ - position_) {
        knownSize_ = fileSize();
        if (bytes > knownSize_ - position_)
            throw ArchiveReadError();
    }
    const auto wanted = static_cast<std::size_t>(bytes);
    if (wanted > blockCapacity_) {
        // The old buffer is dropped and the capacity zeroed first, so a failed allocation never
        // leaves a capacity claiming a buffer that does not exist. The buffer only grows; smaller
        // blocks reuse it.
        block_.reset();
        blockCapacity_ = 0;
        block_ = std::make_unique_for_overwrite<std::uint8_t[]>(wanted);
        blockCapacity_ = wanted;
    }
    readExact(block_.get(), wanted);
    return block_.get();
}

void ArchiveInput::readChunk(std::int32_t limit, InflateBlock& out, std::int32_t& outBytes) {
    const std::int32_t chunkSize = readInt32();
    const std::uint8_t* chunk = readBlock(chunkSize);
    InflateBuffer(chunk, chunkSize, 0, out, outBytes, limit);
}

} // namespace archive
