/*
 * Drives six number inputs: track width, pad outer diameter, drill, SMD width and height, and
 * clearance. An input shows a length divided by 10000, so 2500 units appear as 0.25.
 * ToolbarFromSelection fills the inputs from the selected elements, shows the tool's own value
 * where nothing is selected, and marks differing values as mixed. The change handlers write an
 * input back onto the selection through ApplyToolbarValue, which takes the whole change back when
 * any element would end beyond the limits. FillingToolbar makes those handlers ignore values
 * written by code. TakeSnapshot, snapshot_ and refused_ make each user change a single undo step,
 * and the Tool… globals hold the tool's own values next to the Current… ones shown.
 */
#include "app/tool_parameter_bar.h"

#include "edit/presets.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/elementstream.h"
#include "model/geometry.h"
#include "model/stroketext.h"
#include "model/undo.h"
#include "ui/layout_spin_edit.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Accumulates one value over the selection: -1 nothing seen, -2 mixed.
struct Accumulator {
    // The first value is taken, and a later different value turns the result into -2. For example,
    // taking 5, 5 and 7 gives 5, 5 and then -2.
    std::int64_t value = -1;
    void take(std::int64_t v)
    {
        if (value == -1)
            value = v;
        else if (value != v)
            value = -2;
    }
};

std::int64_t roundToUnits(double v)
{
    return std::llround(std::nearbyint(v));
}

bool isTrackLike(const TObjekt* e)
{
    return e->Kind == KindTrack || e->Kind == KindZone;
}

template <class F>
bool anySelected(F&& pred)
{
    for (TObjekt* e : *ObjectList)
        if (e->Selected && pred(e))
            return true;
    return false;
}

REzuDuroVave* makeInput(QWidget* parent, const char* name, float min, float max, float step, int decimals)
{
    auto* input = new REzuDuroVave(parent);
    input->setObjectName(QLatin1String(name));
    input->SetRange(min, max, step, decimals);
    return input;
}

// An input's value in length units, to a tenth of a unit: what the 32-bit
// value holds beyond that is no part of the length.
double inputUnits(REzuDuroVave* input)
{
    // GetValue times 100000, rounded and divided by 10, gives value times 10000 to one decimal.
    // For example, 0.25 stored as 0.2500000037 gives 25000.00037, which rounds to 25000 and ends
    // as 2500.0.
    return std::nearbyint(double(input->GetValue()) * 100000.0) / 10.0;
}

}  // namespace

TToolParameterBar::TToolParameterBar(QWidget* inputsParent) : QObject(inputsParent)
{
    SE_Breite = makeInput(inputsParent, "SE_Breite", 0, 99.99f, 0.01f, 2);
    SE_Aussen = makeInput(inputsParent, "SE_Aussen", 0.05f, 99.99f, 0.01f, 2);
    SE_Innen = makeInput(inputsParent, "SE_Innen", 0, 99.99f, 0.01f, 2);
    SE_SMDPad_X = makeInput(inputsParent, "SE_SMDPad_X", 0.05f, 99.99f, 0.01f, 2);
    SE_SMDPad_Y = makeInput(inputsParent, "SE_SMDPad_Y", 0.05f, 99.99f, 0.01f, 2);
    SE_FreistanzOffset = makeInput(inputsParent, "SE_FreistanzOffset", 0, 10.0f, 0.1f, 1);
    // Each input's OnBackup goes to SE_SpinEditBackup, which may take an undo snapshot before the
    // edit.
    for (REzuDuroVave* input : {SE_Breite, SE_Aussen, SE_Innen, SE_SMDPad_X, SE_SMDPad_Y, SE_FreistanzOffset})
        connect(input, &REzuDuroVave::OnBackup, this, [this, input] { SE_SpinEditBackup(input); });
    // Leaving a field reports a change even when nothing was typed; for a
    // field of mixed values that would give every selected object the number
    // it happens to show, without an undo step. Such a visit changes nothing.
    const std::pair<REzuDuroVave*, void (TToolParameterBar::*)(bool)> handlers[] = {
        {SE_Breite, &TToolParameterBar::SE_BreiteChange},
        {SE_Aussen, &TToolParameterBar::SE_AussenChange},
        {SE_Innen, &TToolParameterBar::SE_InnenChange},
        {SE_SMDPad_X, &TToolParameterBar::SE_SMDPad_XChange},
        {SE_SMDPad_Y, &TToolParameterBar::SE_SMDPad_YChange},
        {SE_FreistanzOffset, &TToolParameterBar::SE_FreistanzOffsetChange}};
    for (auto [input, handler] : handlers)
        connect(input, &REzuDuroVave::OnEditChange, this, [this, input, handler] {
            if (input->Mixed && !input->ChangedByUser())
                return;
            (this->*handler)(true);
        });
    {
        // Handlers see FillingToolbar set and return, so writing the start values touches no
        // element.
        ScopedValue<bool> filling(FillingToolbar, true);
        SetTrackWidth(ToolTrackWidth);
        SetPadDiameter(ToolPadOuter);
        SetPadDrill(ToolPadDrill);
        SetSmdSizeX(ToolSmdX);
        SetSmdSizeY(ToolSmdY);
        SetClearance(ToolClearance);
    }
}

