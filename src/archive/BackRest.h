// Reading image archives: counting their entries and extracting them into a folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Told after every chunk how far through the archive file reading has come (0 to 100);
// setting Stop ends the extraction. An empty function is an unassigned callback.
using TArchiveProgressEvent = std::function<void(std::int32_t Percent, bool& Stop)>;

// Asked once per entry whether to write it; Extract comes preset to true.
using TArchiveSelectEvent =
    std::function<void(const std::vector<std::string>& Names, std::int32_t Index, bool& Extract)>;

// Result codes of ExtractArchive.
inline constexpr std::uint8_t ArchiveDone = 0;    // every entry read, every selected one written
inline constexpr std::uint8_t ArchiveStopped = 1; // stopped by the progress callback
inline constexpr std::uint8_t ArchiveMissing = 3; // the archive file does not exist
inline constexpr std::uint8_t ArchiveInvalid = 4; // not an archive, or an entry's size is wrong
inline constexpr std::uint8_t ArchiveFailed = 5;  // folder, open, read, inflate or write failed

// Number of entries; -1 when the file does not start with the magic; 0 when it cannot
// be opened or its name list cannot be read. Raises nothing.
std::int32_t ArchiveFileCount(const std::string& FileName);

// Empties DestDir (creating it when missing) and writes into it the entries that OnSelect
// asks for. Answers with one of the result codes above and raises nothing, whatever a
// callback throws.
std::uint8_t ExtractArchive(const std::string& ArchiveFile, const std::string& DestDir,
                            const TArchiveProgressEvent& OnProgress = {},
                            const TArchiveSelectEvent& OnSelect = {});

// Read position as a percentage of the archive size, a half rounded to the even neighbour.
std::int32_t ArchiveProgressPercent(std::int64_t Position, std::int64_t ArchiveSize);
