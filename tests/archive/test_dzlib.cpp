/*
 * Tests InflateBuffer, which inflates a zlib stream into a block that it allocates, along with
 * CheckZlibResult and the zlib allocation hooks. The inflate helper wraps each call and records
 * whether the block came back null and how big the allocator made it. This lets the tests see the
 * buffer grow past its first size and shrink to fit the result. Other helpers build streams that
 * InflateBuffer must refuse: raw deflate and dictionary-bound streams. Failures are checked for
 * their exception type and message, and for leaving the caller's block and size as they were.
 */
#include "archive/dzlib.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "archive/ArchiveWriter.h"

namespace {

using archive::deflateBytes;

struct Inflated {
    std::string bytes;
    bool isNull = false;
    std::size_t usable = 0; // allocator's size of the block
};

Inflated inflate(const std::string& stream, std::int32_t estimate = 0,
                 std::int32_t limit = NoOutLimit) {
    InflateBlock block;
    // -7 is never a valid size. If InflateBuffer left it unchanged, the cast in assign below would
    // give a huge length, so matching bytes show that size was written.
    std::int32_t size = -7;
    InflateBuffer(stream.data(), static_cast<std::int32_t>(stream.size()), estimate, block, size,
                  limit);
    Inflated result;
    result.isNull = block == nullptr;
    // malloc_usable_size reports the block's real capacity, which is at least what was requested.
    if (block)
        result.usable = malloc_usable_size(block.get());
    result.bytes.assign(reinterpret_cast<const char*>(block.get()), static_cast<std::size_t>(size));
    return result;
}

std::string pattern(std::size_t bytes) {
    std::string text;
    // The numbers cycle through 97 values, so the text repeats and deflates very well. The resize
    // cuts the last line to the exact length.
    for (std::size_t i = 0; text.size() < bytes; ++i)
        text += "line " + std::to_string(i % 97) + " of a repeating text\n";
    text.resize(bytes);
    return text;
}

// Pseudo-random bytes that deflate cannot shrink.
std::string noise(std::size_t bytes) {
    std::string out(bytes, '\0');
    std::uint32_t state = 12345;
    for (char& c : out) {
        // A linear congruential step. The top byte is used because the low bits of such a
        // generator repeat with short periods.
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return out;
}

// Compresses all of data through a stream set up by the caller, and ends the stream.
std::string finishDeflate(z_stream& s, const std::string& data) {
    // deflateBound is the worst-case output size, so one Z_FINISH call completes the stream and
    // total_out is its real length.
    std::string out(deflateBound(&s, data.size()), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

std::string rawDeflate(const std::string& data) {
    z_stream s{};
    // Negative window bits make zlib write raw deflate, with no header and no Adler-32 trailer.
    deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    return finishDeflate(s, data);
}

std::string withDictionary(const std::string& data) {
    const std::string dictionary = "a preset dictionary of words";
    z_stream s{};
    deflateInit(&s, Z_DEFAULT_COMPRESSION);
    // A preset dictionary is flagged in the header, so inflating needs the same dictionary again;
    // without it, inflate reports Z_NEED_DICT.
    deflateSetDictionary(&s, reinterpret_cast<const Bytef*>(dictionary.data()),
                         static_cast<uInt>(dictionary.size()));
    return finishDeflate(s, data);
}

TEST(InflateBuffer, SmallResultIsShrunkToItsExactSize) {
    // 300 bytes of noise stay about 300 bytes: the increment is 512.
    const std::string data = noise(300);
    const std::string stream = deflateBytes(data);
    // Confirms the noise did not compress, so the stream itself is over 256 bytes.
    ASSERT_GT(stream.size(), 256u);
    const Inflated out = inflate(stream);
    EXPECT_EQ(out.bytes, data);
    EXPECT_LT(out.usable, 512u);
}

TEST(InflateBuffer, GrowsUntilAHighlyCompressedStreamFits) {
    // Many growth steps of the increment.
    const std::string data = pattern(100000);
    const std::string stream = deflateBytes(data);
    // The stream is over 50 times smaller than its output, so the buffer must grow many times
    // before 100000 bytes fit.
    ASSERT_LT(stream.size() * 50, data.size());
    EXPECT_EQ(inflate(stream).bytes, data);
}

TEST(InflateBuffer, EmptyResultGivesNullAndZero) {
    const Inflated out = inflate(deflateBytes(""));
    EXPECT_TRUE(out.isNull);
    EXPECT_EQ(out.bytes, "");
}

TEST(InflateBuffer, EstimateOnlySetsTheFirstSize) {
    const std::string data = pattern(20000);
    const std::string stream = deflateBytes(data);
    // Estimates far below, at and far above 20000 all give the data. A usable size under 25000
    // shows that an oversized first block is shrunk back.
    for (const std::int32_t estimate : {1, 100, 19999, 20000, 20001, 1000000}) {
        const Inflated out = inflate(stream, estimate);
        EXPECT_EQ(out.bytes, data) << "estimate " << estimate;
        EXPECT_LT(out.usable, 25000u) << "estimate " << estimate;
    }
}

TEST(InflateBuffer, BytesAfterTheStreamAreIgnored) {
    const std::string data = pattern(5000);
    EXPECT_EQ(inflate(deflateBytes(data) + "trailing garbage \x01\x02").bytes, data);
}

TEST(InflateBuffer, BrokenStreamsRaiseDecompressionError) {
    const std::string data = pattern(4000);
    const std::string good = deflateBytes(data);
    std::string wrongTrailer = good;
    // Changing the last byte breaks the Adler-32 checksum that ends a zlib stream, while the
    // deflate data stays whole.
    wrongTrailer.back() ^= 0x55;
    std::string damaged = good;
    damaged[good.size() / 2] ^= 0xFF;
    struct Case {
        const char* what;
        std::string stream;
        std::int32_t bytes; // how many bytes the call is told of; -1: all of stream
    } cases[] = {
        {"raw deflate without header", rawDeflate(data), -1},
        {"wrong Adler-32 trailer", wrongTrailer, -1},
        {"damaged data", damaged, -1},
        {"cut off before its end", good.substr(0, good.size() - 5), -1},
        {"cut off inside the header", good.substr(0, 1), -1},
        {"preset dictionary", withDictionary(data), -1},
        {"no bytes", good, 0},
        {"negative size", good, -5},
        {"not zlib at all", std::string(64, 'x'), -1},
    };
    // Every case must throw and leave both outputs untouched: block stays null and size keeps
    // 12345. Cutting 5 bytes removes the 4-byte trailer and one data byte. A dictionary stream is
    // refused like damage, and so are 0 and negative byte counts.
    for (const Case& c : cases) {
        InflateBlock block;
        std::int32_t size = 12345;
        const std::int32_t bytes =
            c.bytes == -1 ? static_cast<std::int32_t>(c.stream.size()) : c.bytes;
        try {
            InflateBuffer(c.stream.data(), bytes, 0, block, size);
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const EDecompressionError& e) {
            EXPECT_STREQ(e.what(), "error") << c.what;
        }
        EXPECT_EQ(block, nullptr) << c.what;
        EXPECT_EQ(size, 12345) << c.what;
    }
}

TEST(InflateBuffer, DecompressionErrorIsAZlibError) {
    const std::string junk(16, 'x');
    InflateBlock block;
    std::int32_t size = 0;
    // The test above shows that junk raises EDecompressionError, so catching it here as EZlibError
    // proves EDecompressionError is a kind of EZlibError.
    EXPECT_THROW(InflateBuffer(junk.data(), 16, 0, block, size), EZlibError);
}

TEST(InflateBuffer, OutputLimit) {
    const std::string data = pattern(10000);
    const std::string stream = deflateBytes(data);
    struct Case {
        std::int32_t limit;
        bool fits;
    } cases[] = {{10000, true}, {10001, true}, {1 << 30, true}, {9999, false}, {0, false}};
    // The limit is inclusive: 10000 bytes fit a limit of exactly 10000 but not a limit of 9999.
    for (const Case& c : cases) {
        if (c.fits) {
            EXPECT_EQ(inflate(stream, 0, c.limit).bytes, data) << "limit " << c.limit;
        } else {
            EXPECT_THROW(inflate(stream, 0, c.limit), EOutputLimitError) << "limit " << c.limit;
        }
    }
    // An empty result fits even a limit of 0 and still comes back null.
    EXPECT_TRUE(inflate(deflateBytes(""), 0, 0).isNull);
}

TEST(InflateBuffer, OutputLimitStopsABombEarly) {
    // 64 MiB of zeros in about 64 KB; with a small limit it must end at once.
    const std::string bomb = deflateBytes(std::string(64u << 20, '\0'), 9);
    ASSERT_LT(bomb.size(), 100u << 10);
    try {
        inflate(bomb, 0, 1000);
        FAIL() << "no exception";
    } catch (const EOutputLimitError& e) {
        EXPECT_STREQ(e.what(), "output limit");
    }
}

TEST(InflateBuffer, OutputLimitIsNotADecompressionError) {
    const std::string stream = deflateBytes(pattern(100));
    // Handlers are tried in order. A limit error that was an EDecompressionError would land in the
    // first handler, so reaching the second shows it is another kind of EZlibError.
    try {
        inflate(stream, 0, 10);
        FAIL() << "no exception";
    } catch (const EDecompressionError&) {
        FAIL() << "limit reported as damaged data";
    } catch (const EZlibError&) {
    }
}

TEST(CheckZlibResult, PassesNonNegativeCodesAndRaisesOnNegative) {
    // Non-negative codes come back unchanged, including Z_NEED_DICT and an unknown 7.
    for (const int code : {Z_OK, Z_STREAM_END, Z_NEED_DICT, 7})
        EXPECT_EQ(CheckZlibResult(code), code);
    // Every negative zlib code raises EDecompressionError, Z_BUF_ERROR included.
    for (const int code :
         {Z_ERRNO, Z_STREAM_ERROR, Z_DATA_ERROR, Z_MEM_ERROR, Z_BUF_ERROR, Z_VERSION_ERROR}) {
        try {
            CheckZlibResult(code);
            ADD_FAILURE() << "code " << code << " passed";
        } catch (const EDecompressionError& e) {
            EXPECT_STREQ(e.what(), "error");
        }
    }
}

TEST(ZlibHooks, AllocateCountTimesSizeAndRelease) {
    // The arguments follow zlib's alloc_func: opaque pointer, item count, item size. 7 x 9 asks
    // for 63 bytes, and the memset checks that all of them are writable.
    void* block = zlibAllocMem(nullptr, 7, 9);
    ASSERT_NE(block, nullptr);
    EXPECT_GE(malloc_usable_size(block), 63u);
    std::memset(block, 0xAB, 63);
    // The free hook ignores its opaque argument and accepts a null block.
    zlibFreeMem(reinterpret_cast<void*>(0x1), block);
    zlibFreeMem(nullptr, nullptr);
}

TEST(ZlibHooks, ProductPastTwoGigabytesIsRefused) {
    // 65536 x 65536 is 4 GiB, so the hook returns null instead of allocating.
    EXPECT_EQ(zlibAllocMem(nullptr, 1u << 16, 1u << 16), nullptr);
}

} // namespace
