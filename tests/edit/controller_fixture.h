/*
 * Prepares a windowless board editing session for the controller tests and captures board contents
 * for comparison. BoardBytes serialises the object list with every selection flag temporarily
 * cleared, then restores the flags. The fixture resets all global state, creates one board, sizes
 * and scrolls the view, counts and performs paints, and attaches the controller, whose tool-button
 * and cursor hooks are recorded in fields. Helpers add pads, tracks and zones with the default
 * clearance, list the selected indices, and replay left-button gestures.
 */
#pragma once
// A board view without a window and the editing engine on it: one board of
// 100 x 100 mm at zoom 0.001 (one pixel per 0.1 mm) in a 400 x 300 view
// scrolled to the top-left corner, so board point (x, y) is paint-box pixel
// (x / 1000, -y / 1000). The view paints through the real board painter.

#include "tests/support/qt_app.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/boardcontroller.h"
#include "edit/toolmodes.h"
#include "model/boards.h"
#include "model/common.h"
#include "model/components.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/elementstream.h"
#include "model/stroketext.h"
#include "model/undo.h"
#include "render/boardpaint.h"
#include "render/boardview.h"
#include "platform/binstream.h"
#include "render/myagg.h"
#include "ui/cursors.h"

// The current board as a file stores it, without the selection (undo
// snapshots come back deselected).
inline std::vector<std::uint8_t> BoardBytes()
{
    // The flags are saved by list index so they can be put back after writing; the list must not
    // change in between.
    std::vector<std::uint8_t> selected;
    for (TObjekt* e : *ObjectList) {
        selected.push_back(e->Selected);
        e->Selected = 0;
    }
    BinaryWriter out;
    WriteObjectList(out, *ObjectList);
    for (int i = 0; i < ObjectList->Count(); ++i)
        (*ObjectList)[i]->Selected = selected[std::size_t(i)];
    return out.take();
}

class ControllerFixture : public ::testing::Test {
protected:
    // The globals are reset before the board is added, so nothing from a previous test reaches
    // this one.
    void SetUp() override
    {
        EnsureTestApplication();
        ResetCommonState();
        ResetDocumentState();
        ResetBoardState();
        ResetDragState();
        ResetAggState();
        ResetDesignHooks();
        AddBoard("Board 1", 1000000, 1000000);
        Origin = TPoint{0, 0};
        ActiveLayer = LayerC1;
        // Sleep does nothing, so any waiting in the view code costs no time in tests.
        view_.Calls.Sleep = [](int) {};
        view_.Calls.Paint = [this](const QRegion& r) {
            ++paints_;
            PaintBoardView(view_, r, BoardPaintContext{});
        };
        ActiveBoardView = &view_;
        // The board draw target takes the paint box's client size; every other target uses the
        // frame bitmap's size.
        AggTargetSize = [this](std::uint8_t target) {
            return target == DrawTargetBoard ? view_.PaintBoxClientRect().size() : FrameBitmap.size();
        };
        ViewHooks.InvalidateObjectArea = [this](const TObjekt& e) { view_.InvalidateBoardRect(e.GetExtent(), 5); };
        view_.SetClientSize(400, 300, 420, 320);
        // Zoom must be set before SizePaintBox, because the paint box size follows from the board
        // size at this zoom.
        Zoom = 0.001;
        view_.SizePaintBox();
        view_.SetScrollX(0);
        view_.SetScrollY(0);
        controller_.AttachToView();
        controller_.Hooks.ShowToolButton = [this](std::uint8_t t) { pressed_ = t; };
        controller_.Hooks.SetBoardCursor = [this](int c) { cursor_ = c; };
        view_.Repaint();
        // The modified flag is cleared after the setup repaint, so each test starts with an
        // unmodified document.
        UndoDepth = 49;
        DocumentModified = 0;
    }
    // The hooks capture this, so they are cleared before the fixture goes away; ActiveBoardView is
    // reset only if it still points at this view.
    void TearDown() override
    {
        ScreenSnapshot.reset();
        if (ActiveBoardView == &view_)
            ActiveBoardView = nullptr;
        AggTargetSize = nullptr;
        ViewHooks = DocumentViewHooks{};
        ResetDesignHooks();
        ResetDocumentState();
        ResetBoardState();
        ResetDragState();
        ResetAggState();
        ResetCommonState();
    }

    // Paint-box pixel of a board point.
    static TPoint Px(double x, double y) { return TPoint{static_cast<int>(x / 1000), static_cast<int>(-y / 1000)}; }

    TObjekt* AddPad(float x, float y, std::uint8_t layer = LayerC1, bool via = false)
    {
        TObjekt* e = ObjectList->Add();
        e->InitPad({x, y}, layer, 8000, 4000, FormRound);
        e->Clearance = DefaultClearance;
        e->Via = via ? 1 : 0;
        return e;
    }
    TObjekt* AddTrack(std::vector<TFloatPoint> pts, std::uint8_t layer = LayerC1, std::int32_t width = 2000)
    {
        TObjekt* e = ObjectList->Add();
        e->InitTrack(width, layer);
        e->Points = std::move(pts);
        e->Clearance = DefaultClearance;
        return e;
    }
    // A square zone with corners (x1, y1) and (x2, y2).
    TObjekt* AddZone(float x1, float y1, float x2, float y2, std::uint8_t layer = LayerC1, bool cutout = false)
    {
        TObjekt* e = ObjectList->Add();
        e->InitZone(1000, layer);
        e->Points = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
        e->Cutout = cutout ? 1 : 0;
        e->Clearance = DefaultClearance;
        return e;
    }
    int IndexOf(const TObjekt* e) const { return ObjectList->IndexOf(e); }
    // Returns indices in list order, which is what tests compare against.
    std::vector<int> Selected() const
    {
        std::vector<int> out;
        for (int i = 0; i < ObjectList->Count(); ++i)
            if ((*ObjectList)[i]->Selected)
                out.push_back(i);
        return out;
    }

    // One gesture of the left button.
    void Click(TPoint p, TShiftState mods = 0)
    {
        // ssLeft is held during the press but not on release, as with a real button.
        controller_.MouseDown(TMouseButton::Left, mods | ssLeft, p.X, p.Y);
        controller_.MouseUp(TMouseButton::Left, mods, p.X, p.Y);
    }
    void Drag(TPoint from, const std::vector<TPoint>& path, TShiftState mods = 0)
    {
        controller_.MouseDown(TMouseButton::Left, mods | ssLeft, from.X, from.Y);
        for (const TPoint& p : path)
            controller_.MouseMove(mods | ssLeft, p.X, p.Y);
        // An empty path releases at the press point, which makes the drag a plain click.
        const TPoint end = path.empty() ? from : path.back();
        controller_.MouseUp(TMouseButton::Left, mods, end.X, end.Y);
    }

    TBoardView view_;
    // Declared after view_, so the view is already constructed when the controller is given it.
    TBoardController controller_{view_};
    int paints_ = 0;
    // Initial values no real cursor or tool takes, so a test can tell whether the hook was called.
    int cursor_ = -100;
    int pressed_ = -1;
};
