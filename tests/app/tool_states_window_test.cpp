// Tool states in the running window, driven by clicks and keys: plating
// switched with F12 reaches the next pad, the text tool presets mirroring
// on the bottom side, the options menu ticks the shown panels, the active-
// layer buttons of the status line, the autoroute tool leaves the board
// where it is, the read-out after opening a document, the preset arrows
// on hover and the pictures of the cut-out buttons.

#include "tests/app/user_form_fixture.h"
#include "app/tool_parameter_bar.h"
#include "dialogs/gerber_export_dialog.h"
#include "dialogs/text_dialogs.h"
#include "edit/toolmodes.h"
#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "model/layoutfile.h"
#include "platform/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// These tests drive the running main window from UserFormTest. Button finds a tool button by
// object name, and ClickBoard clicks the board view.
class ToolStatesWindowTest : public UserFormTest {
protected:
    QToolButton* Button(const char* name) { return form_->findChild<QToolButton*>(QLatin1String(name)); }
    void ClickBoard(QPoint p) { UserClick(form_->PaintBox1, p); }

    // Message boxes raised while a test runs are answered through this hook with IDNO.
    ScopedMessageBoxHook answers_{IDNO};
};

TEST_F(ToolStatesWindowTest, F12SwitchesThePlatingOfTheNextPadAndTheMenuTick)
{
    // The board is clicked before the P key that picks the pad tool, so the key lands as typed
    // over the board.
    ClickBoard({500, 400});
    UserKey(Qt::Key_P, Qt::NoModifier, QStringLiteral("p"));
    ASSERT_EQ(Tool, ToolPad);
    // The first F12 turns plating off, so it starts on. Each press flips both the bar's flag and
    // the menu tick.
    for (bool plated : {false, true, false}) {
        SCOPED_TRACE(plated);
        UserKey(Qt::Key_F12);
        EXPECT_EQ(form_->Bar->Plating, plated);
        EXPECT_EQ(form_->Durchkontaktierung1->isChecked(), plated);
        const int before = ObjectList->Count();
        // Each new pad lands 60 pixels right of the last, so every click places a separate pad.
        ClickBoard({200 + 60 * ObjectList->Count(), 200});
        ASSERT_EQ(ObjectList->Count(), before + 1);
        EXPECT_EQ(ObjectList->Last()->Via, plated ? 1 : 0);
    }
}

TEST_F(ToolStatesWindowTest, TextToolMirrorsOnTheBottomSide)
{
    for (auto [radio, mirrored] : {std::pair{"RB_K2", true}, std::pair{"RB_K1", false}, std::pair{"RB_B2", true}}) {
        SCOPED_TRACE(radio);
        UserClick(Button(radio), {5, 5});
        int asked = 0;
        // horz starts opposite to the expected value, so the check fails if the dialog never
        // shows.
        bool horz = !mirrored, vert = true;
        QTimer poll;
        // The dialog runs modally and blocks click(), so a 5 ms timer reads its boxes while it is
        // open and then rejects it.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* d = qobject_cast<TLinienText_Dlg*>(QApplication::activeModalWidget())) {
                ++asked;
                horz = d->CB_Horz->isChecked();
                vert = d->CB_Vert->isChecked();
                d->reject();
            }
        });
        // Vertical mirroring is switched on beforehand, so the test sees the tool clear it.
        form_->LinienText_Dlg->CB_Vert->setChecked(true);
        poll.start(5);
        Button("SB_LineText")->click();
        runEvents(100);
        poll.stop();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(horz, mirrored);
        EXPECT_FALSE(vert);
    }
}

TEST_F(ToolStatesWindowTest, OptionsMenuTicksTheShownPanels)
{
    const std::pair<const char*, QWidget*> items[] = {{"Eigenschaften2", form_->P_Eigenschaften},
                                                      {"DRCCheck1", form_->P_DRC},
                                                      {"Makrofenster1", form_->P_Makro},
                                                      {"Selector1", form_->P_Selector},
                                                      {"Bauteile1", form_->P_Bauteile}};
    const auto check = [&](const char* when) {
        // The menu is opened as a user opens it before its ticks are compared with the panels'
        // visibility.
        form_->Optionen1->popup(form_->mapToGlobal(QPoint(50, 50)));
        runEvents(20);
        for (auto [name, panel] : items) {
            QAction* a = form_->Optionen1->findChild<QAction*>(QLatin1String(name));
            ASSERT_TRUE(a && panel) << name;
            EXPECT_EQ(a->isChecked(), panel->isVisible()) << when << ": " << name;
        }
        form_->Optionen1->hide();
        runEvents(5);
    };
    check("at start");
    // Each item switches its panel; the tick follows.
    for (auto [name, panel] : items) {
        QAction* a = form_->Optionen1->findChild<QAction*>(QLatin1String(name));
        // Triggering toggles a panel, so only hidden panels are triggered.
        if (!panel->isVisible()) {
            a->trigger();
            runEvents(20);
        }
        EXPECT_TRUE(panel->isVisible()) << name;
    }
    check("all shown");
}

TEST_F(ToolStatesWindowTest, ActiveLayerButtonsOfTheStatusLine)
{
    for (auto [radio, layer] : {std::pair{"RB_B1", LayerS1}, std::pair{"RB_K2", LayerC2}, std::pair{"RB_U", LayerO},
                                std::pair{"RB_K1", LayerC1}}) {
        SCOPED_TRACE(radio);
        UserClick(Button(radio), {5, 5});
        EXPECT_EQ(ActiveLayer, layer);
        EXPECT_TRUE(Button(radio)->isChecked());
        // A track drawn now lies on that layer.
        ClickBoard({500, 400});
        UserKey(Qt::Key_T, Qt::NoModifier, QStringLiteral("t"));
        ClickBoard({100, 100});
        ClickBoard({200, 100});
        UserClick(form_->PaintBox1, {200, 100}, Qt::RightButton);
        ASSERT_FALSE(ObjectList->Empty());
        EXPECT_EQ(ObjectList->Last()->Layer, layer);
        EXPECT_EQ(ActiveLayer, layer);
    }
}

