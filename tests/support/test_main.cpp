// Entry point of every test program: makes the run headless and keeps it
// away from the user's own settings before any test starts.
#include <gtest/gtest.h>

#include <cstdlib>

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
    ::setenv("XDG_CONFIG_HOME", BV_TEST_CONFIG_DIR, 0);
    ::setenv("LC_NUMERIC", "C", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
