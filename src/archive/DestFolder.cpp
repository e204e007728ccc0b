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
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

int openFolder(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Names of every entry that is not a folder (links included, whatever they point to).
bool listNonFolders(int folder, std::vector<std::string>& names) {
    const int listing = ::dup(folder);
    if (listing < 0)
        return false;
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return false;
    }
    ::rewinddir(dir);
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            isFolder = ::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISDIR(info.st_mode);
        }
        if (!isFolder)
            names.push_back(name);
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

bool DestFolder::empty() {
    std::vector<std::string> names;
    if (!listNonFolders(fd_, names))
        return false;
    for (const std::string& name : names) {
        // unlinkat without AT_REMOVEDIR never removes a folder and never follows a link.
        if (::unlinkat(fd_, name.c_str(), 0) != 0 && errno != ENOENT)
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
    const auto* from = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t put = ::write(fd_, from, bytes);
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
    fd_ = -1;
    return closed;
}

bool isPlainFileName(const std::string& name) {
    if (name == "." || name == "..")
        return false;
    return name.find_first_of("/\\:") == std::string::npos;
}

} // namespace archive
