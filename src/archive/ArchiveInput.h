// Sequential reading of an archive file in which every read must deliver all its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "archive/dzlib.h"

namespace archive {

// A read that fell short, failed, or would pass the end of the file.
class ArchiveReadError : public std::runtime_error {
public:
    ArchiveReadError() : std::runtime_error("archive read failed") {}
};

class ArchiveInput {
public:
    ArchiveInput() = default;
    ArchiveInput(const ArchiveInput&) = delete;
    ArchiveInput& operator=(const ArchiveInput&) = delete;
    ~ArchiveInput();

    // Opens a regular file read-only; false when it cannot be opened.
    bool open(const std::string& path);
    void close() noexcept;

    // Reads exactly `bytes` bytes or throws ArchiveReadError.
    void readExact(void* buffer, std::size_t bytes);
    // Reads as many bytes as there are, up to `bytes`; returns the count.
    std::size_t readUpTo(void* buffer, std::size_t bytes);
    std::int32_t readInt32();

    // Reads a block of `bytes` bytes into a buffer reused from block to block. A size of
    // 0 or less reads nothing, leaving the inflating to reject it.
    const std::uint8_t* readBlock(std::int32_t bytes);

    // Reads ChunkSize and the chunk, and inflates it. At most `limit` bytes are accepted;
    // more raise EOutputLimitError.
    void readChunk(std::int32_t limit, InflateBlock& out, std::int32_t& outBytes);

    // Offset of the next unread byte.
    std::int64_t position() const { return position_; }
    // Size of the file now; throws ArchiveReadError when it cannot be told.
    std::int64_t fileSize() const;

private:
    int fd_ = -1;
    std::int64_t position_ = 0;
    std::int64_t knownSize_ = 0; // file size when last asked
    std::unique_ptr<std::uint8_t[]> block_;
    std::size_t blockCapacity_ = 0;
};

} // namespace archive
