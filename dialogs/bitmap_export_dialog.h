#pragma once
// The export dialog of the image exports: resolution (100 to 1200 dots per
// inch in steps of 100), black and white or colour (BMP only), and what the
// choice means: board size, pixel size and the memory the image needs. OK
// asks before a large image and refuses one that is too large.

#include <QDialog>

#include <cstdint>

#include "cam/bitmap_export.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

class TExportDlg : public QDialog {
    Q_OBJECT
public:
    // mode: 0 BMP, 1 GIF, 2 JPEG. The settings are read at once.
    explicit TExportDlg(int mode, double widthMM, double heightMM, QWidget* parent = nullptr);

    void SetLanguageCaptions();
    void UpdateEstimate();
    // The large-image warning and the refusal of an oversize image; true
    // when the dialog may close with OK.
    bool FormCloseQuery();
    // "ExportBitmapDPI" and "ExportBitmapFarbe" into the settings file.
    void SaveSettings();

    int Dpi() const;
    bool BlackWhite() const;
    TBitmapEstimate Estimate() const;

    void done(int result) override;

    float WidthMM = 0;
    float HeightMM = 0;
    std::int64_t PixelWidth = 0;
    std::int64_t PixelHeight = 0;
    std::int64_t MemoryKB = 0;
    int ExportMode = 0;

    QSlider* TrackBar = nullptr;
    QRadioButton* RB_SW = nullptr;
    QRadioButton* RB_Farbe = nullptr;
    QLabel* L_Original = nullptr;
    QLabel* L_dpi = nullptr;
    QLabel* L_Pixel = nullptr;
    QLabel* L_Speicher = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

private:
    void TrackBarChange();
    void RB_SWClick();
};

// Help topic of the export dialog for a mode (41 BMP, 42 GIF, 43 JPEG).
int BitmapExportHelpTopic(int mode);
