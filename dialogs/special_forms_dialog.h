#pragma once
// The special-forms dialog of the special-form tool: a regular polygon, a
// spiral or a lettered frame from a few values, with a live preview drawn
// by the main window. OK refuses a shape larger than the board and otherwise
// keeps the zoom at which the shape fits the board view; the main window
// then builds the shape into the paste list. Created once; the values stay
// for the run and are not stored.

#include <QDialog>

#include <functional>

#include "model/element.h"
#include "design/specialforms.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class REzuDuroVave;
class TPreviewPaintBox;

class TVielEckDlg : public QDialog {
    Q_OBJECT
public:
    explicit TVielEckDlg(QWidget* parent = nullptr);

    // The shape the controls describe.
    TSpecialFormParams Params() const;
    // Appends the active page's shape to the list (new elements); the size
    // label of the spiral page follows.
    void BuildShape(TObjectList& list);
    // Asks the main window for a new preview.
    void RequestPreview();
    void SetLanguageCaptions();
    // The seven length inputs follow the display unit.
    void ApplyUnits();
    void SetUmdrehungen();
    void B_AutosizeClick();
    // The size check of OK: closes with OK when the shape fits the board,
    // otherwise shows the message and stays open.
    void OKBtnClick();

    // Called by the main window: the preview and the board view's client size.
    std::function<void(TVielEckDlg&)> OnPreview;
    std::function<QSize()> BoardViewClientSize;
    // Pixels per length unit at which the accepted shape fits the board view.
    double FitZoom = 0.0;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TS_Vieleck = nullptr;
    QWidget* TS_Spirale = nullptr;
    QWidget* TS_Rahmen = nullptr;
    REzuDuroVave* SE_Ecken = nullptr;
    REzuDuroVave* SE_Radius = nullptr;
    REzuDuroVave* SE_Linienbreite = nullptr;
    REzuDuroVave* SE_Winkeloffset = nullptr;
    QCheckBox* CB_Strahlen = nullptr;
    QCheckBox* CB_Gefuellt = nullptr;
    REzuDuroVave* SE_Spirale_Startradius = nullptr;
    REzuDuroVave* SE_Spirale_Abstand = nullptr;
    REzuDuroVave* SE_Spirale_Linienbreite = nullptr;
    REzuDuroVave* SE_Spirale_Umdrehungen = nullptr;
    QRadioButton* RB_Rund = nullptr;
    QRadioButton* RB_Quadratisch = nullptr;
    QLabel* L_Spirale_DM = nullptr;
    REzuDuroVave* SE_Spalten = nullptr;
    QComboBox* CB_Spalten_Visible = nullptr;
    QComboBox* CB_Spalten_Char = nullptr;
    REzuDuroVave* SE_Zeilen = nullptr;
    QComboBox* CB_Zeilen_Visible = nullptr;
    QComboBox* CB_Zeilen_Char = nullptr;
    REzuDuroVave* SE_Breite = nullptr;
    REzuDuroVave* SE_Hoehe = nullptr;
    QPushButton* B_Autosize = nullptr;
    TPreviewPaintBox* PB_Vorschau = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
