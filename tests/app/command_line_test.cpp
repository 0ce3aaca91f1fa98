// The document named on the command line: a pipe or a device is refused
// with a message instead of an endless wait, a missing name starts empty.

#include "tests/app/shown_form_fixture.h"

#include "model/common.h"
#include "model/document.h"
#include "platform/messagebox.h"

#include <sys/stat.h>

#include <string>

namespace {

TEST_F(ShownFormTest, CommandLineRefusesSpecialFilesAndIgnoresMissingOnes)
{
    LanguageState = 1;
    const std::string fifo = dir_.path().toStdString() + "/pipe.bvl6";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string given;
        std::size_t messages;
    } cases[] = {
        {fifo, 1},
        {"/dev/zero", 1},
        {dir_.path().toStdString() + "/missing.bvl6", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        ScopedMessageBoxHook hook(IDOK);
        form_->OpenCommandLineDocument(c.given);
        ASSERT_EQ(hook.requests().size(), c.messages);
        if (c.messages)
            EXPECT_NE(hook.requests()[0].text.find("It is not a regular file"), std::string::npos)
                << hook.requests()[0].text;
        EXPECT_TRUE(DocumentFileName.empty());
    }
}

}  // namespace
