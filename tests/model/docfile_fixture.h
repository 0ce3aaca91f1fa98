/*
 * Gives each document-file test a fresh model and its own empty folder. SetUp resets the common
 * and document state, the layout hooks and the project info, sets DocumentSaved to 0 and
 * MacroModified to 1, then names the folder after the process id and the running test. TearDown
 * resets the document state again and deletes the folder. Tests name files in it with path and
 * create raw input files with writeBytes.
 */
#pragma once
// Test fixture of the document file tests: a fresh document and a private
// temporary folder per test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "model/common.h"
#include "model/document.h"
#include "model/layoutfile.h"
#include "model/macrofile.h"

class DocumentFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetCommonState();
        ResetDocumentState();
        LayoutHooks = LayoutFileHooks{};
        ProjectInfo = TProjectInfo{};
        DocumentSaved = 0;
        MacroModified = 1;
        dir_ = std::filesystem::temp_directory_path() /
               ("bv_docfile_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers of an earlier run that had the same process id and test name.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        ResetDocumentState();
        std::filesystem::remove_all(dir_);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Writes only the first n bytes of b, so a test can make a cut-off file; n must not exceed
    // b.size().
    static void writeBytes(const std::string& p, const std::vector<std::uint8_t>& b, std::size_t n)
    {
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(n));
    }
    static void writeBytes(const std::string& p, const std::vector<std::uint8_t>& b) { writeBytes(p, b, b.size()); }

    std::filesystem::path dir_;
};
