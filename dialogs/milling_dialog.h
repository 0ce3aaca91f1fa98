#pragma once
// The isolation-milling dialog: what is milled from which side and how, and
// the job list in the order the machine works through it (rows are sorted
// by dragging). Created at start-up; the lasting choices are read from the
// settings file then and written back when the program closes, the others
// last for the run.

#include <QDialog>
#include <QLabel>

#include <array>
#include <vector>

#include "cam/hpgl_milling.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class REzuDuroVave;

// One of the eight reference-hole positions: a picture that toggles on a
// click and shows a frame while the mouse is over it.
class TReferenceHoleImage : public QLabel {
    Q_OBJECT
public:
    TReferenceHoleImage(QWidget* parent, int position);
    int Tag = 0;  // 1 on, 0 off
    int Position;
    bool Hot = false;
    void UpdatePicture();
signals:
    void Toggled();
protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

class TUmrissDlg : public QDialog {
    Q_OBJECT
public:
    explicit TUmrissDlg(QWidget* parent = nullptr);

    void FormCreate();
    void FormShow();
    void SetLanguageCaptions();
    void UpdateMilUnits();
    void UpdateEnabledState();
    void BuildJobList();
    void CB_K1Click();
    void CB_Koernen_K1Click(QCheckBox* clicked);
    void SE_AnzahlEditChange();
    void CB_BohrungenChange();
    void RB_Bohrungen_CIClick();
    void RB_Bohrungen_OtherClick();
    void CB_PlatinenkonturChange();
    void IM_Passbohrung1MouseDown(TReferenceHoleImage* image);
    void LB_JobsMouseDown(QPoint pos);
    void LB_JobsDragOver(QPoint pos);
    void SaveSettings();
    int ReferenceHoleCount() const;

    // The choices as the controls hold them.
    TMillingOptions Options() const;
    // The job rows in their present order.
    const std::vector<TMillingJob>& Jobs() const { return jobs_; }
    std::vector<int> JobCodes() const;

    REzuDuroVave* SE_Breite = nullptr;
    QCheckBox* CB_K1 = nullptr;
    QCheckBox* CB_K2 = nullptr;
    QFrame* SH_K1 = nullptr;
    QFrame* SH_K2 = nullptr;
    QComboBox* CB_Spiegeln_K1 = nullptr;
    QComboBox* CB_Spiegeln_K2 = nullptr;
    QCheckBox* CB_Koernen_K1 = nullptr;
    QCheckBox* CB_Koernen_K2 = nullptr;
    REzuDuroVave* SE_Anzahl = nullptr;
    REzuDuroVave* SE_Overlap = nullptr;
    QLabel* L_Abstand = nullptr;
    QLabel* L_Prozent = nullptr;
    QComboBox* CB_Bohrungen = nullptr;
    QRadioButton* RB_Bohrungen_CI = nullptr;
    QRadioButton* RB_Bohrungen_Equal = nullptr;
    QRadioButton* RB_Bohrungen_Separat = nullptr;
    REzuDuroVave* SE_CI_Breite = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* CB_Platinenkontur = nullptr;
    QFrame* SH_Platinenkontur = nullptr;
    QLabel* L_Platinenkontur = nullptr;
    std::array<TReferenceHoleImage*, 8> IM_Passbohrung{};
    QLabel* L_Anzahl_Passbohrungen = nullptr;
    REzuDuroVave* SE_Passbohrungen_Abstand = nullptr;
    QRadioButton* RB_Text_Outline_Normal = nullptr;
    QRadioButton* RB_Text_Singleline_Normal = nullptr;
    QRadioButton* RB_Text_Outline_Markiert = nullptr;
    QRadioButton* RB_Text_Singleline_Markiert = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label17 = nullptr;
    QCheckBox* CB_NurMarkierte = nullptr;
    QComboBox* CB_Skalierung = nullptr;
    QCheckBox* CB_Bohrungen_Vorschub = nullptr;
    QCheckBox* CB_JobListe = nullptr;
    QCheckBox* CB_GetrennteDateien = nullptr;
    QTreeWidget* LB_Jobs = nullptr;
    QLabel* P_KeineBohrungen = nullptr;
    QLabel* P_KeinePlatinenkontur = nullptr;
    QWidget* DrillControls = nullptr;    // what P_KeineBohrungen covers
    QWidget* OutlineControls = nullptr;  // what P_KeinePlatinenkontur covers
    QPushButton* Button1 = nullptr;  // Create...
    QPushButton* Button2 = nullptr;  // Cancel
    QPushButton* HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowJobs();
    void PaintSwatch(QFrame* swatch, std::uint8_t layer, bool solid);
    void FillLayerIcons();

    std::vector<TMillingJob> jobs_;
    int dragRow_ = -1;
    QButtonGroup* normalTexts_ = nullptr;
    QButtonGroup* selectedTexts_ = nullptr;
};
