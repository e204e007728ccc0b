/*
 * Writes an archive: magic, the 32-bit length of the deflated name list, the list, then for each
 * file its size and a run of chunks, each prefixed by its deflated length. Every source is
 * inspected before any byte is written, so a bad name or an oversized file fails early. Output
 * goes to an mkstemp file beside the target and is renamed into place only after all writes
 * succeed; otherwise TempArchive's destructor removes it. Failures are runtime_errors, with the
 * errno text when errno is set.
 */
#include "archive/ArchivePack.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>

#include "archive/DestFolder.h"
#include "archive/NameList.h"

namespace archive {

namespace {

[[noreturn]] void fail(const std::string& what) {
    // errno is saved before building the message can change it. Callers zero it first so a stale
    // value is not reported, and 0 adds no suffix.
    const int error = errno;
    throw std::runtime_error(what + (error != 0 ? std::string(": ") + std::strerror(error) : ""));
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// The temporary archive; removed unless it was renamed into place.
class TempArchive {
public:
    // mkstemp replaces the six X's in path_ in place. The file sits in the target's folder, so the
    // final rename stays on one filesystem.
    explicit TempArchive(const std::string& outPath) : path_(outPath + ".XXXXXX") {
        const int fd = ::mkstemp(path_.data());
        if (fd < 0)
            fail("cannot create a temporary file beside " + outPath);
        fd_ = fd;
    }
    TempArchive(const TempArchive&) = delete;
    TempArchive& operator=(const TempArchive&) = delete;
    ~TempArchive() {
        if (fd_ >= 0)
            ::close(fd_);
        if (!placed_)
            ::unlink(path_.c_str());
    }

    void write(const void* data, std::size_t bytes) {
        if (!writeAll(fd_, data, bytes))
            fail("cannot write " + path_);
    }
    void write(const std::string& bytes) { write(bytes.data(), bytes.size()); }

    void placeAt(const std::string& outPath) {
        // The umask can only be read by setting it, so it is set and restored at once. Example:
        // mask 022 gives 0644, as an ordinary create would.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        errno = 0;
        // fsync runs before the rename, so the data is on disk before the target name points at
        // it.
        if (::fchmod(fd_, 0666 & ~mask) != 0 || ::fsync(fd_) != 0)
            fail("cannot finish " + path_);
        // fd_ becomes -1 before close, so the destructor never closes it a second time.
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0)
            fail("cannot finish " + path_);
        if (::rename(path_.c_str(), outPath.c_str()) != 0)
            fail("cannot rename " + path_ + " to " + outPath);
        // Set only after the rename, so a failed rename still unlinks the temporary file.
        placed_ = true;
    }

private:
    std::string path_;
    int fd_ = -1;
    bool placed_ = false;
};

struct Source {
    std::string path;
    std::string name;
    std::int32_t size = 0;
};

Source inspect(const std::string& path) {
    Source source{path, std::filesystem::path(path).filename().string(), 0};
    errno = 0;
    if (source.name.empty() || !isPlainFileName(source.name) ||
        source.name.find_first_of("\r\n") != std::string::npos)
        throw std::runtime_error("cannot pack " + path + ": not a plain file name");
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        fail("cannot read " + path);
    if (!S_ISREG(info.st_mode))
        throw std::runtime_error("cannot pack " + path + ": not a regular file");
    // Sizes are stored as 32-bit values, hence the cap.
    if (info.st_size > std::numeric_limits<std::int32_t>::max())
        throw std::runtime_error("cannot pack " + path + ": 2 GiB or larger");
    source.size = static_cast<std::int32_t>(info.st_size);
    return source;
}

void packEntry(TempArchive& out, const Source& source, std::int32_t chunkSize) {
    errno = 0;
    Descriptor in(::open(source.path.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        fail("cannot read " + source.path);

    std::string record;
    appendInt32(record, source.size);
    out.write(record);

    std::string chunk;
    std::int32_t left = source.size;
    while (left > 0) {
        // The last chunk is shorter: size 10 with chunk size 4 reads 4, 4 and 2.
        chunk.resize(static_cast<std::size_t>(std::min(left, chunkSize)));
        std::size_t got = 0;
        while (got < chunk.size()) {
            errno = 0;
            const ssize_t n = ::read(in.get(), chunk.data() + got, chunk.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                fail("cannot read " + source.path);
            // End of file before the size recorded by inspect is an error; any growth is ignored
            // because reading stops at that size.
            if (n == 0)
                throw std::runtime_error("cannot pack " + source.path + ": it shrank meanwhile");
            got += static_cast<std::size_t>(n);
        }
        left -= static_cast<std::int32_t>(chunk.size());
        const std::string packed = deflateBytes(chunk);
        record.clear();
        appendInt32(record, static_cast<std::int32_t>(packed.size()));
        out.write(record);
        out.write(packed);
    }
}

} // namespace

void packArchive(const std::string& outPath, const std::vector<std::string>& files,
                 std::int32_t chunkSize) {
    if (chunkSize <= 0 || chunkSize > MaxChunkSize)
        throw std::runtime_error("chunk size must be 1 to " + std::to_string(MaxChunkSize));

    std::vector<Source> sources;
    std::vector<std::string> names;
    for (const std::string& file : files) {
        sources.push_back(inspect(file));
        names.push_back(sources.back().name);
    }

    const std::string text = nameListText(names);
    // The limit applies to the name text before deflating.
    if (text.size() > static_cast<std::size_t>(MaxNameListBytes))
        throw std::runtime_error("too many or too long file names for one archive");

    TempArchive out(outPath);
    std::string header(Magic, sizeof Magic);
    const std::string list = deflateBytes(text);
    appendInt32(header, static_cast<std::int32_t>(list.size()));
    out.write(header);
    out.write(list);
    for (const Source& source : sources)
        packEntry(out, source, chunkSize);
    out.placeAt(outPath);
}

} // namespace archive
