#pragma once
// A main window created as the program creates it, with an empty settings
// folder of its own and a folder for the files the test makes.

#include "tests/support/qt_app.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "model/common.h"
#include "model/document.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class FreshFormTest : public ::testing::Test {
protected:
    // Makes the window; false when a folder could not be made.
    bool StartForm()
    {
        EnsureTestApplication();
        if (!config_.isValid() || !out_.isValid())
            return false;
        ResetCommonState();
        ResetSettingsGlobals();
        DocumentFileName.clear();
        form_ = std::make_unique<TForm1>();
        return true;
    }
    void TearDown() override { form_.reset(); }

    ScopedConfigHome config_;  // the settings folder, for the fixture's lifetime
    QTemporaryDir out_;
    std::unique_ptr<TForm1> form_;
};
