/*
 * Lists an archive by reading it the way extraction does: magic, the name list, then for each name
 * a 32-bit entry size and its chunks. readEntryChunks inflates the chunks and hands them to a
 * callback that discards them. Any exception becomes ArchiveFailed.
 */
#include "archive/ArchiveList.h"

#include <sys/stat.h>

#include "archive/ArchiveInput.h"
#include "archive/BackRest.h"
#include "archive/EntryChunks.h"
#include "archive/NameList.h"

namespace archive {

namespace {

std::uint8_t list(const std::string& archiveFile, std::vector<ArchiveEntryInfo>& entries) {
    ArchiveInput input;
    if (!input.open(archiveFile)) {
        struct stat info {};
        // The file exists but cannot be opened as a regular file: failed, not missing.
        return ::stat(archiveFile.c_str(), &info) == 0 ? ArchiveFailed : ArchiveMissing;
    }
    if (!readMagic(input))
        return ArchiveInvalid;
    const std::vector<std::string> names = readNameList(input);
    for (const std::string& name : names) {
        const std::int32_t entrySize = input.readInt32();
        const std::uint8_t result = readEntryChunks(
            input, entrySize, [](InflateBlock&, std::int32_t) { return ArchiveDone; });
        if (result != ArchiveDone)
            return result;
        // An entry is recorded only after all its chunks were read.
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
