/*
 * Tests the archive reader: ExtractArchive, ArchiveFileCount, ArchiveProgressPercent and
 * DestFolder. Archives are built byte by byte with ArchiveBuilder: the magic, an int32 size and
 * the deflated name list, then for each entry an int32 size followed by chunks, each carrying an
 * int32 length and a deflate stream. A table of valid, cut and malformed archives gives for each
 * the expected count, return code and destination files. The other tests cover the destination
 * folder, the select and progress callbacks, stopping, progress percentages, and the reader's
 * descriptor and memory use.
 */
#include "archive/BackRest.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "TempFolder.h"
#include "archive/ArchiveWriter.h"
#include "archive/DestFolder.h"
#include "archive/NameList.h"

namespace {

namespace fs = std::filesystem;
using archive::ArchiveBuilder;
using archive::deflateBytes;
using archive::nameListText;
using archive_test::folderFiles;
using archive_test::readFile;
using archive_test::TempFolder;
using archive_test::writeFile;
using Files = std::map<std::string, std::string>;

// Numbered text lines cut to exactly the requested length. Unlike random bytes, they deflate well,
// so multi-megabyte data still makes a small archive.
std::string text(std::size_t bytes, char seed) {
    std::string out;
    for (std::size_t i = 0; out.size() < bytes; ++i)
        out += std::string("entry ") + seed + " line " + std::to_string(i) + "\n";
    out.resize(bytes);
    return out;
}

// Encodes through appendInt32, so hand-built fields match what the builder writes.
std::string int32(std::int32_t value) {
    std::string out;
    archive::appendInt32(out, value);
    return out;
}

ArchiveBuilder named(const std::vector<std::string>& names) {
    return ArchiveBuilder(nameListText(names));
}

std::string magic() {
    return "BGCOMP";
}

const std::string A = text(1000, 'a');
const std::string B = text(77, 'b');

std::string twoEntries() {
    // a.jpg in 300-byte chunks makes 4 chunks (300, 300, 300, 100), and b.png's 77 bytes in 7-byte
    // chunks make 11.
    return named({"a.jpg", "b.png"}).addEntry(A, 300).addEntry(B, 7).bytes();
}

// Entry "a" holds A in chunks of 300; the archive is cut 10 bytes into its third chunk.
std::string cutInsideChunk() {
    // The entry size and the chunks are added by hand, so the length after the second chunk can be
    // taken as the cut point. The reader then has 600 bytes of A to write.
    ArchiveBuilder b = named({"a"});
    b.appendRaw(int32(1000));
    b.addRawChunk(deflateBytes(A.substr(0, 300))).addRawChunk(deflateBytes(A.substr(300, 300)));
    const std::size_t cut = b.bytes().size() + 10;
    b.addRawChunk(deflateBytes(A.substr(600, 300))).addRawChunk(deflateBytes(A.substr(900)));
    return b.bytes().substr(0, cut);
}

std::string cutInsideSizeField() {
    ArchiveBuilder b = named({"a.jpg", "b.png"});
    b.addEntry(A, 300);
    // Only 2 of b.png's 4 size bytes follow the complete a.jpg entry.
    return b.bytes() + int32(77).substr(0, 2);
}

std::string damagedChunk() {
    std::string chunk = deflateBytes("0123456789");
    // Flipping a bit in the stream's last byte gives a chunk that the table expects to be rejected
    // with code 5, with no data written.
    chunk.back() ^= 0x40;
    return named({"a"}).appendRaw(int32(10)).addRawChunk(chunk).bytes();
}

// Descriptors open in this process; every exit of the reader must close what it opened.
std::size_t openDescriptors() {
    std::size_t count = 0;
    // The iterator holds one descriptor of its own while counting, but it does so in every count,
    // so comparing two counts stays exact.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Expected results for one archive. count is -1 where the bytes do not start with the magic, and 0
// where the name list cannot be read.
struct ReadCase {
    const char* what;
    std::string archive;
    std::int32_t count; // ArchiveFileCount
    std::uint8_t code;  // ExtractArchive with no callbacks
    Files files;        // the destination folder's files afterwards
};

std::vector<ReadCase> readCases() {
    // 16 MiB of zeros deflate at level 9 into a small chunk, which is then declared for an entry
    // of only 10 bytes.
    const std::string bomb = deflateBytes(std::string(16u << 20, '\0'), 9);
    // Code 0 is a complete read. Code 4 marks bytes that are no archive, or data that contradicts
    // a size: a chunk passing its entry size, a negative entry size, or the inflating chunk. Code
    // 5 marks cut or damaged data. A file already opened keeps what was written before the error,
    // as big keeps abcd. Duplicate names leave the later entry, unsafe names are read but not
    // written, and bytes after the last entry are ignored. CR, LF and CRLF each end a name, and a
    // NUL ends the list.
    return {
        {"two chunked entries", twoEntries(), 2, 0, {{"a.jpg", A}, {"b.png", B}}},
        {"empty name list", ArchiveBuilder("").bytes(), 0, 0, {}},
        {"not an archive", "GIF89a and more bytes", -1, 4, {}},
        {"shorter than the magic", "BGCO", -1, 4, {}},
        {"empty file", "", -1, 4, {}},
        {"magic only", magic(), 0, 5, {}},
        {"empty entry", named({"e"}).addEntry("").bytes(), 1, 0, {{"e", ""}}},
        {"chunk passes the entry size",
         named({"big", "next"}).addChunks(5, {"12345678"}).bytes(),
         2,
         4,
         {{"big", ""}}},
        {"second chunk passes the entry size",
         named({"big"}).addChunks(6, {"abcd", "efgh"}).bytes(),
         1,
         4,
         {{"big", "abcd"}}},
        {"chunk inflating to megabytes for a tiny entry",
         named({"bomb"}).appendRaw(int32(10)).addRawChunk(bomb).bytes(),
         1,
         4,
         {{"bomb", ""}}},
        {"negative entry size", named({"neg"}).appendRaw(int32(-1)).bytes(), 1, 4, {{"neg", ""}}},
        {"entry record missing", named({"a", "b"}).addEntry(A, 300).bytes(), 2, 5, {{"a", A}}},
        {"cut inside chunk data", cutInsideChunk(), 1, 5, {{"a", A.substr(0, 600)}}},
        {"cut inside a size field", cutInsideSizeField(), 2, 5, {{"a.jpg", A}}},
        {"damaged name list", magic() + int32(20) + std::string(20, 'x'), 0, 5, {}},
        {"name list size 0", magic() + int32(0) + "xxxx", 0, 5, {}},
        {"negative name list size", magic() + int32(-4) + "xxxx", 0, 5, {}},
        {"name list past the end", magic() + int32(1000) + std::string(10, 'x'), 0, 5, {}},
        {"name list size cut short", magic() + "\x10\x00", 0, 5, {}},
        {"damaged chunk", damagedChunk(), 1, 5, {{"a", ""}}},
        {"chunk size 0",
         named({"a"}).appendRaw(int32(10)).addRawChunk("").bytes(),
         1,
         5,
         {{"a", ""}}},
        {"negative chunk size",
         named({"a"}).appendRaw(int32(10) + int32(-3) + "abc").bytes(),
         1,
         5,
         {{"a", ""}}},
        {"chunk past the end",
         named({"a"}).appendRaw(int32(10) + int32(500) + "abc").bytes(),
         1,
         5,
         {{"a", ""}}},
        {"empty chunks until the end",
         named({"a"}).addChunks(3, {"", ""}).bytes(),
         1,
         5,
         {{"a", ""}}},
        {"mixed line ends",
         ArchiveBuilder("one\r\ntwo\nthree\rfour")
             .addEntry("1")
             .addEntry("2")
             .addEntry("3")
             .addEntry("4")
             .bytes(),
         4,
         0,
         {{"one", "1"}, {"two", "2"}, {"three", "3"}, {"four", "4"}}},
        {"NUL ends the name list",
         ArchiveBuilder(std::string("one\r\ntwo\0three\r\n", 16))
             .addEntry("1")
             .addEntry("2")
             .bytes(),
         2,
         0,
         {{"one", "1"}, {"two", "2"}}},
        {"empty name between two others",
         ArchiveBuilder("a\r\n\r\nb\r\n").addEntry("1").addEntry("2").addEntry("3").bytes(),
         3,
         5,
         {{"a", "1"}}},
        {"duplicate names",
         named({"x", "x"}).addEntry("first").addEntry("second").bytes(),
         2,
         0,
         {{"x", "second"}}},
        {"unsafe names",
         named({"../up", "sub/deep", "/abs", "back\\slash", "c:drive", ".", "..", "ok"})
             .addEntry("1")
             .addEntry("2")
             .addEntry("3")
             .addEntry("4")
             .addEntry("5")
             .addEntry("6")
             .addEntry("7")
             .addEntry("8")
             .bytes(),
         8,
         0,
         {{"ok", "8"}}},
        {"bytes after the last entry",
         named({"a"}).addEntry("xyz").appendRaw("junk").bytes(),
         1,
         0,
         {{"a", "xyz"}}},
    };
}

class Extract : public ::testing::Test {
protected:
    TempFolder temp;
    const std::string archive = temp / "test.i4r";
    const std::string dest = temp / "out";

    // A folder holding an old file and a subfolder with a file of its own.
    void prepareDest() {
        // create_directories also makes dest itself, which each table case removed beforehand.
        fs::create_directories(dest + "/keep");
        writeFile(dest + "/stale.txt", "old");
        writeFile(dest + "/keep/inner.txt", "inner");
    }
    void save(const std::string& bytes) { writeFile(archive, bytes); }
};

TEST_F(Extract, TableOfArchives) {
    // stale.txt never appears in the expected files. So every case, even one that is no archive,
    // must empty the folder's files, while keep and its file survive.
    for (const ReadCase& c : readCases()) {
        SCOPED_TRACE(c.what);
        // remove_all followed by prepareDest gives each case the same starting folder.
        fs::remove_all(dest);
        prepareDest();
        save(c.archive);
        // Taken after save and before both calls, so a descriptor left open by either call shows
        // up.
        const std::size_t descriptors = openDescriptors();
        EXPECT_EQ(ArchiveFileCount(archive), c.count);
        EXPECT_EQ(ExtractArchive(archive, dest), c.code);
        EXPECT_EQ(openDescriptors(), descriptors);
        EXPECT_EQ(folderFiles(dest), c.files);
        EXPECT_EQ(readFile(dest + "/keep/inner.txt"), "inner");
        // Nothing is written beside the destination folder.
        std::set<std::string> beside;
        for (const auto& entry : fs::directory_iterator(temp.path()))
            beside.insert(entry.path().filename().string());
        EXPECT_EQ(beside, (std::set<std::string>{"out", "test.i4r"}));
        EXPECT_EQ(folderFiles(dest + "/keep"), (Files{{"inner.txt", "inner"}}));
    }
}

TEST_F(Extract, DeclinedEntriesAreReadAndCheckedLikeSelectedOnes) {
    const auto declineAll = [](const std::vector<std::string>&, std::int32_t, bool& extract) {
        extract = false;
    };
    // Each case runs twice on the same folder, once writing and once declining every entry. The
    // second call empties what the first wrote, hence the empty folder. Equal progress counts and
    // codes show that declined entries are still read and checked chunk by chunk.
    for (const ReadCase& c : readCases()) {
        // The one case whose result comes from creating a file.
        if (std::string(c.what) == "empty name between two others")
            continue;
        SCOPED_TRACE(c.what);
        save(c.archive);
        int selectedCalls = 0, declinedCalls = 0;
        EXPECT_EQ(ExtractArchive(archive, dest, [&](std::int32_t, bool&) { ++selectedCalls; }),
                  c.code);
        EXPECT_EQ(ExtractArchive(
                      archive, dest, [&](std::int32_t, bool&) { ++declinedCalls; }, declineAll),
                  c.code);
        EXPECT_EQ(declinedCalls, selectedCalls);
        EXPECT_TRUE(folderFiles(dest).empty());
    }
}

TEST_F(Extract, MissingArchiveLeavesTheFolderAlone) {
    prepareDest();
    // A missing archive returns before the folder is emptied, and it counts as 0 names rather than
    // -1.
    EXPECT_EQ(ExtractArchive(temp / "missing.i4r", dest), ArchiveMissing);
    EXPECT_EQ(folderFiles(dest), (Files{{"stale.txt", "old"}}));
    EXPECT_EQ(ArchiveFileCount(temp / "missing.i4r"), 0);
}

TEST_F(Extract, FolderInPlaceOfTheArchiveCountsAsMissing) {
    prepareDest();
    // A folder passed as the archive is treated as missing, so dest keeps stale.txt.
    EXPECT_EQ(ExtractArchive(dest + "/keep", dest), ArchiveMissing);
    EXPECT_EQ(ArchiveFileCount(dest + "/keep"), 0);
    EXPECT_EQ(folderFiles(dest), (Files{{"stale.txt", "old"}}));
}

TEST_F(Extract, DestinationFolderIsCreatedOneLevelDeep) {
    save(twoEntries());
    // A trailing slash is accepted. Only the last level of the path is created, and an empty path
    // fails.
    EXPECT_EQ(ExtractArchive(archive, dest + "/"), ArchiveDone);
    EXPECT_EQ(folderFiles(dest).size(), 2u);
    EXPECT_EQ(ExtractArchive(archive, temp / "new/deeper"), ArchiveFailed);
    EXPECT_FALSE(fs::exists(temp / "new"));
    EXPECT_EQ(ExtractArchive(archive, ""), ArchiveFailed);
}

TEST_F(Extract, FileInPlaceOfTheFolderFails) {
    save(twoEntries());
    writeFile(dest, "a file");
    // A regular file at the folder's path fails the call and keeps its contents.
    EXPECT_EQ(ExtractArchive(archive, dest), ArchiveFailed);
    EXPECT_EQ(readFile(dest), "a file");
}

TEST_F(Extract, EmptyingDeletesLinksNotWhatTheyPointTo) {
    prepareDest();
    fs::create_directories(temp / "elsewhere");
    writeFile(temp / "elsewhere/target.txt", "target");
    fs::create_symlink(temp / "elsewhere/target.txt", dest + "/file-link");
    fs::create_directory_symlink(temp / "elsewhere", dest + "/folder-link");
    fs::create_symlink(temp / "nowhere", dest + "/dangling");
    writeFile(dest + "/.hidden", "hidden");
    save(twoEntries());
    // Links to a file, to a folder and to nothing are removed as entries, along with the hidden
    // file. The real subfolder keep stays, and the link targets are untouched.
    EXPECT_EQ(ExtractArchive(archive, dest), ArchiveDone);
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(dest))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"a.jpg", "b.png", "keep"}));
    EXPECT_EQ(readFile(temp / "elsewhere/target.txt"), "target");
}

