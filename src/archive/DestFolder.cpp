/*
 * Works on the destination through one folder descriptor. open finds the folder or creates its
 * last level, and empty lists the non-folder entries relative to that descriptor and unlinks them,
 * unless one is the archive itself. createFile opens names relative to the same descriptor, so
 * every step acts on the folder that was opened. OutputFile and writeAll then store every byte
 * into the descriptors created.
 */
#include "archive/DestFolder.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace archive {

namespace {

std::string withoutTrailingDelimiters(std::string path) {
    // Turns "out///" into "out"; "/" is kept as it stands, and an empty path stays empty, which
    // open refuses.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

int openFolder(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

struct Found {
    std::string name;
    dev_t device = 0;
    ino_t inode = 0;
};

// Every entry that is not a folder (links included, whatever they point to).
bool listNonFolders(int folder, std::vector<Found>& found) {
    // fdopendir takes over the descriptor it gets and closedir closes it, so the listing runs on a
    // copy and fd_ stays open.
    const int listing = ::dup(folder);
    if (listing < 0)
        return false;
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return false;
    }
    ::rewinddir(dir);
    const dirent* entry = nullptr;
    // readdir tells its failure only through errno.
    for (errno = 0; (entry = ::readdir(dir)) != nullptr; errno = 0) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info {};
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) // gone meanwhile
                continue;
            // Any other stat failure leaves st_mode 0, so the entry is kept as a non-folder with
            // device and inode 0.
            info = {};
        }
        if (!S_ISDIR(info.st_mode))
            found.push_back({name, info.st_dev, info.st_ino});
    }
    const bool complete = errno == 0;
    ::closedir(dir);
    return complete;
}

} // namespace

DestFolder::~DestFolder() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool DestFolder::open(const std::string& path) {
    const std::string folder = withoutTrailingDelimiters(path);
    if (folder.empty())
        return false;
    int fd = openFolder(folder);
    // Only a missing folder is created; mkdir fails when a parent is missing too, and open then
    // returns false.
    if (fd < 0 && errno == ENOENT) {
        if (::mkdir(folder.c_str(), 0777) != 0)
            return false;
        fd = openFolder(folder);
    }
    if (fd < 0)
        return false;
    fd_ = fd;
    return true;
}

bool DestFolder::empty(const std::string& keep) {
    std::vector<Found> found;
    if (!listNonFolders(fd_, found))
        return false;
    // Deleting the archive that is about to be read would lose it.
    struct stat kept {};
    // When keep cannot be stat-ed nothing is matched; matching by device and inode also finds the
    // archive under another name through a hard link.
    if (::stat(keep.c_str(), &kept) == 0) {
        for (const Found& entry : found) {
            if (entry.device == kept.st_dev && entry.inode == kept.st_ino)
                return false;
        }
    }
    for (const Found& entry : found) {
        // unlinkat without AT_REMOVEDIR never removes a folder and never follows a link.
        if (::unlinkat(fd_, entry.name.c_str(), 0) != 0 && errno != ENOENT)
            return false;
    }
    return true;
}

int DestFolder::createFile(const std::string& name) {
    if (name.empty() || !isPlainFileName(name))
        return -1;
    // Non-blocking so that a FIFO of that name cannot hang the call; it is refused below.
    const int fd = ::openat(
        fd_, name.c_str(),
        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool OutputFile::write(const void* data, std::size_t bytes) {
    return writeAll(fd_, data, bytes);
}

bool writeAll(int fd, const void* data, std::size_t bytes) {
    const auto* from = static_cast<const char*>(data);
    while (bytes > 0) {
        // For 100 bytes, a write that stores 60 moves on to the other 40; a write of 0 is taken as
        // failure, so the loop cannot spin.
        const ssize_t put = ::write(fd, from, bytes);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        from += put;
        bytes -= static_cast<std::size_t>(put);
    }
    return true;
}

bool OutputFile::close() noexcept {
    if (fd_ < 0)
        return true;
    const bool closed = ::close(fd_) == 0;
    // Reset even when close fails, so the destructor never closes that number again once it may
    // belong to another file.
    fd_ = -1;
    return closed;
}

bool isPlainFileName(const std::string& name) {
    if (name == "." || name == "..")
        return false;
    // Any slash, backslash or colon anywhere refuses the name, while "..x" and "a.b" pass.
    return name.find_first_of("/\\:") == std::string::npos;
}

} // namespace archive
