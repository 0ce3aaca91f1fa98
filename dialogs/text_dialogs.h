#pragma once
// The two text dialogs: "Text" for stroke texts (TLinienText_Dlg), which the
// text tool asks before it places a text and a double click on a text opens,
// and the older dialog of font labels (TTXT_Dlg). Both offer a running
// number that the text tool appends.

#include <QDialog>

#include "edit/boardcontroller.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TMySpinEdit;
struct TObjekt;

// The smallest height (mm) a stroke text of the thickness (0 thin, 1 normal,
// 2 bold) may have when text heights are limited: 2.5, 1.5 and 1.0 mm. A
// lower height is raised to it; without the limit the height stays.
double LimitedTextHeight(double heightMm, int thickness, bool limit);

// Dialog "Text" (objectName "LinienText_Dlg"): E_Text, SE_Hoehe, the
// thickness buttons RB_Duenn/RB_Normal/RB_Dick (GroupBox3), the style
// buttons RB_Stil_Eng/RB_Stil_Normal/RB_Stil_Weit (GroupBox7), the mirror
// boxes CB_Horz/CB_Vert (GroupBox2), SE_Winkel with B_W0..B_W270
// (GroupBox4), CB_WillsteZahl/SE_Start/Label1 (GroupBox6), Button1 (OK),
// Button2 (Cancel), HelpBtn.
class TLinienText_Dlg : public QDialog {
    Q_OBJECT
public:
    explicit TLinienText_Dlg(QWidget* parent = nullptr);

    // The values of a text element; no number is added (the start value
    // stays).
    void ReadTextObject(const TObjekt& text);
    // The dialog's values as a text takes them: height in length units,
    // rotation in whole degrees.
    StrokeTextValues WriteTextObject() const;
    // Leaving the height field: the minimum height of the thickness when
    // the setting asks for it.
    void SE_HoeheExit();
    void SetLanguageCaptions();

    QLineEdit* E_Text = nullptr;
    TMySpinEdit* SE_Hoehe = nullptr;
    QRadioButton* RB_Duenn = nullptr;
    QRadioButton* RB_Normal = nullptr;
    QRadioButton* RB_Dick = nullptr;
    QRadioButton* RB_Stil_Eng = nullptr;
    QRadioButton* RB_Stil_Normal = nullptr;
    QRadioButton* RB_Stil_Weit = nullptr;
    QCheckBox* CB_Horz = nullptr;
    QCheckBox* CB_Vert = nullptr;
    QSpinBox* SE_Winkel = nullptr;
    QCheckBox* CB_WillsteZahl = nullptr;
    QSpinBox* SE_Start = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Dialog "Texteingabe" for font labels (objectName "TXT_Dlg"): Edit1,
// SE_Hoehe (GroupBox2), RB_0..RB_270 (GroupBox3), CB_WillsteZahl, SE_Start,
// Label1 (GroupBox4), Button1 (OK), Button2 (Cancel).
class TTXT_Dlg : public QDialog {
    Q_OBJECT
public:
    explicit TTXT_Dlg(QWidget* parent = nullptr);
    void SetLanguageCaptions();
    // The orientation chosen: 0, 90, 180 or 270 degrees.
    int Angle() const;
    // The values of a font label: its text, its character height (the
    // negative font height, in mm) and its quarter turn; no number is added.
    void ReadLabel(const TObjekt& label);
    // Writes the dialog into the label: text, font height and angle, and the
    // second corner of the text's box anew (the first corner, where the text
    // starts, stays).
    void WriteLabel(TObjekt& label) const;

    QLineEdit* Edit1 = nullptr;
    TMySpinEdit* SE_Hoehe = nullptr;
    QRadioButton* RB_0 = nullptr;
    QRadioButton* RB_90 = nullptr;
    QRadioButton* RB_180 = nullptr;
    QRadioButton* RB_270 = nullptr;
    QCheckBox* CB_WillsteZahl = nullptr;
    QSpinBox* SE_Start = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