TEST_F(Extract, ArchiveThatCannotBeOpenedFailsAfterTheFolderIsEmptied) {
    prepareDest();
    // A FIFO exists but is no archive file that can be opened for reading.
    ASSERT_EQ(::mkfifo(archive.c_str(), 0600), 0);
    EXPECT_EQ(ArchiveFileCount(archive), 0);
    // Opening fails only after emptying, so the files are gone while keep/inner.txt remains.
    // Counting gives 0, as for a missing archive.
    EXPECT_EQ(ExtractArchive(archive, dest), ArchiveFailed);
    EXPECT_TRUE(folderFiles(dest).empty());
    EXPECT_EQ(readFile(dest + "/keep/inner.txt"), "inner");
}

TEST_F(Extract, UndeletableFileFailsBeforeTheArchiveIsOpened) {
    prepareDest();
    const std::string locked = dest + "/locked.txt";
    writeFile(locked, "locked");
    if (!archive_test::makeUndeletable(locked))
        GTEST_SKIP() << "cannot make an undeletable file here";
    save("not an archive");
    // Reading the archive would give 4.
    EXPECT_EQ(ExtractArchive(archive, dest), ArchiveFailed);
    EXPECT_EQ(readFile(locked), "locked");
    // Runs even after a failed expectation, since EXPECT does not return. The TempFolder
    // destructor would unlock the file in any case.
    archive_test::makeDeletable(locked);
}

