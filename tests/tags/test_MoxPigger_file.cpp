/*
 * Tests how TMoxPigger moves its text through streams and files. Loading from a stream turns every
 * line break into CRLF before LoadFromText sees the text, which TextCatcher records. SaveToFile
 * must replace a file only as a whole, keeping the old file, its permissions and any symbolic
 * link, and leaving no stray file. MoxPiggerFile gives each test a fresh folder and counts its
 * entries to show that nothing extra remains. FileSizeLimit and a forked unprivileged child force
 * write and permission failures.
 */
#include "settings/MoxPigger.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Captures the text that reaches LoadFromText.
class TextCatcher : public TMoxPigger {
public:
    std::string Seen;
    // Records the text before passing it on, so Seen is set even when the parse then raises.
    void LoadFromText(const std::string& Text) override {
        Seen = Text;
        TMoxPigger::LoadFromText(Text);
    }
};

class MoxPiggerFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep concurrent runs and tests apart, and removing first
        // clears anything an earlier crashed run left.
        Dir = fs::temp_directory_path() /
              ("tossly-tags-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    static std::string readBytes(const fs::path& Path) {
        std::ifstream In(Path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), {});
    }
    static void writeBytes(const fs::path& Path, const std::string& Bytes) {
        std::ofstream Out(Path, std::ios::binary);
        Out << Bytes;
    }
    // A count above the files a test made itself would reveal a leftover temporary file.
    std::size_t entriesInDir() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(Dir), {}));
    }

    fs::path Dir;
};

// Returns Root so that a call can be chained on the filled tree.
TMoxPigger* settingsTree(TMoxPigger& Root) {
    Root.SetName("SETTINGS");
    Root.SetAttribute("ISD", "../data/images.i4r");
    Root.SetAttribute("SOUND", "Y");
    return &Root;
}

// Keeps the file size limit low for one scope, so that writes fail with EFBIG.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored, so passing the limit makes the write fail with EFBIG instead of ending
    // the process. Only the soft limit drops; the hard limit stays as saved.
    explicit FileSizeLimit(rlim_t Bytes) {
        getrlimit(RLIMIT_FSIZE, &Saved);
        OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit Limit = Saved;
        Limit.rlim_cur = Bytes;
        setrlimit(RLIMIT_FSIZE, &Limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &Saved);
        std::signal(SIGXFSZ, OldHandler);
    }

private:
    rlimit Saved{};
    void (*OldHandler)(int);
};

} // namespace

// Each lone CR, lone LF or CRLF becomes one CRLF, and a final line without a break gets one; empty
// input stays empty. The exception is swallowed because some texts do not parse, and Seen is
// filled before the parse.
TEST(MoxPiggerStream, LinesAreJoinedWithCrLf) {
    const struct {
        std::string Raw;
        std::string Text;
    } Cases[] = {
        {"", ""},
        {"a", "a\r\n"},
        {"a\r\n", "a\r\n"},
        {"\n", "\r\n"},
        {"a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd\r\n"},
        {"\r\r\n\n", "\r\n\r\n\r\n"},
        {std::string("a\nb\0c\nd", 7), "a\r\nb\r\n"}, // the text ends at the first NUL
        {std::string("\0<A/>", 5), ""},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Raw);
        std::istringstream In(Case.Raw);
        TextCatcher Node;
        try {
            Node.LoadFromStream(In);
        } catch (const EMoxPiggerError&) {
        }
        EXPECT_EQ(Node.Seen, Case.Text);
    }
}

TEST(MoxPiggerStream, ReadsFromTheCurrentPosition) {
    std::istringstream In("<SKIPPED/><A K=\"v\"/>");
    // "<SKIPPED/>" is exactly 10 characters, so reading starts at the A element.
    In.seekg(10);
    TMoxPigger Node;
    Node.LoadFromStream(In);
    EXPECT_EQ(Node.Name(), "A");
    EXPECT_EQ(Node.GetAttribute("K"), "v");
}

TEST(MoxPiggerStream, SaveWritesTheTextOnly) {
    TMoxPigger Root;
    std::ostringstream Out;
    Root.SaveToStream(Out);
    // An empty node writes nothing, and a filled one writes exactly SaveToText's string.
    EXPECT_EQ(Out.str(), "");
    settingsTree(Root)->SaveToStream(Out);
    EXPECT_EQ(Out.str(), Root.SaveToText());
}

TEST_F(MoxPiggerFile, SaveAndLoadRoundTrip) {
    const fs::path File = Dir / "tossly.set";
    TMoxPigger Root;
    settingsTree(Root);
    Root.SaveToFile(File);
    // The file starts with CRLF before the root element and lists attributes in the order they
    // were set.
    EXPECT_EQ(readBytes(File), "\r\n<SETTINGS ISD=\"../data/images.i4r\" SOUND=\"Y\"/>");

    TMoxPigger Loaded;
    Loaded.LoadFromFile(File);
    EXPECT_EQ(Loaded.SaveToText(), Root.SaveToText());
    // Only the saved file is left in the folder.
    EXPECT_EQ(entriesInDir(), 1u);
}

TEST_F(MoxPiggerFile, LoneLineBreaksInValuesComeBackAsCrLf) {
    const fs::path File = Dir / "t.set";
    TMoxPigger Root;
    Root.SetName("R");
    Root.SetAttribute("V", "a\rb\nc\r\nd");
    Root.SaveToFile(File);
    TMoxPigger Loaded;
    Loaded.LoadFromFile(File);
    // After the round trip, each lone CR and lone LF in the value comes back as CRLF.
    EXPECT_EQ(Loaded.GetAttribute("V"), "a\r\nb\r\nc\r\nd");
}