// ---------------------------------------------------------------------------
// Writing the inputs

void TToolParameterBar::SetTrackWidth(std::int32_t width)
{
    CurrentTrackWidth = width;
    SE_Breite->SetValue(float(width / 10000.0));
}

void TToolParameterBar::SetPadDiameter(double diameter)
{
    SE_Aussen->SetValue(float(diameter / 10000.0));
}

void TToolParameterBar::SetPadDrill(double diameter)
{
    SE_Innen->SetValue(float(diameter / 10000.0));
}

void TToolParameterBar::SetSmdSizeX(std::int32_t size)
{
    SE_SMDPad_X->SetValue(float(size / 10000.0));
}

void TToolParameterBar::SetSmdSizeY(std::int32_t size)
{
    SE_SMDPad_Y->SetValue(float(size / 10000.0));
}

void TToolParameterBar::SetClearance(std::int32_t clearance)
{
    SE_FreistanzOffset->SetValue(float(clearance / 10000.0));
    // CurrentClearance is read back from the input, so it holds the value after the input's own
    // range and step have acted on it.
    CurrentClearance = std::int32_t(roundToUnits(inputUnits(SE_FreistanzOffset)));
}

void TToolParameterBar::SetPadForm(int f)
{
    // Glyph 19 stands for form 0, which the mixed case passes, and CurrentPadForm then stays as it
    // was. Otherwise the glyph is the form plus 9 when plating: form 3 plated gives 12.
    int glyph = 19;
    if (f != 0) {
        CurrentPadForm = std::uint8_t(f);
        glyph = f + (Plating ? 9 : 0);
    }
    CallHook(Hooks.ShowPadFormGlyph, glyph);
    CallHook(Hooks.RefreshPropertiesPanel);
}

void TToolParameterBar::TakeToolValuesFromInputs()
{
    // The track width is rounded to whole units, while the pad values keep their tenths.
    CurrentTrackWidth = std::int32_t(roundToUnits(inputUnits(SE_Breite)));
    ToolTrackWidth = CurrentTrackWidth;
    ToolPadDrill = inputUnits(SE_Innen);
    ToolPadOuter = inputUnits(SE_Aussen);
    TakeSmdToolSizes();
}

