// The image export: the estimate the dialog shows and its warning, the
// dialog's settings and refusals, the rendering of the board into a bitmap
// with the view's state restored on every path, and the files as an
// independent reader (ImageMagick's identify) sees them.

#include <gtest/gtest.h>

#include <QShortcut>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "cam/bitmap_export.h"
#include "dialogs/bitmap_export_dialog.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/element.h"
#include "platform/canvas.h"
#include "platform/imagecodecs.h"
#include "platform/inifile.h"
#include "platform/messagebox.h"
#include "render/boardpaint.h"
#include "render/groundplane.h"
#include "render/myagg.h"
#include "tests/cam/export_fixture.h"
#include "tests/cam/gerber_fixture.h"
#include "tests/support/identify.h"
#include "tests/support/qt_app.h"

using namespace gerber_test;

namespace {

// Fixture for the image export tests; each test gets its own temporary folder and a settings file
// in it, so the dialog's stored choices start empty and never leak between tests.
class BitmapExportTest : public ExportTestBase {
protected:
    void SetUp() override
    {
        ExportTestBase::SetUp();
        dir_ = std::make_unique<TempFolder>();
        ini_ = std::make_unique<IniFile>(dir_->File("settings.ini"));
        // The global settings pointer is set here and cleared in TearDown before the base fixture
        // ends, so no later code reads a file whose owner is gone.
        SettingsIni = ini_.get();
    }
    void TearDown() override
    {
        SettingsIni = nullptr;
        ExportTestBase::TearDown();
    }
    // A round pad in the middle of the board, in one solid colour.
    TObjekt* Pad()
    {
        // The pad is 200000 units across at the board's middle; with 10000 units per mm (as the
        // identify test shows) that is a 20 mm round pad at 80 mm, -50 mm.
        TObjekt* e = ObjectList->Add();
        e->InitPad(FloatPoint(800000, -500000), LayerC1, 200000, 50000, FormRound);
        return e;
    }

