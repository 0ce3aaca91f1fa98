#pragma once
// Cases that need an ordinary user: the superuser may read and write every
// file whatever its permissions say, so such a case run as root proves
// nothing. Run as root, the current test runs again in a child process as
// the user "nobody"; run as anyone else, it runs where it is.
//
//     if (!RunsAsOrdinaryUser())
//         return;  // the child ran the case and its result is recorded
//     ... the case ...

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>

inline bool RunsAsOrdinaryUser()
{
    if (::geteuid() != 0)
        return true;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) {
        ADD_FAILURE() << "cannot find the test program";
        return false;
    }
    exe[n] = '\0';
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/usr/bin/setpriv", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--", exe,
                filter.c_str(), "--gtest_brief=1", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
        ADD_FAILURE() << "cannot start the test as user nobody";
        return false;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the case failed as user nobody (status " << status << ")";
    return false;
}