TEST_F(ToolStatesWindowTest, AutorouteToolLeavesTheBoardWhereItIs)
{
    // The board view's place in the window is recorded here. Neither autoroute nor the return to
    // the standard tool may move it.
    const QPoint before = form_->PaintBox1->mapTo(form_.get(), QPoint(0, 0));
    Button("SB_AutoRoute")->click();
    runEvents(30);
    ASSERT_EQ(Tool, ToolAutoroute);
    EXPECT_EQ(form_->PaintBox1->mapTo(form_.get(), QPoint(0, 0)), before);
    Button("SB_Standard")->click();
    runEvents(30);
    EXPECT_EQ(form_->PaintBox1->mapTo(form_.get(), QPoint(0, 0)), before);
}

TEST_F(ToolStatesWindowTest, ReadOutShowsTheOpenedBoardsZeroPoint)
{
    auto* y = form_->findChild<QLabel*>(QStringLiteral("L_YPos"));
    ASSERT_TRUE(y);
    const TPoint startOrigin = Origin;
    // The changed origin is written into the file and then undone, so the read-out after opening
    // can only reflect the origin stored in the file.
    Origin = TPoint{200000, -500000};
    const std::string file = (dir_.path() + QStringLiteral("/origin.bvl6")).toStdString();
    ASSERT_TRUE(WriteDocument(file));
    Origin = startOrigin;
    form_->OpenCommandLineDocument(file);
    EXPECT_EQ(y->text().toStdString(), "Y: 50.000 mm");
}

TEST_F(ToolStatesWindowTest, PresetArrowsTurnRedUnderTheMouse)
{
    // The pointer leaves the window first, so no arrow starts out hovered.
    MovePointerAway(form_.get());
    runEvents(10);
    for (const char* name : {"SB_LineContainer", "SB_LoetaugenContainer", "SB_SMDContainer"}) {
        SCOPED_TRACE(name);
        QToolButton* b = Button(name);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
        // Enter and Leave are sent straight to the button. Its text turns from blue to red on
        // entering and back to blue on leaving.
        QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(b->mapToGlobal(QPoint(3, 3))));
        QApplication::sendEvent(b, &enter);
        EXPECT_EQ(b->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(b, &leave);
        EXPECT_EQ(b->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
    }
}

TEST_F(ToolStatesWindowTest, CutOutButtonsShowPictures)
{
    // After SB_AutoMasse is clicked, both cut-out buttons must be visible, icon-only, with a
    // picture that renders at 22 x 22.
    UserClick(form_->SB_AutoMasse, {5, 5});
    runEvents(10);
    for (const char* name : {"SB_Sperrflaeche_Polygon", "SB_Sperrflaeche_Rect"}) {
        SCOPED_TRACE(name);
        QToolButton* b = Button(name);
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->isVisible());
        EXPECT_FALSE(b->icon().isNull());
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_FALSE(b->icon().pixmap(22, 22).toImage().isNull());
    }
}

}  // namespace

namespace {

// Ticking layers in the Gerber export dialog moves none of its rows.
TEST_F(ToolStatesWindowTest, GerberExportRowsStayWhereTheyAreWhenLayersAreTicked)
{
    // Something on every layer, pads and SMD pads: every output can be ticked.
    for (std::uint8_t layer = 1; layer <= LayerCount; ++layer) {
        // There is one track per layer, each 10000 units lower than the last, so no two overlap.
        TObjekt* t = ObjectList->Add();
        t->InitTrack(8000, layer);
        t->AddPoint(FloatPoint(10000, -10000.0f * layer));
        t->AddPoint(FloatPoint(50000, -10000.0f * layer));
    }
    // A through pad and SMD pads on C1 and C2 give the pad outputs content too.
    ObjectList->Add()->InitPad(FloatPoint(80000, -20000), LayerC1, 9000, 3000, FormRound);
    ObjectList->Add()->InitSmdPad(FloatPoint(80000, -40000), 9000, 18000, LayerC1);
    ObjectList->Add()->InitSmdPad(FloatPoint(80000, -60000), 9000, 18000, LayerC2);
    TGerberDlg dialog(nullptr, form_.get());
    dialog.show();
    runEvents(20);
    // This records the geometry of the dialog and of every button and group box in dialog
    // coordinates, compared as a whole after each tick.
    const auto rows = [&] {
        // Every box and button of the dialog, and the dialog itself.
        std::vector<QRect> r{dialog.geometry()};
        for (QWidget* w : dialog.findChildren<QWidget*>())
            if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QGroupBox*>(w))
                r.push_back(QRect(w->mapTo(&dialog, QPoint(0, 0)), w->size()));
        return r;
    };
    const std::vector<QRect> before = rows();
    int ticked = 0;
    for (QCheckBox* box : dialog.OutputBoxes) {
        // Disabled boxes are skipped, and at least seven must have been ticked by the end.
        if (!box->isEnabled())
            continue;
        ++ticked;
        UserClick(box, {3, box->height() / 2});
        runEvents(5);
        EXPECT_TRUE(rows() == before) << box->objectName().toStdString();
    }
    EXPECT_GE(ticked, 7);
}

}  // namespace