void TToolParameterBar::RestoreToolValues(int tool)
{
    ScopedValue<bool> filling(FillingToolbar, true);
    // Tool 1 restores the width, tool 2 the pad values and form, and tool 14 the SMD sizes. The
    // clearance is restored for every tool.
    if (tool == 1) {
        SetTrackWidth(ToolTrackWidth);
    } else if (tool == 2) {
        SetPadDiameter(ToolPadOuter);
        SetPadDrill(ToolPadDrill);
        SetPadForm(CurrentPadForm);
    } else if (tool == 14) {
        SetSmdSizeX(ToolSmdX);
        SetSmdSizeY(ToolSmdY);
    }
    SetClearance(ToolClearance);
}

namespace {
REzuDuroVave* PadInput(const TToolParameterBar& bar, TPadToolInputs::Input which)
{
    switch (which) {
    case TPadToolInputs::PadOuter: return bar.SE_Aussen;
    case TPadToolInputs::PadDrill: return bar.SE_Innen;
    case TPadToolInputs::SmdX: return bar.SE_SMDPad_X;
    case TPadToolInputs::SmdY: return bar.SE_SMDPad_Y;
    }
    // Any value outside the four cases maps to the outer diameter input.
    return bar.SE_Aussen;
}
}  // namespace

double TToolParameterBar::InputValue(Input which) const { return PadInput(*this, which)->GetValue(); }

void TToolParameterBar::SetInputValue(Input which, double mm)
{
    PadInput(*this, which)->SetValue(static_cast<float>(mm));
}

void TToolParameterBar::SetMil(bool mil)
{
    ScopedValue<bool> filling(FillingToolbar, true);
    for (REzuDuroVave* input : {SE_Breite, SE_Aussen, SE_Innen, SE_SMDPad_X, SE_SMDPad_Y, SE_FreistanzOffset})
        input->SetMIL(mil);
    // The tool values are read again from the inputs after the unit switch.
    TakeToolValuesFromInputs();
}

// ---------------------------------------------------------------------------
// The bar from the selection

