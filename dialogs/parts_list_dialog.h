#pragma once
// The parts-list export dialog: which columns in which order (drag and drop
// in LB1), separator, unit, decimals, layer texts, rotation prefix and the
// filters, a preview of exactly the lines written, and the export itself.
// Created at start-up; the component list hands it its entries before each
// showing and calls its settings routines.

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "cam/partslist.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TMySpinEdit;

class TBT_ExportDlg : public QDialog {
    Q_OBJECT
public:
    explicit TBT_ExportDlg(QWidget* parent = nullptr);

    void SetLanguageCaptions();
    void LoadSettings();
    void SaveSettings();
    // The entries to write (not owned; null for none).
    void SetEntries(const std::vector<TListEintrag>* entries);
    void FillPreview();
    TPartsListOptions Options() const;
    // The check box of a column code, and the column codes of LB1 in order.
    QCheckBox* ColumnBox(int code) const;
    std::vector<int> ColumnOrder() const;
    // Moves the LB1 item at from to the place of the item at to.
    void MoveColumn(int from, int to);
    // Writes the file; false when it could not be written.
    bool ExportTo(const std::string& path);

    // Where the save dialog starts, and what keeps the folder of a written
    // file; the shell fills both. Without them the dialog starts in the
    // layout folder.
    std::function<std::string()> StartFolder;
    std::function<void(const std::string&)> RememberFolder;

    void CB_NummerClick(QCheckBox* box);
    void RB_KommaClick();
    void B_LayerDefaultClick();
    void B_ExportierenClick();

    QCheckBox* CB_Nummer = nullptr;
    QCheckBox* CB_Bezeichner = nullptr;
    QCheckBox* CB_Wert = nullptr;
    QCheckBox* CB_Layer = nullptr;
    QCheckBox* CB_Position = nullptr;
    QCheckBox* CB_Rotation = nullptr;
    QCheckBox* CB_Package = nullptr;
    QCheckBox* CB_Kommentar = nullptr;
    QListWidget* LB1 = nullptr;
    QRadioButton* RB_Komma = nullptr;
    QRadioButton* RB_Semikolon = nullptr;
    QRadioButton* RB_Tab = nullptr;
    QComboBox* CB_Einheit = nullptr;
    TMySpinEdit* SE_NK = nullptr;
    QCheckBox* CB_NullenEntfernen = nullptr;
    QLineEdit* E_LayerTop = nullptr;
    QLineEdit* E_LayerBottom = nullptr;
    QPushButton* B_LayerDefault = nullptr;
    QCheckBox* CB_RPrefix = nullptr;
    QCheckBox* CB_SMD = nullptr;
    QCheckBox* CB_TH = nullptr;
    QCheckBox* CB_Top = nullptr;
    QCheckBox* CB_Bottom = nullptr;
    QCheckBox* CB_PickPlaceData = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* B_Exportieren = nullptr;
    QPushButton* B_Schliessen = nullptr;
    QPushButton* HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FitTabStops();

    char separator_ = ',';
    const std::vector<TListEintrag>* entries_ = nullptr;
    bool loading_ = false;
};
