/*
 * Checks packArchive by packing files written under a src subfolder and reading the result back
 * with ArchiveFileCount, ExtractArchive and ListArchive. Besides the round trip, it covers chunk
 * sizes and replacing an older archive. It also covers inputs that must be refused without
 * touching the old archive, and how ListArchive reports failures.
 */
#include "archive/ArchivePack.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <stdexcept>

#include "TempFolder.h"
#include "archive/ArchiveList.h"
#include "archive/BackRest.h"

namespace {

namespace fs = std::filesystem;
using archive::ArchiveEntryInfo;
using archive::ListArchive;
using archive::packArchive;
using archive_test::folderFiles;
using archive_test::readFile;
using archive_test::TempFolder;
using archive_test::writeFile;
using Files = std::map<std::string, std::string>;

// A linear congruential generator in which bits 23 to 30 of each state become one byte. The same
// seed always gives the same bytes, and different seeds give different files.
std::string bytesOf(std::size_t size, unsigned seed) {
    std::string out(size, '\0');
    std::uint32_t state = seed;
    for (char& c : out) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 23);
    }
    return out;
}

// Extracts into dest and counts the progress calls. These come once per chunk, so the result is
// the number of chunks read.
int chunksRead(const std::string& archive, const std::string& dest) {
    int calls = 0;
    const auto count = [&](std::int32_t, bool&) { ++calls; };
    EXPECT_EQ(ExtractArchive(archive, dest, count), ArchiveDone);
    return calls;
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class Pack : public ::testing::Test {
protected:
    TempFolder temp;
    // Members are initialised in declaration order, so temp exists before out and dest are built
    // from its path.
    const std::string out = temp / "packed.i4r";
    const std::string dest = temp / "dest";

    std::string source(const std::string& name, const std::string& bytes) {
        fs::create_directories(temp / "src");
        const std::string path = temp / ("src/" + name);
        writeFile(path, bytes);
        return path;
    }
};

TEST_F(Pack, RoundTripKeepsOrderNamesAndBytes) {
    const std::string big = bytesOf(1000, 1), small = bytesOf(10, 2);
    const std::vector<std::string> files = {source("z.jpg", big), source("a.png", small),
                                            source("empty.gif", "")};
    // At 300 bytes a chunk, the 1000-byte file takes 4 chunks (300, 300, 300, 100), the 10-byte
    // one takes 1 and the empty one none, hence 4 + 1. Entries keep the given order rather than a
    // sorted one, since z.jpg comes first.
    packArchive(out, files, 300);
    EXPECT_EQ(ArchiveFileCount(out), 3);
    EXPECT_EQ(chunksRead(out, dest), 4 + 1);
    EXPECT_EQ(folderFiles(dest), (Files{{"z.jpg", big}, {"a.png", small}, {"empty.gif", ""}}));

    std::vector<ArchiveEntryInfo> entries;
    EXPECT_EQ(ListArchive(out, entries), ArchiveDone);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "z.jpg");
    EXPECT_EQ(entries[0].size, 1000);
    EXPECT_EQ(entries[1].name, "a.png");
    EXPECT_EQ(entries[2].size, 0);
}

TEST_F(Pack, DefaultChunkIs256KiB) {
    const std::string data = bytesOf(600 * 1024, 3);
    packArchive(out, {source("photo.jpg", data)});
    // 600 KiB at the default chunk size splits into 256 + 256 + 88 KiB, which is three chunks.
    EXPECT_EQ(chunksRead(out, dest), 3);
    EXPECT_EQ(readFile(dest + "/photo.jpg"), data);
}

TEST_F(Pack, ReplacesAnExistingArchiveAndLeavesNoTemporaryFile) {
    writeFile(out, "old archive");
    packArchive(out, {source("a", "1")});
    EXPECT_EQ(ArchiveFileCount(out), 1);
    // Only the archive and src remain, so no temporary file used while writing is left behind.
    EXPECT_EQ(namesIn(temp.path()), (std::set<std::string>{"packed.i4r", "src"}));
    struct stat info {};
    ASSERT_EQ(::stat(out.c_str(), &info), 0);
    EXPECT_NE(info.st_mode & 0044, 0u) << "readable by others, as a plain new file";
}

TEST_F(Pack, RefusesWhatCannotBeAValidArchive) {
    const std::string good = source("good", "x");
    fs::create_directories(temp / "src/folder");
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::int32_t chunkSize;
    } cases[] = {
        {"missing file", {good, temp / "src/missing"}, 100},
        {"folder", {temp / "src/folder"}, 100},
        {"line end in name", {source("two\nlines", "x")}, 100},
        {"carriage return in name", {source("cr\rname", "x")}, 100},
        {"backslash in name", {source("back\\slash", "x")}, 100},
        {"colon in name", {source("c:d", "x")}, 100},
        {"chunk size 0", {good}, 0},
        {"negative chunk size", {good}, -1},
        {"chunk size too large", {good}, archive::MaxChunkSize + 1},
    };
    writeFile(out, "old archive");
    for (const Case& c : cases) {
        // Each refusal must throw, keep the old archive's bytes and leave no other file beside it.
        EXPECT_THROW(packArchive(out, c.files, c.chunkSize), std::runtime_error) << c.what;
        EXPECT_EQ(readFile(out), "old archive") << c.what;
        EXPECT_EQ(namesIn(temp.path()), (std::set<std::string>{"packed.i4r", "src"})) << c.what;
    }
}

TEST_F(Pack, MissingTargetFolderFails) {
    EXPECT_THROW(packArchive(temp / "no/such.i4r", {source("a", "1")}), std::runtime_error);
}

TEST_F(Pack, ListReportsFailuresWithTheEntriesReadBefore) {
    packArchive(out, {source("a", bytesOf(500, 4)), source("b", bytesOf(500, 5))}, 100);
    std::string bytes = readFile(out);
    // Dropping the last 20 bytes cuts into b's records, so the listing fails after a's entry has
    // already been kept.
    writeFile(out, bytes.substr(0, bytes.size() - 20));
    std::vector<ArchiveEntryInfo> entries;
    EXPECT_EQ(ListArchive(out, entries), ArchiveFailed);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "a");

    // A missing archive clears the vector, which still held a from the call before.
    EXPECT_EQ(ListArchive(temp / "missing", entries), ArchiveMissing);
    EXPECT_TRUE(entries.empty());
    writeFile(out, "nothing of the kind");
    EXPECT_EQ(ListArchive(out, entries), ArchiveInvalid);
}

} // namespace
