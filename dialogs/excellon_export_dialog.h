#pragma once
// The options of the drill file: number format, holes and side. Created at
// start-up; the format choices are read from the settings file then and
// written back when the program closes.

#include <QDialog>

#include "cam/excellon.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TLochDlg : public QDialog {
    Q_OBJECT
public:
    explicit TLochDlg(QWidget* parent = nullptr);

    void FormCreate();
    void SetLanguageCaptions();
    void SaveSettings();

    TExcellonOptions Options() const;
    void SetOptions(const TExcellonOptions& options);

    QRadioButton* RB_MM32 = nullptr;
    QRadioButton* RB_MM33 = nullptr;
    QRadioButton* RB_Zoll = nullptr;
    QCheckBox* CB_LeadingZero = nullptr;
    QCheckBox* cb_MitKomma = nullptr;
    QCheckBox* CB_M71 = nullptr;
    QCheckBox* CB_NoG90 = nullptr;
    QCheckBox* CB_NoComments = nullptr;
    QCheckBox* CB_Bohrungen = nullptr;
    QCheckBox* CB_Vias = nullptr;
    QRadioButton* RB_Best = nullptr;
    QRadioButton* RB_Kupfer = nullptr;
    QRadioButton* RB_Kupfer_HPGL = nullptr;
    QCheckBox* CB_Sortieren = nullptr;
    QPushButton* Button1 = nullptr;  // OK
    QPushButton* Button2 = nullptr;  // Cancel
    QPushButton* HelpBtn = nullptr;
};
