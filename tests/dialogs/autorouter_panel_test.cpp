// The autoroute tool in the running window: clicking a hovered connection
// routes it and one undo brings it back, unless a pad lies off the active
// layer; Escape held stops the search and the Escape that did it keeps the
// tool; the router's panel joins the tool bar with the tool; its grid label
// and its settings.

#include "tests/app/shown_form_fixture.h"
#include "tests/support/user_events.h"
#include "dialogs/autorouter_panel.h"
#include "edit/toolmodes.h"
#include "model/boards.h"
#include "model/closesave.h"
#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "model/textformat.h"
#include "model/undo.h"
#include "platform/inifile.h"
#include "ui/layout_spin_edit.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

namespace {

class AutorouterWindowTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        router_ = form_->AutoRouter;
        ASSERT_NE(router_, nullptr);
    }

    // Two connected SMD pads on the drawing layer, the view on the board.
    void connectedPads()
    {
        a_ = ObjectList->Add();
        a_->InitSmdPad(FloatPoint(400000, -496000), 16000, 16000, ActiveLayer);
        b_ = ObjectList->Add();
        b_->InitSmdPad(FloatPoint(800000, -496000), 16000, 16000, ActiveLayer);
        a_->Connections.push_back(b_);
        b_->Connections.push_back(a_);
        form_->ZoomToBoard();
        form_->RedrawBoard();
    }
    // Hovers the middle of the connection line and clicks it.
    void clickConnection()
    {
        const TPoint c = form_->View.BoardToClient(TPoint{600000, -496000});
        const int x = int(c.X + form_->View.ScrollX()), y = int(c.Y + form_->View.ScrollY());
        form_->PaintBox1MouseMove(0, x, y);
        form_->PaintBox1MouseDown(TMouseButton::Left, 0, x, y);
        form_->PaintBox1MouseUp(TMouseButton::Left, 0, x, y);
    }
    QString status() const { return router_->Progress1->format(); }
    static int autoroutedTracks()
    {
        int n = 0;
        for (TObjekt* e : *ObjectList)
            n += e->Kind == KindTrack && e->Autorouted;
        return n;
    }
    static bool joined(const TObjekt* a, const TObjekt* b)
    {
        return std::find(a->Connections.begin(), a->Connections.end(), b) != a->Connections.end();
    }

    TAutoRouter* router_ = nullptr;
    TObjekt* a_ = nullptr;
    TObjekt* b_ = nullptr;
};

TEST_F(AutorouterWindowTest, ClickRoutesTheConnectionAndOneUndoRestoresIt)
{
    connectedPads();
    form_->SetTool(ToolAutoroute);
    clickConnection();
    EXPECT_EQ(status(), QStringLiteral(" Successful"));
    EXPECT_EQ(router_->Progress1->value(), 100);
    ASSERT_EQ(autoroutedTracks(), 1);
    EXPECT_FALSE(joined(a_, b_));
    EXPECT_FALSE(joined(b_, a_));
    EXPECT_EQ(Tool, ToolAutoroute);

    form_->findChild<QAction*>(QStringLiteral("Undo"))->trigger();
    EXPECT_EQ(autoroutedTracks(), 0);
    ASSERT_EQ(ObjectList->Count(), 2);
    EXPECT_TRUE(joined((*ObjectList)[0], (*ObjectList)[1]));
    EXPECT_TRUE(joined((*ObjectList)[1], (*ObjectList)[0]));
}

// C2 active, the autoroute tool from its button, a click on the connection
// between a pad on C2 and an SMD pad: with the SMD pad on C1 nothing is
// routed, the board and the undo list stay as they were and the status says
// why, in the window's language; with the SMD pad on C2 the same click
// routes it.
TEST_F(AutorouterWindowTest, ConnectionToAPadOffTheActiveLayerIsNotRouted)
{
    UserClick(form_->findChild<QToolButton*>(QStringLiteral("RB_K2")));
    ASSERT_EQ(ActiveLayer, LayerC2);
    UserClick(form_->findChild<QToolButton*>(QStringLiteral("SB_AutoRoute")));
    ASSERT_EQ(Tool, ToolAutoroute);
    form_->SetZoom(0, 0, 0.001);  // a pixel for 0.1 mm, the board's top-left corner in view

    a_ = ObjectList->Add();
    a_->InitPad(FloatPoint(150000, -200000), LayerC2, 9000, 4000, FormSquare);
    b_ = ObjectList->Add();
    b_->InitSmdPad(FloatPoint(450000, -200000), 16000, 16000, LayerC1);
    a_->Connections.push_back(b_);
    b_->Connections.push_back(a_);
    form_->RedrawBoard();
    auto board = [] {
        std::string text;
        for (TObjekt* e : *ObjectList)
            text += ElementToText(*e) + "\n";
        return text;
    };
    auto clickTheConnection = [this] {
        const TPoint c = form_->View.BoardToClient(TPoint{300000, -200000});
        UserClick(form_->PaintBox1, QPoint(c.X, c.Y));
        runEvents(20);
    };

    const std::string before = board();
    const std::size_t undo = UndoList->size();
    const char* says[] = {" Pad nicht auf der aktiven Lage", " Pad not on the active layer",
                          " Pastille hors de la couche active"};
    for (int language : {0, 1, 2}) {
        SCOPED_TRACE(language);
        LanguageState = std::uint8_t(language);
        clickTheConnection();
        EXPECT_EQ(status().toStdString(), says[language]);
        EXPECT_EQ(board(), before);
        EXPECT_EQ(autoroutedTracks(), 0);
        EXPECT_TRUE(joined(a_, b_));
        EXPECT_TRUE(joined(b_, a_));
        EXPECT_EQ(UndoList->size(), undo);
    }

    b_->Layer = LayerC2;
    form_->RedrawBoard();
    LanguageState = 2;
    clickTheConnection();
    EXPECT_EQ(status(), QStringLiteral(" Routage OK"));
    ASSERT_EQ(autoroutedTracks(), 1);
    EXPECT_EQ(ObjectList->Last()->Layer, LayerC2);
    EXPECT_FALSE(joined(a_, b_));
    EXPECT_EQ(UndoList->size(), undo + 1);
}

