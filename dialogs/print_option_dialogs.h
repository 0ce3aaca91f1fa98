#pragma once
// The three small dialogs of printing: the printer calibration (a
// horizontal and a vertical correction factor, 0.8 to 1.2, kept for the
// run), the tiles (copies in columns and rows and their gap) and the print
// options (solder-mask enlargements, which elements the mask images take,
// and the drill-plan text height).

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class REzuDuroVave;

class TKorrekturDlg : public QDialog {
    Q_OBJECT
public:
    explicit TKorrekturDlg(QWidget* parent = nullptr);
    void SetLanguageCaptions();
    // OK checks both inputs: out of range shows the message and keeps the
    // dialog open; Cancel keeps the factors.
    void done(int result) override;

    double FactorX = 1.0;
    double FactorY = 1.0;
    unsigned char OkPressed = 0;

    QLineEdit* HKorrektur = nullptr;
    QLineEdit* VKorrektur = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

class TKachel_Dlg : public QDialog {
    Q_OBJECT
public:
    explicit TKachel_Dlg(QWidget* parent = nullptr);
    void SetLanguageCaptions();

    QSpinBox* KachelX = nullptr;
    QSpinBox* KachelY = nullptr;
    REzuDuroVave* Abstand = nullptr;  // mm
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
};

class TPrintOptionsDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPrintOptionsDlg(QWidget* parent = nullptr);
    void SetLanguageCaptions();
    // Millimetres or mils as the program shows lengths.
    void ApplyUnits();
    // Each offset input follows its check box.
    void UpdateEnabled();

    REzuDuroVave* SE_LABreite = nullptr;
    REzuDuroVave* SE_SMDBreite = nullptr;
    REzuDuroVave* SE_SonstigeBreite = nullptr;
    REzuDuroVave* SE_Texthoehe = nullptr;
    QCheckBox* CB_Loetaugen = nullptr;
    QCheckBox* CB_SMDPads = nullptr;
    QCheckBox* CB_Sonstige = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
