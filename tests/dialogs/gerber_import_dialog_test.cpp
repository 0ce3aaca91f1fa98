// The Gerber and Excellon import through the window: the File menu command
// with the dialog answered by the test, a new board or the current one
// (asked first), one undo step, a failing file that changes nothing, the
// dialog's file checks, preview (with what the files leave out of the
// copper), format sample and help.

#include "tests/support/qt_app.h"
#include "dialogs/progress_dialog.h"
#include "dialogs/gerber_import_dialog.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "cam/excellonreader.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/undo.h"
#include "platform/inifile.h"
#include "platform/messagebox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include "ui/layout_spin_edit.h"
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>

namespace {

// A left click as the window system sends it: press and release in the middle.
void click(QWidget* w)
{
    // Press and release are sent straight to the widget at its centre, so its mouse handlers run
    // without moving a real pointer.
    const QPointF at = QRectF(w->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Runs the event loop for ms milliseconds so queued events, timers and paints are handled before
// the test goes on.
void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Gerber format 3.4 in millimetres: two 1.6 mm flashes at x = 10 mm and 20 mm, and a 0.3 mm track
// between them drawn as two segments through 15 mm; the import joins them into one three-point
// track.
constexpr const char* TopCopper =
    "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,1.6*%\n%ADD11C,0.3*%\n"
    "D10*\nX100000Y100000D03*\nX200000Y100000D03*\n"
    "D11*\nX100000Y100000D02*\nX150000Y100000D01*\nX200000Y100000D01*\nM02*\n";
// Excellon data with one 0.8 mm tool and two holes at the same places as the two flashes.
constexpr const char* Drills = "M48\nMETRIC\nT01C0.8\n%\nT01\nX10.0Y10.0\nX20.0Y10.0\nM30\n";

class GerberImportWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        ASSERT_TRUE(dir_.isValid());
        // The old value is restored in TearDown; pointing the configuration folder at the
        // temporary directory keeps the window's settings out of the user's own.
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        PlaceDocumentsFolderIn(dir_.path());
        ResetCommonState();
        ResetSettingsGlobals();
        UndoDepth = 49;
        // The window reads its language from this file in the configuration folder; value 1 gives
        // the English captions the tests compare against.
        IniFile ini(dir_.path().toStdString() + "/Brenvale60/SPRACHE.INI");
        ini.WriteInteger("Sprache", "Sprache", 1);
        // The file must be on disk before the window below is created, since the window reads it
        // while starting.
        ASSERT_TRUE(ini.UpdateFile());
        form_ = std::make_unique<TForm1>();
        form_->show();
        // Lets the window finish showing before the tests use it.
        runEvents(150);
        top_ = write("top.gbr", TopCopper);
        drill_ = write("board.drl", Drills);
    }
    void TearDown() override
    {
        // The window is destroyed before the globals it uses are reset.
        form_.reset();
        ExcellonSettings = TExcellonSettings{};
        ResetDesignHooks();
        qputenv("XDG_CONFIG_HOME", oldConfig_);
    }

    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = dir_.path().toStdString() + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    // Answers the dialog: the files, the drill format, the target, then OK.
    void answer(std::string top, std::string drill, bool newBoard)
    {
        // The hook runs instead of showing the dialog: it fills the slots, confirms, and its
        // result tells the window whether to import. The names are captured by value so they
        // outlive this call.
        form_->RunImportDialog = [=](TGerberImport_Dlg& d) {
            d.SlotEdits[0]->setText(QString::fromStdString(top));
            d.SlotEdits[ImportDrillSlot - 1]->setText(QString::fromStdString(drill));
            d.RB_MM->setChecked(true);
            // Decimal-point mode matches the drill data, whose coordinates are written with
            // points.
            d.CB_Suppression->setCurrentIndex(ExcellonDecimalPoint);
            d.CB_CreateVias->setChecked(false);
            (newBoard ? d.RB_NeuePlatine : d.RB_AktuellePlatine)->setChecked(true);
            // OKBtnClick runs the same file checks as the button, so a rejected file leaves the
            // result rejected and nothing is imported.
            d.OKBtnClick();
            return d.result();
        };
    }
    // A 1000-wide track on the top copper; its width identifies it again after undo.
    void addElement()
    {
        TObjekt* e = ObjectList->Add();
        e->InitTrack(1000, LayerC1);
        e->Points = {{0, 0}, {10000, 0}};
    }

    QTemporaryDir dir_;
    QByteArray oldConfig_;
    std::unique_ptr<TForm1> form_;
    std::string top_, drill_;
};

TEST_F(GerberImportWindowTest, MenuImportMakesANewBoardInOneUndoStep)
{
    // Any message box would be answered OK and recorded; this import is expected to ask nothing,
    // which the end of the test checks.
    ScopedMessageBoxHook boxes(IDOK);
    addElement();  // the first board keeps its element
    answer(top_, drill_, true);
    ASSERT_NE(form_->GerberImportieren1, nullptr);
    EXPECT_EQ(form_->GerberImportieren1->text(), "&Import Gerber/Excellon...");
    form_->GerberImportieren1->trigger();

    ASSERT_EQ(Boards.size(), 2u);
    EXPECT_EQ(ActiveBoard, 1);
    EXPECT_EQ(BoardTabs[1], "XGerber ");
    EXPECT_EQ(Boards[0]->Objects->Count(), 1);
    // two pads with their drills and the track joined into one
    ASSERT_EQ(ObjectList->Count(), 3);
    int pads = 0, tracks = 0;
    for (const TObjekt* e : *ObjectList) {
        // Each flash with its drill ends up as one pad, so the list has two pads and the joined
        // track, three elements.
        pads += e->Kind == KindPad && e->Size.Y == 4000;
        tracks += e->Kind == KindTrack && e->Points.size() == 3;
    }
    EXPECT_EQ(pads, 2);
    EXPECT_EQ(tracks, 1);
    // 5 mm from the left and top edges, the board 5 mm larger all round
    const TIntRect r = ListRect(*ObjectList);
    EXPECT_EQ(std::min(r.Left, r.Right), 50000);
    EXPECT_EQ(std::max(r.Top, r.Bottom), -50000);
    EXPECT_EQ(BoardWidth, std::abs(r.Right - r.Left) + 100000);
    EXPECT_EQ(BoardHeight, std::abs(r.Top - r.Bottom) + 100000);
    EXPECT_NEAR(BoardWidth, 100000 + 16000 + 100000, 500);
    // The origin sits 5 mm in from the left and bottom edges, the board's y running negative
    // downwards.
    EXPECT_EQ(Origin, (TPoint{50000, 50000 - BoardHeight}));
    EXPECT_TRUE(DocumentModified);
    EXPECT_TRUE(boxes.requests().empty()) << boxes.requests().front().text;

    // The whole import is one undo step; undoing it empties the new board, which is still the
    // active one.
    ASSERT_EQ(UndoList->size(), 1u);
    ASSERT_TRUE(StepUndoHistory(*UndoList, *RedoList));
    EXPECT_EQ(ObjectList->Count(), 0);
}

TEST_F(GerberImportWindowTest, ReplacingTheCurrentBoardAsksFirst)
{
    addElement();
    // An empty drill name imports only the top copper: two pads and one track.
    answer(top_, "", false);
    {
        // Cancelling the question must leave the element and the undo list unchanged.
        ScopedMessageBoxHook cancel(IDCANCEL);
        form_->GerberImportieren1->trigger();
        ASSERT_EQ(cancel.requests().size(), 1u);
        EXPECT_EQ(cancel.requests()[0].caption, "Brenvale");
        EXPECT_NE(cancel.requests()[0].text.find("All elements on the current board will be deleted."),
                  std::string::npos);
        EXPECT_EQ(ObjectList->Count(), 1);
        EXPECT_TRUE(UndoList->empty());
    }
    {
        ScopedMessageBoxHook ok(IDOK);
        form_->GerberImportieren1->trigger();
        EXPECT_EQ(ok.requests().size(), 1u);
        EXPECT_EQ(Boards.size(), 1u);
        EXPECT_EQ(ObjectList->Count(), 3);
        // the import is undone in one step, the old element back
        ASSERT_TRUE(StepUndoHistory(*UndoList, *RedoList));
        ASSERT_EQ(ObjectList->Count(), 1);
        EXPECT_EQ(ObjectList->First()->Width, 1000);
    }
    {
        // an empty board is replaced without a question
        ClearObjectList(*ObjectList);
        // An empty board needs no question, so this hook, which would cancel, receives no request.
        ScopedMessageBoxHook none(IDCANCEL);
        form_->GerberImportieren1->trigger();
        EXPECT_TRUE(none.requests().empty());
        EXPECT_EQ(ObjectList->Count(), 3);
    }
}

TEST_F(GerberImportWindowTest, FailingFileLeavesTheBoardUntouched)
{
    addElement();
    const std::string broken = write("broken.gbr", "%FSLAXabYcd*%\n%ADD10C,1*%\n");
    answer(top_, "", false);
    // The previous hook is moved into the init-capture; capturing form_->RunImportDialog by
    // reference would make this lambda call itself once it is reassigned. Index 2 is the third
    // slot.
    form_->RunImportDialog = [&, inner = form_->RunImportDialog](TGerberImport_Dlg& d) {
        d.SlotEdits[2]->setText(QString::fromStdString(broken));
        return inner(d);
    };
    // Two boxes: the replace question, then the warning naming the file, line and reason.
    ScopedMessageBoxHook boxes(IDOK);  // OK to replace, then the report
    form_->GerberImportieren1->trigger();
    ASSERT_EQ(boxes.requests().size(), 2u);
    const MessageBoxRequest& report = boxes.requests()[1];
    EXPECT_EQ(report.icon, MsgIcon::Warning);
    EXPECT_NE(report.text.find(broken), std::string::npos);
    EXPECT_NE(report.text.find("Line 1: Invalid format statement."), std::string::npos);
    EXPECT_NE(report.text.find("Nothing was imported."), std::string::npos);
    EXPECT_EQ(Boards.size(), 1u);
    ASSERT_EQ(ObjectList->Count(), 1);
    EXPECT_EQ(ObjectList->First()->Width, 1000);
    // The failing file stops the whole import, so the valid top copper is not imported either and
    // no undo step is recorded.
    EXPECT_TRUE(UndoList->empty());
}

TEST_F(GerberImportWindowTest, NotesAreReportedAfterTheImport)
{
    const std::string noisy = write("noisy.gbr", std::string(TopCopper).insert(50, "D77*\nX1Y1D03*\n"));
    answer(noisy, "", true);
    ScopedMessageBoxHook boxes(IDOK);
    form_->GerberImportieren1->trigger();
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].icon, MsgIcon::Information);
    // A note is informational; the rest of the file is still imported.
    EXPECT_NE(boxes.requests()[0].text.find("Line 6: Aperture not defined, nothing created."), std::string::npos);
    EXPECT_EQ(ObjectList->Count(), 3);
}

