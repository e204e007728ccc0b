// The archive tool, run as a program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "TempFolder.h"
#include "archive/ArchivePack.h"
#include "archive/BackRest.h"

namespace {

namespace fs = std::filesystem;
using archive_test::folderFiles;
using archive_test::readFile;
using archive_test::TempFolder;
using archive_test::writeFile;
using Files = std::map<std::string, std::string>;

// Single-quoted for the shell; the test's paths hold no quote.
std::string quote(const std::string& path) {
    std::string quoted(1, '\'');
    quoted.append(path).push_back('\'');
    return quoted;
}

// The result of one tool run: the exit code, or -1 if the tool did not exit normally, plus its
// captured stdout and stderr.
struct ToolRun {
    int exitCode = -1;
    std::string out, err;
};

class Tool : public ::testing::Test {
protected:
    TempFolder temp;
    // gtest builds a new fixture for every test, so each test has its own temp and paths.
    const std::string archive = temp / "photos.i4r";
    const std::string dest = temp / "dest";

    // Runs the tool with `args` (already quoted for the shell where needed).
    ToolRun run(const std::string& args) {
        const std::string out = temp / "stdout", err = temp / "stderr";
        const std::string command =
            quote(TOSSLY_ARCHIVE_TOOL) + " " + args + " >" + quote(out) + " 2>" + quote(err);
        const int status = std::system(command.c_str());
        ToolRun result;
        // system returns a wait status. WIFEXITED rules out a run ended by a signal, which is
        // recorded as -1.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = readFile(out);
        result.err = readFile(err);
        fs::remove(out);
        fs::remove(err);
        return result;
    }

    std::string source(const std::string& name, const std::string& bytes) {
        fs::create_directories(temp / "src");
        writeFile(temp / ("src/" + name), bytes);
        // Returns the path already quoted for the shell, ready to put into run's arguments.
        return quote(temp / ("src/" + name));
    }

    // Packs entries of 700, 300 and 5 bytes. If pack fails, it records a fatal failure along with
    // the tool's stderr.
    void packThree() {
        const ToolRun packed =
            run("pack " + quote(archive) + " " + source("one.jpg", std::string(700, '1')) + " " +
                source("two.jpg", std::string(300, '2')) + " " +
                source("three.jpg", std::string(5, '3')) + " --chunk-size 256");
        ASSERT_EQ(packed.exitCode, 0) << packed.err;
    }
};

TEST_F(Tool, CountAndList) {
    packThree();
    const ToolRun count = run("count " + quote(archive));
    EXPECT_EQ(count.exitCode, 0);
    EXPECT_EQ(count.out, "3\n");
    const ToolRun list = run("list " + quote(archive));
    EXPECT_EQ(list.exitCode, 0);
    // Each list line holds the index, the size in bytes and the name, separated by tabs, in
    // packing order.
    EXPECT_EQ(list.out, "0\t700\tone.jpg\n1\t300\ttwo.jpg\n2\t5\tthree.jpg\n");
    writeFile(temp / "not.i4r", "plain text");
    // count prints -1 for a file that is not an archive.
    EXPECT_EQ(run("count " + quote(temp / "not.i4r")).out, "-1\n");
}

TEST_F(Tool, PackHonoursTheChunkSize) {
    packThree();
    int chunks = 0;
    EXPECT_EQ(ExtractArchive(archive, dest, [&](std::int32_t, bool&) { ++chunks; }), ArchiveDone);
    // With 256-byte chunks, 700 bytes take 3 chunks, 300 take 2 and 5 take 1, so the callback runs
    // six times.
    EXPECT_EQ(chunks, 3 + 2 + 1);
}

TEST_F(Tool, ExtractEverything) {
    packThree();
    const ToolRun r = run("extract " + quote(archive) + " " + quote(dest));
    EXPECT_EQ(r.exitCode, 0);
    // The tool prints its result code 0 and also exits with it.
    EXPECT_EQ(r.out, "0\n");
    EXPECT_EQ(r.err, "") << "no progress bar off a terminal";
    EXPECT_EQ(folderFiles(dest), (Files{{"one.jpg", std::string(700, '1')},
                                        {"two.jpg", std::string(300, '2')},
                                        {"three.jpg", std::string(5, '3')}}));
}

TEST_F(Tool, ExtractOneEntry) {
    packThree();
    struct Case {
        int index;
        int code; // 1: stopped once the entry was whole
        const char* name;
        std::string bytes;
    } cases[] = {{0, 1, "one.jpg", std::string(700, '1')},
                 {1, 1, "two.jpg", std::string(300, '2')},
                 {2, 0, "three.jpg", std::string(5, '3')}};
    // After each run, dest holds only the chosen entry, so files from earlier extractions into the
    // same folder must not remain. The last entry gives 0, the same as a full extraction.
    for (const Case& c : cases) {
        const ToolRun r = run("extract " + quote(archive) + " " + quote(dest) + " --index " +
                              std::to_string(c.index));
        EXPECT_EQ(r.exitCode, c.code) << c.index;
        EXPECT_EQ(r.out, std::to_string(c.code) + "\n") << c.index;
        EXPECT_EQ(folderFiles(dest), (Files{{c.name, c.bytes}})) << c.index;
    }
}

TEST_F(Tool, ExtractAnswersWithTheResultCode) {
    const ToolRun missing = run("extract " + quote(temp / "missing.i4r") + " " + quote(dest));
    // A missing archive answers 3 and a file that is not an archive answers 4, both as the exit
    // code and on stdout.
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_EQ(missing.out, "3\n");
    writeFile(archive, "not an archive");
    const ToolRun invalid = run("extract " + quote(archive) + " " + quote(dest));
    EXPECT_EQ(invalid.exitCode, 4);
    EXPECT_EQ(invalid.out, "4\n");
}

TEST_F(Tool, WrongUseExitsWithTwo) {
    // Missing or extra arguments, an unknown command or option, a negative or non-numeric index
    // and a zero chunk size all count as wrong use.
    for (const char* args : {"", "count", "frobnicate x", "extract a", "count a b",
                             "extract a b --index -1", "extract a b --index x", "pack out.i4r",
                             "pack out.i4r f --chunk-size 0", "list a --bogus"}) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.err.find("Usage:"), std::string::npos) << args;
    }
}

TEST_F(Tool, HelpAndPackFailure) {
    const ToolRun help = run("--help");
    EXPECT_EQ(help.exitCode, 0);
    // Help goes to stdout with exit code 0.
    EXPECT_NE(help.out.find("tossly-archive pack OUT FILE..."), std::string::npos);
    const ToolRun failed = run("pack " + quote(archive) + " " + quote(temp / "missing"));
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find("missing"), std::string::npos);
    // A failed pack exits with 1, names the missing input on stderr and leaves no archive file
    // behind.
    EXPECT_FALSE(fs::exists(archive));
}

} // namespace