TEST_F(Extract, ArchiveInsideTheFolderIsNeverDeleted) {
    prepareDest();
    const std::string inside = dest + "/photos.i4r";
    writeFile(inside, twoEntries());
    fs::create_symlink(inside, temp / "link.i4r");
    // The archive inside dest, whether reached directly or through a link outside it, must fail
    // the call before anything in dest is deleted.
    for (const std::string& path : {inside, temp / "link.i4r"}) {
        EXPECT_EQ(ExtractArchive(path, dest), ArchiveFailed) << path;
        EXPECT_EQ(folderFiles(dest), (Files{{"photos.i4r", twoEntries()}, {"stale.txt", "old"}}))
            << path;
    }
}

TEST_F(Extract, OutputFileThatCannotBeCreatedFails) {
    // The entry named keep collides with the subfolder that prepareDest makes. So a.jpg is
    // written, and the call then fails while creating keep.
    save(named({"a.jpg", "keep"}).addEntry("1").addEntry("2").bytes());
    prepareDest();
    EXPECT_EQ(ExtractArchive(archive, dest), ArchiveFailed);
    EXPECT_EQ(folderFiles(dest), (Files{{"a.jpg", "1"}}));
}

TEST_F(Extract, UnassignedCallbacksWriteEverything) {
    save(twoEntries());
    // Default-constructed callbacks are treated as absent, so every entry is written.
    EXPECT_EQ(ExtractArchive(archive, dest, TArchiveProgressEvent{}, TArchiveSelectEvent{}),
              ArchiveDone);
    EXPECT_EQ(folderFiles(dest), (Files{{"a.jpg", A}, {"b.png", B}}));
}

