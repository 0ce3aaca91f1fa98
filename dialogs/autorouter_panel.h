#pragma once
// The autorouter's small tool window: track width, minimum distance, whether
// the routing grid follows the editor's grid, the resulting grid, and the
// status of the last routing with its progress bar. The window itself stays
// hidden; while the autoroute tool is active the main window shows its
// Panel1 in the tool-parameter bar.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QProgressBar;
class QToolButton;
class REzuDuroVave;

class TAutoRouter : public QWidget {
    Q_OBJECT
public:
    explicit TAutoRouter(QWidget* parent = nullptr);
    ~TAutoRouter() override;

    void FormCreate();
    void SetLanguageCaptions();
    // Writes the section "AutoRouter" of the settings file.
    void SaveSettings();
    void FormShow();
    void ApplyUnits();
    // Moves Panel1 into host's row of controls (before its closing stretch)
    // and back into this window.
    void DockPanel(QWidget* host);
    void UndockPanel();
    bool Docked() const;
    void ShowRouterGrid();
    void CB_RasterClick();
    void SE_AutoWidthEditChange();
    void SB_CloseClick();
    void SB_HelpClick();
    // The progress bar shows " " and the text.
    void SetStatusText(const std::string& text);
    void SetProgress(int percent);

    // The settings as the router takes them.
    std::int32_t TrackWidth();   // length units
    std::int32_t MinDistance();  // length units
    bool Orientate() const;
    // The routing grid in length units.
    double RouterGrid();

    // ---- set by the main window ----
    std::function<void()> OnClose;       // the close button: back to the pointer tool
    // Whether Escape is held down while routing; empty means the main
    // window's own watch of the keyboard.
    std::function<bool()> EscapeHeld;

    QWidget* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* L_Raster = nullptr;
    REzuDuroVave* SE_AutoWidth = nullptr;
    REzuDuroVave* SE_AutoAbstand = nullptr;
    QCheckBox* CB_Raster = nullptr;
    QProgressBar* Progress1 = nullptr;
    QToolButton* SB_Help = nullptr;
    QToolButton* SB_Close = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The help topic of the autorouter.
constexpr int kAutorouterHelpTopic = 25;
