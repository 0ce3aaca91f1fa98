// Element text export and import and the removal of realised connections,
// driven through the main window's menu items and toolbar button.

#include "tests/app/fresh_form_fixture.h"
#include "tests/support/qt_app.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/element.h"
#include "model/textformat.h"
#include "platform/messagebox.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

class MainWindowConnectionsTest : public FreshFormTest {
protected:
    void SetUp() override
    {
        TextFolder.clear();
        ASSERT_TRUE(StartForm());
        // Each prompt for a text file is logged with its save flag, folder and proposed name, and
        // the test's answer_ is handed back as the user's choice.
        form_->AskTextFileName = [this](bool save, const std::string& folder, const std::string& name) {
            asked_.push_back({save, folder, name});
            return answer_;
        };
        // Counting the calls shows whether paste mode would have started, without the real hook
        // changing the tool.
        Shell.StartPasteMode = [this] { ++pasteModes_; };
    }
    void TearDown() override
    {
        // The hook captures this and lives in the global Shell, so it is cleared before the
        // fixture goes away; otherwise a later call would reach a destroyed object.
        Shell.StartPasteMode = nullptr;
        FreshFormTest::TearDown();
    }

    std::string path(const char* name) const { return out_.path().toStdString() + "/" + name; }
    // Looks up the menu action by object name; the ASSERT ends only this helper, with the missing
    // name in the message.
    void trigger(const char* name)
    {
        auto* action = form_->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    // Binary mode keeps the "\r\n" line ends exactly as written, so the expected text can hold
    // them.
    static std::string readFile(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void writeFile(const std::string& file, const std::string& text)
    {
        std::ofstream(file, std::ios::binary) << text;
    }
    // A 3000-wide track on LayerC1 from x 0 to 10000 at height y; the selected flag decides
    // whether the selection export picks it up.
    static TObjekt* addTrack(float y, bool selected)
    {
        TObjekt* t = ObjectList->Add();
        t->InitTrack(3000, LayerC1);
        t->Clearance = DefaultClearance;
        t->Points = {{0, y}, {10000, y}};
        t->Selected = selected;
        return t;
    }

    struct Ask {
        bool save;
        std::string folder, name;
    };
    std::vector<Ask> asked_;
    std::optional<std::string> answer_;
    int pasteModes_ = 0;
};

TEST_F(MainWindowConnectionsTest, ExportWritesTheSelectionAfterAsking)
{
    addTrack(0, false);
    addTrack(-20000, true);
    DocumentFileName = "/somewhere/relay.bvl6";
    answer_ = path("out.txt");
    // The hook answers the confirmation with OK; its "(1)" matches the single selected track.
    ScopedMessageBoxHook boxes(IDOK);
    trigger("Export_TextIO");
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_NE(boxes.requests()[0].text.find("(1)"), std::string::npos);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_TRUE(asked_[0].save);
    // The proposed name comes from the document name: relay.bvl6 gives relay.txt.
    EXPECT_EQ(asked_[0].name, "relay.txt");
    // Only the selected track at y -20000 is written, and its y comes out as 20000, so the file's
    // y axis runs the other way from the board's.
    EXPECT_EQ(readFile(path("out.txt")), "TRACK,LAYER=1,WIDTH=3000,P0=0/20000,P1=10000/20000;\r\n");
    // After the export TextFolder follows the chosen file's folder, not the document's /somewhere.
    EXPECT_EQ(TextFolder, out_.path().toStdString());

    // Cancel in the question writes nothing.
    ScopedMessageBoxHook cancel(IDCANCEL);
    // A different name than before, so the file's absence shows that this cancelled round wrote
    // nothing.
    answer_ = path("other.txt");
    trigger("Export_TextIO");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("other.txt"))));
}

