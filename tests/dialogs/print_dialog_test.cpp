// The print dialogs: the calibration check, the layer boxes preset per
// board, the scale slider, the settings section, the options dialog, and
// the rendering of ground planes and bare holes onto a bitmap.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <memory>

#include <QToolButton>
#include <QPrinter>
#include <QImage>
#include "dialogs/print_dialog.h"
#include "dialogs/print_option_dialogs.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/element.h"
#include "platform/canvas.h"
#include "platform/inifile.h"
#include "platform/messagebox.h"
#include "render/scannedcopy.h"
#include "tests/support/qt_app.h"
#include "ui/layout_spin_edit.h"

namespace {

// Tests of the print dialogs and the board renderer, built without the main window. SetUp resets
// shared state and points the global SettingsIni at a fresh ini file in a temporary directory, so
// settings a dialog writes can be read back within the same test. Track adds a two-point track to
// a list. RenderBoard draws the list with RenderPrintBoard onto a white bitmap, and BoardOptions
// gives a 20 x 10 mm board with every layer on. The tests check calibration limits, layer presets
// per board title, the scale slider, the ruler marks, the settings round trip, the options hook,
// and pixels of ground planes, holes, cut-outs, mirroring and scanned copies.
class PrintDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A Qt application object must exist before any dialog or widget is created.
        EnsureTestApplication();
        ResetCommonState();
        ResetDocumentState();
        ASSERT_TRUE(dir_.isValid());
        // The fixture owns the ini file, while SettingsIni is only a raw pointer to it.
        ini_ = std::make_unique<IniFile>(dir_.filePath(QStringLiteral("settings.ini")).toStdString());
        SettingsIni = ini_.get();
    }
    void TearDown() override
    {
        // The pointer is cleared before the fixture destroys the ini file, so it never points at a
        // freed object.
        SettingsIni = nullptr;
        ResetDocumentState();
        ResetCommonState();
    }
    TObjekt* Track(TObjectList& list, std::uint8_t layer)
    {
        TObjekt* e = list.Add();
        e->InitTrack(300, layer);
        e->Points = {{1000, -1000}, {5000, -2000}};
        return e;
    }

    QTemporaryDir dir_;
    std::unique_ptr<IniFile> ini_;
};

TEST_F(PrintDialogTest, CalibrationAcceptsOnlyTheRange)
{
    TKorrekturDlg dlg;
    int messages = 0;
    ScopedMessageBoxHook hook([&](const MessageBoxRequest& r) {
        ++messages;
        // Every rejected entry must produce exactly this message, in the language selected below.
        EXPECT_EQ(r.text, "Please enter values from 0.8 to 1.2");
        return IDOK;
    });
    // This selects the language of the expected message, and it is set back to 0 at the end of the
    // test.
    LanguageState = 1;
    struct Case {
        const char* x;
        const char* y;
        bool accepted;
    } cases[] = {{"0.8", "1.2", true}, {"0.79", "1.0", false}, {"1.0", "1.21", false}, {"1.1", "0.9", true}};
    for (const Case& c : cases) {
        dlg.show();
        // The factors from before the click are kept so that a rejection can be shown to leave
        // them alone.
        const double oldX = dlg.FactorX, oldY = dlg.FactorY;
        dlg.HKorrektur->setText(QString::fromLatin1(c.x));
        dlg.VKorrektur->setText(QString::fromLatin1(c.y));
        const int before = messages;
        dlg.Button1->click();
        EXPECT_EQ(dlg.isVisible(), !c.accepted) << c.x << " " << c.y;
        EXPECT_EQ(messages - before, c.accepted ? 0 : 1);
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(dlg.FactorX, std::stod(c.x));
            EXPECT_DOUBLE_EQ(dlg.FactorY, std::stod(c.y));
        } else {
            EXPECT_EQ(dlg.FactorX, oldX);
            EXPECT_EQ(dlg.FactorY, oldY);
            // Cancel with the bad value still typed closes quietly and keeps the factors
            dlg.Button2->click();
            EXPECT_FALSE(dlg.isVisible());
            EXPECT_EQ(messages - before, 1);
            EXPECT_EQ(dlg.FactorX, oldX);
        }
    }
    // showing again shows the kept factors
    dlg.show();
    // The last accepted case was 1.1, which is shown with five decimals.
    EXPECT_EQ(dlg.HKorrektur->text(), QStringLiteral("1.10000"));
    dlg.hide();
    LanguageState = 0;
}

