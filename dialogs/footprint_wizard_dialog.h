#pragma once
// The footprint wizard: pads in a single or dual row, a square, a circle or
// two circles, through-hole or SMD. The main window hands it a preview
// callback; on OK it takes the generated pads into paste mode. The values
// stay between showings within one run and are not stored.

#include <QDialog>
#include <QImage>

#include <functional>

#include "dialogs/design_form_controls.h"
#include "design/footprint_wizard.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class REzuDuroVave;
class TObjectList;

// The preview paint box of the dialogs whose preview the main window draws.
using TWizardPreviewBox = TPreviewPaintBox;

class TBTWizardDlg : public QDialog {
    Q_OBJECT
public:
    explicit TBTWizardDlg(QWidget* parent = nullptr);

    void FormCreate();
    void FormShow();
    void SetLanguageCaptions();
    void ApplyUnits();
    void CB_TypChange();
    void SB_RundClick();
    void B_DefaultClick();
    void UpdateTotal();

    // The controls as they stand.
    TFootprintSettings Settings() const;
    // Appends the pads of the current pattern to the list, on ActiveLayer.
    void GenerateFootprintPads(TObjectList& list) const;

    // Called with the dialog whenever the preview must be drawn anew.
    std::function<void(TBTWizardDlg&)> OnPreview;

    QComboBox* CB_Typ = nullptr;
    QToolButton* SB_Rund = nullptr;
    QToolButton* SB_SMD = nullptr;
    REzuDuroVave* SE_XPad = nullptr;
    REzuDuroVave* SE_YPad = nullptr;
    REzuDuroVave* SE_SMDX = nullptr;
    REzuDuroVave* SE_SMDY = nullptr;
    REzuDuroVave* SE_HAnz = nullptr;
    REzuDuroVave* SE_VAnz = nullptr;
    QLabel* L_VAnz = nullptr;
    QLabel* L_Total = nullptr;
    REzuDuroVave* SE_D = nullptr;
    REzuDuroVave* SE_Y = nullptr;
    REzuDuroVave* SE_X = nullptr;
    QLabel* L_D = nullptr;
    QLabel* L_Y = nullptr;
    QLabel* L_X = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    TWizardPreviewBox* PB_Vorschau = nullptr;
    QPushButton* B_Default = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    // The pattern pictures "SIP", "DIP", "QUAD", "KREIS", "KREIS2".
    QImage Pictures[5];

    // OK: refused with a message while the pads would lie beyond what a
    // document can hold; the dialog stays open with its values.
    void accept() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placePicture();
};

// The picture of a pattern, drawn for the wizard.
QImage FootprintPatternPicture(int pattern);
