// Isolation milling through the main window: the menu item opens the
// milling dialog, the test answers it as a user would and finds the HPGL
// files on disk, the contours on the board and the overlay panel.

#include "tests/support/qt_app.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "tests/app/modal_answer.h"
#include "cam/hpgl_milling.h"
#include "dialogs/milling_dialog.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/isolation.h"
#include "model/element.h"
#include "platform/inifile.h"
#include "platform/messagebox.h"
#include "render/paint_isolation.h"
#include "render/scrollboxex.h"
#include "ui/layout_spin_edit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Spins a nested event loop for ms milliseconds so timers, layout and painting can run.
void RunEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

std::string ReadFile(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

// Builds the window directly; the settings home is redirected by config_, and OutlineHairline
// starts at 0 so the hairline button's change to 1 can be seen.
class MainWindowMillingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        ASSERT_TRUE(out_.isValid());
        ResetCommonState();
        ResetSettingsGlobals();
        DocumentFileName.clear();
        form_ = std::make_unique<TForm1>();
        // Layout folder and document name point at out_, so the dialog proposes that folder and
        // names built from relay.
        LayoutFolder = folder();
        DocumentFileName = folder() + "relay.bvl6";
        OutlineHairline = 0;
    }
    void TearDown() override { form_.reset(); }

    std::string folder() const { return out_.path().toStdString() + "/"; }

    TObjekt* Pad(double xMm, double yMm, std::uint8_t layer)
    {
        TObjekt* e = ObjectList->Add();
        // Millimetres become board units at 10000 per mm, with y measured up from the lower edge:
        // 20 mm gives 200000 - BoardHeight. Size 8000, drill 4000.
        e->InitPad(FloatPoint(xMm * 10000, yMm * 10000 - BoardHeight), layer, 8000, 4000, FormRound);
        e->Clearance = DefaultClearance;
        return e;
    }

    // Runs the menu item and answers the milling dialog.
    bool RunMilling(const std::function<void(TUmrissDlg&)>& answer)
    {
        return TriggerAndAnswer<TUmrissDlg>(form_->findChild<QAction*>(QStringLiteral("UmrissHPGLplt1")), answer);
    }

    // Members are destroyed in reverse order; form_ is already reset in TearDown before the config
    // home and folder go.
    QTemporaryDir out_;
    ScopedConfigHome config_;
    std::unique_ptr<TForm1> form_;
};

TEST_F(MainWindowMillingTest, OneFileWithJobListThenTheOverlayUntilRemoved)
{
    Pad(10, 20, LayerC1);
    Pad(30, 20, LayerC1);
    ScopedMessageBoxHook answers(IDOK);
    std::string askedFolder, askedName;
    bool askedConfirm = false;
    const std::string path = folder() + "relay.plt";
    // Records the folder, proposed name and the confirm flag the single-file export passes, and
    // checks the contours already exist at that point.
    form_->AskHpglFileName = [&](const std::string& f, const std::string& n, bool confirm) -> std::optional<std::string> {
        askedFolder = f;
        askedName = n;
        askedConfirm = confirm;
        // The contours are computed before the name is asked.
        EXPECT_FALSE(IsolationContours.empty());
        return path;
    };
    ASSERT_TRUE(RunMilling([](TUmrissDlg& dlg) {
        // 0.3 mm is later seen as IsolationWidth 3000, at 10000 units per mm.
        dlg.SE_Breite->SetValue(0.3f);
        dlg.CB_K1->click();
        dlg.CB_JobListe->setChecked(true);
        dlg.Button1->click();
    }));
    EXPECT_EQ(askedFolder, folder());
    EXPECT_EQ(askedName, "relay.plt");
    EXPECT_TRUE(askedConfirm);
    const std::string text = ReadFile(path);
    // rfind with position 0 only matches at the start, so this checks that the file begins with
    // the HPGL setup and pen 2.
    EXPECT_EQ(text.rfind("IN;\r\nPT0;\r\nPU;\r\nSP2;\r\nPA", 0), 0u) << text.substr(0, 60);
    // The job list names pen 2, the top side and the cutter width to two decimals, in UTF-8 with
    // CRLF.
    EXPECT_EQ(ReadFile(folder() + "relay_joblist.txt"),
              "Pen 2\tOben\tIsolationsfr\xC3\xA4sen (Fr\xC3\xA4serbreite: 0.30 mm)\r\n");
    EXPECT_TRUE(answers.requests().empty());

    // The overlay stays on the board with its panel.
    EXPECT_FALSE(IsolationContours.empty());
    EXPECT_EQ(IsolationWidth, 3000);
    EXPECT_TRUE(form_->P_Umriss->isVisibleTo(form_.get()));
    EXPECT_TRUE(form_->SB_UmrissHaarlinie->isEnabled());
    // The hairline button turns on the global hairline drawing of the outline.
    form_->SB_UmrissHaarlinie->click();
    EXPECT_EQ(OutlineHairline, 1);
    // Removing the contours clears both the contour and node lists and hides the overlay panel.
    form_->SB_UmrisseEntfernen->click();
    EXPECT_TRUE(IsolationContours.empty());
    EXPECT_TRUE(IsolationNodes.empty());
    EXPECT_FALSE(form_->P_Umriss->isVisibleTo(form_.get()));
}

