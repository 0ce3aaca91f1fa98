#pragma once
// The shown main window made the active one, with the English tool letters
// and one pixel per 0.1 mm, for the tests that go the way a user goes.

#include "tests/app/shown_form_fixture.h"
#include "tests/support/user_events.h"

class UserFormTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        if (HasFatalFailure())
            return;
        ToolHotkeys = "ZTPSRQFNLCAXMVO";
        ASSERT_TRUE(MakeActive(form_.get()));
        form_->SetZoom(0, 0, 0.001);
    }
    void TearDown() override
    {
        if (form_)
            MovePointerAway(form_.get());
        ShownFormTest::TearDown();
    }
};