TEST_F(GerberImportWindowTest, PreviewSaysWhatTheCopperLacks)
{
    // Clearances (%LPC) on the top copper, a thermal macro pad on the bottom.
    const std::string clear = write("clear.gbr", std::string(TopCopper).insert(74, "%LPC*%\nX150000Y100000D03*\n%LPD*%\n"));
    // The thermal macro aperture D10 is flashed twice and the round D11 once; only the round flash
    // is drawn, hence one preview object and "2 times".
    const std::string thermal = write("thermal.gbr", "%FSLAX34Y34*%\n%MOMM*%\n%AMT*7,0,0,1.0,0.6,0.2,45*%\n"
                                                     "%ADD10T*%\n%ADD11C,1*%\nD10*\nX0Y0D03*\nX20000Y0D03*\n"
                                                     "D11*\nX0Y20000D03*\nM02*\n");
    TGerberImport_Dlg d(form_.get());
    d.show();
    std::map<int, std::string> chosen = {{1, clear}, {3, thermal}};
    // ChooseFile is called in place of the file dialog with the 1-based slot; slots missing from
    // the map get an empty string.
    d.ChooseFile = [&](int slot) { return chosen[slot]; };
    click(d.BrowseButtons[0]);
    click(d.BrowseButtons[2]);
    ASSERT_EQ(d.PreviewLists[0].Count(), 4);
    ASSERT_EQ(d.PreviewLists[2].Count(), 1);
    // Notes are listed under each file's name and also set as the slot's tooltip; a slot without
    // notes has no tooltip.
    EXPECT_TRUE(d.L_Notes->isVisible());
    const std::string notes = d.L_Notes->text().toStdString();
    EXPECT_NE(notes.find("clear.gbr:\nClear-polarity objects (%LPC) not cut out, the copper covers the clearances "
                         "(once)."),
              std::string::npos)
        << notes;
    EXPECT_NE(notes.find("thermal.gbr:\nThermal macro primitive not drawn (2 times)."), std::string::npos) << notes;
    EXPECT_NE(d.SlotEdits[2]->toolTip().toStdString().find("Thermal macro primitive"), std::string::npos);
    EXPECT_TRUE(d.SlotEdits[1]->toolTip().isEmpty());

    // Emptying the slots takes their notes away.
    click(d.ClearButtons[0]);
    // Clearing a slot removes its file's notes; once none remain the label is hidden.
    EXPECT_EQ(d.L_Notes->text().toStdString().find("clear.gbr"), std::string::npos);
    click(d.ClearButtons[2]);
    EXPECT_FALSE(d.L_Notes->isVisible());
    EXPECT_TRUE(d.SlotEdits[2]->toolTip().isEmpty());

    // The import itself reports them as well.
    answer(clear, "", true);
    ScopedMessageBoxHook boxes(IDOK);
    form_->GerberImportieren1->trigger();
    ASSERT_EQ(boxes.requests().size(), 1u);
    // The import's report box repeats the same note text.
    EXPECT_NE(boxes.requests()[0].text.find("(%LPC) not cut out"), std::string::npos);
}