TEST_F(Extract, DecliningEveryEntryStillReadsAll) {
    save(twoEntries()); // 4 chunks of a.jpg, 11 of b.png
    std::vector<std::int32_t> indexes;
    int progressCalls = 0;
    const auto onSelect = [&](const std::vector<std::string>& names, std::int32_t index,
                              bool& extract) {
        EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "b.png"}));
        EXPECT_TRUE(extract) << "preset to true";
        indexes.push_back(index);
        extract = false;
    };
    const auto onProgress = [&](std::int32_t, bool& stop) {
        EXPECT_FALSE(stop);
        ++progressCalls;
    };
    EXPECT_EQ(ExtractArchive(archive, dest, onProgress, onSelect), ArchiveDone);
    EXPECT_EQ(indexes, (std::vector<std::int32_t>{0, 1}));
    // Declining skips only the writing; each of the 15 chunks still reports progress.
    EXPECT_EQ(progressCalls, 4 + 11);
    EXPECT_TRUE(folderFiles(dest).empty());
}

TEST_F(Extract, EachEntryIsOfferedBeforeItsSizeIsRead) {
    // b.png's size field is cut short: it is still offered, and then the read fails.
    save(cutInsideSizeField());
    std::vector<std::string> events;
    const auto onSelect = [&](const std::vector<std::string>&, std::int32_t index, bool&) {
        events.push_back("select " + std::to_string(index));
    };
    const auto onProgress = [&](std::int32_t, bool&) { events.push_back("progress"); };
    EXPECT_EQ(ExtractArchive(archive, dest, onProgress, onSelect), ArchiveFailed);
    EXPECT_EQ(events, (std::vector<std::string>{"select 0", "progress", "progress", "progress",
                                                "progress", "select 1"}));
}