void TToolParameterBar::ToolbarFromSelection()
{
    Accumulator width, outer, drill, smdX, smdY, clearance, form;
    double firstOuter = 0, firstDrill = 0;
    bool plated = false;
    bool firstSmd = true;
    for (TObjekt* e : *ObjectList) {
        if (!e->Selected)
            continue;
        switch (e->Kind) {
        case KindPad:
            // The first pad's raw radii are kept, so the input shows that pad's exact size doubled
            // rather than the rounded accumulator value.
            if (outer.value == -1) {
                firstOuter = e->Size.X;
                firstDrill = e->Size.Y;
            }
            outer.take(roundToUnits(e->Size.X));
            drill.take(roundToUnits(e->Size.Y));
            form.take(e->FormForAngle(e->PadAngle()));
            // Plating follows the last pad seen.
            plated = e->IsViaOnCopper();
            break;
        case KindTrack:
        case KindZone:
            width.take(e->Width);
            break;
        case KindCircle:
            // A circle's line width is its outer radius minus its inner radius.
            width.take(roundToUnits(double(e->Size.X) - double(e->Size.Y)));
            break;
        case KindSmdPad:
            // Only the first SMD pad with at least four points is measured from its corners. Later
            // pads use Size.
            if (firstSmd && e->Points.size() >= 4) {
                firstSmd = false;
                smdX.take(roundToUnits(PointDistance(e->Points[0], e->Points[1])));
                smdY.take(roundToUnits(PointDistance(e->Points[1], e->Points[2])));
            } else {
                smdX.take(roundToUnits(e->Size.X));
                smdY.take(roundToUnits(e->Size.Y));
            }
            break;
        default:
            break;
        }
        // The clearance is gathered from every selected element, whatever its kind.
        clearance.take(e->Clearance);
    }

    ScopedValue<bool> filling(FillingToolbar, true);
    // Adopting a selected value as the tool's own: always, or with the
    // "Ctrl to capture" option only while Ctrl is held.
    const bool adopt = !CtrlToCapture || (Hooks.CtrlHeld && Hooks.CtrlHeld());

    // A mixed value sets the input's Mixed flag. The input turns red when any selected element
    // gave a value.
    auto finish = [this](REzuDuroVave* input, std::int64_t v) {
        input->Mixed = v == -2;
        HighlightSpinEdit(input, v != -1);
    };

    // The same pattern holds for each input. A single value is shown, and also adopted when adopt
    // is set. With no value the tool's own value is shown. A mixed value leaves the input's number
    // as it is.
    if (width.value >= 0) {
        SetTrackWidth(std::int32_t(width.value));
        if (adopt)
            ToolTrackWidth = std::int32_t(width.value);
    } else if (width.value == -1) {
        SetTrackWidth(ToolTrackWidth);
    }
    finish(SE_Breite, width.value);

    if (outer.value >= 0) {
        // The pad size is a radius, so it is doubled to give the diameter shown.
        SetPadDiameter(firstOuter * 2);
        if (adopt)
            ToolPadOuter = firstOuter * 2;
    } else if (outer.value == -1) {
        SetPadDiameter(ToolPadOuter);
    }
    finish(SE_Aussen, outer.value);

    if (drill.value >= 0) {
        SetPadDrill(firstDrill * 2);
        if (adopt)
            ToolPadDrill = firstDrill * 2;
    } else if (drill.value == -1) {
        SetPadDrill(ToolPadDrill);
    }
    finish(SE_Innen, drill.value);

    if (smdX.value >= 0) {
        SetSmdSizeX(std::int32_t(smdX.value));
        // The tool size is taken back from the input after rounding, not from the raw accumulator.
        if (adopt)
            ToolSmdX = std::int32_t(roundToUnits(inputUnits(SE_SMDPad_X)));
    } else if (smdX.value == -1) {
        SetSmdSizeX(ToolSmdX);
    }
    finish(SE_SMDPad_X, smdX.value);

    if (smdY.value >= 0) {
        SetSmdSizeY(std::int32_t(smdY.value));
        if (adopt)
            ToolSmdY = std::int32_t(roundToUnits(inputUnits(SE_SMDPad_Y)));
    } else if (smdY.value == -1) {
        SetSmdSizeY(ToolSmdY);
    }
    finish(SE_SMDPad_Y, smdY.value);

    if (clearance.value >= 0) {
        SE_FreistanzOffset->SetValue(float(clearance.value / 10000.0));
        CurrentClearance = std::int32_t(clearance.value);
        if (adopt)
            ToolClearance = std::int32_t(clearance.value);
    } else if (clearance.value == -1) {
        SE_FreistanzOffset->SetValue(float(ToolClearance / 10000.0));
        CurrentClearance = ToolClearance;
    }
    finish(SE_FreistanzOffset, clearance.value);

    // A single form also takes Plating from the pads. A mixed form shows glyph 19 through
    // SetPadForm(0). With no pad selected, the tool's form is shown.
    if (form.value >= 0) {
        Plating = plated;
        SetPadForm(int(form.value));
        CallHook(Hooks.UpdatePadFormMenuImages);
    } else if (form.value == -2) {
        SetPadForm(0);
        CallHook(Hooks.UpdatePadFormMenuImages);
    } else {
        SetPadForm(CurrentPadForm);
    }
}

// ---------------------------------------------------------------------------
// One value onto the selection

