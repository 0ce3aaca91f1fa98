/*
 * Builds step-and-repeat copies by pasting, again and again, a paste list copied from the
 * selection, each time shifted by DragState.LastShift. Everything added to the board after the
 * starting count is then moved out into a returned list, and the recorded selection flags are
 * replayed. RunStepAndRepeat pastes that list back in one PasteAt under a TLimitGuard and groups
 * it with the selection. It swaps out the paste list and restores it unless the guard keeps the
 * change. The file also trims and sets selection names.
 */
#include "edit/steprepeat.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "edit/boardcontroller.h"
#include "edit/clipboard.h"
#include "edit/limitguard.h"
#include "edit/toolmodes.h"
#include "model/common.h"
#include "model/components.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/undo.h"

namespace {

constexpr std::uint8_t GuideLayer = 7;  // outline layer

// Plain copies of the paste list for the preview: no new ids.
void AppendPreviewCopies(TFloatPoint d)
{
    // start is the board index of the first copy appended by this call. It is handed to
    // RelinkConnections together with the paste list.
    const int start = ObjectList->Count();
    for (TObjekt* e : PasteList) {
        TObjekt* copy = ObjectList->Add();
        CopyObject(*e, *copy);
        copy->Move(d.X, d.Y);
    }
    RelinkConnections(PasteList, *ObjectList, start);
}

TObjekt* AddGuideLine(TFloatPoint a, TFloatPoint b)
{
    TObjekt* e = ObjectList->Add();
    // Each guide is a width-1 track with two points on the guide layer.
    e->InitTrack(1, GuideLayer);
    e->AddPoint(a);
    e->AddPoint(b);
    return e;
}

// Turns the paste list about the pivot by RotationAngle; a component-name
// label's placement angle follows.
void TurnPasteList(TFloatPoint pivot)
{
    // Component labels on the top side turn opposite to the rotation step. fmod plus the
    // correction keeps the angle in 0..360; for example, 350 + 15 gives 5 and -10 gives 350.
    const bool topSide = IsTopSideComponent(PasteList);
    for (TObjekt* e : PasteList) {
        e->Rotate(pivot);
        if (e->IsNameLabel()) {
            double a = e->PlaceRotation() + (topSide ? -RotationAngle : RotationAngle);
            a = std::fmod(a, 360.0);
            if (a < 0)
                a += 360.0;
            e->EnsureRare().PlaceRotation = a;
        }
    }
}

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

}  // namespace

int MaxCopiesFor(int selectedCount)
{
    if (selectedCount < 1)
        return 3000;
    // For example, 7 selected elements give 3000 / 7 = 428 places, and 2000 elements give 1, which
    // is raised to 2.
    return std::max(2, 3000 / selectedCount);
}

std::pair<int, int> CutBackTiles(int columns, int rows, int maxCopies, bool columnsChanged)
{
    // The product is formed in long long, so large counts cannot overflow int. For example, 50
    // columns x 100 rows over a maximum of 3000, with columns just changed, gives 3000 / 100 = 30
    // columns.
    if (static_cast<long long>(columns) * rows <= maxCopies)
        return {columns, rows};
    if (columnsChanged)
        return {maxCopies / std::max(1, rows), rows};
    return {columns, maxCopies / std::max(1, columns)};
}

std::vector<TFloatPoint> TileOffsets(const TStepRepeatParams& p)
{
    std::vector<TFloatPoint> out;
    // Counts are rounded half to even, so 2.5 gives 2.
    const int rows = RoundHalfEven(p.Rows), columns = RoundHalfEven(p.Columns);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            if (i != 0 || j != 0)
                out.push_back(FloatPoint(p.DX * j * 10000.0, -p.DY * i * 10000.0));
    return out;
}

TFloatPoint CircleOffset(const TStepRepeatParams& p, int i)
{
    const double r = p.Radius * 10000.0;
    const double a = Radians(i * p.Angle);
    // Place 0 gets no offset, and places run clockwise around a circle whose top point is at the
    // selection. With r = 100000 and i * Angle = 90, the offset is (100000, -100000).
    return FloatPoint(r * std::sin(a), r * std::cos(a) - r);
}