TEST_F(Extract, SelectWritesOnlyTheChosenEntries) {
    save(twoEntries());
    const auto onSelect = [](const std::vector<std::string>&, std::int32_t index, bool& extract) {
        extract = index == 1;
    };
    EXPECT_EQ(ExtractArchive(archive, dest, {}, onSelect), ArchiveDone);
    EXPECT_EQ(folderFiles(dest), (Files{{"b.png", B}}));
}

TEST_F(Extract, StopEndsTheCallAfterThatChunk) {
    save(twoEntries());
    // Stopping on call 1 keeps a.jpg's first 300-byte chunk, and stopping on call 4 keeps its
    // whole 1000 bytes. Stopping on call 6 also keeps b.png's first two 7-byte chunks, 14 bytes.
    // Each run returns ArchiveStopped with its descriptors closed.
    struct Case {
        int stopAtCall;
        Files files;
    } cases[] = {{1, {{"a.jpg", A.substr(0, 300)}}},
                 {4, {{"a.jpg", A}}},
                 {6, {{"a.jpg", A}, {"b.png", B.substr(0, 14)}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopAtCall);
        int calls = 0;
        // stop is set only on the chosen call, and calls must end there, so no chunk is read after
        // it.
        const auto onProgress = [&](std::int32_t, bool& stop) { stop = ++calls == c.stopAtCall; };
        const std::size_t descriptors = openDescriptors();
        EXPECT_EQ(ExtractArchive(archive, dest, onProgress), ArchiveStopped);
        EXPECT_EQ(openDescriptors(), descriptors);
        EXPECT_EQ(calls, c.stopAtCall);
        EXPECT_EQ(folderFiles(dest), c.files);
    }
}

TEST_F(Extract, ProgressFollowsTheReadPosition) {
    // Each chunk is told with the offset right after it; an empty entry brings no call.
    ArchiveBuilder b = named({"a", "empty", "c"});
    std::vector<std::size_t> chunkEnds;
    // Entry a is 9 bytes in three chunks, the empty entry is only its 0 size, and c is 2 bytes in
    // one chunk. Each recorded end is the archive's length right after that chunk.
    b.appendRaw(int32(9));
    for (const char* part : {"abc", "def", "ghi"})
        chunkEnds.push_back(b.addRawChunk(deflateBytes(part)).bytes().size());
    b.appendRaw(int32(0)).appendRaw(int32(2));
    chunkEnds.push_back(b.addRawChunk(deflateBytes("xy")).bytes().size());
    save(b.bytes());
    std::vector<std::int32_t> expected;
    for (const std::size_t end : chunkEnds)
        expected.push_back(ArchiveProgressPercent(static_cast<std::int64_t>(end),
                                                  static_cast<std::int64_t>(b.bytes().size())));
    std::vector<std::int32_t> told;
    const auto onProgress = [&](std::int32_t percent, bool&) { told.push_back(percent); };
    EXPECT_EQ(ExtractArchive(archive, dest, onProgress), ArchiveDone);
    EXPECT_EQ(told, expected);
    // The last chunk ends the file, so the final call reports 100.
    EXPECT_EQ(told.back(), 100);
}

TEST_F(Extract, ProgressOfAnEightThousandByteArchive) {
    // Chunks padded after their streams so that they end at 1000, 3000, 5000 and 8000.
    ArchiveBuilder b = named({"a"});
    b.appendRaw(int32(4));
    for (const std::size_t end : {1000u, 3000u, 5000u, 8000u}) {
        // The record starts 4 bytes on, after its length field. Zeros pad the stream to reach the
        // wanted end, and the reader must pass over them, since the result is still xxxx.
        const std::size_t start = b.bytes().size() + 4;
        std::string stream = deflateBytes("x");
        stream.resize(end - start, '\0');
        b.addRawChunk(stream);
    }
    ASSERT_EQ(b.bytes().size(), 8000u);
    save(b.bytes());
    std::vector<std::int32_t> told;
    EXPECT_EQ(ExtractArchive(archive, dest, [&](std::int32_t p, bool&) { told.push_back(p); }),
              ArchiveDone);
    // 1000, 3000 and 5000 of 8000 are 12.5, 37.5 and 62.5 percent, which round half to even to 12,
    // 38 and 62.
    EXPECT_EQ(told, (std::vector<std::int32_t>{12, 38, 62, 100}));
    EXPECT_EQ(folderFiles(dest), (Files{{"a", "xxxx"}}));
}

TEST_F(Extract, ChunkIsReleasedBeforeTheProgressCall) {
    const auto inUse = [] {
        // uordblks counts allocated heap blocks and hblkhd counts memory in mmapped blocks;
        // together they give the bytes in use.
        const struct mallinfo2 info = ::mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    if (inUse() == 0)
        GTEST_SKIP() << "the allocator here (a sanitizer's) does not report its use";
    // 4 MiB of text inflate from a few dozen kilobytes; holding them would show in the heap.
    const std::size_t chunkBytes = 4u << 20;
    const std::string data = text(chunkBytes, 'z');
    save(named({"big"}).addEntry(data, chunkBytes).bytes());
    const std::size_t before = inUse();
    std::size_t duringProgress = 0;
    const auto onProgress = [&](std::int32_t, bool&) { duringProgress = inUse(); };
    EXPECT_EQ(ExtractArchive(archive, dest, onProgress), ArchiveDone);
    // The inflated 4 MiB chunk alone would add more than 2 MiB, so staying below that shows it was
    // freed before the callback.
    EXPECT_LT(duringProgress, before + chunkBytes / 2);
    EXPECT_EQ(readFile(dest + "/big"), data);
}

TEST(ArchiveProgressPercent, RoundsHalfToEven) {
    struct Case {
        std::int64_t position, size;
        std::int32_t percent;
    } cases[] = {{1000, 8000, 12},  {3000, 8000, 38}, {5000, 8000, 62}, {7000, 8000, 88},
                 {8000, 8000, 100}, {0, 8000, 0},     {1, 3, 33},       {2, 3, 67},
                 {1, 8, 12},        {5, 8, 62},       {3, 16, 19},      {1, 256, 0},
                 {9000, 8000, 100}};
    // For halves, 12.5 gives 12 and 87.5 gives 88. Other values round to nearest, as 18.75 to 19
    // and 0.39 to 0. A position past the size gives 100.
    for (const Case& c : cases)
        EXPECT_EQ(ArchiveProgressPercent(c.position, c.size), c.percent)
            << c.position << " of " << c.size;
}

TEST_F(Extract, CallbackExceptionsBecomeCodeFive) {
    save(twoEntries());
    const auto throwingSelect = [](const std::vector<std::string>&, std::int32_t, bool&) {
        throw std::runtime_error("select failed");
    };
    const auto throwingProgress = [](std::int32_t, bool&) { throw 42; };
    const std::size_t descriptors = openDescriptors();
    // Exceptions from a callback, whether a runtime_error or an int, turn into ArchiveFailed with
    // descriptors closed.
    EXPECT_EQ(ExtractArchive(archive, dest, {}, throwingSelect), ArchiveFailed);
    EXPECT_EQ(ExtractArchive(archive, dest, throwingProgress), ArchiveFailed);
    EXPECT_EQ(openDescriptors(), descriptors);
    // Each call empties dest first, so what remains comes from the second call: a.jpg's first
    // chunk, written before its progress call threw.
    EXPECT_EQ(folderFiles(dest), (Files{{"a.jpg", A.substr(0, 300)}}));
}

TEST_F(Extract, ShortWriteFails) {
    save(twoEntries());
    // Files may not grow past 500 bytes: the second chunk of a.jpg cannot be stored whole.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 500;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::uint8_t code = ExtractArchive(archive, dest);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(code, ArchiveFailed);
    // The first chunk fits and the second is cut at 500 bytes, and that short write must fail the
    // call.
    EXPECT_EQ(folderFiles(dest), (Files{{"a.jpg", A.substr(0, 500)}}));
}

TEST_F(Extract, NameListOver64MiBCountsAsDamaged) {
    // Stored without compression, so that inflating takes one step.
    const std::string atLimit(archive::MaxNameListBytes, 'n');
    const auto archiveWithList = [](const std::string& list) {
        const std::string packed = deflateBytes(list, 0);
        return magic() + int32(static_cast<std::int32_t>(packed.size())) + packed;
    };
    save(archiveWithList(atLimit));
    EXPECT_EQ(ArchiveFileCount(archive), 1);
    save(archiveWithList(atLimit + "n"));
    EXPECT_EQ(ArchiveFileCount(archive), 0);
    EXPECT_EQ(ExtractArchive(archive, dest), ArchiveFailed);
}

TEST_F(Extract, NamesPastTheEndOfTheFileAreNotKept) {
    // A million names packed into a few kilobytes, followed by one empty entry.
    std::string list;
    for (int i = 0; i < 1000000; ++i)
        list += "x\n";
    const std::string packed = deflateBytes(list, 9);
    // The trailing zero is the first entry's size, so that entry is complete and the next size
    // field is missing.
    save(magic() + int32(static_cast<std::int32_t>(packed.size())) + packed + int32(0));
    EXPECT_EQ(ArchiveFileCount(archive), 1000000);

    std::size_t seen = 0;
    const auto onSelect = [&](const std::vector<std::string>& names, std::int32_t, bool&) {
        seen = names.size();
    };
    EXPECT_EQ(ExtractArchive(archive, dest, {}, onSelect), ArchiveFailed)
        << "the file ends before the second size field";
    EXPECT_EQ(seen, 2u) << "four bytes are left after the list: one record and the one it cuts";
}

TEST(DestFolder, CreateFileNeverFollowsALinkOrOpensAFifo) {
    TempFolder temp;
    writeFile(temp / "target.txt", "target");
    fs::create_directory(temp / "out");
    fs::create_symlink(temp / "target.txt", temp / "out/link");
    ASSERT_EQ(::mkfifo((temp / "out/fifo").c_str(), 0600), 0);
    archive::DestFolder folder;
    ASSERT_TRUE(folder.open(temp / "out"));
    // createFile refuses a link and a FIFO with -1, and it leaves the link's target as it was. A
    // plain name gives a descriptor, which the test closes.
    EXPECT_EQ(folder.createFile("link"), -1);
    EXPECT_EQ(folder.createFile("fifo"), -1);
    EXPECT_EQ(readFile(temp / "target.txt"), "target");
    const int fd = folder.createFile("plain");
    EXPECT_GE(fd, 0);
    ::close(fd);
}

TEST(DestFolder, PlainFileNames) {
    // The empty name passes this check, so the table's empty-name case fails only when its file is
    // created.
    for (const char* name : {"a.jpg", "", " spaced ", "...", "a..b", ".hidden"})
        EXPECT_TRUE(archive::isPlainFileName(name)) << name;
    for (const char* name : {".", "..", "a/b", "/", "a\\b", "c:", "x:y"})
        EXPECT_FALSE(archive::isPlainFileName(name)) << name;
}

} // namespace