void TToolParameterBar::ApplyToolbarValue(int kind)
{
    // After a refusal the rest of the same command (a preset sets two
    // values) changes nothing; a later change is a change of its own.
    if (refused_) {
        // After a refusal, nothing happens while a preset holds UndoSuspended. Otherwise a new
        // snapshot is taken when a shown element is selected, so the new change has its own undo
        // step.
        if (UndoSuspended)
            return;
        if (std::any_of(ObjectList->begin(), ObjectList->end(),
                        [](const TObjekt* e) { return e->Selected && IsObjectShown(e); }))
            TakeSnapshot();
    }
    // The inputs show diameters, while pads store radii.
    const double outerRadius = inputUnits(SE_Aussen) / 2;
    const double drillRadius = inputUnits(SE_Innen) / 2;
    const std::int64_t smdX = roundToUnits(inputUnits(SE_SMDPad_X));
    const std::int64_t smdY = roundToUnits(inputUnits(SE_SMDPad_Y));
    // What the change takes from each element it reaches, so that a change
    // that would leave an element beyond the readers' limits (a pad grown
    // at the far edge) can be taken back whole.
    struct Before {
        TObjekt* Element;
        TFloatPoint Size;
        std::vector<TFloatPoint> Points;
        std::int32_t Width;
    };
    std::vector<Before> before;
    for (TObjekt* e : *ObjectList) {
        if (!e->Selected || !IsObjectShown(e))
            continue;
        // Plating changes only Via, so it needs no entry for taking the change back.
        if (kind != tvPlating)
            before.push_back({e, e->Size, e->Points, e->Width});
        switch (kind) {
        case tvWidth:
            if (isTrackLike(e)) {
                if (e->Width == CurrentTrackWidth)
                    break;
                InvalidateObject(e);
                e->Width = CurrentTrackWidth;
                InvalidateObject(e);
            } else if (e->Kind == KindCircle) {
                // The centre line stays where it is.
                const double outer = e->Size.X, inner = e->Size.Y;
                // mid is the radius of the centre line. For example, outer 3000 and inner 2000
                // give mid 2500, and a width of 400 gives 2700 and 2300.
                const double mid = outer - (outer - inner) / 2;
                const float newOuter = float(mid + CurrentTrackWidth / 2.0);
                const float newInner = float(mid - CurrentTrackWidth / 2.0);
                if (newOuter == e->Size.X && newInner == e->Size.Y)
                    break;
                InvalidateObject(e);
                e->Size = {newOuter, newInner};
                InvalidateObject(e);
            }
            break;
        case tvPadOuter:
            if (e->Kind == KindPad) {
                InvalidateObject(e);
                e->Size.X = float(outerRadius);
                // The drill radius is cut back to the rounded outer radius: outer 1000 with drill
                // 1200 gives drill 1000.
                if (roundToUnits(e->Size.X) < roundToUnits(e->Size.Y))
                    e->Size.Y = float(roundToUnits(e->Size.X));
                e->RebuildPadPoints(-1, 0);
                InvalidateObject(e);
            }
            break;
        case tvPadDrill:
            if (e->Kind == KindPad) {
                InvalidateObject(e);
                e->Size.Y = float(drillRadius);
                if (roundToUnits(e->Size.Y) > roundToUnits(e->Size.X))
                    e->Size.X = float(roundToUnits(e->Size.Y));
                e->RebuildPadPoints(-1, 0);
                InvalidateObject(e);
            }
            break;
        case tvPadForm:
            if (e->Kind == KindPad) {
                InvalidateObject(e);
                e->RebuildPadPoints(CurrentPadForm, 0);
                InvalidateObject(e);
            }
            break;
        case tvPlating:
            if (e->Kind == KindPad) {
                InvalidateObject(e);
                // Turning plating off clears Via on every selected pad. Turning it on sets Via
                // only on pads on copper layers.
                if (!Plating)
                    e->Via = 0;
                else if (IsCopperLayer(e->Layer))
                    e->Via = 1;
                InvalidateObject(e);
            }
            break;
        case tvSmdX:
            if (e->Kind == KindSmdPad && e->Points.size() >= 4 &&
                roundToUnits(PointDistance(e->Points[0], e->Points[1])) != smdX) {
                InvalidateObject(e);
                // -1 keeps the other dimension.
                e->SetSmdSize(double(smdX), -1);
                InvalidateObject(e);
            }
            break;
        case tvSmdY:
            if (e->Kind == KindSmdPad && e->Points.size() >= 4 &&
                roundToUnits(PointDistance(e->Points[1], e->Points[2])) != smdY) {
                InvalidateObject(e);
                e->SetSmdSize(-1, double(smdY));
                InvalidateObject(e);
            }
            break;
        default:
            break;
        }
    }
    // One element beyond the limits takes every reached element back, including those that were
    // within them.
    const bool within = std::all_of(before.begin(), before.end(),
                                    [](const Before& b) { return ElementWithinLimits(*b.Element); });
    if (!within)
        for (Before& b : before) {
            // The element's area is invalidated before it is restored.
            InvalidateObject(b.Element);
            b.Element->Size = b.Size;
            b.Element->Points = std::move(b.Points);
            b.Element->Width = b.Width;
        }
    CallHook(Hooks.PaintInvalidAreas);
    CallHook(Hooks.RefreshPropertiesPanel);
    if (!within) {
        // The whole command goes, with its snapshot when that is the newest.
        CallHook(Hooks.RefuseBeyondLimits, snapshot_ != 0 && snapshot_ == UndoPushCount());
        snapshot_ = 0;
        refused_ = true;
    }
}