TEST_F(AutorouterWindowTest, EscapeHeldGivesNotFoundAndItsEscapeKeepsTheTool)
{
    connectedPads();
    form_->SetTool(ToolAutoroute);
    const std::size_t undo = UndoList->size();
    router_->EscapeHeld = [] { return true; };
    clickConnection();
    EXPECT_EQ(status(), QStringLiteral(" Not found"));
    EXPECT_EQ(autoroutedTracks(), 0);
    EXPECT_TRUE(joined(a_, b_));
    EXPECT_EQ(UndoList->size(), undo);  // nothing to undo after a given-up route
    EXPECT_EQ(EscapePressed, 1);

    auto escape = [this] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(form_->Panel4, &press);
    };
    escape();
    EXPECT_EQ(Tool, ToolAutoroute);
    EXPECT_EQ(EscapePressed, 0);
    escape();
    EXPECT_EQ(Tool, ToolEdit);
}

TEST_F(AutorouterWindowTest, RealEscapeHeldStopsTheSearchAndItsRepeatsKeepTheTool)
{
    connectedPads();
    form_->SetTool(ToolAutoroute);
    // Escape goes down just as the click starts the search.
    QCoreApplication::postEvent(form_->Panel4, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    clickConnection();
    EXPECT_EQ(status(), QStringLiteral(" Not found"));
    EXPECT_TRUE(joined(a_, b_));
    EXPECT_EQ(EscapePressed, 1);

    auto key = [this](QEvent::Type type, bool repeat) {
        QKeyEvent event(type, Qt::Key_Escape, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(form_->Panel4, &event);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    key(QEvent::KeyPress, true);  // the key still held repeats
    key(QEvent::KeyPress, true);
    EXPECT_EQ(Tool, ToolAutoroute);
    key(QEvent::KeyRelease, false);
    key(QEvent::KeyPress, false);  // the next Escape keeps the tool once
    EXPECT_EQ(Tool, ToolAutoroute);
    EXPECT_EQ(EscapePressed, 0);
    key(QEvent::KeyPress, false);
    EXPECT_EQ(Tool, ToolEdit);
}

TEST_F(AutorouterWindowTest, PanelDocksWithTheToolAndItsCloseButtonLeavesIt)
{
    EXPECT_FALSE(router_->Docked());
    EXPECT_FALSE(router_->isVisible());
    form_->SetTool(ToolAutoroute);
    EXPECT_EQ(router_->Panel1->parentWidget(), form_->ToolPanel);
    EXPECT_TRUE(router_->Panel1->isVisible());
    form_->SetTool(ToolTrack);
    EXPECT_EQ(router_->Panel1->parentWidget(), router_);
    EXPECT_FALSE(router_->isVisible());

    form_->SetTool(ToolAutoroute);
    router_->SB_Close->click();
    EXPECT_EQ(Tool, ToolEdit);
    EXPECT_FALSE(router_->Docked());
}

TEST_F(AutorouterWindowTest, GridLabelFollowsGridUnitAndInputs)
{
    form_->SetTool(ToolAutoroute);
    router_->CB_Raster->setChecked(true);
    form_->SetGrid(12700);
    EXPECT_EQ(router_->L_Raster->text(), QStringLiteral("0.635 mm"));
    form_->SetGrid(1000);
    EXPECT_EQ(router_->L_Raster->text(), QStringLiteral("0.4 mm"));
    form_->SB_EinheitClick();  // mil
    EXPECT_EQ(router_->L_Raster->text(), QStringLiteral("15.75 mil"));
    EXPECT_TRUE(router_->SE_AutoWidth->MIL());
    form_->SB_EinheitClick();
    router_->CB_Raster->click();  // off: w + 2c
    EXPECT_EQ(router_->L_Raster->text(), QStringLiteral("0.8 mm"));
}

TEST_F(AutorouterWindowTest, SettingsRoundTripAndBadValuesGiveDefaults)
{
    router_->SE_AutoWidth->SetValue(0.5f);
    router_->SE_AutoAbstand->SetValue(0.3f);
    router_->CB_Raster->setChecked(false);
    RunCloseSaves();
    EXPECT_EQ(SettingsIni->ReadInteger("AutoRouter", "Width", 0), 5000);
    EXPECT_EQ(SettingsIni->ReadInteger("AutoRouter", "Abstand", 0), 3000);
    EXPECT_FALSE(SettingsIni->ReadBool("AutoRouter", "Raster", true));
    {
        TAutoRouter again;
        EXPECT_EQ(again.TrackWidth(), 5000);
        EXPECT_EQ(again.MinDistance(), 3000);
        EXPECT_FALSE(again.Orientate());
    }
    SettingsIni->WriteInteger("AutoRouter", "Width", 0);
    SettingsIni->WriteInteger("AutoRouter", "Abstand", -7);
    TAutoRouter damaged;
    EXPECT_EQ(damaged.TrackWidth(), 4000);
    EXPECT_EQ(damaged.MinDistance(), 2000);
    EXPECT_GT(damaged.RouterGrid(), 0);
}

}  // namespace
