#pragma once
// A main window started and shown like the program does it, with its own
// empty settings folder, for the tests that work in the running window.

#include "tests/support/qt_environment.h"
#include "app/main_window.h"
#include "model/common.h"
#include "model/document.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

// Lets the event loop run for a while.
inline void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class ShownFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ResetCommonState();
        DocumentFileName.clear();
        form_ = std::make_unique<TForm1>();
        form_->resize(1000, 700);
        form_->show();
        runEvents(150);
    }
    void TearDown() override { form_.reset(); }

    ScopedConfigHome dir_;  // the settings folder and the test's files
    std::unique_ptr<TForm1> form_;
};
