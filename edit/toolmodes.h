#pragma once
// The tools of the board area: their codes, buttons and cursors, the
// interaction state every board tool shares, and the help line with the
// key-hint panel under the board, which always describe the current tool.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/geometry.h"
#include "model/types.h"

struct TObjekt;

// The current tool of the board area (the global Tool holds one of these).
enum TToolMode : std::uint8_t {
    ToolEdit = 0,
    ToolTrack = 1,
    ToolPad = 2,
    ToolZoom = 3,
    ToolUnused = 4,
    ToolZone = 5,
    ToolCircle = 6,
    ToolText = 7,
    ToolTest = 8,
    ToolConnection = 9,
    ToolSpecialForm = 10,  // passes on to paste (OK) or edit (cancel)
    ToolAutoroute = 11,
    ToolPaste = 12,
    ToolDistance = 13,
    ToolSmdPad = 14,
    ToolSolderMask = 15,
    ToolPhotoView = 16,  // passes on to the zoom tool with the photo view on
    ToolRectangle = 17,
};
constexpr int ToolModeCount = 18;

// The program's own mouse cursors (drawn by ui/cursors.h). Index 1 to 7 in
// the order "LUPE", "TEST", "CHANGER", "CONNECT", "AUTOROUTE", "RING",
// "TRENNEN"; index 0 and every other index give the arrow.
enum ProgramCursor {
    crLupe = 1,
    crTest = 2,
    crChanger = 3,
    crConnect = 4,
    crAutoroute = 5,
    crRing = 6,
    crTrennen = 7,
};

// Cursor shapes of the board beyond the program's cursors 1..7: 0 is the
// arrow.
enum BoardCursor : int {
    CursorDefault = 0,
    CursorHandPoint = -1,
    CursorSizeAll = -2,
    CursorNone = -3,
};

// The paint-box cursor of a tool while nothing special is under the mouse.
int ToolCursor(std::uint8_t mode);

// The tool buttons in their order from the top, with the tool each selects.
struct ToolButtonInfo {
    const char* Name;   // objectName of the button
    std::uint8_t Mode;  // the tool it selects
};
const std::array<ToolButtonInfo, 16>& ToolButtons();
// The button of a tool, nullptr for the tools without one (4, 12).
const ToolButtonInfo* ToolButtonOf(std::uint8_t mode);

// The interaction state of the board tools. The flags that painters and the
// document also read (MovingSelection, DraggingOrigin, NodeEditing,
// NodeIndex, NodeHandle, NodeObject, SingleSelection, the rubber-band lists,
// Panning) are globals of model/common.h; the rest lives here.
struct TDragState {
    std::uint8_t Drawing = 0;   // a gesture is under way
    TFloatPoint Anchor;         // fixed start point of the gesture
    TFloatPoint CursorPoint;    // snapped cursor, or the drag offset so far
    TFloatPoint ClickPoint;
    TFloatPoint BendPoint;
    std::int32_t BendMode = 0;  // 0..4
    TFloatPoint DragReference;  // reference point of a drag
    TIntRect DragRect;          // bounding rectangle of what is dragged
    TFloatPoint LastShift;      // shift the last drag preview applied
    std::uint8_t NodeChangePending = 0;
    std::uint8_t WholeEdge = 0;
    std::uint8_t FrameShown = 0;
    std::uint8_t ConnectionLineShown = 0;
    std::uint8_t SwallowMouseDown = 0;
    std::int32_t HoverPad = -1;
    std::int32_t HoverMaskObject = -1;
    std::int32_t ConnectionStart = -1;
    std::int32_t TextNumber = 0;
};
extern TDragState DragState;

// Back to the start-up state (tests).
void ResetDragState();

// ---------------------------------------------------------------------------
// Help line and key hints.

// What the help texts depend on besides the tool.
struct ToolTextState {
    std::uint8_t Tool = 0;
    bool Drawing = false;
    bool MovingSelection = false;
    bool NodeEditing = false;
    bool NodeCursor = false;         // the paint-box cursor is the node cursor
    std::int32_t ConnectionStart = -1;
};
// Help text of the current tool and state in the language; empty for the
// tools that have none (4, 10, 16). German takes the English texts.
std::string ToolStatusText(const ToolTextState& state, std::uint8_t language);

// The help line and the key-hint panel as UpdateHelpLine shows them.
struct HelpLineInput {
    ToolTextState Tool;
    bool MouseInBoard = false;
    bool SpinDragging = false;   // a spin edit's knob is being dragged
    bool SpinFineStep = false;   // that spin edit offers a fine step
    std::string ApplicationHint; // the long hint of the control under the mouse
    std::uint8_t Language = 1;
};
struct HelpLineView {
    bool SetText = false;        // false leaves the help line as it is
    std::string Text;
    bool KeyPanelVisible = false;
    bool KeyPanelChanged = false;  // false: the panel's labels stay as they are
    std::string CtrlText;        // L_Key_Strg2
    bool ShiftVisible = false;   // L_Key_Shift, L_Key_Shift2
    bool SpaceVisible = false;   // L_Key_Leer, L_Key_Leer2, L_Key_Leer3
};
HelpLineView ComputeHelpLine(const HelpLineInput& in);