    std::unique_ptr<TempFolder> dir_;
    std::unique_ptr<IniFile> ini_;
};

// Collects the distinct colours of an image; the mask drops the alpha byte so that the same colour
// with different alpha counts once.
std::set<QRgb> Colours(const QImage& image)
{
    std::set<QRgb> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out.insert(image.pixel(x, y) & 0xFFFFFF);
    return out;
}

// ---------------------------------------------------------------- estimate

TEST_F(BitmapExportTest, EstimateOfPixelsAndMemory)
{
    // One row per case: board size in mm, resolution, colour mode, the expected pixel size and
    // memory in kB, and whether the large-image warning is due.
    struct Case {
        double w, h;
        int dpi;
        bool blackWhite;
        std::int64_t pw, ph, kb;
        bool warn;
    };
    // Pixels round to the nearest: 160 mm / 25.4 * 600 dpi = 3779.5 gives 3780, and 100 mm gives
    // 2362.2, so 2362. Black and white takes far less memory than colour at the same pixels.
    const Case cases[] = {
        {160, 100, 600, false, 3780, 2362, 26157, true},
        {160, 100, 600, true, 3780, 2362, 1089, false},
        {160, 100, 1200, false, 7559, 4724, 104616, true},
        {160, 100, 100, false, 630, 394, 726, false},
        {100, 80, 600, false, 2362, 1890, 13080, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + (c.blackWhite ? " b/w" : " colour"));
        const TBitmapEstimate e = EstimateBitmap(c.w, c.h, c.dpi, c.blackWhite);
        EXPECT_EQ(e.PixelWidth, c.pw);
        EXPECT_EQ(e.PixelHeight, c.ph);
        EXPECT_EQ(e.MemoryKB, c.kb);
        EXPECT_EQ(NeedsLargeBitmapWarning(e), c.warn);
        EXPECT_FALSE(e.Oversize);
    }
    TBitmapEstimate e;
    // The warning limit is exactly 25000 kB: that value stays quiet, one kB more warns.
    e.MemoryKB = 25000;
    EXPECT_FALSE(NeedsLargeBitmapWarning(e));
    e.MemoryKB = 25001;
    EXPECT_TRUE(NeedsLargeBitmapWarning(e));
    // Two metres square at 1200 dpi is more pixels than a 32-bit count holds.
    EXPECT_TRUE(EstimateBitmap(2000, 2000, 1200, true).Oversize);
    EXPECT_FALSE(EstimateBitmap(2000, 2000, 100, true).Oversize);
}

// ---------------------------------------------------------------- dialog

TEST_F(BitmapExportTest, DialogShowsTheEstimateFromTheStoredSettings)
{
    // Mode 0 is the BMP export; with an empty settings file the slider starts at 6 and colour is
    // chosen.
    TExportDlg dlg(0, 160, 100);
    // The slider counts hundreds of dpi: 6 is shown as 600 dpi, 12 as 1200 dpi.
    EXPECT_EQ(dlg.TrackBar->value(), 6);
    EXPECT_TRUE(dlg.RB_Farbe->isChecked());
    EXPECT_EQ(dlg.L_Original->text(), QStringLiteral("160.0 mm x 100.0 mm"));
    EXPECT_EQ(dlg.L_dpi->text(), QStringLiteral("600 dpi"));
    EXPECT_EQ(dlg.L_Pixel->text(), QStringLiteral("3780 x 2362"));
    EXPECT_EQ(dlg.L_Speicher->text(), QStringLiteral("26157 kB"));
    // Changing the colour mode or the slider updates the labels at once, with no OK needed.
    dlg.RB_SW->setChecked(true);
    EXPECT_EQ(dlg.L_Speicher->text(), QStringLiteral("1089 kB"));
    dlg.TrackBar->setValue(12);
    EXPECT_EQ(dlg.L_dpi->text(), QStringLiteral("1200 dpi"));
    EXPECT_EQ(dlg.L_Pixel->text(), QStringLiteral("7559 x 4724"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Bitmap export (all visible layers)"));
    // SaveSettings stores the slider value itself (12), not the dpi, and the colour choice as a
    // bool.
    dlg.SaveSettings();
    EXPECT_EQ(SettingsIni->ReadInteger("Optionen", "ExportBitmapDPI", 0), 12);
    EXPECT_FALSE(SettingsIni->ReadBool("Optionen", "ExportBitmapFarbe", true));

    // Read back by the next dialog; GIF and JPEG are always in colour.
    TExportDlg bmp(0, 160, 100);
    EXPECT_EQ(bmp.TrackBar->value(), 12);
    EXPECT_TRUE(bmp.RB_SW->isChecked());
    // Mode 1 is GIF: it forces colour and disables black and white, and saving it writes colour
    // back over the stored black and white.
    TExportDlg gif(1, 160, 100);
    EXPECT_TRUE(gif.RB_Farbe->isChecked());
    EXPECT_FALSE(gif.RB_SW->isEnabled());
    gif.SaveSettings();
    EXPECT_TRUE(SettingsIni->ReadBool("Optionen", "ExportBitmapFarbe", false));
}

TEST_F(BitmapExportTest, DialogCaptionsAndHelpTopicsPerFormat)
{
    // Language 2 is French, as the expected captions show.
    LanguageState = 2;
    std::vector<int> topics;
    // The help hook records topics instead of opening help, so the test sees which topic each mode
    // asks for.
    Shell.ShowHelpTopic = [&](int topic) { topics.push_back(topic); };
    const char* titles[] = {"Exportation bitmap (toutes les couches visibles)",
                            "Exportation GIF (toutes les couches visibles)",
                            "Exportation JPG (toutes les couches visibles)"};
    for (int mode = 0; mode < 3; ++mode) {
        TExportDlg dlg(mode, 160, 100);
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(titles[mode]));
        EXPECT_EQ(dlg.RB_Farbe->text(), QStringLiteral("&En couleur"));
        EXPECT_EQ(dlg.CancelBtn->text(), QStringLiteral("&Annuler"));
        // The help button, and F1 for the last one.
        if (mode == 2) {
            auto* f1 = dlg.findChild<QShortcut*>();
            ASSERT_NE(f1, nullptr);
            EXPECT_EQ(f1->key(), QKeySequence(QKeySequence::HelpContents));
            // Emitting the shortcut's signal directly runs its handler just as a key press would.
            emit f1->activated();
        } else {
            dlg.HelpBtn->click();
        }
    }
    // Each mode has its own help topic: 41 for BMP, 42 for GIF, 43 for JPEG.
    EXPECT_EQ(topics, (std::vector<int>{41, 42, 43}));
}

// OK closes at once below the limit, asks above it (only OK of the warning
// closes) and refuses an image too large to count.
TEST_F(BitmapExportTest, OkWarnsBeforeALargeImageAndRefusesAnOversizeOne)
{
    {
        ScopedMessageBoxHook answer(IDOK);
        TExportDlg dlg(0, 160, 100);
        // Black and white keeps the estimate at 1089 kB, below the 25000 kB limit, so OK accepts
        // without a message box.
        dlg.RB_SW->setChecked(true);
        dlg.OKBtn->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(answer.requests().empty());
    }
    for (int reply : {IDCANCEL, IDOK}) {
        ScopedMessageBoxHook answer(reply);
        TExportDlg dlg(0, 160, 100);
        // The result is preset to -1 so that a dialog that neither accepts nor rejects leaves it
        // visibly unchanged.
        dlg.setResult(-1);
        dlg.OKBtn->click();
        ASSERT_EQ(answer.requests().size(), 1u);
        const MessageBoxRequest& r = answer.requests()[0];
        EXPECT_EQ(r.icon, MsgIcon::Warning);
        EXPECT_EQ(r.buttons, MsgButtons::OkCancel);
        EXPECT_EQ(r.caption, "Brenvale");
        EXPECT_EQ(r.text, "You are about to create a large bitmap.\nBetter make sure that your work is saved.\n\n"
                          "Continue ?");
        // Only OK of the warning accepts the dialog; Cancel leaves the preset -1, so the export
        // dialog stays open.
        EXPECT_EQ(dlg.result(), reply == IDOK ? int(QDialog::Accepted) : -1);
    }
    {
        ScopedMessageBoxHook answer(IDOK);
        TExportDlg dlg(0, 2000, 2000);
        // 2000 x 2000 mm at 1200 dpi is oversize: an error box, and the dialog is not accepted
        // even though the box answers OK.
        dlg.TrackBar->setValue(12);
        dlg.setResult(-1);
        dlg.OKBtn->click();
        ASSERT_EQ(answer.requests().size(), 1u);
        EXPECT_EQ(answer.requests()[0].icon, MsgIcon::Error);
        EXPECT_EQ(dlg.result(), -1);
    }
}

// ---------------------------------------------------------------- rendering

TEST_F(BitmapExportTest, RenderingRestoresTheViewStateAndTheSelection)
{
    TObjekt* pad = Pad();
    pad->Selected = 1;
    // Every view setting is set to an unusual value first, so that a restore to defaults instead
    // of to these values would be caught.
    for (std::uint8_t antialias : {0, 1}) {
        SCOPED_TRACE(antialias ? "anti-aliased" : "plain");
        Antialias = antialias;
        Zoom = 0.0123;
        DrawTarget = DrawTargetBoard;
        DrillHoleColor = 2;
        CurrentColorScheme[SlotBackground] = 0x101010;
        FrameBitmap = QImage(33, 22, QImage::Format_RGB32);
        for (bool blackWhite : {false, true}) {
            const QImage img = RenderBoardBitmap(160, 100, blackWhite);
            ASSERT_FALSE(img.isNull());
            EXPECT_EQ(img.size(), QSize(160, 100));
            EXPECT_EQ(Antialias, antialias);
            EXPECT_DOUBLE_EQ(Zoom, 0.0123);
            EXPECT_EQ(DrawTarget, DrawTargetBoard);
            EXPECT_EQ(DrillHoleColor, 2);
            EXPECT_EQ(CurrentColorScheme[SlotBackground], 0x101010u);
            EXPECT_EQ(BlackWhiteExport, 0);
            EXPECT_EQ(pad->Selected, 1);
            EXPECT_EQ(FrameBitmap.size(), QSize(33, 22));
            // Exported unselected: the highlight colour appears nowhere.
            const TColor h = CurrentHighlightColor;
            // TColor holds red in the low byte and blue in the high one, so the bytes are swapped
            // into qRgb order before looking for the highlight colour.
            EXPECT_EQ(Colours(img).count(qRgb(int(h & 0xFF), int((h >> 8) & 0xFF), int((h >> 16) & 0xFF)) & 0xFFFFFF),
                      0u);
            if (blackWhite)
                EXPECT_EQ(Colours(img), (std::set<QRgb>{0x000000, 0xFFFFFF}));
            else
                EXPECT_GT(Colours(img).size(), 1u);
        }
    }
}

TEST_F(BitmapExportTest, APainterFailureStillRestoresEverything)
{
    TObjekt* pad = Pad();
    pad->Selected = 1;
    Zoom = 0.5;
    DrillHoleColor = 0;
    // The element painter is replaced with one that throws, so the rendering fails midway and the
    // test checks that the cleanup still runs on that path.
    PaintElement = [](TObjekt&, GdiCanvas&) { throw std::runtime_error("painter failed"); };
    EXPECT_THROW(RenderBoardBitmap(100, 60, true), std::runtime_error);
    EXPECT_EQ(pad->Selected, 1);
    EXPECT_DOUBLE_EQ(Zoom, 0.5);
    EXPECT_EQ(DrawTarget, DrawTargetBoard);
    EXPECT_EQ(BlackWhiteExport, 0);
    EXPECT_EQ(DrillHoleColor, 0);
    EXPECT_EQ(Antialias, 1);
}

TEST_F(BitmapExportTest, BoardFillsTheWholeImageInBothMirrorModes)
{
    Antialias = 0;
    // A bright background makes any corner left unpainted or painted differently stand out.
    CurrentColorScheme[SlotBackground] = 0x00FF00;
    for (std::uint8_t mirrored : {0, 1}) {
        RealView = mirrored;
        MirrorView = mirrored;
        // The photo view fills the board in its board colour; the plain view
        // in the background colour. Either way the corners are board.
        const QImage img = RenderBoardBitmap(80, 50, false);
        ASSERT_FALSE(img.isNull());
        // Opposite corners must match: if mirroring shifted the board, one corner would show a
        // different colour.
        EXPECT_EQ(img.pixel(0, 0), img.pixel(79, 49)) << int(mirrored);
    }
}

// ---------------------------------------------------------------- writing

TEST_F(BitmapExportTest, JpegFallsBackToLowerQualityThenGivesUp)
{
    const QImage img = QImage(20, 10, QImage::Format_RGB32);
    std::vector<int> tried;
    // Builds an encoder that fails for every quality above the limit and encodes normally at or
    // below it, recording each quality tried.
    auto failAbove = [&](int limit) {
        return [&tried, limit](const QImage& image, int quality, std::string& error) {
            tried.push_back(quality);
            if (quality > limit) {
                error = "encoder out of memory";
                return QByteArray();
            }
            return EncodeJpeg(image, quality, error);
        };
    };
    const std::string path = dir_->File("board.jpg");
    TBitmapWriteResult r = WriteBoardBitmap(img, path, TBitmapFormat::Jpeg, 600, false, failAbove(90));
    EXPECT_EQ(r.Status, TBitmapWriteResult::Kind::Ok);
    EXPECT_EQ(r.JpegQuality, 90);
    // The writer starts at quality 100 and steps down by 10, stopping at the first that encodes:
    // 100 fails, 90 succeeds.
    EXPECT_EQ(tried, (std::vector<int>{100, 90}));
    const std::string bytes = ReadText(path);
    ASSERT_GE(bytes.size(), 18u);
    // In a JFIF header the tag sits at byte 6, the density unit at 13 (1 means dots per inch) and
    // the horizontal density in bytes 14 and 15.
    EXPECT_EQ(bytes.substr(6, 4), "JFIF");
    EXPECT_EQ(bytes[13], 1);
    EXPECT_EQ((unsigned char)bytes[14] << 8 | (unsigned char)bytes[15], 600);

    tried.clear();
    const std::string never = dir_->File("never.jpg");
    r = WriteBoardBitmap(img, never, TBitmapFormat::Jpeg, 600, false, failAbove(0));
    EXPECT_EQ(r.Status, TBitmapWriteResult::Kind::JpegFailed);
    // With every quality failing, the writer stops after 80 and reports failure without creating
    // the file.
    EXPECT_EQ(tried, (std::vector<int>{100, 90, 80}));
    EXPECT_FALSE(std::filesystem::exists(never));
}

// The whole export of a small board in each format, as identify reads it:
// size, depth and the chosen resolution.
TEST_F(BitmapExportTest, ExportedFilesCarryTheirResolutionAndDepth)
{
    // The test needs the external identify program and is skipped, not failed, where it is
    // missing.
    if (!HaveIdentify())
        GTEST_SKIP() << "ImageMagick identify is not installed";
    BoardWidth = 254000;  // 25.4 x 12.7 mm: 300 x 150 pixels at 300 dpi
    BoardHeight = 127000;
    ObjectList->Add()->InitPad(FloatPoint(100000, -60000), LayerC1, 30000, 10000, FormRound);
    struct Case {
        TBitmapFormat format;
        bool blackWhite;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {TBitmapFormat::Bmp, false, "c.bmp", "BMP3 300 150 8 sRGB 300"},
        {TBitmapFormat::Bmp, true, "m.bmp", "BMP3 300 150 1 sRGB 300"},
        {TBitmapFormat::Jpeg, false, "c.jpg", "JPEG 300 150 8 sRGB 300"},
        {TBitmapFormat::Gif, false, "c.gif", "GIF 300 150 8 sRGB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The board size is turned from units into mm for the estimate, so the image has the pixel
        // size an export at 300 dpi would use.
        const TBitmapEstimate e = EstimateBitmap(BoardWidth / 10000.0, BoardHeight / 10000.0, 300, c.blackWhite);
        const QImage img = RenderBoardBitmap(int(e.PixelWidth), int(e.PixelHeight), c.blackWhite);
        const std::string path = dir_->File(c.name);
        const TBitmapWriteResult r = WriteBoardBitmap(img, path, c.format, 300, c.blackWhite);
        ASSERT_EQ(r.Status, TBitmapWriteResult::Kind::Ok) << r.Message;
        // GIF carries no resolution, so its expected line leaves the resolution field out.
        const bool stamped = c.format != TBitmapFormat::Gif;
        EXPECT_EQ(Identify(path, stamped ? "%m %w %h %z %[colorspace] %[fx:round(resolution.x)]"
                                         : "%m %w %h %z %[colorspace]"),
                  c.expected);
    }
}

}  // namespace