TEST_F(PrintDialogTest, LayerBoxesPresetPerBoard)
{
    TObjectList list;
    Track(list, LayerC1);
    Track(list, LayerS1);
    TPrint_Dlg dlg(nullptr, nullptr, nullptr);
    dlg.PrintCopy = &list;
    dlg.PrintTitle = "a.bvl6 [One]";
    dlg.PresetLayers();
    auto checked = [&] {
        std::string s;
        // One character per box: '1' for checked, '0' for enabled but unchecked, and '-' for
        // disabled. The boxes run C1, S1, C2 and then the rest.
        for (QCheckBox* b : dlg.LayerBoxes)
            s += b->isChecked() ? '1' : (b->isEnabled() ? '0' : '-');
        return s;
    };
    // Only the layers holding a track are enabled and checked.
    EXPECT_EQ(checked(), "11-----");
    // The title is remembered, so presetting again for the same board keeps the user's choices.
    EXPECT_EQ(dlg.LastTitle, "a.bvl6 [One]");
    // the user unchecks S1: the same board again keeps that choice
    dlg.LayerBoxes[1]->setChecked(false);
    dlg.PresetLayers();
    EXPECT_EQ(checked(), "10-----");
    // another board checks all layers with content again
    Track(list, LayerC2);
    // A new title counts as another board, and every layer with content is checked again.
    dlg.PrintTitle = "a.bvl6 [Two]";
    dlg.PresetLayers();
    EXPECT_EQ(checked(), "111----");
    // the special layers: no mask openings and no drills leave them disabled but keep their state
    dlg.CB_LS1->setChecked(true);
    dlg.PresetLayers();
    EXPECT_FALSE(dlg.CB_LS1->isEnabled());
    EXPECT_TRUE(dlg.CB_LS1->isChecked());
    EXPECT_FALSE(dlg.CB_BP->isEnabled());
    TObjekt* pad = list.Add();
    // A round pad gives the list a drill, which enables the drill box.
    pad->InitPad({3000, -3000}, LayerC1, 800, 400, FormRound);
    dlg.PresetLayers();
    EXPECT_TRUE(dlg.CB_BP->isEnabled());
}

TEST_F(PrintDialogTest, ScaleSliderAndFreeScale)
{
    TPrint_Dlg dlg(nullptr, nullptr, nullptr);
    dlg.show();
    // The board origin on the page is kept so that it can be compared after each scale change.
    const TPoint start = dlg.PageOrigin;
    dlg.S_Frei->setChecked(true);
    EXPECT_EQ(dlg.PageOrigin, start);  // switching to the free scale does not move the board
    // A slider value of 40 gives 200% and a divisor of 0.5. The origin is halved with integer
    // division, for example (400, 300) becomes (200, 150).
    dlg.S_Wert->setValue(40);
    EXPECT_EQ(dlg.L_Scale->text(), QStringLiteral("200%"));
    EXPECT_DOUBLE_EQ(dlg.ScaleDivisor, 0.5);
    EXPECT_EQ(dlg.PageOrigin, (TPoint{start.X / 2, start.Y / 2}));
    // Going back to 1:1 resets the divisor but leaves the origin where the free scale put it.
    dlg.S_1zu1->setChecked(true);
    EXPECT_DOUBLE_EQ(dlg.ScaleDivisor, 1.0);
    EXPECT_EQ(dlg.PageOrigin, (TPoint{start.X / 2, start.Y / 2}));
    dlg.hide();
}

