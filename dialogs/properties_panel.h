#pragma once
// TEigenschaftenDlg: the properties panel at the right edge. It shows what
// the selected elements of the board have in common, sorted by kind (pads,
// SMD pads, texts, circles, tracks, zones), and writes every edit straight
// into them; with nothing selected it shows the board's size, name and
// inner layers.
//
// Conventions of every element page:
//  - A page shows the first selected element of its kind and blanks (spin
//    edits), greys (check boxes, the text box, the end-form buttons) or
//    unchecks (radio groups) what differs among the others.
//  - Apply writes only the controls that hold a value, so a property that
//    differs stays as it is in each element until the user sets it.
//  - Positions are relative to the user origin and editable only for a
//    single element.
//  - Updating is 1 while values are shown: every change handler then does
//    nothing. Locked is set by the main window while a callback of the
//    panel runs; the main window does not refresh the panel meanwhile.
//
// The panel calls up through four callbacks: OnValuesChanged (after a spin
// edit applied a change), OnBoardChanged (the board page changed),
// OnBeforeChange (take an undo snapshot before an edit) and OnImaxClick (the
// current estimate's settings). UpdateBoard repaints the board after a
// change.

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "design/properties.h"

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QToolButton;
class REzuDuroVave;
class TMySpinEdit;
struct TObjekt;
struct BoardPageValues;

