#pragma once
// The options dialog: program-wide settings on nine pages chosen in a tree
// (general switches, colours, working folders, macro folder, undo depth,
// track-current estimate, tool keys, crosshair, autosave). The main window
// fills it before each opening and takes the values back on OK; the dialog
// itself changes no setting except the colour scheme files it saves.
//
// objectName "OptionsDlg"; controls as named below, pages "TabSheet1".."9".

#include "model/types.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QGroupBox;
class QFrame;

class TOptionsDlg : public QDialog {
    Q_OBJECT
public:
    explicit TOptionsDlg(QWidget* parent = nullptr);

    void SelectPage(int index);
    int CurrentPage() const;
    void LoadHotkeys(const std::string& keys);
    // Writes the key cells of rows 1..15 into `keys`; empty cells keep theirs.
    void StoreHotkeys(std::string& keys) const;
    void UpdateFolderControls();
    void ApplyLanguageCaptions();

    // colour page
    void ShowColors();
    void EnableColorControls(bool enabled);
    // Writes EditColors to the file of EditedScheme (none for scheme 0).
    void SaveUserScheme();
    void ChooseColor(int slot);   // a click on a colour panel
    void CB_FarbenChange();
    void B_DefaultClick();
    void SetPanelColor(int slot, TColor color);

    // hotkey page
    void LB_HotkeysSelect();
    // A letter chosen for the selected row; false when another row has it.
    bool Z1Click(QChar letter);

    void CB_FK_KoordinatenClick();
    void CB_AutoSaveClick();

    TColorScheme EditColors{};
    bool ColorsModified = false;
    int EditedScheme = 0;
    std::function<void()> OnColorsChanged, OnSchemeChanged, OnDefaultColors;
    // Chooses a colour for a panel: the new colour, or nothing on Cancel.
    // Tests put in their own.
    std::function<std::optional<TColor>(TColor start)> PickColor;
    // The message shown by the dialog; tests put in their own.
    std::function<void(const QString&)> ShowMessage;
    // Asks whether edited colours are saved; tests put in their own.
    std::function<bool()> AskSaveColors;

    QTreeWidget* TV_Tabs = nullptr;
    QStackedWidget* PageControl1 = nullptr;
    QLabel* Panel1 = nullptr;
    QComboBox* CB_Einheit = nullptr;
    QComboBox* CB_Bohrung = nullptr;
    QCheckBox* CB_Zoomfenster = nullptr;
    QCheckBox* CB_SchrifthoeheBegrenzen = nullptr;
    QCheckBox* CB_BezWertFlip = nullptr;
    QCheckBox* CB_TracksOptimieren = nullptr;
    QCheckBox* CB_StrgZumFangen = nullptr;
    QCheckBox* CB_AutoMasseDunkel = nullptr;
    QCheckBox* CB_DrawAlleAutoMassen = nullptr;
    QCheckBox* CB_TestLuftlinien = nullptr;
    QCheckBox* CB_BlinkTest = nullptr;
    QCheckBox* CB_NullpunktOben = nullptr;
    QCheckBox* CB_CAM_Nullpunkt = nullptr;
    QComboBox* CB_Farben = nullptr;
    std::array<QFrame*, 12> ColorPanels{};
    std::array<QLabel*, 12> ColorLabels{};
    QPushButton* B_Default = nullptr;
    std::array<QLineEdit*, 5> FolderEdits{};
    std::array<QLabel*, 5> FolderLabels{};
    std::array<QToolButton*, 5> FolderButtons{};
    QCheckBox* CB_EqualDir = nullptr;
    QLabel* L_MakroDir = nullptr;
    QSpinBox* SE_Undo = nullptr;
    QSpinBox* SE_CUWidth = nullptr;
    QSpinBox* SE_DeltaTemp = nullptr;
    QTableWidget* LB_Hotkeys = nullptr;
    QLabel* L_Hotkey = nullptr;
    QToolButton* SB_Hotkey = nullptr;
    QCheckBox* CB_FK_Diagonal = nullptr;
    QCheckBox* CB_FK_Koordinaten = nullptr;
    QCheckBox* CB_FK_TextBig = nullptr;
    QCheckBox* CB_FK_Transparent = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* RB_FK_Black = nullptr;
    QRadioButton* RB_FK_White = nullptr;
    QLabel* L_FK_Text = nullptr;
    QCheckBox* CB_AutoSave = nullptr;
    QLabel* L_AutoSaveZyklus = nullptr;
    QSpinBox* SE_AutoSaveMinuten = nullptr;

private:
    QWidget* BuildGeneralPage();
    QWidget* BuildColorPage();
    QWidget* BuildFolderPage();
    QWidget* BuildMacroPage();
    QWidget* BuildUndoPage();
    QWidget* BuildImaxPage();
    QWidget* BuildHotkeyPage();
    QWidget* BuildCrosshairPage();
    QWidget* BuildAutoSavePage();
    void SpeedButton1Click(int tag);
};
