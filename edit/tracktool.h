#pragma once
// Drawing tracks and zones vertex by vertex: each click fixes a vertex,
// the next segment follows the cursor with a bend of the current bend mode
// (Space cycles it), a right click, Esc or a tool change finishes the
// element, and an element with too few vertices goes together with its own
// undo entry. While drawing a track, F9 places a via and continues on the
// other side.

#include <cstdint>

#include "edit/boardcontroller.h"

// The bend point of the segment from anchor to cursor in a bend mode 0..4.
TFloatPoint BendPointOf(TFloatPoint anchor, TFloatPoint cursor, std::int32_t mode);

class TTrackZoneTool : public TBoardTool {
public:
    void MouseDown(TBoardController& c, TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TBoardController& c, TShiftState shift, int x, int y) override;
    bool RightDown(TBoardController& c, TShiftState shift, int x, int y) override;
    void Finish(TBoardController& c) override;
    void Cancel(TBoardController& c) override;
    bool KeyDown(TBoardController& c, int key, TShiftState shift) override;

    void FinishTrack(TBoardController& c);
    void FinishZone(TBoardController& c);
    // A new empty zone at the end of ObjectList, a cut-out on copper while a
    // cut-out button is down; takes the undo snapshot first.
    static TObjekt* AddZone(TBoardController& c);
    // The via key: finishes the track, puts a via at its end (or takes back
    // the via of the press before) and goes on on the other side.
    void ViaKey(TBoardController& c);

    // What the via key did last.
    std::int32_t ViaKind = 0;  // 0 none, 1 a new via pad, 2 a pad made a via
    TObjekt* ViaPad = nullptr;
    TObjekt* ViaTrack = nullptr;
    std::uint8_t ViaSwitching = 0;

private:
    void updateCursor(TBoardController& c, TShiftState shift, int x, int y, bool hover);
    void hoverHighlight(TBoardController& c, TFloatPoint p);
    void startSteps(TBoardController& c);
    void appendSteps(TObjekt* e);
};

// The preview of the next segment from Anchor to CursorPoint, and the dot
// that follows the cursor while nothing is drawn.
void PreviewTrackSegment(TBoardController& c);
void PreviewTrackDot(TBoardController& c);

// A new pad at a point with the pad form of the tool bar on the active
// layer; takes the undo snapshot first.
TObjekt* AddPadAt(TBoardController& c, TFloatPoint p, double drillRadius, double outerRadius);

// Registers the track and zone tool with the controller, which keeps it.
TTrackZoneTool& InstallTrackZoneTool(TBoardController& c);