TEST_F(GerberImportWindowTest, DialogChecksTheFilesOnOk)
{
    TGerberImport_Dlg d(form_.get());
    const std::string text = write("notes.txt", "hello\n");
    // Each case puts one file in a 1-based slot, answers any box with the given button, and states
    // whether OK is accepted and which box is expected; a null caption means no box at all.
    const struct {
        int slot;
        std::string file;
        int answer;
        bool accepted;
        const char* caption;
        MsgIcon icon;
    } cases[] = {
        {1, dir_.path().toStdString() + "/missing.gbr", IDOK, false, "Gerber-Import", MsgIcon::Warning},
        {7, text, IDNO, false, "Gerber-Import", MsgIcon::Question},
        {7, text, IDYES, true, "Gerber-Import", MsgIcon::Question},
        {ImportDrillSlot, dir_.path().toStdString() + "/missing.drl", IDOK, false, "Excellon-Import", MsgIcon::Warning},
        {ImportDrillSlot, text, IDNO, false, "Excellon-Import", MsgIcon::Question},
        {ImportDrillSlot, drill_, IDOK, true, nullptr, MsgIcon::None},
    };
    // A missing file only warns; an unreadable format asks, and IDYES accepts it for a Gerber
    // slot; a valid drill file passes silently.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        for (QLineEdit* e : d.SlotEdits)
            e->clear();
        // Spaces around the name check that the dialog trims it; the box text must start with the
        // trimmed name.
        d.SlotEdits[static_cast<std::size_t>(c.slot - 1)]->setText(QString::fromStdString("  " + c.file + " "));
        // Resetting the result first makes each case's acceptance depend only on this OKBtnClick.
        d.setResult(QDialog::Rejected);
        ScopedMessageBoxHook boxes(c.answer);
        d.OKBtnClick();
        EXPECT_EQ(d.result() == QDialog::Accepted, c.accepted);
        if (c.caption) {
            ASSERT_EQ(boxes.requests().size(), 1u);
            EXPECT_EQ(boxes.requests()[0].caption, c.caption);
            EXPECT_EQ(boxes.requests()[0].icon, c.icon);
            EXPECT_EQ(boxes.requests()[0].text.rfind(c.file, 0), 0u) << "trimmed name first";
        } else {
            EXPECT_TRUE(boxes.requests().empty());
        }
    }
}