TEST_F(MainWindowMillingTest, SeparateFilesAskTheNameFirstAndKeepAFileOnCancel)
{
    Pad(10, 20, LayerC2);
    // An existing per-job file: Cancel keeps it, the export goes on.
    const std::string existing = folder() + "relay_Pen3.plt";
    {
        QFile f(QString::fromStdString(existing));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // Cancel answers the overwrite question: that file is skipped and the remaining files are
    // still written.
    ScopedMessageBoxHook answers(IDCANCEL);
    bool computedBeforeAsking = true;
    bool askedConfirm = true;
    form_->AskHpglFileName = [&](const std::string&, const std::string&, bool confirm) -> std::optional<std::string> {
        // With separate files the name is asked before any contour exists, and without the confirm
        // flag.
        computedBeforeAsking = !IsolationContours.empty();
        askedConfirm = confirm;
        return folder() + "relay.plt";
    };
    ASSERT_TRUE(RunMilling([](TUmrissDlg& dlg) {
        dlg.CB_K2->click();
        dlg.CB_GetrennteDateien->setChecked(true);
        // The drill choice is set by index and its change handler called directly; the drills then
        // go to their own Pen4 file with no pen select.
        dlg.CB_Bohrungen->setCurrentIndex(2);
        dlg.CB_BohrungenChange();
        dlg.Button1->click();
    }));
    EXPECT_FALSE(computedBeforeAsking);
    EXPECT_FALSE(askedConfirm);
    ASSERT_EQ(answers.requests().size(), 1u);
    // The overwrite question separates its lines with two carriage returns.
    EXPECT_EQ(answers.requests()[0].text, "The file \"" + existing + "\" already exists.\r\rOverwrite?");
    EXPECT_EQ(ReadFile(existing), "old");
    const std::string drills = ReadFile(folder() + "relay_Pen4.plt");
    EXPECT_EQ(drills.rfind("IN;\r\nPT0;\r\nPU;\r\nPA", 0), 0u) << drills;
    EXPECT_EQ(drills.find("SP"), std::string::npos);
    EXPECT_FALSE(IsolationContours.empty());
}

TEST_F(MainWindowMillingTest, WriteErrorIsReportedAndTheBoardStaysInPlace)
{
    TObjekt* pad = Pad(10, 20, LayerC1);
    const TFloatPoint before = pad->Pos;
    // A manufacturing origin is set so the output is shifted; the pad position must still be
    // unchanged afterwards.
    CamOrigin = 1;
    Origin = {50000, -150000};
    ScopedMessageBoxHook answers(IDOK);
    form_->AskHpglFileName = [&](const std::string&, const std::string&, bool) -> std::optional<std::string> {
        // The subfolder does not exist, so writing fails and one error box is shown.
        return folder() + "missing/relay.plt";
    };
    ASSERT_TRUE(RunMilling([](TUmrissDlg& dlg) {
        dlg.SE_Breite->SetValue(0.2f);
        dlg.CB_K1->click();
        dlg.Button1->click();
    }));
    ASSERT_EQ(answers.requests().size(), 1u);
    EXPECT_EQ(answers.requests()[0].icon, MsgIcon::Error);
    EXPECT_EQ(pad->Pos, before);
    // The overlay lies round the pad on the board, not in the manufacturing frame.
    ASSERT_FALSE(IsolationContours.empty());
    for (const TOutlineNode* n : IsolationContours.front()) {
        // Each contour node lies within 1.2 mm of the pad centre; shifted by the origin of 5 mm
        // and 15 mm it would lie far outside.
        EXPECT_NEAR(n->X, before.X, 12000);
        EXPECT_NEAR(n->Y, before.Y, 12000);
    }
}

TEST_F(MainWindowMillingTest, TheOverlayShowsOnTheBoardInBothDrawingModes)
{
    form_->resize(1000, 700);
    form_->show();
    RunEvents(100);
    // At 0.1 mm per pixel, that is 1000 units per pixel, 100000 units become 100 px, which puts
    // the pad at pixel (100, 100).
    Pad(10, 20, LayerC1)->Pos = FloatPoint(100000, -100000);
    ScopedMessageBoxHook answers(IDOK);
    form_->AskHpglFileName = [&](const std::string&, const std::string&, bool) -> std::optional<std::string> {
        return std::nullopt;  // cancelled: no file, the contours show all the same
    };
    ASSERT_TRUE(RunMilling([](TUmrissDlg& dlg) {
        dlg.SE_Breite->SetValue(0.4f);
        dlg.CB_K1->click();
        dlg.Button1->click();
    }));
    ASSERT_FALSE(IsolationContours.empty());
    EXPECT_TRUE(form_->P_Umriss->isVisibleTo(form_.get()));
    // The overlay is drawn once with antialiasing and once without.
    for (std::uint8_t aa : {1, 0}) {
        Antialias = aa;
        form_->SetZoom(0, 0, 0.001);  // 0.1 mm per pixel
        form_->RedrawBoard();
        RunEvents(50);
        const QImage shot =
            form_->ScrollBoxEx1->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The pad (radius 0.8 mm) at (100, 100) px: its isolation runs
        // about 1 mm from the centre, white (and red segments in plain mode).
        int white = 0;
        // A 31×31 pixel window, ±1.5 mm round the centre, holds the contour about 1 mm out.
        for (int y = 85; y <= 115; ++y)
            for (int x = 85; x <= 115; ++x)
                white += ToColor(shot.pixel(x, y)) == 0xFFFFFF;
        EXPECT_GT(white, 10) << int(aa);
        // 12 px to the right, 1.2 mm from the centre, the pixel must not be white.
        EXPECT_NE(ToColor(shot.pixel(100 + 12, 100)), 0xFFFFFFu) << int(aa);
    }
}

}  // namespace
