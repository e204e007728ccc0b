/*
 * Reads archives for the public functions. ArchiveFileCount inflates only the name list and counts
 * its lines, and ExtractArchive runs extract, turning any exception into ArchiveFailed. extract
 * checks the file, empties the destination and reads the magic and names. For each name it then
 * reads the int32 entry size and walks the chunks with readEntryChunks, writing selected
 * plain-named entries and reporting progress after every chunk. Any result other than ArchiveDone
 * ends the whole run at once.
 */
#include "archive/BackRest.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "archive/ArchiveInput.h"
#include "archive/DestFolder.h"
#include "archive/EntryChunks.h"
#include "archive/NameList.h"

using namespace archive;

namespace {

bool archiveExists(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link to a file passes; anything but a folder counts as present.
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::uint8_t extract(const std::string& archiveFile, const std::string& destDir,
                     const TArchiveProgressEvent& onProgress, const TArchiveSelectEvent& onSelect,
                     bool& stop) {
    if (!archiveExists(archiveFile))
        return ArchiveMissing;

    // The folder is emptied before the archive is even opened.
    DestFolder folder;
    if (!folder.open(destDir) || !folder.empty(archiveFile))
        return ArchiveFailed;

    ArchiveInput input;
    if (!input.open(archiveFile))
        return ArchiveFailed;
    if (!readMagic(input))
        return ArchiveInvalid;
    const std::vector<std::string> names = readNameList(input);
    const std::int64_t archiveSize = input.fileSize();

    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        bool doExtract = true;
        // Asked before the entry's size is read, so the callback sees only the names and the
        // index.
        if (onSelect)
            onSelect(names, index, doExtract);
        const std::int32_t entrySize = input.readInt32();

        // Declared after the input so that it is closed first on every exit.
        OutputFile output;
        // Unselected entries and names that are not plain are still read and inflated chunk by
        // chunk, only not written, so the input reaches the next record.
        if (doExtract && isPlainFileName(names[i])) {
            const int fd = folder.createFile(names[i]);
            if (fd < 0)
                return ArchiveFailed;
            output.attach(fd);
        }

        const std::uint8_t result =
            readEntryChunks(input, entrySize, [&](InflateBlock& block, std::int32_t bytes) {
                if (output.isOpen() && !output.write(block.get(), static_cast<std::size_t>(bytes)))
                    return ArchiveFailed;
                // Written, so released before the callback runs.
                block.reset();
                if (onProgress)
                    onProgress(ArchiveProgressPercent(input.position(), archiveSize), stop);
                // stop is the caller's flag, set through onProgress; once it is true the loop ends
                // with ArchiveStopped after this chunk.
                return stop ? ArchiveStopped : ArchiveDone;
            });
        if (result != ArchiveDone)
            return result;
        // A failed close fails the extraction just as a failed write does.
        if (!output.close())
            return ArchiveFailed;
    }
    return ArchiveDone;
}

} // namespace

std::int32_t ArchiveFileCount(const std::string& FileName) {
    try {
        ArchiveInput input;
        if (!input.open(FileName))
            return 0;
        if (!readMagic(input))
            return -1;
        // Counted in place: a list of empty lines would take far more room as strings.
        InflateBlock text;
        std::int32_t textBytes = 0;
        readNameListText(input, text, textBytes);
        return static_cast<std::int32_t>(
            countNames(text.get(), static_cast<std::size_t>(textBytes)));
    } catch (...) {
        // Any throw, a damaged or oversized name list included, gives 0, not -1.
        return 0;
    }
}

std::uint8_t ExtractArchive(const std::string& ArchiveFile, const std::string& DestDir,
                            const TArchiveProgressEvent& OnProgress,
                            const TArchiveSelectEvent& OnSelect) {
    // Lives here and reaches onProgress through extract by reference.
    bool Stop = false;
    try {
        return extract(ArchiveFile, DestDir, OnProgress, OnSelect, Stop);
    } catch (...) {
        return ArchiveFailed;
    }
}

std::int32_t ArchiveProgressPercent(std::int64_t Position, std::int64_t ArchiveSize) {
    if (ArchiveSize <= 0)
        return 100;
    const double percent = static_cast<double>(Position) / static_cast<double>(ArchiveSize) * 100.0;
    // Clamped in case the file grew while it was read.
    const double clamped = std::clamp(percent, 0.0, 100.0);
    double rounded = std::floor(clamped);
    const double fraction = clamped - rounded;
    // Halves go to the even neighbour: 2.5 stays 2 and 3.5 becomes 4; 1 byte of 3 is 33.33 and
    // gives 33.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0))
        rounded += 1.0;
    return static_cast<std::int32_t>(rounded);
}
