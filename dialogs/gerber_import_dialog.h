#pragma once
// The Gerber and Excellon import dialog: up to seven Gerber files, one per
// layer, and one drill file, each previewed as soon as it is chosen (also
// while the user browses), the drill number format with its detection, and
// the choices of board, vias and track joining. What it computes lives in
// cam/gerberimport.h; the main window does the import itself.

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "cam/gerberimport.h"
#include "model/element.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class REzuDuroVave;
class QToolButton;
class QWidget;

class TGerberImport_Dlg : public QDialog {
    Q_OBJECT

public:
    explicit TGerberImport_Dlg(QWidget* parent = nullptr);
    ~TGerberImport_Dlg() override;

    // ---- handlers ----
    void FormCreate();
    void SetLanguageCaptions();
    void Button1Click(int slot);    // "..." of a slot
    void OpenDialog1SelectionChange(const std::string& fileName);
    void Button9Click(int slot);    // "x" of a slot
    void B_AutoEinheitClick();
    void B_AutoSuppressionClick();
    void RB_InchClick();
    void CB_SuppressionChange();
    void SE_VKChange();
    void OKBtnClick();
    void PaintBox1MouseDown();
    void ToggleZoom();

    // ---- work ----
    // Reads a slot's file into its preview list (the edit's name when none is given).
    void LoadPreviewFile(int slot, const std::string& fileName = {});
    // Rebuilds the combined preview and shows what the read files left out.
    void CombinePreview();
    void DetectDrillFormat(const std::string& fileName);
    void UpdateFormatSample();
    void ApplyDrillSettings();
    bool CheckGerberFile(int slot);
    bool CheckDrillFile();
    // The trimmed names of the eight slots.
    TImportFiles Files() const;
    // Draws the preview into an image of the paint box's size.
    QImage RenderPreview(QSize size);

    // ---- state ----
    std::array<TObjectList, ImportSlotCount> PreviewLists;  // slot - 1
    // What the reader said about each previewed file (file name without folder).
    std::array<TImportFileLog, ImportSlotCount> PreviewLogs;
    std::vector<TObjekt*> CombinedPreview;                   // references, owns nothing
    int BrowsingSlot = -1;
    // Draws the combined preview into the image; set by the main window.
    std::function<void(TGerberImport_Dlg& dialog, QImage& image)> PreviewCallback;
    // Answers the file dialog in tests: the chosen name, or empty for Cancel.
    std::function<std::string(int slot)> ChooseFile;

    // ---- controls (objectName = member name) ----
    std::array<QLineEdit*, ImportSlotCount> SlotEdits{};      // E_K1 .. E_U, E_Drill
    std::array<QFrame*, ImportSlotCount - 1> Swatches{};       // SH_K1 .. SH_U
    std::array<QLabel*, ImportSlotCount - 1> SlotLabels{};
    std::array<QToolButton*, ImportSlotCount> BrowseButtons{}; // Button1 .. Button8
    std::array<QToolButton*, ImportSlotCount> ClearButtons{};  // Button9 .. Button16
    QGroupBox* GB_Gerber = nullptr;
    QGroupBox* GB_Drill = nullptr;
    QGroupBox* GB_Einheit = nullptr;
    QGroupBox* GB_Format = nullptr;
    QGroupBox* GB_Platine = nullptr;
    QRadioButton* RB_Inch = nullptr;
    QRadioButton* RB_MM = nullptr;
    QPushButton* B_AutoEinheit = nullptr;
    REzuDuroVave* SE_VK = nullptr;  // plain digit counts 0..9, no unit
    REzuDuroVave* SE_NK = nullptr;
    QComboBox* CB_Suppression = nullptr;
    QLabel* L_ZFormat = nullptr;
    QPushButton* B_AutoSuppression = nullptr;
    QRadioButton* RB_NeuePlatine = nullptr;
    QRadioButton* RB_AktuellePlatine = nullptr;
    QCheckBox* CB_CreateVias = nullptr;
    QCheckBox* CB_OptimizeTracks = nullptr;
    QFrame* P_Vorschau = nullptr;
    QWidget* PaintBox1 = nullptr;
    QLabel* L_Size = nullptr;
    QLabel* L_Notes = nullptr;  // the previewed files' notes: what the copper lacks
    QLabel* L_Click = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    bool zoomed_ = false;
    QRect normalGeometry_;
    QWidget* controls_ = nullptr;
};
