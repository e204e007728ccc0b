// The floor for extracting one entry: read every chunk up to and including entry N,
// inflate each with zlib into a buffer of exactly its size, and write entry N.
// bench_archive_floor ARCHIVE DIR --index N [--chunk-size BYTES]
// The chunk sizes follow from how `tossly-archive pack` splits entries.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "bench_archive_floor: %s\n", what);
    std::exit(1);
}

// read may return fewer bytes than asked, so the loop continues until all have arrived; end of
// file (0) or an error (-1) ends the program.
void readAll(int fd, void* buffer, std::size_t bytes) {
    auto* out = static_cast<char*>(buffer);
    while (bytes > 0) {
        const ssize_t got = ::read(fd, out, bytes);
        if (got <= 0)
            fail("short read");
        out += got;
        bytes -= static_cast<std::size_t>(got);
    }
}

// Little-endian: the bytes 01 02 00 00 give 0x0201 = 513; the top byte is shifted as unsigned, so
// a value of 0x80 or more does not overflow int.
std::int32_t readInt32(int fd) {
    std::uint8_t raw[4];
    readAll(fd, raw, 4);
    return static_cast<std::int32_t>(raw[0] | raw[1] << 8 | raw[2] << 16 |
                                     static_cast<std::uint32_t>(raw[3]) << 24);
}

// Skips index newlines, so index 0 is the first line; the name stops at '\r' or '\n', which keeps
// CRLF lists working, and the last line may lack a newline.
std::string nameAt(const std::string& list, int index) {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = list.find('\n', start);
        if (start == std::string::npos)
            fail("no such entry");
        ++start;
    }
    const std::size_t end = list.find_first_of("\r\n", start);
    return list.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The buffer starts at 64 KiB and doubles whenever inflate has filled it.
std::string inflateList(const std::vector<std::uint8_t>& packed) {
    std::string text(1 << 16, '\0');
    z_stream s{};
    inflateInit(&s);
    s.next_in = const_cast<Bytef*>(packed.data());
    s.avail_in = static_cast<uInt>(packed.size());
    int code = Z_OK;
    while (code == Z_OK) {
        if (s.total_out == text.size())
            text.resize(text.size() * 2);
        s.next_out = reinterpret_cast<Bytef*>(text.data()) + s.total_out;
        s.avail_out = static_cast<uInt>(text.size() - s.total_out);
        code = inflate(&s, Z_FINISH);
        // Z_BUF_ERROR with no output room left only means the buffer is full, so the loop grows it
        // and calls inflate again; any other code ends the loop.
        if (code == Z_BUF_ERROR && s.avail_out == 0)
            code = Z_OK;
    }
    if (code != Z_STREAM_END)
        fail("damaged name list");
    text.resize(s.total_out);
    inflateEnd(&s);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 7)
        fail("usage: bench_archive_floor ARCHIVE DIR --index N [--chunk-size BYTES]");
    // Values are taken by position: the entry number from argv[4] and the chunk size from argv[6].
    const int wanted = std::atoi(argv[4]);
    const std::int32_t chunkSize = argc == 7 ? std::atoi(argv[6]) : 256 * 1024;

    const int in = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (in < 0)
        fail("cannot open the archive");
    // The six leading bytes are read past without being checked.
    char magic[6];
    readAll(in, magic, 6);
    // Layout as read here: six bytes, an int32 length, the compressed name list, then per entry an
    // int32 plain size followed by its chunks, each an int32 compressed size and a zlib stream.
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(readInt32(in)));
    readAll(in, packed.data(), packed.size());
    const std::string name = nameAt(inflateList(packed), wanted);

    ::mkdir(argv[2], 0777);
    const std::string outPath = std::string(argv[2]) + "/" + name;
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0)
        fail("cannot create the entry's file");

    std::vector<std::uint8_t> plain(static_cast<std::size_t>(chunkSize));
    z_stream s{};
    inflateInit(&s);
    // Entries before the wanted one are read and inflated too, because a chunk's position is known
    // only after reading every size before it.
    for (int entry = 0; entry <= wanted; ++entry) {
        std::int32_t left = readInt32(in);
        while (left > 0) {
            // Each chunk holds at most chunkSize plain bytes: a 600 KiB entry with 256 KiB chunks
            // gives chunks of 256, 256 and 88 KiB.
            const std::int32_t size = std::min(left, chunkSize);
            packed.resize(static_cast<std::size_t>(readInt32(in)));
            readAll(in, packed.data(), packed.size());
            // Each chunk is its own zlib stream, so the inflater is reset before every chunk.
            inflateReset(&s);
            s.next_in = packed.data();
            s.avail_in = static_cast<uInt>(packed.size());
            s.next_out = plain.data();
            // Giving exactly size bytes of room means a stream that ends with avail_out at 0
            // proves the chunk size was right.
            s.avail_out = static_cast<uInt>(size);
            if (inflate(&s, Z_FINISH) != Z_STREAM_END || s.avail_out != 0)
                fail("chunk of an unexpected size; is --chunk-size right?");
            if (entry == wanted &&
                ::write(out, plain.data(), static_cast<std::size_t>(size)) != size)
                fail("short write");
            left -= size;
        }
    }
    inflateEnd(&s);
    if (::close(out) != 0)
        fail("cannot close the entry's file");
    ::close(in);
    return 0;
}