TEST_F(PrintDialogTest, RulerMarksFollowTheMouseOverThePrintableArea)
{
    TPrint_Dlg dlg(nullptr, nullptr, nullptr);
    // A fixed size gives the preview a printable area that is not empty.
    dlg.resize(900, 650);
    dlg.show();
    QApplication::processEvents();
    TPrintPreview& preview = *dlg.Panel;
    // Layout must run before the rectangles are read, otherwise they describe the preview before
    // sizing.
    preview.Layout();
    const QRect box = preview.PrintableRect();
    const QRect sheet = preview.SheetRect();
    ASSERT_FALSE(box.isEmpty());
    EXPECT_FALSE(preview.RulerMark());
    // The event is a plain mouse move with no buttons, sent synchronously to the preview.
    auto move = [&](QPoint at) {
        QMouseEvent e(QEvent::MouseMove, QPointF(at), preview.mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(&preview, &e);
    };
    const QPoint inside = box.center() + QPoint(7, 3);
    move(inside);
    ASSERT_TRUE(preview.RulerMark());
    EXPECT_EQ(*preview.RulerMark(), inside);
    const QImage shot = preview.grab().toImage();
    const QRgb navy = qRgb(0, 0, 0x80);
    // The rulers lie above and left of the sheet, and 8 pixels out the mark crosses each ruler in
    // navy at the mouse's x or y.
    EXPECT_EQ(shot.pixel(inside.x(), sheet.top() - 8), navy) << "mark across the horizontal ruler";
    EXPECT_EQ(shot.pixel(sheet.left() - 8, inside.y()), navy) << "mark across the vertical ruler";
    move(QPoint(box.left() - 2, box.top() - 2));  // off the printable area
    EXPECT_FALSE(preview.RulerMark());
    move(inside);
    // A Leave event clears the mark just as moving off the printable area does.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&preview, &leave);
    EXPECT_FALSE(preview.RulerMark());
    dlg.hide();
}

TEST_F(PrintDialogTest, SettingsRoundTripOnClose)
{
    {
        TPrint_Dlg dlg(nullptr, nullptr, nullptr);
        EXPECT_EQ(dlg.LayerColors[1], 0x0000FFu);
        EXPECT_EQ(PrintSolderMaskOffsets[0], 300);  // 0.3 mm in print units
        EXPECT_EQ(dlg.DrillTextHeight, 1000);
        dlg.LayerColors[1] = 0x123456;
        PrintSolderMaskOffsets[1] = -50;
        dlg.DrillTextHeight = 1500;
        dlg.CB_Infozeile->setChecked(false);
        dlg.show();
        dlg.CancelBtn->click();
    }
    EXPECT_EQ(ini_->ReadInteger("Drucken", "B1", 0), 0x123456);
    // The file stores internal units, ten per print unit: -50 becomes -500 and a text height of
    // 1500 becomes 15000.
    EXPECT_EQ(ini_->ReadInteger("Drucken", "LS_SMD", 0), -500);  // internal units
    EXPECT_EQ(ini_->ReadInteger("Drucken", "BP_Height", 0), 15000);
    // A second reader on the same file proves the values come from disk and not from the first
    // object's memory.
    IniFile reread(dir_.filePath(QStringLiteral("settings.ini")).toStdString());
    SettingsIni = &reread;
    // The offsets are zeroed so that only reading the file can bring -50 back.
    PrintSolderMaskOffsets = {0, 0, 0};
    TPrint_Dlg again(nullptr, nullptr, nullptr);
    EXPECT_EQ(again.LayerColors[1], 0x123456u);
    EXPECT_EQ(PrintSolderMaskOffsets[1], -50);
    EXPECT_EQ(again.DrillTextHeight, 1500);
    EXPECT_FALSE(again.CB_Infozeile->isChecked());
    EXPECT_TRUE(again.CB_Gitter->isChecked());
    // The pointer is restored before the local reader goes out of scope, so TearDown never sees a
    // destroyed object.
    SettingsIni = ini_.get();
}

TEST_F(PrintDialogTest, OptionsDialogStoresValuesAndIncludeFlags)
{
    TPrint_Dlg dlg(nullptr, nullptr, nullptr);
    // The hook replaces the modal run. Its return value decides whether B_OptionsClick stores the
    // edited values.
    dlg.RunOptionsDialog = [](TPrintOptionsDlg& o) {
        EXPECT_TRUE(o.SE_LABreite->isEnabled());
        o.CB_Loetaugen->setChecked(false);
        EXPECT_FALSE(o.SE_LABreite->isEnabled());  // disabled but its value is still stored
        // A mask offset of -0.05 mm becomes -50 print units, and a text height of 2.5 mm becomes
        // 2500.
        o.SE_SMDBreite->SetValue(-0.05f);
        o.SE_Texthoehe->SetValue(2.5f);
        return int(QDialog::Accepted);
    };
    dlg.B_OptionsClick();
    EXPECT_FALSE(dlg.MaskIncludePads);
    EXPECT_EQ(PrintSolderMaskOffsets[0], 300);
    EXPECT_EQ(PrintSolderMaskOffsets[1], -50);
    EXPECT_EQ(dlg.DrillTextHeight, 2500);
    dlg.RunOptionsDialog = [](TPrintOptionsDlg& o) {
        o.SE_Texthoehe->SetValue(9.0f);
        return int(QDialog::Rejected);
    };
    // A rejected run discards the typed 9 mm, and the height stays 2500.
    dlg.B_OptionsClick();
    EXPECT_EQ(dlg.DrillTextHeight, 2500);
}

// A 20 x 10 mm board rendered at 10 pixels per mm onto a white bitmap.
QImage RenderBoard(TObjectList& list, const TPrintOptions& o)
{
    // The image is 220 x 120 pixels: the 200 x 100 pixel board plus 10 pixels on every side.
    QImage image(220, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    GdiCanvas canvas(&image);
    canvas.begin();
    canvas.setMapMode(MapMode::Anisotropic);
    // 1000 logical units map to 10 pixels, that is 100 units per pixel, and the negative y extent
    // turns the layout's upward y into downward image rows.
    canvas.setWindowExt(1000, -1000);
    canvas.setViewportExt(10, 10);
    RenderPrintBoard(canvas, list, o, TPoint{-1000, 1000});
    canvas.end();
    return image;
}

TPrintOptions BoardOptions()
{
    TPrintOptions o;
    // With every layer on and no info line, only the listed elements and planes can colour a
    // pixel.
    o.Layers.fill(true);
    o.Tiling.BoardWidth = 20000;
    o.Tiling.BoardHeight = 10000;
    o.InfoLine = false;
    return o;
}

TEST_F(PrintDialogTest, OnlyTheLastCopperLayersGroundPlaneIsPrinted)
{
    TObjectList list;
    // Both copper layers have an automatic ground plane. The list is empty, so the planes alone
    // fill the board.
    AutoGroundPlane[LayerC1] = 1;
    AutoGroundPlane[LayerC2] = 1;
    Antialias = 1;
    TPrintOptions o = BoardOptions();
    o.Colors[PrintColorC1] = 0x00FF00;  // green
    o.Colors[PrintColorC2] = 0x0000FF;  // red
    // seen from side 1, C1 is drawn last: its plane covers the board
    QRgb mid = RenderBoard(list, o).pixel(110, 60);
    EXPECT_EQ(mid, qRgb(0, 255, 0));
    // Seen from side 2, C2 is drawn last, so the centre takes its colour.
    o.Tiling.Mode = TPrintSideMode::Side2;
    mid = RenderBoard(list, o).pixel(110, 60);
    EXPECT_EQ(mid, qRgb(255, 0, 0));
    EXPECT_EQ(Antialias, 1);  // the painters' switches are left as found
    EXPECT_EQ(ForceColor, 0);
}

TEST_F(PrintDialogTest, BareHoleIsWhiteWithCrossAndCutoutsNeverPrint)
{
    TObjectList list;
    TObjekt* pad = list.Add();
    pad->InitPad({5000, -5000}, LayerC1, 3000, 3000, FormRound);  // 6 mm hole, no ring
    TObjekt* cut = list.Add();
    cut->InitZone(0, LayerC1);
    // The cut-out spans 12 to 18 mm across, which is pixels 130 to 190, so pixel 160 lies in its
    // middle.
    cut->Points = {{12000, -2000}, {18000, -2000}, {18000, -8000}, {12000, -8000}};
    cut->Cutout = 1;
    TPrintOptions o = BoardOptions();
    const QImage img = RenderBoard(list, o);
    // A 3 x 3 search lets a one-pixel line pass a probe even if it is rounded one pixel off.
    auto darkNear = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (img.pixel(x + dx, y + dy) == qRgb(0, 0, 0))
                    return true;
        return false;
    };
    // pad centre at (60, 60): the cross runs through it on both diagonals, the hole is white between
    EXPECT_TRUE(darkNear(60, 60));
    EXPECT_TRUE(darkNear(60 + 10, 60 - 10));
    EXPECT_TRUE(darkNear(60 - 10, 60 - 10));
    EXPECT_EQ(img.pixel(60 + 10, 60), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(60, 60 + 20), qRgb(255, 255, 255));
    // outline of the hole in the layer colour
    EXPECT_TRUE(darkNear(60 + 29, 60));
    // the cut-out zone's area stays white
    EXPECT_EQ(img.pixel(160, 60), qRgb(255, 255, 255));
}

TEST_F(PrintDialogTest, MirroredPrintTurnsTheCopyOnlyForTheRun)
{
    TObjectList list;
    TObjekt* zone = list.Add();
    zone->InitZone(0, LayerC1);
    zone->Points = {{1000, -2000}, {5000, -2000}, {5000, -8000}, {1000, -8000}};
    // The points are copied so the test can prove that mirroring changes only the rendered image
    // and leaves the zone itself as it was.
    const std::vector<TFloatPoint> before = zone->Points;
    TPrintOptions o = BoardOptions();
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    QImage img = RenderBoard(list, o);
    // The zone runs from 1 to 5 mm, which is pixels 20 to 60, so pixel 40 is inside it. Mirrored
    // across the 20 mm board it covers 15 to 19 mm, pixels 160 to 200, so pixel 180 is inside.
    EXPECT_EQ(img.pixel(40, 60), black);
    EXPECT_EQ(img.pixel(180, 60), white);
    o.Mirror = true;
    img = RenderBoard(list, o);
    EXPECT_EQ(img.pixel(40, 60), white);
    EXPECT_EQ(img.pixel(180, 60), black);
    EXPECT_EQ(zone->Points, before);
}

// A 1-bit copy of 4 x 2 mm at 254 dpi whose left half is black, placed 1 mm
// right of and 2 mm below the board's top left corner. The 20 mm wide board
// is drawn at 10 pixels per mm from (10, 10).
TEST_F(PrintDialogTest, ScannedCopyPrintsUnderItsCopperLayer)
{
    // At 254 dpi there are 10 scan pixels per mm, so 40 x 20 pixels cover 4 x 2 mm at the same
    // scale as the bitmap.
    QImage scan(40, 20, QImage::Format_Mono);
    scan.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            scan.setPixel(x, y, x < 20 ? 0 : 1);
    const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255), blue = qRgb(0, 0, 255);
    struct Case {
        const char* what;
        bool box, layerPrinted, invert, mirror;
        int side;  // the copy is loaded for side 1 or 2
        TPrintSideMode mode;
        QRgb left, right;        // device pixels (25, 35) and (55, 35)
        QRgb mirLeft, mirRight;  // (170, 35) and (190, 35)
    };
    // The copy covers pixels 20 to 60 across and 30 to 50 down, with its black half at 20 to 40.
    // Mirrored from the right edge, its black half lands at 190 to 210, and inverting turns
    // everything outside the black half into layer colour.
    const Case cases[] = {
        {"plain", true, true, false, false, 1, TPrintSideMode::Side1, red, white, white, white},
        {"box unticked", false, true, false, false, 1, TPrintSideMode::Side1, white, white, white, white},
        {"layer not printed", true, false, false, false, 1, TPrintSideMode::Side1, white, white, white, white},
        {"inverted", true, true, true, false, 1, TPrintSideMode::Side1, white, red, red, red},
        {"mirrored from the right edge", true, true, false, true, 1, TPrintSideMode::Side1, white, white, white, red},
        {"side 2 copy under C2", true, true, false, false, 2, TPrintSideMode::Side2, blue, white, white, white},
        {"side 2 copy not under C1", true, true, false, false, 2, TPrintSideMode::Side1, white, white, white, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScannedCopy = {};
        TScannedCopy& copy = ScannedCopy[std::size_t(c.side - 1)];
        copy.Bitmap = scan;
        copy.FileName = "scan.bmp";
        copy.OffsetX = 10;  // 1 mm
        copy.OffsetY = 20;  // 2 mm
        TObjectList list;
        TPrintOptions o = BoardOptions();
        o.Colors[PrintColorC1] = 0x0000FF;  // red
        o.Colors[PrintColorC2] = 0xFF0000;  // blue
        o.Tiling.Mode = c.mode;
        o.ScannedCopy = c.box;
        o.Invert = c.invert;
        o.Mirror = c.mirror;
        if (!c.layerPrinted)
            o.Layers[c.side == 1 ? 0 : 2] = false;
        copy.Dpi = 0;
        // With no resolution the copy is skipped entirely, so the probe shows only the background,
        // which is red when the print is inverted.
        EXPECT_EQ(RenderBoard(list, o).pixel(25, 35), c.invert ? red : white) << "no resolution, no copy";
        copy.Dpi = 254;
        const QImage img = RenderBoard(list, o);
        EXPECT_EQ(img.pixel(25, 35), c.left);
        EXPECT_EQ(img.pixel(55, 35), c.right);
        EXPECT_EQ(img.pixel(170, 35), c.mirLeft);
        EXPECT_EQ(img.pixel(190, 35), c.mirRight);
        // Row 65 lies below the copy's last row, 50.
        EXPECT_EQ(img.pixel(25, 65), c.invert ? red : white) << "below the copy";
    }
    ScannedCopy = {};
}

// The four side-mode buttons are pictures, four different ones, with what
// they mean as their tooltip in each language.
TEST_F(PrintDialogTest, SideModeButtonsArePicturesWithTooltips)
{
    QPrinter printer;
    TKorrekturDlg korrektur;
    TKachel_Dlg kachel;
    // This dialog gets a real printer and real sub-dialogs, unlike the others built with null
    // pointers.
    TPrint_Dlg dialog(&printer, &korrektur, &kachel);
    for (std::uint8_t language : {0, 1, 2}) {
        LanguageState = language;
        dialog.SetLanguageCaptions();
        std::vector<QImage> pictures;
        QStringList tips;
        for (QToolButton* b : {dialog.SB_Einzeln_1, dialog.SB_Einzeln_2, dialog.SB_Untereinander,
                               dialog.SB_Nebeneinander}) {
            SCOPED_TRACE(b->objectName().toStdString());
            EXPECT_TRUE(b->text().isEmpty());
            EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
            ASSERT_FALSE(b->icon().isNull());
            // Each icon is drawn at 24 x 24. More than 40 visible pixels counts as a picture, and
            // each picture must differ from those seen before it.
            const QImage image = b->icon().pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
            int painted = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    painted += qAlpha(image.pixel(x, y)) > 0;
            EXPECT_GT(painted, 40);
            for (const QImage& other : pictures)
                EXPECT_NE(image, other);
            pictures.push_back(image);
            EXPECT_FALSE(b->toolTip().isEmpty());
            // Tooltips must be distinct within each language.
            EXPECT_FALSE(tips.contains(b->toolTip()));
            tips << b->toolTip();
        }
    }
    LanguageState = 1;
    dialog.SetLanguageCaptions();
    EXPECT_EQ(dialog.SB_Untereinander->toolTip(), QStringLiteral("Both sides, side 2 below side 1"));
}

}  // namespace
