// Walking the chunks of one entry, shared by extracting and listing.
#pragma once

#include <cstdint>

#include "archive/ArchiveInput.h"
#include "archive/BackRest.h"

namespace archive {

// Reads and inflates the chunks of an entry of `entrySize` bytes, handing each to
// onChunk(block, bytes), which may release the block once it has used it, and returns
// ArchiveDone to go on or a result code to end with.
// Chunks that pass the entry's size give ArchiveInvalid: a chunk is inflated at most one
// byte past the rest of the entry, so a small chunk cannot claim gigabytes.
template <typename OnChunk>
std::uint8_t readEntryChunks(ArchiveInput& input, std::int32_t entrySize, OnChunk onChunk) {
    std::int64_t sum = 0;
    while (sum < entrySize) {
        InflateBlock block;
        std::int32_t blockBytes = 0;
        try {
            input.readChunk(static_cast<std::int32_t>(entrySize - sum), block, blockBytes);
        } catch (const EOutputLimitError&) {
            return ArchiveInvalid;
        }
        sum += blockBytes;
        const std::uint8_t result = onChunk(block, blockBytes);
        if (result != ArchiveDone)
            return result;
    }
    return sum == entrySize ? ArchiveDone : ArchiveInvalid;
}

} // namespace archive
