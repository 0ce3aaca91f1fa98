// The document named on the command line: a pipe or a device is refused
// with a message instead of an endless wait, a missing name starts empty;
// a name that is not UTF-8 opens as the file system spells it, and a name
// that can not be opened gets the message the open command gives for it.

#include "tests/app/shown_form_fixture.h"

#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/layoutfile.h"
#include "platform/messagebox.h"

#include <QTabBar>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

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

// Started as the program starts: the arguments as main() hands them over,
// bytes that are no UTF-8 included.
TEST_F(ShownFormTest, CommandLineOpensANameThatIsNotUtf8)
{
    const std::string folder = dir_.path().toStdString();
    const std::string odd = folder + "/\xff\xfe\xe4.bvl6";
    TObjekt* pad = ObjectList->Add();
    pad->InitPad({20000, -20000}, LayerC1, 8000, 4000, FormRound);
    ASSERT_TRUE(WriteDocument(odd));
    ObjectList->Clear();
    DocumentModified = 0;
    form_.reset();
    ResetCommonState();
    DocumentFileName.clear();

    const std::vector<std::string> saved = TForm1::ProgramArguments;
    TForm1::ProgramArguments = {odd};
    ScopedMessageBoxHook hook(IDOK);
    form_ = std::make_unique<TForm1>();
    TForm1::ProgramArguments = saved;
    form_->show();
    runEvents(150);
    EXPECT_TRUE(hook.requests().empty());
    EXPECT_EQ(DocumentFileName, odd);
    ASSERT_EQ(ObjectList->Count(), 1);
    EXPECT_EQ((*ObjectList)[0]->Kind, KindPad);
    ASSERT_FALSE(form_->RecentFiles.empty());
    EXPECT_EQ(form_->RecentFiles.front(), odd);
    // Saved under the same name, not under a name spelled otherwise.
    ObjectList->Add()->InitPad({40000, -20000}, LayerC1, 8000, 4000, FormRound);
    SB_SaveClick();
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files += entry.path().extension() == ".bvl6";
    EXPECT_EQ(files, 1u);
    const std::optional<LayoutFileData> again = LoadLayoutFile(odd);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Boards.front().Objects.Count(), 2);
}

// A folder, or a file too large to be a document, named on the command line
// gets the very message the open command gives for it; the board stays.
TEST_F(ShownFormTest, CommandLineSaysWhyANameCanNotBeOpened)
{
    const std::string folder = dir_.path().toStdString() + "/\xfe" "folder.bvl6";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string big = dir_.path().toStdString() + "/\xe4huge.bvl6";
    ASSERT_TRUE(WriteDocument(big));
    std::filesystem::resize_file(big, 512u * 1024u * 1024u + 1u);  // sparse
    for (int language : {0, 1, 2}) {
        LanguageState = language;
        for (const std::string& name : {folder, big}) {
            SCOPED_TRACE(name);
            ScopedMessageBoxHook byOpen(IDOK);
            {
                const auto dialog = LayoutHooks.OpenFileDialog;
                LayoutHooks.OpenFileDialog = [&](const std::string&) -> std::optional<std::string> { return name; };
                SB_LoadClick();
                LayoutHooks.OpenFileDialog = dialog;
            }
            ScopedMessageBoxHook byCommandLine(IDOK);
            form_->OpenCommandLineDocument(name);
            ASSERT_EQ(byOpen.requests().size(), 1u);
            ASSERT_EQ(byCommandLine.requests().size(), 1u);
            EXPECT_EQ(byCommandLine.requests()[0].text, byOpen.requests()[0].text);
            EXPECT_EQ(byCommandLine.requests()[0].caption, byOpen.requests()[0].caption);
            EXPECT_TRUE(DocumentFileName.empty());
            EXPECT_EQ(form_->TabSet->tabText(0), QStringLiteral("Board 1 "));
            if (language == 1)
                EXPECT_NE(byCommandLine.requests()[0].text.find(name == big ? "is too large" : "can not be read"),
                          std::string::npos)
                    << byCommandLine.requests()[0].text;
        }
    }
}

}  // namespace