TEST_F(GerberImportWindowTest, PreviewFormatSampleAndHelp)
{
    TGerberImport_Dlg d(form_.get());
    // The dialog hands the image it renders to the window's ShowImportPreview through this
    // callback.
    d.PreviewCallback = [&](TGerberImport_Dlg& dialog, QImage& image) { form_->ShowImportPreview(dialog, image); };
    const QColor background(0, 0, 0);
    const auto litPixels = [&](const QImage& im) {
        int n = 0;
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x)
                n += QColor(im.pixel(x, y)) != background;
        return n;
    };
    // nothing to show: two diagonals and no size
    const QImage empty = d.RenderPreview(QSize(200, 100));
    EXPECT_GT(litPixels(empty), 300);
    EXPECT_LT(litPixels(empty), 1200);
    EXPECT_TRUE(d.L_Size->text().isEmpty());

    d.SlotEdits[0]->setText(QString::fromStdString(top_));
    // LoadPreviewFile reads one 1-based slot; CombinePreview merges the slots' lists into
    // CombinedPreview, which the render and the size label use.
    d.LoadPreviewFile(1);
    d.CombinePreview();
    EXPECT_EQ(d.PreviewLists[0].Count(), 4);  // the preview joins no tracks
    EXPECT_EQ(d.CombinedPreview.size(), 4u);
    const QImage shown = d.RenderPreview(QSize(200, 100));
    EXPECT_GT(litPixels(shown), 1000);
    // 10 mm between the flash centres plus one 1.6 mm diameter gives 11.6 mm; the height is one
    // diameter.
    EXPECT_EQ(d.L_Size->text(), "Size: 11.6 x 1.6 mm");
    // A filled slot's text is black, an empty slot's grey.
    EXPECT_EQ(d.SlotEdits[0]->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(d.SlotEdits[1]->palette().color(QPalette::Text), QColor(128, 128, 128));
    // Button9Click empties the given 1-based slot and its share of the combined preview.
    d.Button9Click(1);
    EXPECT_TRUE(d.SlotEdits[0]->text().isEmpty());
    EXPECT_TRUE(d.CombinedPreview.empty());

    // the format sample and the inputs it enables follow the suppression item
    d.SE_NK->SetValue(3);
    d.SE_VKChange();
    // With leading zeros suppressed the integer digit count is not needed, so SE_VK is disabled;
    // the sample shows the three decimal digits, and the choices are stored in ExcellonSettings.
    d.CB_Suppression->setCurrentIndex(ExcellonLeadingSuppressed);
    EXPECT_EQ(d.L_ZFormat->text(), "...,123");
    EXPECT_FALSE(d.SE_VK->isEnabled());
    EXPECT_TRUE(d.SE_NK->isEnabled());
    EXPECT_EQ(ExcellonSettings.ZeroMode, ExcellonLeadingSuppressed);
    EXPECT_EQ(ExcellonSettings.DecimalDigits, 3);

    // choosing the drill file through the file dialog (answered here) and Auto
    d.ChooseFile = [&](int) { return drill_; };
    // Button1Click asks ChooseFile for the drill slot and writes the returned path into its edit.
    d.Button1Click(ImportDrillSlot);
    EXPECT_EQ(d.SlotEdits[ImportDrillSlot - 1]->text().toStdString(), drill_);
    // The auto buttons inspect the drill file: its METRIC header selects mm, and coordinates
    // written with a point select decimal-point mode, whose sample shows no fixed digits.
    d.B_AutoEinheitClick();
    EXPECT_TRUE(d.RB_MM->isChecked());
    d.B_AutoSuppressionClick();
    EXPECT_EQ(d.CB_Suppression->currentIndex(), ExcellonDecimalPoint);
    EXPECT_EQ(d.L_ZFormat->text(), "...,...");
    // Only the drill slot is loaded, so its two holes are the whole preview list.
    EXPECT_EQ(d.PreviewLists[ImportDrillSlot - 1].Count(), 2);  // two bare holes

    int topic = 0;
    Shell.ShowHelpTopic = [&](int t) { topic = t; };
    // Entering What's This mode is handled as a help request for the dialog's topic, 66.
    QEvent help(QEvent::EnterWhatsThisMode);
    QApplication::sendEvent(&d, &help);
    EXPECT_EQ(topic, 66);
}

}  // namespace
