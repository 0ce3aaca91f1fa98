#pragma once
// The tool parameter bar: the inputs for track width, pad outer and drill
// diameter, SMD pad width and height and the ground-plane clearance, and
// what they do.
//
// Every input shows a current value (what the drawing tools use now). Each
// tool also keeps its own value (ToolTrackWidth, ToolPadOuter, ...), which
// comes back into the inputs when the tool is chosen. With objects selected
// the bar shows their common values (red field; silver text where they
// differ) and a change of an input goes onto the selection at once.
//
// The bar owns its six inputs (created on the parent handed to it); the main
// window places them and fills the hooks.

#include <QObject>

#include "edit/placetools.h"

#include <cstdint>
#include <functional>
#include <string>

class QWidget;
class REzuDuroVave;

// What the bar asks of the main window. Empty members do nothing (CtrlHeld
// empty: Ctrl is up).
struct ToolBarHooks {
    std::function<void()> BeforeChange;            // take an undo snapshot
    std::function<void()> PaintInvalidAreas;       // the board paints what was invalidated
    std::function<void()> RefreshPropertiesPanel;
    // Picture of the pad tool button: 1..9 unplated forms, 10..18 plated,
    // 19 the sign for mixed forms.
    std::function<void(int glyphIndex)> ShowPadFormGlyph;
    std::function<void()> UpdatePadFormMenuImages;
    std::function<bool()> CtrlHeld;
    // A change of the selection was taken back because it would have left
    // elements beyond the readers' limits: tell the user and, when the
    // newest snapshot is the bar's own (ownSnapshot), take the command back
    // to it.
    std::function<void(bool ownSnapshot)> RefuseBeyondLimits;
};

// The kinds of ApplyToolbarValue.
enum ToolbarValueKind {
    tvWidth = 1,
    tvPadOuter = 2,
    tvPadDrill = 3,
    tvPadForm = 4,
    tvPlating = 5,
    tvSmdX = 7,
    tvSmdY = 8,
};

class TToolParameterBar : public QObject, public TPadToolInputs {
    Q_OBJECT
public:
    explicit TToolParameterBar(QWidget* inputsParent);

    REzuDuroVave* SE_Breite;
    REzuDuroVave* SE_Aussen;
    REzuDuroVave* SE_Innen;
    REzuDuroVave* SE_SMDPad_X;
    REzuDuroVave* SE_SMDPad_Y;
    REzuDuroVave* SE_FreistanzOffset;

    // The tools' own values, length units.
    std::int32_t ToolTrackWidth = 8000;
    double ToolPadOuter = 18000;
    double ToolPadDrill = 6000;
    std::int32_t ToolSmdX = 9000;
    std::int32_t ToolSmdY = 18000;
    std::int32_t ToolClearance = 4000;
    // Set while code writes the inputs; their change handlers then do nothing.
    bool FillingToolbar = false;

    ToolBarHooks Hooks;

    // The pad inputs as the pad tools see them.
    double InputValue(Input which) const override;
    void SetInputValue(Input which, double mm) override;

    // Writing the inputs (length units); SetTrackWidth also sets the current
    // track width.
    void SetTrackWidth(std::int32_t width);
    void SetPadDiameter(double diameter);
    void SetPadDrill(double diameter);
    void SetSmdSizeX(std::int32_t size);
    void SetSmdSizeY(std::int32_t size);
    void SetClearance(std::int32_t clearance);
    // f 1..9 becomes the current form; 0 shows the mixed sign.
    void SetPadForm(int f);
    // The shown values become the tool values (start, unit switch).
    void TakeToolValuesFromInputs();
    // Writes the tool values of a tool back into the inputs (tool 1 track,
    // 2 pad, 3 SMD pad; the clearance for every tool).
    void RestoreToolValues(int tool);

    // The bar from the selection of the current board.
    void ToolbarFromSelection();
    // One value onto the selected, shown objects (no undo snapshot).
    void ApplyToolbarValue(int kind);

    bool SelectionHasTracks() const;
    bool SelectionHasPads() const;
    bool SelectionHasCopperPads() const;
    bool SelectionHasSmdPads() const;
    bool SelectionAllowsPlating() const;

    // Colours of an input: used for the selection (red) or not (black).
    void HighlightSpinEdit(REzuDuroVave* input, bool used);
    // Mouse over a tool button: its inputs light up; leaving restores the
    // colours of the selection. Tool numbers as TToolMode.
    void HighlightToolInputs(int tool);

    // mm or mil in all six inputs; the values stay.
    void SetMil(bool mil);

    // The change handlers of the inputs. fromInput: the user changed the
    // input itself (not a preset), so the tool value follows.
    void SE_BreiteChange(bool fromInput = true);
    void SE_AussenChange(bool fromInput = true);
    void SE_InnenChange(bool fromInput = true);
    void SE_SMDPad_XChange(bool fromInput = true);
    void SE_SMDPad_YChange(bool fromInput = true);
    void SE_FreistanzOffsetChange(bool fromInput = true);
    void SE_SpinEditBackup(REzuDuroVave* input);

    // Pad form menu and through-plating.
    void LAForm_PopupClick(int form);
    void Durchkontaktierung1Click();

    // Presets: each is one undo step when it changes selected objects.
    void TrackWidthPresetClick(std::int32_t width);
    void PadPresetClick(const std::string& hint);
    void SmdPresetClick(const std::string& hint);
    void SE_FlipSMDClick();

private:
    void ApplyClearanceToSelection();
    void PadDiameterChange(int kind, REzuDuroVave* changed, REzuDuroVave* other, bool fromInput);
    void SmdSizeChange(int kind, REzuDuroVave* input, bool fromInput);
    void TakeSmdToolSizes();
    void ClearMixed(REzuDuroVave* input);
    // The undo snapshot of a change of the selection.
    void TakeSnapshot();

    std::uint64_t snapshot_ = 0;  // UndoPushCount after the bar's last snapshot
    bool refused_ = false;        // a change was refused since
};

// Every element's solder-mask opening back to the default: open on pads and
// SMD pads of copper layers, closed elsewhere. Takes an undo snapshot first
// (so it marks the document changed).
void ResetSolderMask();
