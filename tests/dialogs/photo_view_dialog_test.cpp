// The photo view in the running window: tool button, colours written into
// the scheme and put back, the mirrored bottom side, and what it paints.

#include "tests/app/shown_form_fixture.h"
#include "app/main_window.h"
#include "dialogs/photo_view_dialog.h"
#include "edit/toolmodes.h"
#include "model/common.h"
#include "model/document.h"
#include "render/realview.h"
#include "dialogs/scanned_copy_dialog.h"
#include "model/boards.h"
#include "platform/imagecodecs.h"
#include "render/scannedcopy.h"

#include <QDir>
#include <QPushButton>
#include <QSpinBox>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Tests of the photo view in the running main window. Enter clicks the tool button, Leave switches
// back to the edit tool, and Paint repaints the board view and processes events before Pixel reads
// a colour from the view's surface. The tests cover the colour-scheme slots written on entry and
// restored on leaving, the horizontal scroll offset mirrored when the bottom side is chosen,
// painted pixels on both antialias paths with and without X-ray, the colour-table lookup, and a
// scanned copy kept in the board record. State such as CurrentColorScheme, RealView, MirrorView,
// Antialias and ScannedCopy is global and is read directly rather than through the dialog.
class RealViewTest : public ShownFormTest {
protected:
    TRealAnsichtDlg& Dlg() { return *form_->RealAnsichtDlg; }
    void Enter() { form_->findChild<QToolButton*>(QStringLiteral("SB_RealAnsicht"))->click(); }
    void Leave() { form_->SetTool(ToolEdit); }
    TColor Pixel(int x, int y) { return ToColor(form_->View.Surface.pixel(x, y)); }
    void Paint()
    {
        form_->View.Repaint();
        // Pixel reads the surface straight after this, so pending events are processed to let the
        // repaint finish first.
        runEvents(50);
    }
};

TEST_F(RealViewTest, LeavingPutsBackTheSchemeFromBeforeAndEnteringTwiceDoesNothing)
{
    // The whole scheme is copied before entering so that after leaving it can be compared as a
    // unit, including slots the photo view never touched.
    const TColorScheme before = CurrentColorScheme;
    Enter();
    ASSERT_EQ(RealView, 1);
    EXPECT_EQ(CurrentColorScheme[SlotBackground], TColor(0x167516));
    EXPECT_EQ(CurrentColorScheme[SlotC1], TColor(0x00BE00));
    EXPECT_EQ(CurrentColorScheme[SlotC2], TColor(0x191919));
    // Choosing another board colour rewrites the background slot at once while the view is active.
    Dlg().CB_Platine->setCurrentIndex(1);
    EXPECT_EQ(CurrentColorScheme[SlotBackground], TColor(0xC85224));
    // The scheme now differs from the one saved on entry, so if this second entry saved again,
    // leaving would restore the changed scheme and the comparison after Leave would fail.
    Dlg().EnterRealView();  // already docked: the saved scheme stays the original
    // While the photo view is active the panel sits in another parent, and it is returned to the
    // dialog on leaving.
    EXPECT_NE(Dlg().Panel1->parentWidget(), &Dlg());
    Leave();
    EXPECT_EQ(RealView, 0);
    EXPECT_EQ(CurrentColorScheme, before);
    EXPECT_EQ(Dlg().Panel1->parentWidget(), &Dlg());
    Dlg().LeaveRealView();  // not in the photo view: nothing changes
    EXPECT_EQ(CurrentColorScheme, before);
}

TEST_F(RealViewTest, BottomSideMirrorsAndKeepsTheSameStretchInView)
{
    // At this zoom the painted width exceeds the client width by more than 200 pixels, so both an
    // offset of 100 and its mirrored offset lie inside the scroll range.
    form_->SetZoom(0, 0, 0.01);
    runEvents(50);
    Enter();
    TBoardView& view = form_->View;
    const std::int64_t range = view.PaintBoxWidth, width = view.ClientWidth();
    ASSERT_GT(range, width + 200);
    view.SetScrollX(100);
    Dlg().RB_K2->setChecked(true);
    EXPECT_EQ(MirrorView, 1);
    // The mirrored offset keeps the same stretch in view: for example, with a range of 3000 and a
    // width of 800, an offset of 100 becomes 3000 - 100 - 800 = 2100.
    EXPECT_EQ(view.ScrollX(), range - 100 - width);
    // The two copper slots swap, so the side now viewed gets the copper colour.
    EXPECT_EQ(CurrentColorScheme[SlotC2], TColor(0x00BE00));
    EXPECT_EQ(CurrentColorScheme[SlotC1], TColor(0x191919));
    Dlg().RB_K1->setChecked(true);
    EXPECT_EQ(MirrorView, 0);
    // Mirroring a second time gives range - (range - 100 - width) - width = 100, so the original
    // offset returns exactly.
    EXPECT_EQ(view.ScrollX(), 100);
}

