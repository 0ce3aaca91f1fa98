#pragma once
// The Gerber export dialog and the dialog of the file-name endings. Both are
// created at start-up and live for the whole run; the export dialog stays
// open after each run of its create button and keeps a log of every run.

#include <QDialog>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "cam/gerber_export.h"

class QCheckBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class REzuDuroVave;

class TGerberDateinamenDlg : public QDialog {
    Q_OBJECT
public:
    explicit TGerberDateinamenDlg(QWidget* parent = nullptr);

    void FormCreate();
    void FormShow();
    void SetLanguageCaptions();
    // The endings of the settings file (defaults where missing) into the edits.
    void LoadSuffixes();
    void SaveSuffixes();
    void B_OKClick();
    void B_CancelClick();
    void B_DefaultClick();

    // The endings as the edits hold them, by output code 1..11 at 0..10.
    TGerberSuffixes Suffixes() const;

    std::array<QLineEdit*, GerberOutputCount> Edits{};  // E_K1 .. E_SMD2
    std::array<QLabel*, GerberOutputCount> Labels{};    // Label1 .. Label11
    std::array<QFrame*, GerberOutputCount> Panels{};    // P_K1 .. P_SMD2
    QPushButton* B_OK = nullptr;
    QPushButton* B_Cancel = nullptr;
    QPushButton* B_Default = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

class TGerberDlg : public QDialog {
    Q_OBJECT
public:
    TGerberDlg(TGerberDateinamenDlg* names, QWidget* parent = nullptr);
    ~TGerberDlg() override;

    // The folder to start in and where a successful run is remembered (the
    // shell fills these; LayoutLastFolder or GerberLastFolder).
    std::function<std::string()> LastFolder;
    std::function<void(const std::string&)> RememberFolder;
    // The folder browser: the chosen folder, nothing on Cancel.
    std::function<std::optional<std::string>(const std::string& start)> BrowseFolder;

    void FormCreate();
    void FormShow();
    void SetLanguageCaptions();
    void UpdateFileNames();
    void CB_BohrungenFreistanzenClick();
    void B_DateinamenClick();
    void SB_ChangeDirClick();
    void OKBtnClick();
    // One run over the ticked outputs; false when a file could not be written.
    bool CreateFiles();
    bool ConfirmOverwrite(const std::string& path);
    void SaveSettings();

    // The options of the outputs as the controls hold them.
    TGerberOptions Options() const;
    TGerberOutputFlags Ticked() const;
    // The output folder as L_Dir shows it.
    std::string Folder() const { return folder_; }
    void SetFolder(const std::string& folder);

    std::array<QCheckBox*, GerberOutputCount> OutputBoxes{};  // CB_K1 .. CB_SMD2 by code
    std::array<QLineEdit*, GerberOutputCount> NameEdits{};    // E_K1 .. E_SMD2
    std::array<QFrame*, GerberOutputCount> Panels{};          // P_K1 .. P_K2S
    QLineEdit* E_Prefix = nullptr;
    QLabel* L_Dir = nullptr;
    QPushButton* SB_ChangeDir = nullptr;
    QPushButton* B_Dateinamen = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QCheckBox* CB_Spiegeln = nullptr;
    QCheckBox* CB_Rahmen = nullptr;
    QCheckBox* CB_BohrungenFreistanzen = nullptr;
    QCheckBox* CB_BohrungenKoernen = nullptr;
    QGroupBox* GB_Loetstop = nullptr;
    QCheckBox* CB_LS_LA = nullptr;
    QCheckBox* CB_LS_SMD = nullptr;
    QCheckBox* CB_LS_Sonstige = nullptr;
    REzuDuroVave* SE_LS_LA = nullptr;
    REzuDuroVave* SE_LS_SMD = nullptr;
    REzuDuroVave* SE_LS_Sonstige = nullptr;
    QCheckBox* CB_LS_Invertiert = nullptr;
    QGroupBox* GB_SMD = nullptr;
    REzuDuroVave* SE_SMD = nullptr;
    QCheckBox* CB_SMD_Invertiert = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AppendLog(const std::string& line);

    TGerberDateinamenDlg* names_;
    std::string folder_;
};
