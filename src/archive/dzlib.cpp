#include "archive/dzlib.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>

namespace {

constexpr std::int64_t MaxBlock = std::numeric_limits<std::int32_t>::max();

// Owns the output block while it grows; released on every failure path.
struct GrowingBlock {
    std::uint8_t* data = nullptr;
    ~GrowingBlock() { std::free(data); }

    void resize(std::int64_t bytes) {
        // realloc(p, 0) is not a portable release; keep one byte at least.
        void* moved =
            std::realloc(data, static_cast<std::size_t>(std::max<std::int64_t>(bytes, 1)));
        if (moved == nullptr)
            throw std::bad_alloc();
        data = static_cast<std::uint8_t*>(moved);
    }
};

// True when inflate stopped only because the output room ran out.
bool onlyOutOfRoom(int code, const z_stream& stream) {
    return (code == Z_OK || code == Z_BUF_ERROR) && stream.avail_out == 0;
}

} // namespace

int CheckZlibResult(int Code) {
    if (Code < 0)
        throw EDecompressionError();
    return Code;
}

void* zlibAllocMem(void* /*AppData*/, unsigned Items, unsigned Size) {
    const std::uint64_t bytes = std::uint64_t{Items} * Size;
    if (bytes > static_cast<std::uint64_t>(MaxBlock))
        return nullptr;
    // zlib turns a null block into Z_MEM_ERROR, which the caller raises.
    return std::malloc(static_cast<std::size_t>(bytes));
}

void zlibFreeMem(void* /*AppData*/, void* Block) {
    std::free(Block);
}

void InflateBuffer(const void* InBuf, std::int32_t InBytes, std::int32_t OutEstimate,
                   InflateBlock& OutBuf, std::int32_t& OutBytes, std::int32_t OutLimit) {
    // An empty input can never finish; growing by an increment of 0 would loop forever.
    if (InBuf == nullptr || InBytes <= 0)
        throw EDecompressionError();

    z_stream stream{};
    stream.zalloc = zlibAllocMem;
    stream.zfree = zlibFreeMem;

    // Room is capped at one byte past the limit: enough to tell that the stream passes it.
    const std::int64_t cap =
        OutLimit >= 0 ? std::min<std::int64_t>(std::int64_t{OutLimit} + 1, MaxBlock) : MaxBlock;
    const std::int64_t increment = (std::int64_t{InBytes} + 255) & ~std::int64_t{255};
    std::int64_t size = std::min(OutEstimate > 0 ? std::int64_t{OutEstimate} : increment, cap);

    GrowingBlock block;
    block.resize(size);

    stream.next_in = static_cast<Bytef*>(const_cast<void*>(InBuf));
    stream.avail_in = static_cast<uInt>(InBytes);
    stream.next_out = block.data;
    stream.avail_out = static_cast<uInt>(size);

    CheckZlibResult(inflateInit(&stream));
    try {
        for (;;) {
            const int code = inflate(&stream, Z_FINISH);
            if (code == Z_STREAM_END)
                break;
            if (!onlyOutOfRoom(code, stream) || size >= cap) {
                if (onlyOutOfRoom(code, stream) && OutLimit >= 0 && size > OutLimit)
                    throw EOutputLimitError();
                throw EDecompressionError();
            }
            const std::int64_t written = stream.next_out - block.data;
            const std::int64_t grown = std::min(size + increment, cap);
            block.resize(grown);
            stream.next_out = block.data + written;
            stream.avail_out = static_cast<uInt>(grown - size);
            size = grown;
        }
    } catch (...) {
        // A failing inflateEnd replaces the exception on its way out.
        CheckZlibResult(inflateEnd(&stream));
        throw;
    }
    CheckZlibResult(inflateEnd(&stream));

    const std::int64_t total = static_cast<std::int64_t>(stream.total_out);
    if (OutLimit >= 0 && total > OutLimit)
        throw EOutputLimitError();

    InflateBlock result;
    if (total > 0) {
        if (total < size) {
            // A failed shrink keeps the larger block, which still holds every byte.
            if (void* shrunk = std::realloc(block.data, static_cast<std::size_t>(total)))
                block.data = static_cast<std::uint8_t*>(shrunk);
        }
        result.reset(block.data);
        block.data = nullptr;
    }
    OutBuf = std::move(result);
    OutBytes = static_cast<std::int32_t>(total);
}
