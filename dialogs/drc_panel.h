#pragma once
// The design-rule check panel: the rule switches and limits, the two run
// buttons, a progress bar and the list of findings. The form itself stays
// hidden; the main window docks its Panel1 into the DRC side panel. Lines
// selected in the list are drawn as hatched markers by the board painter
// (DrawDrcMarkers); a double click asks the main window to zoom to the
// finding.

#include <QWidget>

#include <functional>
#include <vector>

#include "design/drc.h"

class GdiCanvas;
class QCheckBox;
class QGroupBox;
class QListWidget;
class QProgressBar;
class QPushButton;
class REzuDuroVave;
class TObjectList;

class TDRC_Dlg : public QWidget {
    Q_OBJECT
public:
    explicit TDRC_Dlg(QWidget* parent = nullptr);
    ~TDRC_Dlg() override;

    void FormCreate();
    void SetLanguageCaptions();
    void SaveSettings();
    void ApplyUnits();

    TDrcRules Rules() const;
    void SetRules(const TDrcRules& rules);

    // Runs every check over the region; findings replace the list.
    void RunCheck(TIntRect region);
    void B_KomplettClick();
    void B_FensterClick();
    void ClearErrors();
    void SelectAllErrors();
    void B_SelectAllClick();
    void LB_ErrorsClick();
    void LB_ErrorsDblClick();
    // Draws the markers of the selected lines on a canvas with the board
    // mapping; brushOrigin keeps the hatch fixed to the board.
    void DrawDrcMarkers(GdiCanvas& canvas, QPoint brushOrigin);

    const std::vector<TDrcError>& Errors() const { return errors_; }
    bool LineSelected(int i) const;
    // Index of the list's current line, -1 for none.
    int CurrentLine() const;

    // ---- set by the main window ----
    TObjectList* List = nullptr;  // the list under test, not owned
    std::function<void()> DoubleClick;
    std::function<TIntRect()> BoardRegion;   // whole board
    std::function<TIntRect()> WindowRegion;  // the visible window
    // Invalidate a marker's area (grown by one pixel) / paint what is invalid.
    std::function<void(const TIntRect&)> InvalidateMarker;
    std::function<void()> UpdateBoard;
    std::function<void()> RepaintBoard;

    QWidget* Panel1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QCheckBox* CB_KupferAbstand = nullptr;
    QCheckBox* CB_BohrAbstand = nullptr;
    QCheckBox* CB_BohrMin = nullptr;
    QCheckBox* CB_BohrMax = nullptr;
    QCheckBox* CB_TrackMin = nullptr;
    QCheckBox* CB_RingMin = nullptr;
    QCheckBox* CB_BestMin = nullptr;
    QCheckBox* CB_SilkOnPad = nullptr;
    QCheckBox* CB_HoleOnSMD = nullptr;
    QCheckBox* CB_PadOhneLS = nullptr;
    QCheckBox* CB_LSFremd = nullptr;
    REzuDuroVave* SE_Kupfer = nullptr;
    REzuDuroVave* SE_Bohrungen = nullptr;
    REzuDuroVave* SE_BohrMin = nullptr;
    REzuDuroVave* SE_BohrMax = nullptr;
    REzuDuroVave* SE_TrackMin = nullptr;
    REzuDuroVave* SE_RingMin = nullptr;
    REzuDuroVave* SE_BestMin = nullptr;
    QProgressBar* PB_Fortschritt = nullptr;
    QPushButton* B_Komplett = nullptr;
    QPushButton* B_Fenster = nullptr;
    QPushButton* B_SelectAll = nullptr;
    QListWidget* LB_Errors = nullptr;

    // Set by Escape during a run.
    bool Abort = false;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    std::vector<TDrcError> errors_;
    bool running_ = false;
};

// Length units of a limit field: round(value in mm x 10000).
std::int32_t DrcLimitUnits(float mm);
