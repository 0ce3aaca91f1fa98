// Entry point of every test program: makes the run headless and keeps it
// away from the user's own settings before any test starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#ifndef BV_TEST_CONFIG_DIR
#define BV_TEST_CONFIG_DIR "/tmp/brenvale-test-config"
#endif

// Leak reports of sanitizer builds: font caches of system libraries are never
// freed and are not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libfreetype\n";
}

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!std::getenv("XDG_CONFIG_HOME")) {
        // The test folder also holds the documents folder, so that nothing
        // a test starts is made in the user's own documents.
        ::setenv("XDG_CONFIG_HOME", BV_TEST_CONFIG_DIR, 1);
        const std::string dir = BV_TEST_CONFIG_DIR;
        std::filesystem::create_directories(dir + "/Documents");
        std::ofstream(dir + "/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << dir << "/Documents\"\n";
    }
    ::setenv("LC_NUMERIC", "C", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
