// Manufacturing output through the main window: the menu items open the
// Gerber export dialog, the drill-file options and the drill list window;
// the test answers the dialogs as a user would and finds the files on disk.

#include "tests/app/fresh_form_fixture.h"
#include "tests/support/qt_app.h"
#include "tests/app/modal_answer.h"
#include "tests/support/user_events.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "dialogs/drill_info_dialog.h"
#include "dialogs/excellon_export_dialog.h"
#include "dialogs/gerber_export_dialog.h"
#include "dialogs/parts_list_dialog.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "platform/inifile.h"
#include "platform/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class MainWindowCamTest : public FreshFormTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartForm());
        // The output folder is the layout folder (EqualDirMode is on).
        LayoutFolder = folder();
        DocumentFileName = folder() + "relay.bvl6";
    }

    std::string folder() const { return out_.path().toStdString() + "/"; }

    TObjekt* Pad(double xMm, double yMm, std::uint8_t layer)
    {
        TObjekt* e = ObjectList->Add();
        e->InitPad(FloatPoint(xMm * 10000, yMm * 10000 - BoardHeight), layer, 8000, 4000, FormRound);
        e->SolderMask = 1;
        return e;
    }
    void Outline()
    {
        TObjekt* e = ObjectList->Add();
        e->InitTrack(2000, LayerO);
        e->Points = {FloatPoint(0, 0), FloatPoint(BoardWidth, 0), FloatPoint(BoardWidth, -BoardHeight)};
    }

    // Runs the menu item; the dialog it opens modally is handed to answer.
    template <class Dialog>
    bool RunMenu(const char* item, const std::function<void(Dialog&)>& answer)
    {
        return RunMenuAndAnswer<Dialog>(form_.get(), item, answer);
    }

};