// An opened pad on the viewed side in the finish, a track under the mask in
// the masked-copper colour, and the far side only with X-ray, on both
// drawing paths.
TEST_F(RealViewTest, FinishMaskedCopperAndFarSide)
{
    form_->SetZoom(0, 0, 0.001);
    TObjekt* track = ObjectList->Add();
    track->InitTrack(10000, LayerC1);
    track->AddPoint(FloatPoint(20000, -50000));
    track->AddPoint(FloatPoint(120000, -50000));
    TObjekt* far = ObjectList->Add();
    far->InitTrack(10000, LayerC2);
    far->AddPoint(FloatPoint(20000, -100000));
    far->AddPoint(FloatPoint(120000, -100000));
    TObjekt* pad = ObjectList->Add();
    pad->InitSmdPad(FloatPoint(200000, -50000), 20000, 20000, LayerC1);
    pad->SolderMask = 1;
    Enter();
    // Antialias selects one of the two drawing paths, and every probe runs on both.
    for (std::uint8_t aa : {0, 1}) {
        Antialias = aa;
        Dlg().CB_XRay->setChecked(true);
        Paint();
        // This point lies off every element, so it gives the plain board colour to compare
        // against.
        const TColor board = Pixel(70, 30);
        EXPECT_EQ(Pixel(70, 50), TColor(0x00BE00)) << int(aa);
        EXPECT_EQ(Pixel(200, 50), TColor(0x14AADC)) << int(aa);
        // With X-ray on, the far-side track on row 100 is drawn and differs from the board.
        EXPECT_NE(Pixel(70, 100), board) << int(aa);
        Dlg().CB_XRay->setChecked(false);
        Paint();
        EXPECT_EQ(Pixel(70, 100), board) << int(aa);
    }
    Leave();
}

// Board indexes 0 to 2 and finish indexes 0 to 2 come from the tables. Board 7 with finish -1 lies
// outside them, and the previous colours are passed through unchanged.
TEST(RealViewColors, TablesAndItemsOutsideThem)
{
    struct Case {
        int board, finish;
        TColor boardColor, masked, finishColor;
    } cases[] = {
        {0, 0, 0x167516, 0x00BE00, 0x14AADC},
        {1, 1, 0xC85224, 0xE4A484, 0xD2D2D2},
        {2, 2, 0x16749C, 0x76B7E7, 0x76B7E7},
        {7, -1, 0x111111, 0x222222, 0x333333},
    };
    // The previous colours are distinct from every table entry, so the fallback case can only pass
    // if they are returned.
    TRealViewColors previous;
    previous.Board = 0x111111;
    previous.MaskedCopper = 0x222222;
    previous.Finish = 0x333333;
    for (const Case& c : cases) {
        const TRealViewColors got = RealViewColorsFor(c.board, c.finish, previous);
        EXPECT_EQ(got.Board, c.boardColor) << c.board;
        EXPECT_EQ(got.MaskedCopper, c.masked) << c.board;
        EXPECT_EQ(got.Finish, c.finishColor) << c.board;
    }
}

}  // namespace

namespace {

// A scanned copy loaded through the dialog goes into the board record and
// comes back from it when the board becomes active again; the status-bar
// buttons show on its side only.
TEST_F(RealViewTest, ScannedCopyThroughTheDialogAndTheBoardRecord)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::black);
    const std::string file = QDir(dir_.path()).filePath(QStringLiteral("scan.bmp")).toStdString();
    ASSERT_EQ(WriteBmpFile(file, image, true), "");
    ASSERT_EQ(WriteBmpResolution(file, 600), "");
    TVorlageDlg& dlg = *form_->VorlageDlg;
    // Loading for side 1 fills the first ScannedCopy entry and reads the stored resolution of 600
    // dpi.
    ASSERT_TRUE(dlg.DateiLaden(1, file));
    EXPECT_EQ(ScannedCopy[0].Dpi, 600);
    EXPECT_TRUE(dlg.CB_Vorlage[0]->isChecked());
    EXPECT_TRUE(dlg.P_Farbe[0]->isVisibleTo(&dlg));
    // The offset is set through the spin box, so the later checks prove that it reaches the
    // record.
    dlg.SE_XOffset[0]->setValue(25);

    // The status-bar button shows only while side 1, the side the copy was loaded for, is active.
    form_->findChild<QAbstractButton*>(QStringLiteral("RB_K1"))->click();
    EXPECT_FALSE(form_->SB_NurVorlage->isHidden());
    form_->findChild<QAbstractButton*>(QStringLiteral("RB_K2"))->click();
    EXPECT_TRUE(form_->SB_NurVorlage->isHidden());

    // The record is stored, the live copy is wiped, and loading the record must bring back the
    // file, the offset, the shown flag and the spin box value.
    StoreBoardState();
    ScannedCopy[0] = TScannedCopy{};
    LoadBoardState();
    EXPECT_EQ(ScannedCopy[0].FileName, file);
    EXPECT_EQ(ScannedCopy[0].OffsetX, 25);
    EXPECT_TRUE(ScannedCopy[0].Shown);
    EXPECT_EQ(dlg.SE_XOffset[0]->value(), 25);

    // Removing the copy unchecks and disables its box and hides its colour panel.
    dlg.B_Entfernen[0]->click();
    EXPECT_FALSE(dlg.CB_Vorlage[0]->isChecked());
    EXPECT_FALSE(dlg.CB_Vorlage[0]->isEnabled());
    EXPECT_FALSE(dlg.P_Farbe[0]->isVisibleTo(&dlg));
}

}  // namespace
