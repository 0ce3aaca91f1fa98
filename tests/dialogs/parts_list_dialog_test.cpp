// The parts-list export dialog: default and stored column choice, order
// changes, the preview and the written file.

#include "dialogs/parts_list_dialog.h"

#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "model/common.h"
#include "model/document.h"
#include "platform/inifile.h"
#include "tests/support/qt_app.h"

namespace {

// Each test gets an empty settings file in a temporary folder, so LoadSettings yields the
// defaults. R1 is SMD on the default side. U4 is off the top side, and its other flags keep
// TListEintrag's defaults, which the preview test treats as through-hole.
class PartsListDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        ResetCommonState();
        ASSERT_TRUE(dir_.isValid());
        ini_ = std::make_unique<IniFile>(dir_.filePath(QStringLiteral("settings.ini")).toStdString());
        SettingsIni = ini_.get();
        dialog_ = std::make_unique<TBT_ExportDlg>();
        dialog_->LoadSettings();
        TListEintrag r1;
        r1.ComponentNo = 1;
        r1.Ident = "R1";
        r1.Value = "4k7";
        r1.Rotation = "---";
        r1.Package = "---";
        r1.IsSmd = true;
        TListEintrag u4;
        u4.ComponentNo = 4;
        u4.Ident = "U4";
        u4.Value = "LM317, adj";
        u4.Rotation = "---";
        u4.Package = "---";
        u4.TopSide = false;
        entries_ = {r1, u4};
    }
    void TearDown() override
    {
        dialog_.reset();
        SettingsIni = nullptr;
        ResetCommonState();
    }
    // Flips the box and calls CB_NummerClick, the handler shared by every column box; it updates
    // ColumnOrder.
    void Toggle(QCheckBox* box)
    {
        box->setChecked(!box->isChecked());
        dialog_->CB_NummerClick(box);
    }

    QTemporaryDir dir_;
    std::unique_ptr<IniFile> ini_;
    std::unique_ptr<TBT_ExportDlg> dialog_;
    std::vector<TListEintrag> entries_;
};

TEST_F(PartsListDialogTest, DefaultColumnsAndTabWithoutSettings)
{
    TBT_ExportDlg& d = *dialog_;
    EXPECT_EQ(d.ColumnOrder(), (std::vector<int>{ColNumber, ColIdent, ColValue, ColLayer, ColPosition, ColRotation}));
    EXPECT_TRUE(d.RB_Tab->isChecked());
    EXPECT_EQ(d.Options().Separator, '\t');
    EXPECT_FALSE(d.CB_Package->isChecked());
    EXPECT_EQ(d.LB1->item(0)->text(), QStringLiteral("Number"));
}

TEST_F(PartsListDialogTest, RetickingMovesAColumnToTheEndAndOrderIsStored)
{
    TBT_ExportDlg& d = *dialog_;
    Toggle(d.CB_Bezeichner);
    Toggle(d.CB_Bezeichner);
    // Unticking and reticking a column moves it to the end of the order.
    EXPECT_EQ(d.ColumnOrder(), (std::vector<int>{ColNumber, ColValue, ColLayer, ColPosition, ColRotation, ColIdent}));
    d.MoveColumn(5, 0);  // drag the ID to the top
    Toggle(d.CB_Kommentar);
    d.RB_Semikolon->setChecked(true);
    d.RB_KommaClick();
    d.SaveSettings();
    // The delimiter is stored as its character code.
    EXPECT_EQ(SettingsIni->ReadInteger("BT_Export", "Delimiter", 0), ';');

    TBT_ExportDlg other;
    other.LoadSettings();
    EXPECT_EQ(other.ColumnOrder(),
              (std::vector<int>{ColIdent, ColNumber, ColValue, ColLayer, ColPosition, ColRotation, ColComment}));
    EXPECT_TRUE(other.RB_Semikolon->isChecked());
    // Unknown codes are skipped; the first missing key ends the list.
    SettingsIni->EraseSection("BT_Export");
    // R1's unknown code 42 is skipped. The missing R3 ends the reading, so R4 is never read.
    SettingsIni->WriteInteger("BT_Export", "R0", 3);
    SettingsIni->WriteInteger("BT_Export", "R1", 42);
    SettingsIni->WriteInteger("BT_Export", "R2", 2);
    SettingsIni->WriteInteger("BT_Export", "R4", 8);
    other.LoadSettings();
    EXPECT_EQ(other.ColumnOrder(), (std::vector<int>{ColValue, ColIdent}));
}

TEST_F(PartsListDialogTest, PreviewShowsTheLinesAndTheFileHoldsThem)
{
    TBT_ExportDlg& d = *dialog_;
    // Turning off layer, position and rotation leaves number, ID and value.
    for (QCheckBox* b : {d.CB_Layer, d.CB_Position, d.CB_Rotation})
        Toggle(b);
    d.RB_Komma->setChecked(true);
    d.RB_KommaClick();
    d.SetEntries(&entries_);
    d.FillPreview();
    // The first column counts the shown lines rather than ComponentNo: U4 reads 1 when alone and 2
    // after R1. A value containing the comma separator is quoted.
    EXPECT_EQ(d.Memo1->toPlainText(), QStringLiteral("1,R1,4k7"));  // SMD only: U4 is through-hole
    // The side and type boxes refresh the preview on their own, without FillPreview.
    d.CB_TH->setChecked(true);
    d.CB_Top->setChecked(false);
    EXPECT_EQ(d.Memo1->toPlainText(), QStringLiteral("1,U4,\"LM317, adj\""));
    d.CB_Top->setChecked(true);
    EXPECT_EQ(d.Memo1->toPlainText(), QStringLiteral("1,R1,4k7\n2,U4,\"LM317, adj\""));

    DocumentFileName = "/tmp/some/board.bvl6";
    const QString path = dir_.filePath(QStringLiteral("parts.txt"));
    ASSERT_TRUE(d.ExportTo(path.toStdString()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // The file holds three '*' header lines around the column names, then one line per entry, each
    // ending in "\r\n". The header names only the file, without its folder. A path in a missing
    // folder makes ExportTo return false.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines[0].startsWith("* Partlist from file: \"board.bvl6\" / ")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "*\r");
    EXPECT_EQ(lines[2], "* No.,ID,Value\r");
    EXPECT_EQ(lines[3], "*\r");
    EXPECT_EQ(lines[4], "1,R1,4k7\r");
    EXPECT_EQ(lines[5], "2,U4,\"LM317, adj\"\r");
    EXPECT_EQ(lines[6], "");
    EXPECT_FALSE(d.ExportTo(dir_.filePath(QStringLiteral("missing/parts.txt")).toStdString()));
}

TEST_F(PartsListDialogTest, TabStopsLineUpTheColumns)
{
    TBT_ExportDlg& d = *dialog_;
    entries_[0].Ident = "A_VERY_LONG_COMPONENT_NAME";
    // Making U4 SMD too puts both rows in the preview, using the default tab separator.
    entries_[1].IsSmd = true;
    d.SetEntries(&entries_);
    d.FillPreview();
    const QList<QTextOption::Tab> tabs = d.Memo1->document()->defaultTextOption().tabs();
    ASSERT_GE(tabs.size(), 3);
    const QFontMetrics fm(d.Memo1->font());
    // The stop after the name column lies beyond the longest name.
    EXPECT_GT(tabs[1].position - tabs[0].position, fm.horizontalAdvance(QStringLiteral("A_VERY_LONG_COMPONENT_NAME")));
}

}  // namespace
