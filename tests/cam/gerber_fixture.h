#pragma once
// Shared helpers of the Gerber tests: a temporary folder, reading a written
// file back as lines, and builders of elements.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/common.h"
#include "model/element.h"

namespace gerber_test {

// A fresh folder below the test temp dir, removed at the end of the test.
class TempFolder {
public:
    TempFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("gerber_") + info->test_suite_name() + "_" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        // Test runs of other checkouts may share the temp dir.
        name += "_" + std::to_string(::getpid());
        path_ = std::filesystem::path(::testing::TempDir()) / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Splits a file's text at CR LF; every line, the last one too, must end so.
inline std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        EXPECT_NE(end, std::string::npos) << "line without CR LF at the end: " << text.substr(pos);
        if (end == std::string::npos) {
            lines.push_back(text.substr(pos));
            break;
        }
        const std::string line = text.substr(pos, end - pos);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "bare CR or LF in " << line;
        lines.push_back(line);
        pos = end + 2;
    }
    return lines;
}

inline std::vector<std::string> ReadLines(const std::string& path) { return SplitLines(ReadText(path)); }

inline int CountLines(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

inline int IndexOf(const std::vector<std::string>& lines, const std::string& line, int from = 0)
{
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
        if (lines[static_cast<std::size_t>(i)] == line)
            return i;
    return -1;
}

// Whether a program of that name lies on the PATH.
inline bool HaveProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    if (!path)
        return false;
    std::string dirs = path;
    std::size_t pos = 0;
    while (pos <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', pos), dirs.size());
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(pos, end - pos)) / name;
        std::error_code ec;
        if (!candidate.empty() && std::filesystem::is_regular_file(candidate, ec))
            return true;
        pos = end + 1;
    }
    return false;
}

inline bool HaveGerbv() { return HaveProgram("gerbv"); }

// Runs a command; its stdout and stderr go to log. Returns the exit code.
inline int RunCommand(const std::string& command, const std::string& log)
{
    const int rc = std::system((command + " >'" + log + "' 2>&1").c_str());
    return rc == -1 ? -1 : WEXITSTATUS(rc);
}

// A coordinate line "X..Y..D0n*" as the writer puts it.
inline std::string CoordLine(std::int32_t x, std::int32_t y, const char* code)
{
    std::string line = "X";
    line += std::to_string(x);
    line += 'Y';
    line += std::to_string(y);
    line += code;
    return line;
}

// An SMD pad of the given size turned clockwise by angle degrees about centre.
inline void MakeSmd(TObjekt& e, TFloatPoint centre, double sx, double sy, double angle, std::uint8_t layer)
{
    e.InitSmdPad(centre, static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy), layer);
    for (TFloatPoint& p : e.Points)
        p = RotatePoint(p, centre, -angle);
}

// A number for a command line, "." as separator.
inline std::string Num(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return buf;
}

}  // namespace gerber_test
