// Streams and files of the tag tree. Saving replaces the file atomically, so a crash
// or a full disk never leaves the settings half written.

#include "settings/MoxPigger.h"

#include <atomic>
#include <cerrno>
#include <istream>
#include <ostream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void throwFileError(const char* What, const fs::path& Path, int Error) {
    throw fs::filesystem_error(What, Path, std::error_code(Error, std::generic_category()));
}

// Lines end at CR, LF or CR LF and the text ends at the first NUL; every line is
// given back followed by CR LF, the last one too.
std::string normalizeLines(std::string_view Raw) {
    const std::size_t Nul = Raw.find('\0');
    if (Nul != std::string_view::npos)
        Raw = Raw.substr(0, Nul);
    std::string Out;
    Out.reserve(Raw.size() + Raw.size() / 32 + 2);
    std::size_t I = 0;
    while (I < Raw.size()) {
        const std::size_t Break = Raw.find_first_of("\r\n", I);
        if (Break == std::string_view::npos) {
            Out.append(Raw.substr(I));
            Out += "\r\n";
            break;
        }
        Out.append(Raw.substr(I, Break - I));
        Out += "\r\n";
        I = Break + 1;
        if (Raw[Break] == '\r' && I < Raw.size() && Raw[I] == '\n')
            ++I;
    }
    return Out;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int Fd) : Fd(Fd) {}
    ~FileDescriptor() {
        if (Fd >= 0)
            ::close(Fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return Fd; }
    // Closes now so that a failing close is seen.
    int close() {
        const int Result = ::close(Fd);
        Fd = -1;
        return Result;
    }

private:
    int Fd;
};

std::string readWholeFile(const fs::path& FileName) {
    FileDescriptor File(::open(FileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (File.get() < 0)
        throwFileError("Cannot open file", FileName, errno);
    std::string Data;
    char Buffer[65536];
    for (;;) {
        const ssize_t N = ::read(File.get(), Buffer, sizeof Buffer);
        if (N < 0) {
            if (errno == EINTR)
                continue;
            throwFileError("Cannot read file", FileName, errno);
        }
        if (N == 0)
            break;
        Data.append(Buffer, static_cast<std::size_t>(N));
    }
    return Data;
}

bool writeAll(int Fd, std::string_view Data) {
    while (!Data.empty()) {
        const ssize_t N = ::write(Fd, Data.data(), Data.size());
        if (N < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        Data.remove_prefix(static_cast<std::size_t>(N));
    }
    return true;
}

// Writes Data to a new file beside the target, flushes it and renames it over the
// target. On failure the temporary file is removed and the old target stays whole.
void replaceFile(const fs::path& FileName, std::string_view Data) {
    fs::path Target = FileName;
    std::error_code Ignored;
    // Write through a symbolic link, as opening the file for writing would.
    if (fs::is_symlink(fs::symlink_status(Target, Ignored))) {
        const fs::path Real = fs::canonical(Target, Ignored);
        if (!Ignored)
            Target = Real;
    }

    // Renaming would replace a file that its user may not write; opening it for
    // writing would fail, so refuse it the same way.
    if (::faccessat(AT_FDCWD, Target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        throwFileError("Cannot create file", FileName, errno);

    static std::atomic<unsigned> Counter{0};
    fs::path Temp;
    int Fd = -1;
    for (int Attempt = 0; Fd < 0; ++Attempt) {
        std::string Suffix(1, '.');
        Suffix += std::to_string(::getpid());
        Suffix += '-';
        Suffix += std::to_string(Counter++);
        Suffix += ".tmp";
        Temp = Target;
        Temp += Suffix;
        Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Fd < 0 && (errno != EEXIST || Attempt >= 100))
            throwFileError("Cannot create file", FileName, errno);
    }
    FileDescriptor File(Fd);

    auto fail = [&](int Error) {
        File.close();
        ::unlink(Temp.c_str());
        throwFileError("Cannot write file", FileName, Error);
    };
    if (!writeAll(File.get(), Data))
        fail(errno);
    // Keep the permissions of the file being replaced.
    struct stat Old {};
    if (::stat(Target.c_str(), &Old) == 0)
        ::fchmod(File.get(), Old.st_mode & 07777);
    if (::fsync(File.get()) != 0)
        fail(errno);
    if (File.close() != 0) {
        const int Error = errno;
        ::unlink(Temp.c_str());
        throwFileError("Cannot write file", FileName, Error);
    }
    if (::rename(Temp.c_str(), Target.c_str()) != 0) {
        const int Error = errno;
        ::unlink(Temp.c_str());
        throwFileError("Cannot write file", FileName, Error);
    }
    // Make the rename itself durable; the data is safe already if this fails.
    const fs::path Folder = Target.has_parent_path() ? Target.parent_path() : fs::path(".");
    FileDescriptor Dir(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Dir.get() >= 0)
        ::fsync(Dir.get());
}

} // namespace

void TMoxPigger::LoadFromStream(std::istream& Stream) {
    std::string Raw;
    char Buffer[65536];
    while (Stream.read(Buffer, sizeof Buffer) || Stream.gcount() > 0)
        Raw.append(Buffer, static_cast<std::size_t>(Stream.gcount()));
    if (Stream.bad())
        throw std::ios_base::failure("Cannot read the tag text");
    LoadFromText(normalizeLines(Raw));
}

void TMoxPigger::SaveToStream(std::ostream& Stream) const {
    const std::string Text = SaveToText();
    if (!Text.empty())
        Stream.write(Text.data(), static_cast<std::streamsize>(Text.size()));
}

void TMoxPigger::LoadFromFile(const fs::path& FileName) {
    LoadFromText(normalizeLines(readWholeFile(FileName)));
}

void TMoxPigger::SaveToFile(const fs::path& FileName) const {
    replaceFile(FileName, SaveToText());
}
