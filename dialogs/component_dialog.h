#pragma once
// The component dialog: the two labels of a component (name and value:
// text, layer, visibility, height, width style, stroke thickness), their
// automatic places beside the component body, the pick-and-place data kept
// in the name label, and breaking a component up into a plain group. It
// works on the board's element list or on a macro's list; every change is
// applied at once, Cancel puts the list back as it was loaded. With several
// components selected on the board, the fields the user changed can be
// copied to all of them at OK.

#include <QColor>
#include <QDialog>

#include <cstdint>
#include <functional>
#include <vector>

#include "model/geometry.h"
#include "model/element.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class REzuDuroVave;
class TMySpinEdit;

// Where the automatic placement puts the two labels' reference points.
struct TLabelPlaces {
    TFloatPoint Name;
    TFloatPoint Value;
};
// body: normalised (Top the lower edge); heights in length units; layers of
// the two labels (3 and 4 are mirrored, so their point moves to the other
// edge).
TLabelPlaces AutomaticLabelPlaces(const TIntRect& body, std::int32_t nameHeight, std::int32_t valueHeight,
                                  int nameLayer, int valueLayer);
// The union of the outline rectangles of the elements that are not one of
// the component's two labels.
TIntRect ComponentBodyRect(const std::vector<TObjekt*>& members);
// Layer combo items: index 0..4 are the layers 1, 2, 3, 4, 7; any other
// index gives layer 2. The inverse gives -1 for a layer not offered.
int LayerOfComboIndex(int index);
int ComboIndexOfLayer(int layer);

// The dialog's closing results besides Accepted and Rejected.
constexpr int BreakUpResult = 3;

class TBezWertDlg : public QDialog {
    Q_OBJECT
public:
    explicit TBezWertDlg(QWidget* parent = nullptr);
    ~TBezWertDlg() override;

    // The mark of a control changed in mixed mode (a light blue).
    static QColor MarkColor() { return QColor(166, 202, 240); }

    void LoadComponent(TObjectList* list, std::int16_t number);
    void ApplyTexts();
    bool AlignTexts(bool apply);
    void ApplyToSelected();
    void BreakUpComponent();
    void MarkEdited(QWidget* control);
    bool IsMarked(QWidget* control) const;
    void EnablePickPlace(bool on);
    int LayerOfCombo(QComboBox* combo) const;
    void SetLanguageCaptions();

    // Handlers.
    void FormShow();
    void SE_TexthoeheEditChange(QWidget* control);
    void MultiEinfaerben(QWidget* control);
    void B_W0Click(QPushButton* button);
    void RB_KupferClick(QWidget* control);
    void SE_XEditChange(QWidget* control);
    void B_ZeroOffsetClick();
    void CB_PickPlaceDataClick();
    void SB_ExpandClick();
    void B_TexteAusrichten1Click();
    void B_AufloesenClick();
    void OKBtnClick();
    void CancelBtnClick();

    // State (read by the callers and tests).
    TObjectList* List() const { return list_; }
    std::int16_t Number() const { return number_; }
    bool Mixed() const { return mixed_; }
    TObjekt* NameLabel() const { return name_; }
    TObjekt* ValueLabel() const { return value_; }
    const TIntRect& Body() const { return body_; }
    bool Expanded() const { return expanded_; }

    // What the dialog asks of its surroundings; each may stay empty.
    std::function<void()> UpdateBoard;         // paint what was invalidated
    std::function<void()> RepaintBoard;        // paint the whole board again
    std::function<void()> RepaintMacroPreview; // the list is the macro's

    QLabel* Label7 = nullptr;  // "ID:"
    QLineEdit* E_Bez = nullptr;
    QLineEdit* E_Wert = nullptr;
    QComboBox* CB_Layer_Bez = nullptr;
    QComboBox* CB_Layer_Wert = nullptr;
    QCheckBox* CB_Bez = nullptr;
    QCheckBox* CB_Wert = nullptr;
    REzuDuroVave* SE_Texthoehe = nullptr;
    QComboBox* CB_TextStil = nullptr;
    QComboBox* CB_TextStaerke = nullptr;
    QPushButton* B_TexteAusrichten = nullptr;
    QLineEdit* E_Kommentar = nullptr;
    QToolButton* SB_Expand = nullptr;
    QWidget* P_PickPlace = nullptr;
    QCheckBox* CB_PickPlaceData = nullptr;
    TMySpinEdit* SE_Rotation = nullptr;
    QPushButton* B_W0 = nullptr;
    QPushButton* B_W90 = nullptr;
    QPushButton* B_W180 = nullptr;
    QPushButton* B_W270 = nullptr;
    QLineEdit* E_Package = nullptr;
    QRadioButton* RB_Kupfer = nullptr;
    QRadioButton* RB_Best = nullptr;
    QRadioButton* RB_KupferBest = nullptr;
    REzuDuroVave* SE_X = nullptr;
    REzuDuroVave* SE_Y = nullptr;
    QPushButton* B_ZeroOffset = nullptr;
    QPushButton* B_Aufloesen = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    // Closing without OK (Cancel, Escape, the close box) is a Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillLayerCombo(QComboBox* combo);
    void ApplyLabel(TObjekt*& label, std::uint8_t bit, QLineEdit* text, QComboBox* layer, QCheckBox* visible);
    void AfterChange();
    void ClearMarks();
    void WritePickPlace(TObjekt& label);
    void BreakUpId(std::int16_t id);

    TObjectList* list_ = nullptr;
    std::int16_t number_ = 0;
    bool mixed_ = false;
    TObjekt* name_ = nullptr;
    TObjekt* value_ = nullptr;
    TIntRect body_;
    TObjectList backup_;
    bool loading_ = false;
    bool expanded_ = false;
    bool cancelled_ = false;
    QWidget* lastFocused_ = nullptr;
    QColor spinBack_;  // the unmarked field colour of the spin edits
};

// The dialog created at start-up (null before and in tests without one).
extern TBezWertDlg* BezWertDlg;

// Loads the component into the dialog and shows it modally; returns the
// dialog's result (QDialog::Accepted, QDialog::Rejected or BreakUpResult).
// breakUp enables the break-up button (board only).
int RunComponentDialog(TObjectList& list, std::int16_t number, bool breakUp);
