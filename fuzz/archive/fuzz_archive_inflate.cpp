// InflateBuffer on arbitrary bytes, checked against zlib's own streaming inflate.
// Input: one byte of options (estimate, limit), one byte of limit size, then the stream.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "archive/dzlib.h"

namespace {

struct Reference {
    bool finished = false;
    std::vector<std::uint8_t> bytes;
};

// Inflates in small steps up to `cap` bytes; `finished` when the stream ended within it.
Reference referenceInflate(const std::uint8_t* data, std::size_t size, std::size_t cap) {
    Reference ref;
    z_stream s{};
    if (inflateInit(&s) != Z_OK)
        std::abort();
    s.next_in = const_cast<Bytef*>(data);
    s.avail_in = static_cast<uInt>(size);
    std::uint8_t out[4096];
    for (;;) {
        s.next_out = out;
        s.avail_out = sizeof out;
        const int code = inflate(&s, Z_NO_FLUSH);
        ref.bytes.insert(ref.bytes.end(), out, out + (sizeof out - s.avail_out));
        if (code == Z_STREAM_END) {
            ref.finished = true;
            break;
        }
        if (code != Z_OK || ref.bytes.size() > cap)
            break;
    }
    inflateEnd(&s);
    return ref;
}

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

// Growing the output block step by step moves it many times; a smaller quarantine keeps
// the sanitizer's memory well under the fuzzing limit.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=64";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::uint8_t options = data[0];
    const std::int32_t estimate = (options & 0x0F) * 97;
    const std::int32_t limit = (options & 0x80) != 0 ? data[1] * 131 : NoOutLimit;
    const std::uint8_t* stream = data + 2;
    const std::size_t streamBytes = size - 2;

    const Reference ref = referenceInflate(stream, streamBytes, 64u << 20);
    InflateBlock block;
    std::int32_t outBytes = -1;
    try {
        InflateBuffer(stream, static_cast<std::int32_t>(streamBytes), estimate, block, outBytes,
                      limit);
    } catch (const EOutputLimitError&) {
        check(limit >= 0 && ref.bytes.size() > static_cast<std::size_t>(limit));
        return 0;
    } catch (const EDecompressionError& e) {
        check(std::strcmp(e.what(), "error") == 0);
        check(!ref.finished || streamBytes == 0);
        return 0;
    }
    check(ref.finished);
    check(limit < 0 || outBytes <= limit);
    check(static_cast<std::size_t>(outBytes) == ref.bytes.size());
    check((block == nullptr) == (outBytes == 0));
    check(outBytes == 0 || std::memcmp(block.get(), ref.bytes.data(), ref.bytes.size()) == 0);
    return 0;
}
