/*
 * Checks where the program finds its settings, documents, temporary, program and data folders, and
 * how relative paths become absolute. Each test works in a folder under the system temp directory,
 * named with the process id and removed before and after the test. EnvGuard points HOME,
 * XDG_CONFIG_HOME or TMPDIR into that folder and puts the old value back when it goes out of
 * scope.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for its lifetime.
class EnvGuard {
public:
    // The old value is saved before the change so the destructor can restore it. An empty optional
    // unsets the variable rather than setting it to an empty string.
    EnvGuard(const char* name, std::optional<std::string> value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvGuard()
    {
        // A variable that was unset before the guard is unset again, not left holding the test's
        // value.
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; every use here passes a string
    // literal.
    const char* name_;
    std::optional<std::string> old_;
};

class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps concurrent test runs apart, and removing first clears leftovers of
        // an earlier aborted run.
        root_ = (fs::temp_directory_path() / ("bv_folders_" + std::to_string(::getpid()))).string();
        fs::remove_all(root_);
        fs::create_directories(root_ + "/home");
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string root_;
};

}  // namespace

// Only an absolute XDG_CONFIG_HOME is followed, with or without a trailing slash. Unset, empty or
// relative values fall back to HOME/.config. Asking for the path never creates the folder.
TEST_F(FoldersTest, SettingsFolderFollowsXdgConfigHomeAndIsNotCreated)
{
    struct Case {
        std::optional<std::string> xdg;
        std::string expected;
    };
    const Case cases[] = {
        {root_ + "/cfg", root_ + "/cfg/Brenvale60/"},
        {root_ + "/cfg/", root_ + "/cfg/Brenvale60/"},
        {std::nullopt, root_ + "/home/.config/Brenvale60/"},
        {"", root_ + "/home/.config/Brenvale60/"},
        {"relative/cfg", root_ + "/home/.config/Brenvale60/"},
    };
    EnvGuard home("HOME", root_ + "/home");
    for (const Case& c : cases) {
        // The guard is rebuilt each iteration, so every case starts from the environment as it was
        // before the loop.
        EnvGuard xdg("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(SettingsFolderPath(), c.expected) << c.xdg.value_or("<unset>");
        EXPECT_FALSE(fs::exists(c.expected));
    }
}

// EnsureFolder succeeds when the folder exists afterwards, including when it already did. It fails
// when a file stands in the way, when a file is part of the path, or when the path is empty.
TEST_F(FoldersTest, EnsureFolderCreatesParentsAndReportsFailure)
{
    const std::string nested = root_ + "/a/b/Brenvale60/";
    EXPECT_TRUE(EnsureFolder(nested));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(EnsureFolder(nested));  // already there
    std::ofstream(root_ + "/file") << "x";
    EXPECT_FALSE(EnsureFolder(root_ + "/file"));
    EXPECT_FALSE(EnsureFolder(root_ + "/file/sub/"));
    EXPECT_FALSE(EnsureFolder(""));
}

TEST_F(FoldersTest, DocumentsFolderFallsBackToHome)
{
    EnvGuard home("HOME", root_ + "/home");
    EnvGuard xdg("XDG_CONFIG_HOME", root_ + "/cfg");
    fs::create_directories(root_ + "/cfg");
    // The user-dirs entry names the documents folder with HOME expanded, but it is used only once
    // that folder exists; until then the home folder is returned.
    std::ofstream(root_ + "/cfg/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";

    EXPECT_EQ(DocumentsFolderPath(), root_ + "/home/");  // configured folder missing
    fs::create_directories(root_ + "/home/Dokumente");
    EXPECT_EQ(DocumentsFolderPath(), root_ + "/home/Dokumente/");
}

TEST_F(FoldersTest, TempAndProgramFolders)
{
    {
        EnvGuard tmp("TMPDIR", root_);
        EXPECT_EQ(TempFolderPath(), root_ + "/");
    }
    const std::string program = ProgramFolderPath();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.front(), '/');
    EXPECT_EQ(program.back(), '/');
    // The program folder is the directory of the running test binary, so the executable is found
    // in it.
    EXPECT_TRUE(fs::exists(program + "test_platform"));
    // Without an argument, the data folder is looked up from the program folder.
    EXPECT_EQ(ProgramDataFolder(), ProgramDataFolder(program));
}

// A share/brenvale60 folder beside the bin folder wins over the program folder itself, whether or
// not the given path ends in a slash.
TEST_F(FoldersTest, DataFolderPrefersInstalledShareFolder)
{
    fs::create_directories(root_ + "/usr/bin");
    EXPECT_EQ(ProgramDataFolder(root_ + "/usr/bin/"), root_ + "/usr/bin/");
    fs::create_directories(root_ + "/usr/share/brenvale60");
    EXPECT_EQ(ProgramDataFolder(root_ + "/usr/bin/"), root_ + "/usr/share/brenvale60/");
    EXPECT_EQ(ProgramDataFolder(root_ + "/usr/bin"), root_ + "/usr/share/brenvale60/");
}

// AbsolutePath joins a relative path to the working folder once and folds . and .. away. It keeps
// a trailing slash only where the input had one, leaves absolute paths as they are and returns an
// empty path empty.
TEST_F(FoldersTest, AbsolutePathTakesTheWorkingFolderOnce)
{
    const fs::path old = fs::current_path();
    fs::create_directories(root_ + "/work/sub");
    fs::current_path(root_ + "/work");
    // The expectations use the working folder as the system reports it, which may be spelled
    // differently from root_.
    const std::string work = fs::current_path().string();
    const std::pair<std::string, std::string> cases[] = {
        {"s1.bvl6", work + "/s1.bvl6"},
        {"sub/../sub/./s1.bvl6", work + "/sub/s1.bvl6"},
        {"sub/", work + "/sub/"},
        {"sub/..", work},
        {".", work},
        {"/abs/x.bvl6", "/abs/x.bvl6"},
        {"/abs/out/", "/abs/out/"},
        {"", ""},
    };
    for (const auto& [in, expected] : cases)
        EXPECT_EQ(AbsolutePath(in), expected) << in;
    // The result names the same file after the working folder moved on.
    const std::string kept = AbsolutePath("sub/s1.bvl6");
    // Changing the working folder afterwards must not change a result already returned.
    fs::current_path(root_);
    EXPECT_EQ(kept, work + "/sub/s1.bvl6");
    // The working folder is restored so later tests resolve paths as before.
    fs::current_path(old);
}
