// ExtractArchive on arbitrary archive bytes, into a scratch folder. Checks that nothing
// is written outside the folder, only regular files inside it, and that progress stays
// within 0 to 100 and never goes back.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "archive/BackRest.h"
#include "archive/DestFolder.h"

namespace {

namespace fs = std::filesystem;

void check(bool condition) {
    if (!condition)
        std::abort();
}

// A fresh folder for each input, removed afterwards: the fuzzer may end without exit hooks.
fs::path makeSandbox() {
    std::string pattern = (fs::temp_directory_path() / "fuzz-archive-XXXXXX").string();
    check(::mkdtemp(pattern.data()) != nullptr);
    return pattern;
}

void writeArchive(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    check(file != nullptr);
    check(size == 0 || std::fwrite(data, 1, size, file) == size);
    check(std::fclose(file) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path sandbox = makeSandbox();
    const fs::path archive = sandbox / "a.i4r";
    const fs::path dest = sandbox / "out";
    writeArchive(archive, data, size);

    // Odd-sized inputs decline every other entry, to cover skipped entries too.
    const bool skipOdd = size % 2 == 1;
    std::int32_t lastPercent = 0;
    std::int32_t nextIndex = 0;
    const TArchiveSelectEvent onSelect = [&](const std::vector<std::string>& names,
                                             std::int32_t index, bool& extract) {
        check(extract && index == nextIndex++ && static_cast<std::size_t>(index) < names.size());
        extract = !(skipOdd && index % 2 == 1);
    };
    const TArchiveProgressEvent onProgress = [&](std::int32_t percent, bool& stop) {
        check(!stop && percent >= lastPercent && percent <= 100);
        lastPercent = percent;
    };
    const std::uint8_t code = ExtractArchive(archive.string(), dest.string(), onProgress, onSelect);
    check(code == ArchiveDone || code == ArchiveInvalid || code == ArchiveFailed);
    const std::int32_t count = ArchiveFileCount(archive.string());
    check(count >= -1 && (code != ArchiveDone || count == nextIndex));

    std::set<std::string> beside;
    for (const auto& entry : fs::directory_iterator(sandbox))
        beside.insert(entry.path().filename().string());
    check(beside == std::set<std::string>{"a.i4r", "out"});
    for (const auto& entry : fs::directory_iterator(dest)) {
        check(entry.is_regular_file() && !entry.is_symlink());
        check(archive::isPlainFileName(entry.path().filename().string()));
    }
    fs::remove_all(sandbox);
    return 0;
}