// The frame of the spoke buttons round the pad picture; with the shape shown
// it draws a frame in the ground plane's colour, hatched while no automatic
// ground plane lies on the active layer.
class TSpokeFrame : public QWidget {
    Q_OBJECT
public:
    explicit TSpokeFrame(QWidget* parent);
    bool ShapeVisible = false;
    bool ShapeHatched = false;
    QColor ShapeColor;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TEigenschaftenDlg : public QWidget {
    Q_OBJECT
public:
    explicit TEigenschaftenDlg(QWidget* parent = nullptr);
    ~TEigenschaftenDlg() override;

    // Notebook pages.
    enum Page { PagePad = 0, PageTrack = 1, PageZone = 2, PageText = 3, PageSmd = 4, PageCircle = 5, PageBoard = 6 };

    // Callbacks (see the top of the file).
    std::function<void(QObject* sender)> OnValuesChanged;
    std::function<void()> OnBoardChanged;
    std::function<void()> OnBeforeChange;
    std::function<void()> OnImaxClick;
    std::function<void()> UpdateBoard;

    // The six lists of the selection by kind, in PanelKind order.
    std::array<std::vector<TObjekt*>, PanelKindCount> KindLists;
    std::uint8_t Updating = 0;
    std::uint8_t Locked = 0;

    void RefreshFromSelection();
    void ApplyUnits();
    // Gives the three drop-down buttons the main window's menus.
    void SetMenus(QMenu* padForms, QMenu* padPresets, QMenu* smdPresets);
    void SetCaptions();
    // The board page as it stands.
    BoardPageValues ReadBoardPage();

    int CurrentPage() const;

    // ---- frame ----
    void LB1Select();
    void FormShow();
    // ---- board page ----
    void ShowBoardPage();
    void ApplyBoardPage();
    void ShowBoardArea();
    void SE_BoardXEditChange(QObject* sender);
    // ---- pad and SMD pages ----
    void ShowPadPage();
    void ApplyPadPage();
    void ShowSmdPage();
    void ApplySmdPage();
    void SE_AussenEditChange(QObject* sender);
    void CB_ThermalPadClick();
    void CB_ViaClick();
    void SB_TH1Click(int k);
    void RB_LA_LayerEqualClick();
    void RB_LA_LayerIndividualClick();
    void SE_SMDPad_XEditChange(QObject* sender);
    void CB_SMD_ThermalPadClick();
    void SB_SMD_TH1Click(int k);
    // ---- track, zone, text and circle pages ----
    void ShowTrackPage();
    void ApplyTrackPage();
    void ShowZonePage();
    void ApplyZonePage();
    void UpdateZoneControls();
    void ShowTextPage();
    void ApplyTextPage();
    void ShowTextThickness();
    void ShowCirclePage();
    void ApplyCirclePage();
    void UpdateFillNote();
    void SE_Breite1EditChange(QObject* sender);
    void SB_StartFlatClick();
    void SB_EndFlatClick();
    void CB_TrackSperrflaecheClick();
    void SB_ImaxClick();
    void SE_Breite2EditChange(QObject* sender);
    void CB_HatchClick();
    void E_TextEnter();
    void E_TextChange(QObject* sender);
    void B_W0Click(int angle);
    void SE_Breite3EditChange(QObject* sender);
    void CB_FuellungClick();

    // Spoke buttons: on (black) or off (white).
    static bool SpokeButtonOn(const QAbstractButton* button);
    static void SetSpokeButton(QAbstractButton* button, bool on);
    // End-form buttons: picture 0/1 round, 2 flat; grey while mixed.
    static int EndFormPicture(const QAbstractButton* button);
    static bool EndFormGrey(const QAbstractButton* button);

    // ---- controls (named as their objectName) ----
    QWidget* P_Typ = nullptr;
    QLabel* L_Typ = nullptr;
    QWidget* P_Multi = nullptr;
    QLabel* Panel2 = nullptr;
    QListWidget* LB1 = nullptr;
    QStackedWidget* Notebook1 = nullptr;
    // pad page
    QToolButton* SB_LAForm = nullptr;
    QToolButton* SB_LoetaugenContainer = nullptr;
    REzuDuroVave* SE_Aussen = nullptr;
    REzuDuroVave* SE_Innen = nullptr;
    QCheckBox* CB_Via = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label19 = nullptr;
    REzuDuroVave* SE_LA_X = nullptr;
    REzuDuroVave* SE_LA_Y = nullptr;
    QCheckBox* CB_ThermalPad = nullptr;
    QWidget* Panel_TH = nullptr;
    QSlider* TB_ThermalWidth = nullptr;
    QLabel* L_THWidth = nullptr;
    QRadioButton* RB_LA_LayerEqual = nullptr;
    QRadioButton* RB_LA_LayerIndividual = nullptr;
    TSpokeFrame* P_Positions = nullptr;
    QLabel* Image2 = nullptr;
    std::array<QToolButton*, 8> SB_TH{};
    // SMD page
    QToolButton* SB_SMDContainer = nullptr;
    REzuDuroVave* SE_SMDPad_X = nullptr;
    REzuDuroVave* SE_SMDPad_Y = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label24 = nullptr;
    QLabel* Label25 = nullptr;
    REzuDuroVave* SE_SMD_X = nullptr;
    REzuDuroVave* SE_SMD_Y = nullptr;
    QCheckBox* CB_SMD_ThermalPad = nullptr;
    QWidget* Panel_SMD_TH = nullptr;
    QSlider* TB_SMD_ThermalWidth = nullptr;
    QLabel* L_SMD_THWidth = nullptr;
    QLabel* Image3 = nullptr;
    std::array<QToolButton*, 8> SB_SMD_TH{};
    // track page
    REzuDuroVave* SE_Breite1 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* L_Laenge = nullptr;
    QLabel* L_KnotenAnz = nullptr;
    QLabel* L_IMax = nullptr;
    QPushButton* SB_Imax = nullptr;
    QToolButton* SB_StartFlat = nullptr;
    QToolButton* SB_EndFlat = nullptr;
    QCheckBox* CB_TrackSperrflaeche = nullptr;
    // zone page
    REzuDuroVave* SE_Breite2 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* L_KnotenAnz2 = nullptr;
    QCheckBox* CB_Hatch = nullptr;
    QRadioButton* RB_Aussenlinie = nullptr;
    QRadioButton* RB_HatchRaster = nullptr;
    REzuDuroVave* SE_HatchRaster = nullptr;
    QCheckBox* CB_Sperrflaeche = nullptr;
    // text page
    QLineEdit* E_Text = nullptr;
    REzuDuroVave* SE_Hoehe = nullptr;
    TMySpinEdit* SE_Winkel = nullptr;
    std::array<QPushButton*, 4> B_W{};
    QCheckBox* CB_Horz = nullptr;
    QCheckBox* CB_Vert = nullptr;
    QRadioButton* RB_Stil_Eng = nullptr;
    QRadioButton* RB_Stil_Normal = nullptr;
    QRadioButton* RB_Stil_Weit = nullptr;
    QRadioButton* RB_Duenn = nullptr;
    QRadioButton* RB_Normal = nullptr;
    QRadioButton* RB_Dick = nullptr;
    QLabel* L_Textstaerke = nullptr;
    QCheckBox* CB_TextSperrflaeche = nullptr;
    // circle page
    REzuDuroVave* SE_Ring_X = nullptr;
    REzuDuroVave* SE_Ring_Y = nullptr;
    REzuDuroVave* SE_Durchmesser = nullptr;
    REzuDuroVave* SE_Breite3 = nullptr;
    REzuDuroVave* SE_StartWinkel = nullptr;
    REzuDuroVave* SE_StopWinkel = nullptr;
    QCheckBox* CB_Fuellung = nullptr;
    QLabel* L_Fuellung = nullptr;
    QCheckBox* CB_RingSperrflaeche = nullptr;
    // board page
    REzuDuroVave* SE_BoardX = nullptr;
    REzuDuroVave* SE_BoardY = nullptr;
    QLabel* L_CM2 = nullptr;
    QLineEdit* E_Board = nullptr;
    QCheckBox* CB_InnerLayer = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildFrame();
    void BuildPadPage();
    void BuildSmdPage();
    void BuildTrackPage();
    void BuildZonePage();
    void BuildTextPage();
    void BuildCirclePage();
    void BuildBoardPage();
    REzuDuroVave* LengthEdit(QWidget* parent, const char* name, float min, float max, float step, int decimals,
                             bool unit = true);
    void BeforeChange();
    void ValuesChanged(QObject* sender);
    void Repaint();
    void ShowPage(int page);
    std::vector<REzuDuroVave*> LengthEdits() const;
    std::vector<TObjekt*>& Kind(PanelKind k) { return KindLists[static_cast<int>(k)]; }

    bool NameBackupTaken = false;
};

// Sets a check box's third (grey) state, or one of the two others.
void SetCheckGrey(QCheckBox* box);
bool CheckGrey(const QCheckBox* box);
