// Image output through the main window: the BMP, GIF and JPEG commands run
// the export dialog and write the file the save dialog names, keeping the
// dialog's settings; the metafile command writes the file and puts the same
// metafile on the clipboard.

#include "tests/support/emf_walker.h"
#include "tests/app/fresh_form_fixture.h"
#include "tests/support/qt_app.h"
#include "tests/app/modal_answer.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "dialogs/bitmap_export_dialog.h"
#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "platform/inifile.h"
#include "platform/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Kind = TForm1::TImageFileKind;

class MainWindowImagesTest : public FreshFormTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartForm());
        LayoutFolder = out_.path().toStdString() + "/";
        // Records which image kind was asked for and from which folder; an unset answer_ plays a
        // cancelled save dialog, as the metafile test uses.
        form_->AskImageFileName = [this](const std::string& folder, Kind kind) -> std::optional<std::string> {
            asked_.push_back(kind);
            askedFolder_ = folder;
            return answer_;
        };
        pad_ = ObjectList->Add();
        pad_->InitPad(FloatPoint(BoardWidth / 2.0f, -BoardHeight / 2.0f), LayerC1, 40000, 10000, FormRound);
        // The pad is selected so the tests can check that exporting leaves the selection as it
        // was.
        pad_->Selected = 1;
    }
    std::string File(const char* name) const { return out_.path().toStdString() + "/" + name; }

    // Runs the menu item and answers its export dialog.
    bool RunMenu(const char* item, const std::function<void(TExportDlg&)>& answer)
    {
        return RunMenuAndAnswer<TExportDlg>(form_.get(), item, answer);
    }
    // Returns an empty array when the file cannot be opened, so size checks fail plainly.
    QByteArray Read(const std::string& path)
    {
        QFile f(QString::fromStdString(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::optional<std::string> answer_;
    std::vector<Kind> asked_;
    std::string askedFolder_;
    TObjekt* pad_ = nullptr;
};

TEST_F(MainWindowImagesTest, ExportMenuHoldsTheFourImageCommands)
{
    for (const char* name : {"N1", "GIFExport1", "JPGjpg1", "EMFExport1"}) {
        QAction* a = form_->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_FALSE(a->text().isEmpty()) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
    }
}

TEST_F(MainWindowImagesTest, BitmapCommandWritesTheFileAndKeepsTheSettings)
{
    answer_ = File("board.bmp");
    const bool answered = RunMenu("N1", [](TExportDlg& dlg) {
        // The bitmap command opens the dialog in mode 0.
        EXPECT_EQ(dlg.ExportMode, 0);
        // Slider position 1 and the black-and-white choice are what the settings file is later
        // checked for: ExportBitmapDPI 1 and ExportBitmapFarbe false.
        dlg.TrackBar->setValue(1);
        dlg.RB_SW->setChecked(true);
        dlg.OKBtn->click();
    });
    EXPECT_TRUE(answered);
    ASSERT_EQ(asked_, std::vector<Kind>{Kind::Bmp});
    EXPECT_EQ(askedFolder_, LayoutFolder);
    const QByteArray bmp = Read(File("board.bmp"));
    // 54 bytes are the 14-byte file header plus the 40-byte info header, so offsets 28 and 38 lie
    // inside the data.
    ASSERT_GE(bmp.size(), 54);
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    EXPECT_EQ(bmp[28], 1);                  // black and white: 1 bit
    EXPECT_EQ(EmfLe32(bmp, 38), 3937u);     // 100 dpi in pixels per metre
    EXPECT_EQ(pad_->Selected, 1);
    EXPECT_EQ(SettingsIni->ReadInteger("Optionen", "ExportBitmapDPI", 0), 1);
    EXPECT_FALSE(SettingsIni->ReadBool("Optionen", "ExportBitmapFarbe", true));
}

TEST_F(MainWindowImagesTest, CancelInTheDialogStillKeepsItsSettings)
{
    // Cancel asks for no file name, but the slider value 3 and the colour choice still reach the
    // settings.
    const bool answered = RunMenu("GIFExport1", [](TExportDlg& dlg) {
        dlg.TrackBar->setValue(3);
        dlg.CancelBtn->click();
    });
    EXPECT_TRUE(answered);
    EXPECT_TRUE(asked_.empty());
    EXPECT_EQ(SettingsIni->ReadInteger("Optionen", "ExportBitmapDPI", 0), 3);
    EXPECT_TRUE(SettingsIni->ReadBool("Optionen", "ExportBitmapFarbe", false));
}

// Three failed attempts: the message, no file, and the options stay as
// they were.
TEST_F(MainWindowImagesTest, JpegThatCannotBeEncodedEndsWithTheMessage)
{
    answer_ = File("board.jpg");
    std::vector<int> qualities;
    // The stub encoder always fails, so the export steps the JPEG quality down from 100 to 90 to
    // 80 and then gives up with one message.
    form_->ExportJpegEncoder = [&](const QImage&, int quality, std::string& error) {
        qualities.push_back(quality);
        error = "no memory";
        return QByteArray();
    };
    ScopedMessageBoxHook boxes(IDOK);
    RunMenu("JPGjpg1", [](TExportDlg& dlg) {
        dlg.TrackBar->setValue(1);
        dlg.OKBtn->click();
    });
    EXPECT_EQ(qualities, (std::vector<int>{100, 90, 80}));
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_EQ(boxes.requests()[0].text, "Error creating JPG-file. Please try another resolution (dpi).");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(*answer_)));
    // Unlike Cancel, a failed encode leaves the settings unwritten.
    EXPECT_FALSE(SettingsIni->ValueExists("Optionen", "ExportBitmapDPI"));
    // The busy cursor set during the export is removed again on failure.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowImagesTest, MetafileGoesToTheFileAndTheClipboard)
{
    // Plain text on the clipboard beforehand shows whether a cancelled export touched it.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // Cancel in the save dialog: nothing recorded, the clipboard as it was.
    form_->findChild<QAction*>(QStringLiteral("EMFExport1"))->trigger();
    // The save dialog was asked once, for the metafile kind, even though the answer was a cancel.
    ASSERT_EQ(asked_, std::vector<Kind>{Kind::Emf});
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("image/x-emf")));

    answer_ = File("board.emf");
    form_->findChild<QAction*>(QStringLiteral("EMFExport1"))->trigger();
    const QByteArray file = Read(*answer_);
    ASSERT_FALSE(file.isEmpty());
    WalkEmf(file);
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    ASSERT_NE(clip, nullptr);
    // The clipboard's metafile bytes equal the written file exactly.
    EXPECT_EQ(clip->data(QStringLiteral("image/x-emf")), file);
    EXPECT_EQ(pad_->Selected, 1);
}

}  // namespace
