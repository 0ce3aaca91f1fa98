#pragma once
// Including this makes the test program create its application object before
// the first test, once for the whole program however many files include it.

#include <gtest/gtest.h>

#include "tests/support/qt_app.h"

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override { EnsureTestApplication(); }
};

[[maybe_unused]] inline auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);
