// Inflating one complete zlib stream held in memory into a new buffer.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>

// Base of every failure of this unit.
class EZlibError : public std::runtime_error {
public:
    explicit EZlibError(const char* message) : std::runtime_error(message) {}
};

// Any zlib failure; the message is always "error".
class EDecompressionError : public EZlibError {
public:
    EDecompressionError() : EZlibError("error") {}
};

// The stream decodes to more bytes than the caller allowed.
class EOutputLimitError : public EZlibError {
public:
    EOutputLimitError() : EZlibError("output limit") {}
};

struct FreeDeleter {
    void operator()(void* block) const noexcept { std::free(block); }
};

// Heap block of decompressed bytes owned by the caller; null when empty.
using InflateBlock = std::unique_ptr<std::uint8_t[], FreeDeleter>;

// No bound on the decompressed size.
constexpr std::int32_t NoOutLimit = -1;

// Returns Code unchanged when it is 0 or more, else raises EDecompressionError.
int CheckZlibResult(int Code);

// Allocation hooks handed to zlib; the context pointer is ignored.
void* zlibAllocMem(void* AppData, unsigned Items, unsigned Size);
void zlibFreeMem(void* AppData, void* Block);

// Inflates the zlib stream at InBuf into OutBuf, which ends up exactly OutBytes long.
// OutEstimate is the first buffer size (0: derived from InBytes). With OutLimit of 0 or
// more, inflating stops after OutLimit + 1 bytes and EOutputLimitError is raised, so a
// small stream cannot claim unbounded memory. On failure the out values are untouched.
void InflateBuffer(const void* InBuf, std::int32_t InBytes, std::int32_t OutEstimate,
                   InflateBlock& OutBuf, std::int32_t& OutBytes,
                   std::int32_t OutLimit = NoOutLimit);