void TToolParameterBar::TakeSnapshot()
{
    // BeforeChange runs first and the undo count is recorded after it, so snapshot_ identifies the
    // entry that change pushed.
    CallHook(Hooks.BeforeChange);
    snapshot_ = UndoPushCount();
    refused_ = false;
}

bool TToolParameterBar::SelectionHasTracks() const
{
    return anySelected(isTrackLike);
}

bool TToolParameterBar::SelectionHasPads() const
{
    return anySelected([](const TObjekt* e) { return e->Kind == KindPad; });
}

bool TToolParameterBar::SelectionHasCopperPads() const
{
    return anySelected([](const TObjekt* e) { return e->Kind == KindPad && IsCopperLayer(e->Layer); });
}

bool TToolParameterBar::SelectionHasSmdPads() const
{
    return anySelected([](const TObjekt* e) { return e->Kind == KindSmdPad; });
}

bool TToolParameterBar::SelectionAllowsPlating() const
{
    // With nothing selected, plating is a tool setting and is always allowed. Otherwise a selected
    // pad on a copper layer is needed.
    if (!anySelected([](const TObjekt*) { return true; }))
        return true;
    return SelectionHasCopperPads();
}

// ---------------------------------------------------------------------------
// Colours

void TToolParameterBar::HighlightSpinEdit(REzuDuroVave* input, bool used)
{
    // Tools 9 and 11 leave the colours unchanged.
    if (Tool == 9 || Tool == 11)
        return;
    if (used) {
        input->SetEditBKColor(QColor(255, 0, 0));
        // Used inputs get a red background, with grey text when mixed and white otherwise. Unused
        // inputs get black and yellow and lose the Mixed flag.
        input->SetEditTextColor(input->Mixed ? QColor(192, 192, 192) : QColor(255, 255, 255));
    } else {
        input->SetEditBKColor(QColor(0, 0, 0));
        input->SetEditTextColor(QColor(255, 255, 0));
        input->Mixed = false;
    }
    input->update();
}

void TToolParameterBar::HighlightToolInputs(int tool)
{
    // Tools 1, 5, 6 and 17 use the width input, tool 2 the pad inputs and tool 14 the SMD inputs.
    switch (tool) {
    case 1:
    case 5:
    case 6:
    case 17:
        HighlightSpinEdit(SE_Breite, true);
        break;
    case 2:
        HighlightSpinEdit(SE_Innen, true);
        HighlightSpinEdit(SE_Aussen, true);
        break;
    case 14:
        HighlightSpinEdit(SE_SMDPad_X, true);
        HighlightSpinEdit(SE_SMDPad_Y, true);
        break;
    default:
        break;
    }
}

void TToolParameterBar::ClearMixed(REzuDuroVave* input)
{
    if (!input->Mixed)
        return;
    input->Mixed = false;
    HighlightSpinEdit(input, true);
}

// ---------------------------------------------------------------------------
// Change handlers

