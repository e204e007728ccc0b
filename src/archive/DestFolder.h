// The destination folder of an extraction and the files written into it.
#pragma once

#include <cstddef>
#include <string>

namespace archive {

class DestFolder {
public:
    DestFolder() = default;
    DestFolder(const DestFolder&) = delete;
    DestFolder& operator=(const DestFolder&) = delete;
    ~DestFolder();

    // Opens the folder `path` (a trailing delimiter is allowed), creating it when missing;
    // only the last level is created. False when it cannot be had.
    bool open(const std::string& path);

    // Deletes every entry but subfolders: files, and links themselves, never their
    // targets. Stops at the first that cannot be deleted and returns false. When one of
    // them is the file `keep` (the archive being read), deletes nothing and returns false.
    bool empty(const std::string& keep);

    // Creates `name` in the folder anew for writing, never through a symbolic link.
    // Returns the descriptor, or -1.
    int createFile(const std::string& name);

private:
    int fd_ = -1;
};

// Writes a file created by DestFolder; every write must store all its bytes.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { close(); }

    void attach(int fd) { close(), fd_ = fd; }
    bool isOpen() const { return fd_ >= 0; }
    bool write(const void* data, std::size_t bytes);
    // False when closing reports a failure that the writes did not.
    bool close() noexcept;

private:
    int fd_ = -1;
};

// Writes all the bytes, going on after short writes and interruptions; false on failure.
bool writeAll(int fd, const void* data, std::size_t bytes);

// True for a name without a path delimiter or drive colon that is neither "." nor "..".
// An empty name counts as plain; it just cannot be created.
bool isPlainFileName(const std::string& name);

} // namespace archive
