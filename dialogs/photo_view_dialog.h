#pragma once
// The photo view's settings strip: board colour, solder-mask finish, the
// side viewed (the bottom mirrored), X-ray and silkscreen. While the photo
// view is on, Panel1 is docked above the board view; the colours are
// written into the current colour scheme, which is put back on leaving.

#include <QDialog>

#include <functional>

#include "model/types.h"
#include "render/realview.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QToolButton;
class QBoxLayout;

class TRealAnsichtDlg : public QDialog {
    Q_OBJECT
public:
    explicit TRealAnsichtDlg(QWidget* parent = nullptr);

    QWidget* Panel1 = nullptr;
    QCheckBox* CB_XRay = nullptr;
    QCheckBox* CB_Bestueckung = nullptr;
    QRadioButton* RB_K2 = nullptr;
    QRadioButton* RB_K1 = nullptr;
    QComboBox* CB_Platine = nullptr;
    QComboBox* CB_LS = nullptr;
    QToolButton* SB_Close = nullptr;
    QToolButton* SB_Help = nullptr;

    std::function<void()> OnChanged;
    std::function<void()> OnClose;
    std::uint8_t Loading = 0;
    std::uint8_t Switching = 0;
    TColorScheme SavedScheme{};
    TRealViewColors Colors;

    // Where Panel1 goes while the photo view is on (the top of the board
    // panel); set by the main window.
    QBoxLayout* DockLayout = nullptr;
    bool Docked() const;

    void EnterRealView();
    void LeaveRealView();
    void ApplyRealViewColors();
    // "Best", "XRay", "PL_Color" and "LS_Color" of section "RealAnsicht".
    void SaveSettings();
    void LoadSettings();
    void RB_K1Click();
    void SetLanguageCaptions();

    bool TopSide() const;
    bool XRay() const;
    bool Silkscreen() const;

private:
    QBoxLayout* ownLayout_ = nullptr;
};