TObjectList StepAndRepeat(TBoardController& c, const TStepRepeatParams& p, bool preview)
{
    // Everything appended from this index on is moved into the returned list at the end.
    const int before = ObjectList->Count();
    std::vector<TObjekt*> selection;
    // Every selection flag, the strokes' too: the copies are made by pastes,
    // which deselect the board, and the board gets its flags back exactly.
    std::vector<std::uint8_t> flags;
    for (TObjekt* e : *ObjectList) {
        if (e->Selected)
            selection.push_back(e);
        flags.push_back(e->Selected);
        for (const TObjekt* s : e->Strokes)
            flags.push_back(s->Selected);
    }
    // Undo is suspended only for the pastes below; the flag is restored when the function returns.
    ScopedValue<std::uint8_t> suspended(UndoSuspended, std::uint8_t(1));
    // A preview changes nothing for good: the element selector stays current.
    ScopedValue<std::function<void()>> selector(DesignHooks.MarkSelectorOutdated,
                                                preview ? std::function<void()>() : DesignHooks.MarkSelectorOutdated);
    // The selection is copied to the paste list, and each PasteAt below pastes that list shifted
    // by LastShift.
    CopySelectionToPasteList(c);

    if (p.Tiles) {
        const int rows = RoundHalfEven(p.Rows), columns = RoundHalfEven(p.Columns);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j) {
                DragState.LastShift = FloatPoint(p.DX * j * 10000.0, -p.DY * i * 10000.0);
                // The preview appends a plain copy at place (0, 0) too. The real command skips
                // that place because the selection itself stands there.
                if (preview)
                    AppendPreviewCopies(DragState.LastShift);
                else if (i != 0 || j != 0)
                    PasteAt(c, true);
            }
    } else {
        const int places = RoundHalfEven(p.Places);
        TFloatPoint pivot = SelectionCentre();
        if (p.RotateCopies) {
            // PivotOffsetY counts downwards, so it is subtracted.
            pivot.X = static_cast<float>(pivot.X + p.PivotOffsetX * 10000.0);
            pivot.Y = static_cast<float>(pivot.Y - p.PivotOffsetY * 10000.0);
        }
        {
            // During the loop RotationAngle is one step. The paste list is turned again at every
            // place and never reset, so place i carries i steps of rotation.
            ScopedValue<double> step(RotationAngle, p.Angle);
            for (int i = 0; i < places; ++i) {
                if (i == 0) {
                    DragState.LastShift = TFloatPoint{0, 0};
                    if (preview)
                        PasteAt(c, true);
                    continue;
                }
                if (p.RotateCopies)
                    TurnPasteList(pivot);
                DragState.LastShift = CircleOffset(p, i);
                PasteAt(c, true);
            }
        }
        // The guide arc is centred r below the pivot and runs from the last place's angle to
        // 90000. For example, 4 places at 15 degrees start at (90 - 45) * 1000 = 45000, and 13
        // places give -90000, which wraps to 270000.
        if (preview && places > 1) {
            const double r = p.Radius * 10000.0;
            const TFloatPoint centre = FloatPoint(pivot.X, pivot.Y - r);
            TObjekt* arc = ObjectList->Add();
            arc->InitCircle(centre, RoundHalfEven(r), RoundHalfEven(r), GuideLayer);
            int start = (90 - RoundHalfEven((places - 1) * p.Angle)) * 1000;
            start = ((start % 360000) + 360000) % 360000;
            arc->StartAngle() = start;
            arc->StopAngle() = 90000;
            AddGuideLine(pivot, FloatPoint(centre.X, centre.Y - 20000));
            AddGuideLine(FloatPoint(centre.X - 20000, centre.Y), FloatPoint(centre.X + 20000, centre.Y));
            for (int i = 0; i < places; ++i) {
                const double a = Radians(i * p.Angle);
                AddGuideLine(centre, FloatPoint(pivot.X + r * std::sin(a), pivot.Y + r * std::cos(a) - r));
            }
        }
    }

    TObjectList out;
    // Copies and guide lines leave the board together. Only the first selection.size() of them
    // keep the selected flag.
    ObjectList->MoveTail(before, out);
    for (int i = 0; i < out.Count(); ++i)
        out[i]->Selected = i < static_cast<int>(selection.size()) ? 1 : 0;
    std::size_t k = 0;
    // Flags are replayed in the order they were recorded (each element, then its strokes);
    // anything beyond the record gets 0.
    const auto next = [&] { return k < flags.size() ? flags[k++] : std::uint8_t(0); };
    for (TObjekt* e : *ObjectList) {
        e->Selected = next();
        for (TObjekt* s : e->Strokes)
            s->Selected = next();
    }
    return out;
}

void RunStepAndRepeat(TBoardController& c, const TStepRepeatParams& p)
{
    std::vector<TObjekt*> selection;
    for (TObjekt* e : *ObjectList)
        if (e->Selected)
            selection.push_back(e);
    if (selection.empty())
        return;
    TLimitGuard guard(c);
    // A refused command leaves the paste list as it was, too.
    TObjectList pasteBefore = std::move(PasteList);
    const int before = ObjectList->Count();
    TObjectList copies = StepAndRepeat(c, p, false);
    ClearObjectList(PasteList);
    PasteList = std::move(copies);
    DragState.LastShift = TFloatPoint{0, 0};
    // The copies enter the board through one paste at zero shift.
    PasteAt(c, true);
    // The new elements and the original selection are all selected, so that GroupSelection joins
    // them.
    for (int i = before; i < ObjectList->Count(); ++i)
        (*ObjectList)[i]->Selected = 1;
    for (TObjekt* e : selection) {
        e->Selected = 1;
        InvalidateObject(e);
    }
    GroupSelection(GroupIdKind);
    CallHook(DesignHooks.RefreshComponentList);
    // When the guard keeps the command, the set-aside paste list is dropped and the copies stay as
    // the paste list.
    if (guard.Keep()) {
        ClearObjectList(pasteBefore);
        return;
    }
    ClearObjectList(PasteList);
    PasteList = std::move(pasteBefore);
}

std::string ProposedSelectionName()
{
    for (TObjekt* e : *ObjectList)
        if (e->Selected && !e->Name().empty())
            return e->Name();
    return {};
}

void NameSelection(TBoardController& c, const std::string& name)
{
    // Blanks and control characters at both ends go.
    auto blank = [](char ch) { return static_cast<unsigned char>(ch) <= ' '; };
    std::size_t first = 0, last = name.size();
    while (first < last && blank(name[first]))
        ++first;
    while (last > first && blank(name[last - 1]))
        --last;
    const std::string trimmed = name.substr(first, last - first);
    // The undo snapshot is taken before any name changes.
    c.BeforeChange();
    for (TObjekt* e : *ObjectList)
        if (e->Selected)
            e->SetName(trimmed);
}