TEST_F(MainWindowConnectionsTest, ImportFillsThePasteListAndStartsPasteMode)
{
    // The first record uses lower-case keys and still counts, so two entries are expected.
    writeFile(path("in.txt"), "track,p0=0/0,p1=100/0;\r\nPAD,SIZE=16000,DRILL=8000;\r\n");
    answer_ = path("in.txt");
    ScopedMessageBoxHook boxes(IDOK);
    // This older entry is replaced, not kept, so the count ends at 2, not 3.
    PasteList.Add()->InitTrack(1, LayerC1);  // an older paste buffer goes
    trigger("Import_TextIO");
    EXPECT_TRUE(boxes.requests().empty());
    EXPECT_EQ(PasteList.Count(), 2);
    EXPECT_EQ(pasteModes_, 1);
    EXPECT_EQ(ObjectList->Count(), 0);  // nothing lands on the board by itself
}

TEST_F(MainWindowConnectionsTest, ABadFileNamesItsLineAndPastesNothing)
{
    writeFile(path("bad.txt"), "TRACK,P0=0/0,P1=100/0;\nPAD,\nDRILL=8000;\n");
    answer_ = path("bad.txt");
    ScopedMessageBoxHook boxes(IDOK);
    trigger("Import_TextIO");
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "Fehler im Datensatz ab Zeile 2: Der Schlüssel SIZE fehlt (für PAD "
                                        "erforderlich).\nDer Import wurde abgebrochen.");
    // Paste mode does not start after an aborted import.
    EXPECT_EQ(pasteModes_, 0);
    EXPECT_EQ(PasteList.Count(), 1);

    // A file with no records at all gives the separate empty-import message instead of a line
    // error.
    writeFile(path("empty.txt"), "hello\n");
    answer_ = path("empty.txt");
    trigger("Import_TextIO");
    ASSERT_EQ(boxes.requests().size(), 2u);
    EXPECT_EQ(boxes.requests()[1].text, TextImportEmptyMessage());
    EXPECT_EQ(pasteModes_, 0);
}

TEST_F(MainWindowConnectionsTest, RemovingConnectionsReportsAndCanBeUndone)
{
    TObjekt* a = ObjectList->Add();
    a->InitPad({0, -10000}, LayerC1, 8000, 4000, FormRound);
    TObjekt* b = ObjectList->Add();
    b->InitPad({100000, -10000}, LayerC1, 8000, 4000, FormRound);
    // The link is stored on both pads, yet the report counts it once.
    a->Connections.push_back(b);
    b->Connections.push_back(a);
    // The track runs between the two pad centres, so the connection counts as realised and is
    // removed; none remain.
    addTrack(-10000, false)->Points = {{0, -10000}, {100000, -10000}};
    const std::size_t undoBefore = UndoList->size();

    ScopedMessageBoxHook boxes(IDOK);
    // The button state is refreshed by hand so it reflects the connections just added.
    form_->UpdateCommandStates();  // the connections enable the button
    auto* button = form_->findChild<QAbstractButton*>(QStringLiteral("TB_ClearConnections"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text,
              "1 connections (rubberbands) removed.\n0 connections (rubberbands) remaining.");
    EXPECT_EQ(boxes.requests()[0].caption, "Brenvale");
    EXPECT_TRUE(a->Connections.empty() && b->Connections.empty());
    // The whole removal is one undo step.
    EXPECT_EQ(UndoList->size(), undoBefore + 1);

    // Without connections the menu item is disabled; the command still reports.
    EXPECT_FALSE(form_->findChild<QAction*>(QStringLiteral("Luftlinienentfernen1"))->isEnabled());
    // The disabled action cannot be triggered, so the handler is called directly; it still reports
    // zero counts.
    form_->TB_ClearConnectionsClick();
    ASSERT_EQ(boxes.requests().size(), 2u);
    EXPECT_EQ(boxes.requests()[1].text,
              "0 connections (rubberbands) removed.\n0 connections (rubberbands) remaining.");
}

}  // namespace
