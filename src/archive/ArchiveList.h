// Listing an archive's entries with their sizes, for the archive tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace archive {

struct ArchiveEntryInfo {
    std::string name;
    std::int32_t size = 0; // decompressed bytes
};

// Reads every entry (inflating its chunks to check them) without writing anything.
// Answers with ExtractArchive's codes: 0, 3, 4 or 5; `entries` holds the entries read
// whole before any failure.
std::uint8_t ListArchive(const std::string& archiveFile, std::vector<ArchiveEntryInfo>& entries);

} // namespace archive
