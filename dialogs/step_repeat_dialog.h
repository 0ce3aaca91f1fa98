#pragma once
// The step-and-repeat dialog of the multiply command: copies of the
// selection as tiles in rows and columns, or on a circular arc, optionally
// turned with the arc about a chosen point (for example one selected pad's
// centre). The number of copies is limited by the size of the selection; the
// main window draws the preview and makes the copies. Created once; the
// values stay for the run and are not stored.

#include <QDialog>

#include <functional>
#include <vector>

#include "edit/steprepeat.h"
#include "model/element.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class REzuDuroVave;
class TPreviewPaintBox;

// One of the small pictures of the two modes: a tile or a place on the arc,
// navy while its mode is chosen, grey otherwise.
class TModeShape : public QWidget {
public:
    TModeShape(QWidget* parent, bool filled);
    void SetActive(bool active);
    bool Active() const { return active_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool filled_;
    bool active_ = true;
};

class TKachel2Dlg : public QDialog {
    Q_OBJECT
public:
    explicit TKachel2Dlg(QWidget* parent = nullptr);

    // What the copy engine reads.
    TStepRepeatParams Params() const;
    // The preparation of every showing: limits from the current selection,
    // offsets back to 0, the selected pads collected.
    void FormShow();
    void UpdateControls();
    void ShowAngleRange();
    void RequestPreview();
    void SetLanguageCaptions();
    void ApplyUnits();
    // A count of the tiles changed (the columns when columnsChanged).
    void SE_XEditChange(bool columnsChanged);
    void SE_AnzahlEditChange();
    void B_CenterClick();
    // Steps to the previous (-1) or next (+1) selected pad and makes its
    // centre the turning centre.
    void StepPad(int direction);

    int MaxCopies = 3000;
    std::vector<TObjekt*> PadList;
    int PadIndex = 0;
    bool Updating = false;
    std::function<void(TKachel2Dlg&)> OnPreview;

    QRadioButton* RB_Kacheln = nullptr;
    QRadioButton* RB_Kreisfoermig = nullptr;
    QGroupBox* GB_Kacheln = nullptr;
    QGroupBox* GB_Kreisfoermig = nullptr;
    REzuDuroVave* SE_X = nullptr;
    REzuDuroVave* SE_Y = nullptr;
    REzuDuroVave* SE_dX = nullptr;
    REzuDuroVave* SE_dY = nullptr;
    REzuDuroVave* SE_Anzahl = nullptr;
    REzuDuroVave* SE_Winkel = nullptr;
    REzuDuroVave* SE_Radius = nullptr;
    QCheckBox* CB_Mitdrehen = nullptr;
    REzuDuroVave* SE_MP_XOffset = nullptr;
    REzuDuroVave* SE_MP_YOffset = nullptr;
    QPushButton* B_Center = nullptr;
    QToolButton* SB_PadMinus = nullptr;
    QToolButton* SB_PadPlus = nullptr;
    QLabel* L_Pads = nullptr;
    QLabel* P_Winkel = nullptr;
    QLabel* P_MaxKacheln = nullptr;
    std::vector<TModeShape*> TileShapes;    // Shape1 .. Shape12, Shape1 filled
    std::vector<TModeShape*> CircleShapes;  // Shape17, 18, 20, 21, Shape17 filled
    TPreviewPaintBox* PB_Vorschau = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