void TToolParameterBar::SE_BreiteChange(bool fromInput)
{
    if (FillingToolbar)
        return;
    CurrentTrackWidth = std::int32_t(roundToUnits(inputUnits(SE_Breite)));
    ApplyToolbarValue(tvWidth);
    // The preset callers pass false and set the tool width themselves afterwards.
    if (fromInput)
        ToolTrackWidth = CurrentTrackWidth;
    ClearMixed(SE_Breite);
}

void TToolParameterBar::SE_AussenChange(bool fromInput)
{
    PadDiameterChange(tvPadOuter, SE_Aussen, SE_Innen, fromInput);
}

void TToolParameterBar::SE_InnenChange(bool fromInput)
{
    PadDiameterChange(tvPadDrill, SE_Innen, SE_Aussen, fromInput);
}

void TToolParameterBar::PadDiameterChange(int kind, REzuDuroVave* changed, REzuDuroVave* other, bool fromInput)
{
    if (FillingToolbar)
        return;
    // The drill never exceeds the outer diameter: the other input follows.
    if (roundToUnits(double(SE_Innen->GetValue()) * 5000) > roundToUnits(double(SE_Aussen->GetValue()) * 5000)) {
        ScopedValue<bool> filling(FillingToolbar, true);
        other->SetValue(changed->GetValue());
    }
    ApplyToolbarValue(kind);
    if (fromInput) {
        ToolPadDrill = inputUnits(SE_Innen);
        ToolPadOuter = inputUnits(SE_Aussen);
    }
    ClearMixed(changed);
}

void TToolParameterBar::SE_SMDPad_XChange(bool fromInput)
{
    SmdSizeChange(tvSmdX, SE_SMDPad_X, fromInput);
}

void TToolParameterBar::SE_SMDPad_YChange(bool fromInput)
{
    SmdSizeChange(tvSmdY, SE_SMDPad_Y, fromInput);
}

void TToolParameterBar::SmdSizeChange(int kind, REzuDuroVave* input, bool fromInput)
{
    if (FillingToolbar)
        return;
    ApplyToolbarValue(kind);
    if (fromInput)
        TakeSmdToolSizes();
    ClearMixed(input);
}

void TToolParameterBar::TakeSmdToolSizes()
{
    ToolSmdX = std::int32_t(roundToUnits(inputUnits(SE_SMDPad_X)));
    ToolSmdY = std::int32_t(roundToUnits(inputUnits(SE_SMDPad_Y)));
}

void TToolParameterBar::SE_FreistanzOffsetChange(bool fromInput)
{
    if (FillingToolbar)
        return;
    CurrentClearance = std::int32_t(roundToUnits(inputUnits(SE_FreistanzOffset)));
    if (fromInput)
        ToolClearance = CurrentClearance;
    // The clearance goes onto the selection without ApplyToolbarValue's limit check.
    ApplyClearanceToSelection();
    ClearMixed(SE_FreistanzOffset);
}

void TToolParameterBar::ApplyClearanceToSelection()
{
    for (TObjekt* e : *ObjectList) {
        if (!e->Selected || e->Clearance == CurrentClearance)
            continue;
        InvalidateObject(e);
        e->Clearance = CurrentClearance;
        InvalidateObject(e);
    }
    CallHook(Hooks.PaintInvalidAreas);
}

void TToolParameterBar::SE_SpinEditBackup(REzuDuroVave* input)
{
    // A red field applies to the selection: its change is one undo step.
    if (input->EditBKColor() == QColor(255, 0, 0))
        TakeSnapshot();
}

// ---------------------------------------------------------------------------
// Pad form and plating

void TToolParameterBar::LAForm_PopupClick(int form)
{
    // A snapshot is taken only when a pad is selected.
    if (SelectionHasPads())
        TakeSnapshot();
    SetPadForm(form);
    ApplyToolbarValue(tvPadForm);
}

