#pragma once
// The main window started in the language the test is run with (0 German,
// 1 English, 2 French), as the language file chooses it, with its own
// settings folder, 1024 x 740 and shown.

#include "tests/support/qt_app.h"
#include "tests/app/language_file.h"
#include "tests/app/shown_form_fixture.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "model/common.h"
#include "model/document.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class LanguageFormTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        ASSERT_TRUE(config_.isValid());
        language_ = GetParam();
        ASSERT_TRUE(WriteLanguageFile(config_.path(), language_));
        ResetCommonState();
        ResetSettingsGlobals();
        DocumentFileName.clear();
        form_ = std::make_unique<TForm1>();
        form_->resize(1024, 740);
        form_->show();
        runEvents(150);
    }
    void TearDown() override
    {
        form_.reset();
        LoadQtTranslations(1);
    }

    ScopedConfigHome config_;
    std::unique_ptr<TForm1> form_;
    int language_ = 0;
};

// "de", "en" or "fr": the name of a test's language.
inline std::string LanguageCode(const ::testing::TestParamInfo<int>& info)
{
    return info.param == 0 ? "de" : info.param == 1 ? "en" : "fr";
}
