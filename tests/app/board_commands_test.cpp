// The board commands in the running window: the Board menu and the board
// tabs' menu copy, move, delete and append boards, and the items that need
// two boards follow the number of boards.

#include "tests/app/fresh_form_fixture.h"
#include "model/boards.h"
#include "model/layoutfile.h"
#include "platform/messagebox.h"

#include <QAction>
#include <QMenu>
#include <QTabBar>

namespace {

class BoardCommandsTest : public FreshFormTest {
protected:
    void SetUp() override { ASSERT_TRUE(StartForm()); }
    QAction* Item(const char* name) { return form_->findChild<QAction*>(QLatin1String(name)); }
    void Run(const char* name)
    {
        QAction* item = Item(name);
        ASSERT_NE(item, nullptr) << name;
        form_->UpdateCommandStates();
        ASSERT_TRUE(item->isEnabled()) << name;
        item->trigger();
    }
    std::vector<std::string> Tabs()
    {
        std::vector<std::string> tabs;
        for (int i = 0; i < form_->TabSet->count(); ++i)
            tabs.push_back(form_->TabSet->tabText(i).trimmed().toStdString());
        return tabs;
    }
};

TEST_F(BoardCommandsTest, MenusCopyMoveAndDeleteBoards)
{
    ASSERT_EQ(BoardTabs.size(), 1u);
    const std::string first = Tabs().front();
    for (QAction* item : form_->Platine1->actions())
        item->setEnabled(true);
    emit form_->Platine1->aboutToShow();  // opening the menu brings the items up to date
    for (const char* name : {"Platinelschen1", "Platineeinsnachrechts1", "Platinelschen2", "Platinenachlinks2"})
        EXPECT_FALSE(Item(name)->isEnabled()) << name << " needs two boards";

    Run("Platinekopieren1");
    ASSERT_EQ(Tabs(), (std::vector<std::string>{first, "Copy of " + first}));
    EXPECT_EQ(form_->TabSet->currentIndex(), 1);
    EXPECT_TRUE(DocumentModified);

    Run("Platinenachlinks1");  // the copy to the front
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Copy of " + first, first}));
    EXPECT_EQ(form_->TabSet->currentIndex(), 0);
    Run("platineeinsnachrechts2");  // the tab menu's one step right
    EXPECT_EQ(Tabs(), (std::vector<std::string>{first, "Copy of " + first}));
    EXPECT_EQ(form_->TabSet->currentIndex(), 1);

    {
        ScopedMessageBoxHook ok(IDOK);
        Run("Platinelschen2");
        ASSERT_EQ(ok.requests().size(), 1u);
    }
    EXPECT_EQ(Tabs(), (std::vector<std::string>{first}));
    EXPECT_TRUE(form_->PlatinenPopup->actions().contains(Item("NeuePlatine2")));
    EXPECT_TRUE(form_->PlatinenPopup->actions().contains(Item("Platineeinrichten1")));
}

TEST_F(BoardCommandsTest, AppendBoardsKeepsTheDocumentName)
{
    const std::string other = out_.filePath(QStringLiteral("other.bvl6")).toStdString();
    Run("Platinekopieren1");  // two boards in the file
    ASSERT_TRUE(WriteDocument(other));
    {
        ScopedMessageBoxHook ok(IDOK);
        Run("Platinelschen1");
    }
    ASSERT_EQ(BoardTabs.size(), 1u);
    DocumentFileName = out_.filePath(QStringLiteral("mine.bvl6")).toStdString();
    LayoutHooks.OpenFileDialog = [&](const std::string&) -> std::optional<std::string> { return other; };
    Run("Platinennachladen1");
    EXPECT_EQ(BoardTabs.size(), 3u);
    EXPECT_EQ(DocumentFileName, out_.filePath(QStringLiteral("mine.bvl6")).toStdString());
    EXPECT_EQ(AppendBoards, 0);
}

}  // namespace