void TToolParameterBar::Durchkontaktierung1Click()
{
    if (SelectionHasCopperPads())
        TakeSnapshot();
    // The form glyph is redrawn after the toggle, since plating changes it.
    Plating = !Plating;
    SetPadForm(CurrentPadForm);
    CallHook(Hooks.UpdatePadFormMenuImages);
    ApplyToolbarValue(tvPlating);
}

// ---------------------------------------------------------------------------
// Presets

void TToolParameterBar::TrackWidthPresetClick(std::int32_t width)
{
    if (SelectionHasTracks())
        TakeSnapshot();
    {
        // UndoSuspended keeps a refusal part-way through the preset from taking a second snapshot.
        // The inner FillingToolbar stops SetValue from firing the handler, which is then called
        // once explicitly.
        ScopedValue<std::uint8_t> suspend(UndoSuspended, std::uint8_t(1));
        {
            ScopedValue<bool> filling(FillingToolbar, true);
            SE_Breite->SetValue(float(width / 10000.0));
        }
        SE_BreiteChange(false);
    }
    ToolTrackWidth = CurrentTrackWidth;
}

void TToolParameterBar::PadPresetClick(const std::string& hint)
{
    const auto [outer, drill] = ParsePresetHint(hint);
    // A preset without a positive outer diameter or with a negative drill changes nothing.
    if (outer <= 0 || drill < 0)
        return;
    if (SelectionHasPads())
        TakeSnapshot();
    {
        ScopedValue<std::uint8_t> suspend(UndoSuspended, std::uint8_t(1));
        {
            ScopedValue<bool> filling(FillingToolbar, true);
            SE_Innen->SetValue(float(drill / 10000.0));
            SE_Aussen->SetValue(float(outer / 10000.0));
        }
        // The drill is applied before the outer diameter.
        SE_InnenChange(false);
        SE_AussenChange(false);
    }
    ToolPadDrill = inputUnits(SE_Innen);
    ToolPadOuter = inputUnits(SE_Aussen);
}

void TToolParameterBar::SmdPresetClick(const std::string& hint)
{
    const auto [x, y] = ParsePresetHint(hint);
    if (x <= 0 || y <= 0)
        return;
    if (SelectionHasSmdPads())
        TakeSnapshot();
    {
        ScopedValue<std::uint8_t> suspend(UndoSuspended, std::uint8_t(1));
        {
            ScopedValue<bool> filling(FillingToolbar, true);
            SE_SMDPad_X->SetValue(float(x / 10000.0));
            SE_SMDPad_Y->SetValue(float(y / 10000.0));
        }
        SE_SMDPad_XChange(false);
        SE_SMDPad_YChange(false);
    }
    TakeSmdToolSizes();
}

void TToolParameterBar::SE_FlipSMDClick()
{
    if (SelectionHasSmdPads())
        TakeSnapshot();
    {
        ScopedValue<std::uint8_t> suspend(UndoSuspended, std::uint8_t(1));
        {
            ScopedValue<bool> filling(FillingToolbar, true);
            const float x = SE_SMDPad_X->GetValue();
            const float y = SE_SMDPad_Y->GetValue();
            SE_SMDPad_X->SetValue(y);
            SE_SMDPad_Y->SetValue(x);
        }
        // The flip passes true, so the swapped sizes also become the tool's sizes.
        SE_SMDPad_XChange(true);
        SE_SMDPad_YChange(true);
    }
}

// ---------------------------------------------------------------------------

void ResetSolderMask()
{
    // One undo entry covers the whole reset.
    PushUndo();
    for (TObjekt* e : *ObjectList) {
        // Every element's mask is set to 0 first, and then to 1 for pads and SMD pads on copper
        // layers.
        e->SolderMask = 0;
        if ((e->Kind == KindPad || e->Kind == KindSmdPad) && IsCopperLayer(e->Layer))
            e->SolderMask = 1;
    }
    DocumentModified = 1;
}