TEST_F(MoxPiggerFile, NamelessRootEmptiesTheFile) {
    const fs::path File = Dir / "t.set";
    writeBytes(File, "old content");
    TMoxPigger Root;
    Root.SaveToFile(File);
    EXPECT_TRUE(fs::exists(File));
    // A root without a name still leaves an existing file, now empty in place of the old bytes.
    EXPECT_EQ(fs::file_size(File), 0u);
}

TEST_F(MoxPiggerFile, MissingOrUnreadableFileRaises) {
    TMoxPigger Node;
    try {
        Node.LoadFromFile(Dir / "missing.set");
        ADD_FAILURE() << "no error";
    } catch (const fs::filesystem_error& E) {
        // The error carries the missing path and the missing-file code; a folder passed as the
        // file raises too.
        EXPECT_EQ(E.code(), std::errc::no_such_file_or_directory);
        EXPECT_EQ(E.path1(), Dir / "missing.set");
    }
    EXPECT_THROW(Node.LoadFromFile(Dir), fs::filesystem_error); // a folder
}

TEST_F(MoxPiggerFile, FailedCreateRaises) {
    TMoxPigger Root;
    settingsTree(Root);
    EXPECT_THROW(Root.SaveToFile(Dir / "no-such-folder" / "t.set"), fs::filesystem_error);
}

TEST_F(MoxPiggerFile, FailedReplaceKeepsTheTargetAndLeavesNoTemporaryFile) {
    const fs::path Target = Dir / "is-a-folder";
    fs::create_directory(Target);
    writeBytes(Target / "inside", "x");
    TMoxPigger Root;
    settingsTree(Root);
    // The target is a folder with content. The save raises, and the folder, its file and the
    // single entry in Dir show that nothing was replaced or left behind.
    EXPECT_THROW(Root.SaveToFile(Target), fs::filesystem_error);
    EXPECT_TRUE(fs::is_directory(Target));
    EXPECT_EQ(readBytes(Target / "inside"), "x");
    EXPECT_EQ(entriesInDir(), 1u);
}

TEST_F(MoxPiggerFile, FailedWriteKeepsTheOldFileWhole) {
    const fs::path File = Dir / "t.set";
    const std::string Old = "\r\n<SETTINGS SOUND=\"N\"/>";
    writeBytes(File, Old);
    TMoxPigger Root;
    settingsTree(Root)->SetAttribute("BIG", std::string(4096, 'x'));
    {
        // 1024 bytes is well below the more than 4096 bytes of the new text, so the write fails
        // partway. The limit is lifted at the end of this block, before the file is read back.
        FileSizeLimit Limit(1024);
        EXPECT_THROW(Root.SaveToFile(File), fs::filesystem_error);
    }
    EXPECT_EQ(readBytes(File), Old);
    EXPECT_EQ(entriesInDir(), 1u);
}

// A file that its user may not write stays as it is, as when it is opened for writing.
TEST_F(MoxPiggerFile, ReadOnlyFileIsNotReplaced) {
    const fs::path File = Dir / "t.set";
    const std::string Old = "\r\n<SETTINGS SOUND=\"N\"/>";
    writeBytes(File, Old);
    fs::permissions(File, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The folder stays writable, so only the file's own permission can refuse.
    fs::permissions(Dir, fs::perms::all);

    // The returned codes also serve as the child's exit status: 0 when refused with permission
    // denied, 1 when saved, 2 for any other error.
    auto trySave = [&] {
        TMoxPigger Root;
        try {
            settingsTree(Root)->SaveToFile(File);
        } catch (const fs::filesystem_error& E) {
            return E.code() == std::errc::permission_denied ? 0 : 2;
        }
        return 1;
    };
    int Result = 0;
    if (::geteuid() != 0) {
        Result = trySave();
    } else {
        // Permissions do not bind the superuser: try as an ordinary user.
        const pid_t Child = ::fork();
        ASSERT_GE(Child, 0);
        if (Child == 0)
            ::_exit(::setgid(65534) == 0 && ::setuid(65534) == 0 ? trySave() : 3);
        int Status = 0;
        ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
        ASSERT_TRUE(WIFEXITED(Status));
        Result = WEXITSTATUS(Status);
    }
    EXPECT_EQ(Result, 0) << "1: replaced, 2: other error, 3: cannot drop privileges";
    EXPECT_EQ(readBytes(File), Old);
    EXPECT_EQ(entriesInDir(), 1u);
}

TEST_F(MoxPiggerFile, ReplacingKeepsPermissionsAndFollowsLinks) {
    const fs::path Real = Dir / "real.set";
    const fs::path Link = Dir / "link.set";
    writeBytes(Real, "old");
    fs::permissions(Real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The link holds only the file name, so it resolves inside Dir.
    fs::create_symlink(Real.filename(), Link);

    TMoxPigger Root;
    settingsTree(Root)->SaveToFile(Link);
    // The save writes through the link: the link stays a link, the real file gets the new text and
    // keeps its permissions, and Dir still holds just these two entries.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Link)));
    EXPECT_EQ(readBytes(Real), Root.SaveToText());
    EXPECT_EQ(fs::status(Real).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(entriesInDir(), 2u);
}

TEST_F(MoxPiggerFile, NewFileGetsTheUsualPermissions) {
    const fs::path File = Dir / "new.set";
    // A fixed umask of 022 makes the expected mode, 0644, independent of the caller's umask. The
    // old mask is restored right after the save.
    const mode_t Mask = ::umask(022);
    TMoxPigger Root;
    settingsTree(Root)->SaveToFile(File);
    ::umask(Mask);
    EXPECT_EQ(fs::status(File).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                  fs::perms::group_read | fs::perms::others_read);
}
