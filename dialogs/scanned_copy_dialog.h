#pragma once
// The scanned-copy dialog: per board side a bitmap file, its resolution,
// offset, the colour of a 1-bit copy's black pixels and a show switch. The
// copies themselves live in ScannedCopy (render/scannedcopy.h); the
// dialog loads, removes and edits them.

#include <QDialog>

#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;

class TVorlageDlg : public QDialog {
    Q_OBJECT
public:
    explicit TVorlageDlg(QWidget* parent = nullptr);

    QPushButton* OKBtn = nullptr;
    QTabWidget* PageControl1 = nullptr;
    // Index 0 side 1, index 1 side 2.
    std::array<QPushButton*, 2> B_Suchen{};
    std::array<QPushButton*, 2> B_Entfernen{};
    std::array<QSpinBox*, 2> SE_DPI{};
    std::array<QSpinBox*, 2> SE_XOffset{};
    std::array<QSpinBox*, 2> SE_YOffset{};
    std::array<QPushButton*, 2> P_Farbe{};
    std::array<QCheckBox*, 2> CB_Vorlage{};
    std::array<QLabel*, 2> L_Dateiname{};
    std::array<QLabel*, 2> L_Farbe{};

    std::string LastFolder;
    std::uint8_t Updating = 0;

    // Repaints the board (set by the main window).
    std::function<void()> RepaintBoard;
    // Asks for a picture file from a folder; empty on Cancel. Tests replace it.
    std::function<std::string(const std::string& folder)> AskFileName;

    // Loads a file for side 1 or 2; false (with a message shown) on failure.
    bool DateiLaden(int side, const std::string& fileName);
    void RemoveScannedCopy(int side);
    void UpdateControls();
    // Copies the controls into the scanned copies and repaints when the
    // active layer belongs to the page shown.
    void RepaintBoardIfShown();
    void SetLanguageCaptions();
    void B_SuchenClick(int side);
};
