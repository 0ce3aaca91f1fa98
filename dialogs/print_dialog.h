#pragma once
// The print dialog: which layers are printed and in which colours, one
// image or both board sides, mirroring, inverting, the scale, tiles, the
// position of the board on the page (dragged with the mouse on a live
// preview of the sheet), targets, frame, information line, drill plan and
// solder-mask images. The preview and the clipboard copy use the renderer
// of the printed page. The dialog never prints itself: its print button
// calls OnPrint. Settings section "Drucken" is read at creation and written
// whenever the dialog closes.

#include <QDialog>

#include <array>
#include <optional>
#include <functional>
#include <memory>
#include <string>

#include "cam/print_render.h"

class QCheckBox;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QToolButton;
class QFrame;
class TKachel_Dlg;
class TKorrekturDlg;
class TPrintOptionsDlg;
class TPrintPreview;

// Which of the ten print layers have content (C1, S1, C2, S2, I1, I2, O,
// solder mask 1, solder mask 2, drill plan).
std::array<bool, 10> PrintLayerContent(const TObjectList& list, bool innerLayers);

// Extent of the elements on the checked layers; empty when none.
TPrintExtent PrintedExtent(const TObjectList& list, const std::array<bool, 7>& checked);

class TPrint_Dlg : public QDialog {
    Q_OBJECT
public:
    TPrint_Dlg(QPrinter* printer, TKorrekturDlg* calibration, TKachel_Dlg* tiles, QWidget* parent = nullptr);
    ~TPrint_Dlg() override;

    void SetLanguageCaptions();
    void ReadSettings();
    void WriteSettings();
    // Presets the layer boxes for the print copy and its title.
    void PresetLayers();
    void ShowSwatchColours();
    // The options as chosen now.
    TPrintOptions Options() const;
    double EffectiveScale() const;
    void Redraw();

    void S1Click();
    void S_WertChange(int position);
    void SideModeClick();
    void B_ZentrierenClick();
    void B_ClipboardClick();
    void KorrekturBtnClick();
    void KachelBtnClick();
    void B_OptionsClick();
    void SetupClick();
    void OrientationClick(bool landscape);
    void SwatchClick(int index);

    // Printable area and sheet in mm from the printer.
    QRectF PrintableMM() const;
    QSizeF SheetMM() const;

    TObjectList* PrintCopy = nullptr;
    std::int32_t PrintBoardWidth = 0;
    std::int32_t PrintBoardHeight = 0;
    std::string PrintTitle;
    std::string LastTitle;
    std::function<void()> OnPrint;
    std::array<TColor, 10> LayerColors{0x000000, 0x0000FF, 0x000000, 0x0000FF, 0x808000, 0x800080, 0x00FF00, 0, 0, 0};
    double ScaleDivisor = 1.0;
    TPoint PageOrigin{-100, 100};
    std::int32_t TilesX = 1, TilesY = 1, TileGap = 0;
    std::int32_t SideGap = 10000;
    std::int32_t DrillTextHeight = 1000;
    bool MaskIncludePads = true, MaskIncludeSmd = true, MaskIncludeOthers = true;
    bool ControlsUpdating = false;
    // Answers the options dialog in tests; unset runs it modally.
    std::function<int(TPrintOptionsDlg&)> RunOptionsDialog;

    std::array<QCheckBox*, 7> LayerBoxes{};  // CB_K1, CB_B1, CB_K2, CB_B2, CB_I1, CB_I2, CB_U
    std::array<QFrame*, 10> Swatches{};      // P_K1 ... P_U, P_LS1, P_LS2, P_BP
    QToolButton* SB_Einzeln_1 = nullptr;
    QToolButton* SB_Einzeln_2 = nullptr;
    QToolButton* SB_Untereinander = nullptr;
    QToolButton* SB_Nebeneinander = nullptr;
    QCheckBox* CB_UntenSpiegeln = nullptr;
    QCheckBox* CB_LS1 = nullptr;
    QCheckBox* CB_LS2 = nullptr;
    QCheckBox* CB_BP = nullptr;
    QPushButton* B_Options = nullptr;
    QCheckBox* CB_SW = nullptr;
    QCheckBox* Spiegeln = nullptr;
    QCheckBox* Passkreuze = nullptr;
    QCheckBox* Rahmen = nullptr;
    QCheckBox* CB_Negativ = nullptr;
    QCheckBox* CB_Vorlage = nullptr;  // print the scanned copies
    QCheckBox* CB_Gitter = nullptr;
    QCheckBox* CB_Infozeile = nullptr;
    QRadioButton* S_1zu1 = nullptr;
    QRadioButton* S_Frei = nullptr;
    QScrollBar* S_Wert = nullptr;
    QLabel* L_Scale = nullptr;
    QRadioButton* RB_Hochformat = nullptr;
    QRadioButton* RB_Querformat = nullptr;
    QPushButton* B_Zentrieren = nullptr;
    QPushButton* B_Clipboard = nullptr;
    QPushButton* KachelBtn = nullptr;
    QPushButton* KorrekturBtn = nullptr;
    QPushButton* SetupBtn = nullptr;
    QPushButton* B_Print = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* SB_Help = nullptr;
    TPrintPreview* Panel = nullptr;

    QPrinter* Printer() const { return printer_; }
    TKorrekturDlg* Calibration() const { return calibration_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TPrintSideMode sideMode() const;
    void loadCustomColours();
    void saveCustomColours();

    QPrinter* printer_;
    TKorrekturDlg* calibration_;
    TKachel_Dlg* tiles_;
    int lastScalePosition_ = 20;
};

// The live preview of the sheet: rulers, the sheet with its shadow, the
// printable area and the board as printed; the board is dragged with the
// left mouse button.
class TPrintPreview : public QWidget {
    Q_OBJECT
public:
    explicit TPrintPreview(TPrint_Dlg* owner);
    // The printable area (PaintBox1) in widget pixels after the last layout.
    QRect PrintableRect() const { return paintBox_; }
    QRect SheetRect() const { return sheet_; }
    // Lays the preview out for the current size and printer.
    void Layout();
    // Where the mouse stands over the printable area, marked on both rulers;
    // none while it is elsewhere.
    std::optional<QPoint> RulerMark() const { return rulerMark_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TPrint_Dlg* owner_;
    std::optional<QPoint> rulerMark_;
    QRect sheet_, paintBox_;
    bool dragging_ = false;
    QPoint dragPoint_;
};

// Draws the whole preview image for a preview widget's size (tests and the
// widget's paint).
QImage RenderPrintPreview(TPrint_Dlg& dialog, QSize size, QRect* printableArea = nullptr);
