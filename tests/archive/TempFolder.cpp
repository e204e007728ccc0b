/*
 * Gives the archive tests scratch folders and whole-file read and write helpers. makeUndeletable
 * locks a file, through the immutable flag as root or through its folder's mode otherwise. The
 * TempFolder destructor calls makeDeletable on each entry before removing the tree, so locked test
 * files cannot stop the cleanup.
 */
#include "TempFolder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace archive_test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    // mkdtemp replaces the trailing XXXXXX inside the writable buffer, so afterwards the string
    // holds the name of the folder it created.
    std::string pattern = (fs::temp_directory_path() / "tossly-archive-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Each entry is unlocked first, because remove_all cannot delete an immutable file or empty a
    // folder without write permission. Links are skipped so that nothing outside the folder
    // changes. The error_code overloads keep the destructor from throwing.
    for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
        if (!entry.is_symlink())
            makeDeletable(entry.path().string());
    }
    fs::remove_all(path_, ignored);
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::map<std::string, std::string> folderFiles(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && !entry.is_symlink())
            files[entry.path().filename().string()] = readFile(entry.path().string());
    }
    return files;
}

namespace {

bool setImmutable(const std::string& file, bool on) {
    // O_NONBLOCK keeps the open from waiting on a FIFO. The flags are read and written back so
    // that only the immutable bit changes.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

} // namespace

bool makeUndeletable(const std::string& file) {
    // Root ignores mode bits, so only the immutable flag stops it. For other users, a folder
    // without write permission forbids removing its entries.
    if (::geteuid() == 0)
        return setImmutable(file, true);
    return ::chmod(fs::path(file).parent_path().c_str(), 0555) == 0;
}

void makeDeletable(const std::string& file) {
    if (::geteuid() == 0)
        setImmutable(file, false);
    else
        ::chmod(fs::path(file).parent_path().c_str(), 0755);
}

} // namespace archive_test
