#include "archive/ArchiveList.h"

#include <sys/stat.h>

#include "archive/ArchiveInput.h"
#include "archive/BackRest.h"
#include "archive/NameList.h"

namespace archive {

namespace {

std::uint8_t list(const std::string& archiveFile, std::vector<ArchiveEntryInfo>& entries) {
    ArchiveInput input;
    if (!input.open(archiveFile)) {
        struct stat info {};
        return ::stat(archiveFile.c_str(), &info) == 0 ? ArchiveFailed : ArchiveMissing;
    }
    if (!readMagic(input))
        return ArchiveInvalid;
    const std::vector<std::string> names = readNameList(input);
    for (const std::string& name : names) {
        const std::int32_t entrySize = input.readInt32();
        std::int64_t sum = 0;
        while (sum < entrySize) {
            InflateBlock block;
            std::int32_t blockBytes = 0;
            try {
                input.readChunk(static_cast<std::int32_t>(entrySize - sum), block, blockBytes);
            } catch (const EOutputLimitError&) {
                return ArchiveInvalid;
            }
            sum += blockBytes;
        }
        if (sum != entrySize)
            return ArchiveInvalid;
        entries.push_back({name, entrySize});
    }
    return ArchiveDone;
}

} // namespace

std::uint8_t ListArchive(const std::string& archiveFile, std::vector<ArchiveEntryInfo>& entries) {
    entries.clear();
    try {
        return list(archiveFile, entries);
    } catch (...) {
        return ArchiveFailed;
    }
}

} // namespace archive