std::string ReadFile(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

TEST_F(MainWindowCamTest, GerberMenuWritesTheFileSetAndShowsTheLog)
{
    Pad(10, 20, LayerC1);
    Outline();
    QString log;
    const bool answered = RunMenu<TGerberDlg>("GerberFormat1", [&](TGerberDlg& dlg) {
        EXPECT_EQ(dlg.E_Prefix->text(), QStringLiteral("relay"));
        EXPECT_FALSE(dlg.OKBtn->isEnabled());
        dlg.findChild<QCheckBox*>("CB_K1")->click();
        dlg.findChild<QCheckBox*>("CB_LS1")->click();
        dlg.findChild<QCheckBox*>("CB_U")->click();
        EXPECT_FALSE(dlg.findChild<QCheckBox*>("CB_K2")->isEnabled() &&
                     dlg.findChild<QCheckBox*>("CB_SMD1")->isEnabled());
        dlg.OKBtn->click();
        log = dlg.Memo1->toPlainText();
        dlg.CancelBtn->click();
    });
    ASSERT_TRUE(answered);
    for (const char* name : {"relay_copper_top.gbr", "relay_soldermask_top.gbr", "relay_outline.gbr"}) {
        const std::string path = folder() + name;
        EXPECT_NE(ReadFile(path).find("%FSLAX34Y34*%"), std::string::npos) << path;
        EXPECT_TRUE(log.contains(QString::fromStdString("-> " + path))) << log.toStdString();
    }
    EXPECT_TRUE(log.startsWith(QStringLiteral("Created files:")));
    EXPECT_TRUE(log.endsWith(QStringLiteral("3 files created.")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(folder() + "relay_copper_bottom.gbr")));
    EXPECT_EQ(LayoutFolder, folder());
    // The pad at 10, 20 mm from the lower-left corner, flashed in the copper.
    EXPECT_NE(ReadFile(folder() + "relay_copper_top.gbr").find("X100000Y200000D02*"), std::string::npos);
}

TEST_F(MainWindowCamTest, DrillMenuWarnsAboutSilkscreenThenWritesTheFile)
{
    Pad(10, 20, LayerC1);
    Pad(30, 20, LayerS1);  // drilled on the silkscreen: left out
    ScopedMessageBoxHook answers(IDOK);
    std::size_t boxesBeforeDialog = 0;
    std::string askedFolder, askedName;
    const std::string path = folder() + "relay.drl";
    form_->AskDrillFileName = [&](const std::string& f, const std::string& n) -> std::optional<std::string> {
        askedFolder = f;
        askedName = n;
        return path;
    };
    const bool answered = RunMenu<TLochDlg>("BohrDatenExcellon1", [&](TLochDlg& dlg) {
        boxesBeforeDialog = answers.requests().size();
        dlg.RB_MM32->setChecked(true);
        dlg.Button1->click();
    });
    ASSERT_TRUE(answered);
    EXPECT_EQ(boxesBeforeDialog, 1u);
    ASSERT_EQ(answers.requests().size(), 1u);
    EXPECT_EQ(answers.requests()[0].text,
              "There are 1 drillings on the silkscreen layer.\nThese drillings will be ignored.");
    EXPECT_EQ(askedFolder, folder());
    EXPECT_EQ(askedName, "relay");
    EXPECT_EQ(ReadFile(path), "; Drill file\r\n; Format: 3.2 (000.00)\r\nM48\r\nMETRIC,LZ,000.00\r\nT01C0.8\r\n%\r\nG05\r\n"
                              "G90\r\nT01\r\nX01000Y02000\r\nM30\r\n");

    // Cancel in the options: no file dialog, nothing written.
    bool asked = false;
    form_->AskDrillFileName = [&](const std::string&, const std::string&) -> std::optional<std::string> {
        asked = true;
        return std::nullopt;
    };
    ASSERT_TRUE(RunMenu<TLochDlg>("BohrDatenExcellon1", [](TLochDlg& dlg) { dlg.Button2->click(); }));
    EXPECT_FALSE(asked);

    // The format choice is kept in the settings file at close.
    form_->close();
    IniFile ini(SettingsFolder + kSettingsFileName);
    EXPECT_TRUE(ini.ReadBool("Excellon", "MM32", false));
    EXPECT_FALSE(ini.ReadBool("Excellon", "Zoll", true));
    EXPECT_EQ(ini.ReadInteger("Gerber", "LS_Offset_LA", 0), 30);
}

TEST_F(MainWindowCamTest, DrillListWindowShowsTheHoles)
{
    Pad(10, 20, LayerC1);
    Pad(20, 20, LayerC1)->Via = 1;
    Pad(30, 20, LayerC2);
    QString all, unplated;
    ASSERT_TRUE(RunMenu<TBohrInfoDlg>("BohrungenAuflisten1", [&](TBohrInfoDlg& dlg) {
        all = dlg.Memo1->toPlainText();
        dlg.CB_Vias->click();
        unplated = dlg.Memo1->toPlainText();
        dlg.OKBtn->click();
    }));
    EXPECT_EQ(all.toStdString(), "   3 x  0.80 mm\n----------------\n   3 drilings");
    EXPECT_EQ(unplated.toStdString(), "   2 x  0.80 mm\n----------------\n   2 drilings");

    ShowMil = 1;
    ASSERT_TRUE(RunMenu<TBohrInfoDlg>("BohrungenAuflisten1", [&](TBohrInfoDlg& dlg) {
        all = dlg.Memo1->toPlainText();
        dlg.OKBtn->click();
    }));
    EXPECT_TRUE(all.startsWith(QStringLiteral("   3 x   31 mil")));
}

// Component list, its "Export..." and then the export dialog's "Export...":
// the save dialog starts beside the document, proposing the document's
// name; without the common folder for every output it comes back to the
// folder the last parts list went to; with it, to the common folder.
TEST_F(MainWindowCamTest, PartsListSaveDialogStartsWhereTheOtherOutputsStart)
{
    form_->resize(1024, 740);
    form_->show();
    ASSERT_TRUE(MakeActive(form_.get()));
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    ASSERT_NE(QDir::currentPath(), out_.path());  // where a bare name would land
    UserClick(form_->findChild<QWidget*>(QStringLiteral("TB_Bauteile")));
    auto* exportButton = form_->findChild<QPushButton*>(QStringLiteral("B_Export"));
    ASSERT_TRUE(exportButton && exportButton->isVisible());

    // One round: the list's Export, the dialog's Export, the save dialog
    // answered with a file (written) or cancelled (empty); the folder and
    // the name it offered.
    struct Offered {
        std::string folder, name;
    };
    auto round = [&](const QString& writeTo) {
        Offered offered;
        QTimer::singleShot(50, [&] {
            auto* parts = qobject_cast<TBT_ExportDlg*>(QApplication::activeModalWidget());
            if (!parts)
                return;
            QTimer::singleShot(50, [&] {
                auto* save = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!save)
                    return;
                offered.folder = save->directory().absolutePath().toStdString();
                auto* name = save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                offered.name = name ? name->text().toStdString() : std::string();
                if (writeTo.isEmpty() || !name) {
                    save->reject();
                    return;
                }
                name->setText(writeTo);
                UserKey(name, Qt::Key_Return);
            });
            UserClick(parts->B_Exportieren);
            UserClick(parts->B_Schliessen);
        });
        UserClick(exportButton);
        return offered;
    };

    const std::string documentFolder = folder().substr(0, folder().size() - 1);
    Offered o = round({});
    EXPECT_EQ(o.folder, documentFolder);
    EXPECT_EQ(o.name, "relay.txt");

    EqualDirMode = false;
    const QString written = other.filePath(QStringLiteral("relay parts.txt"));
    o = round(written);
    EXPECT_EQ(o.folder, documentFolder);  // no parts list written yet
    ASSERT_TRUE(QFile::exists(written));
    EXPECT_TRUE(ReadFile(written.toStdString()).starts_with("* Partlist from file: \"relay.bvl6\""));
    EXPECT_EQ(round({}).folder, other.path().toStdString());

    EqualDirMode = true;
    EXPECT_EQ(round({}).folder, documentFolder);
}

}  // namespace
