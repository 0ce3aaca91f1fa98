#pragma once
// The editing engine's entry points on the board: the mouse dispatch by
// button, tool and modifier keys, the switch between tools, and the edit
// tool (origin drag, picking, selecting with Shift and Alt, frame
// selection, dragging the selection, name hint, context menus, double
// click).
//
// The controller never asks the platform for the mouse position or the
// keyboard state: every entry point takes the buttons and modifiers
// (TShiftState) and the position in paint-box pixels. Everything it needs
// of the main window (cursors, buttons, menus, dialogs, labels) goes
// through the hook table Hooks, so tests drive it without a window.
//
// The other tools plug in as TBoardTool objects (Tools[mode]); the node
// drag of the edit tool plugs in through NodeDrag.

#include <array>
#include <cstdint>
#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "edit/toolmodes.h"
#include "model/geometry.h"
#include "render/boardview.h"
#include "render/crosshair.h"

struct TObjekt;
class TBoardController;

// The values of the stroke-text dialog.
struct StrokeTextValues {
    std::string Text;
    std::int32_t Height = 0;     // length units
    std::int32_t Thickness = 1;  // 0 thin, 1 normal, 2 bold
    std::int32_t Style = 1;      // 0 narrow, 1 normal, 2 wide
    std::uint8_t MirrorH = 0;
    std::uint8_t MirrorV = 0;
    std::int32_t Rotation = 0;   // degrees
    std::int32_t StartNumber = 0;
    bool AddNumber = false;      // the text tool appends a running number
};

// What the editing engine asks of the main window. Empty members do nothing
// (dialogs then count as cancelled).
struct EditHooks {
    // Paint-box cursor: 0 arrow, 1..7 the program's cursors, or a BoardCursor.
    std::function<void(int cursor)> SetBoardCursor;
    // Shows a tool's button pressed (the edit tool's after a return to it).
    std::function<void(std::uint8_t tool)> ShowToolButton;
    std::function<void()> UpdateHelpLine;
    std::function<void()> UpdateCommandStates;
    std::function<void()> ToolbarFromSelection;
    std::function<void()> RefreshPropertiesPanel;
    std::function<void()> RefreshComponentList;
    std::function<void()> RepaintRulers;
    // The coordinate read-out: the two texts and the position of the ruler
    // markers (client pixels of the view).
    std::function<void(const std::string& x, const std::string& y, TPoint marker)> ShowCursorPosition;
    std::function<void()> HideMeasurePanel;
    std::function<void()> FocusBoard;
    // Paint-box pixel to screen pixel.
    std::function<TPoint(TPoint paintBoxPixel)> ToScreen;
    // Context menus at a screen position; the node menu with the enabled
    // state of its delete, split and join items.
    std::function<void(TPoint screen)> OpenContextMenu;
    std::function<void(TPoint screen, bool deleteNode, bool split, bool join)> OpenNodeMenu;
    // Component dialog (with its break-up button enabled) for a component;
    // true when confirmed.
    std::function<bool(std::int16_t componentId)> EditComponent;
    // Stroke-text dialog filled from a text; the values when confirmed.
    std::function<std::optional<StrokeTextValues>(const TObjekt& text)> EditStrokeText;
    // The font-label dialog for a label (kind 3); the window writes it into
    // the label with its own undo step. True when it was confirmed.
    std::function<bool(TObjekt& label)> EditFontLabel;
    // Stroke-text dialog for the text tool's next text; the values when
    // confirmed.
    std::function<std::optional<StrokeTextValues>()> NewStrokeText;
    // Tool switch: the ground-plane and layer panels, the cut-out buttons,
    // the autorouter panel, the photo view, the remembered tool values, and
    // the two tools that start with a dialog (true when they may start).
    std::function<void(bool enabled)> EnableLayerPanels;
    std::function<void(std::uint8_t mode)> ReleaseCutoutButtons;
    std::function<void(bool dock)> DockAutorouter;
    std::function<void(bool on)> SetPhotoView;
    std::function<void(std::uint8_t mode)> RestoreToolValues;
    std::function<bool()> StartTextTool;
    std::function<bool()> StartSpecialForm;
    // The drawing layer changes (layer buttons follow); empty sets
    // ActiveLayer alone.
    std::function<void(std::uint8_t layer)> SetActiveLayer;
    // The pad tool's drill and outer diameters (length units) and pad form,
    // which a via placed while drawing takes.
    std::function<void(double& drill, double& outer, std::uint8_t& form)> PadToolValues;
    // The remembered track width of the track tool takes a new value.
    std::function<void(std::int32_t width)> TrackWidthChanged;
    // A cut-out button of the ground-plane panel is down.
    std::function<bool()> CutoutButtonDown;
    // Puts the mouse cursor where it is, so that a mouse move follows.
    std::function<void()> RefreshMouseMove;
};

// A board tool other than the edit tool. Every entry point gets the
// controller, the buttons and modifiers and the paint-box pixel.
class TBoardTool {
public:
    virtual ~TBoardTool() = default;
    virtual void MouseDown(TBoardController&, TMouseButton, TShiftState, int /*x*/, int /*y*/) {}
    virtual void MouseMove(TBoardController&, TShiftState, int /*x*/, int /*y*/) {}
    virtual void MouseUp(TBoardController&, TMouseButton, TShiftState, int /*x*/, int /*y*/) {}
    // Right click; false lets the controller return to the edit tool.
    virtual bool RightDown(TBoardController&, TShiftState, int /*x*/, int /*y*/) { return false; }
    // An open track or zone is finished when the tool changes.
    virtual void Finish(TBoardController&) {}
    // Drops whatever the gesture left behind (pending elements, its own
    // undo entry); the controller resets the shared state afterwards.
    virtual void Cancel(TBoardController&) {}
    // A key of the board while this tool is current; true when taken.
    virtual bool KeyDown(TBoardController&, int /*key*/, TShiftState) { return false; }
    // Elements the tool keeps on the board, waiting for the click that
    // places them (a text): its gesture is under way.
    virtual bool HoldsElements() const { return false; }
};

// The node drag of the edit tool: start (false when the click is no node
// drag), move and release.
struct NodeDragHandlers {
    std::function<bool(int index, TShiftState shift, int x, int y)> Start;
    std::function<void(TShiftState shift, int x, int y)> Move;
    std::function<void(TShiftState shift, int x, int y)> Up;
    std::function<void()> Cancel;
};

// The drawing layer after F9 (copper top and bottom in turn) and after F11
// (the silkscreen and outline layers in turn).
std::uint8_t NextCopperSide(std::uint8_t layer);
std::uint8_t NextMarkingLayer(std::uint8_t layer);

class TBoardController {
public:
    explicit TBoardController(TBoardView& view);

    // Puts the controller between the view and its paint handler, so that
    // every paint pass first takes the overlays off the screen.
    void AttachToView();

    TBoardView& View;
    EditHooks Hooks;
    std::array<TBoardTool*, ToolModeCount> Tools{};
    NodeDragHandlers NodeDrag;
    // Gathers the tracks that follow a moved selection (rubber band).
    std::function<void()> CollectRubberBandTracks;
    // Rats-nest lines of a list (drag previews) and of one element; empty
    // draws none.
    std::function<void(GdiCanvas& canvas, const std::vector<TObjekt*>& list)> DrawConnections;
    std::function<void(GdiCanvas& canvas, TObjekt& element)> DrawObjectConnections;
    // Tools the controller keeps alive (registered through Tools as well).
    std::vector<std::unique_ptr<TBoardTool>> OwnedTools;

    // ---- state of the main window's board ----
    TCrosshair Crosshair;
    TMovePanel NameHint{100, 16};
    std::vector<TObjekt*> DragList;   // what the drag preview draws
    std::uint8_t FirstMovePending = 0;
    std::uint8_t SkipNextMove = 0;
    std::uint8_t InsertedNode = 0;
    std::uint8_t CaptureState = 0;
    TPoint HintPos{-1, -1};           // screen position at the last hint update
    std::int32_t ContextObject = -1;
    TPoint ContextScreenPos;
    std::uint8_t MouseInBoard = 0;
    int CursorCode = 0;               // the paint-box cursor

    // ---- entry points ----
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void MouseMove(TShiftState shift, int x, int y);
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // The double click comes before the mouse-down of its second press.
    void DoubleClick(TShiftState shift, int x, int y);
    // Keys of the board; true when taken. Esc ends the gesture and returns
    // to the edit tool.
    bool KeyDown(int key, TShiftState shift);
    void MouseEnter();
    void MouseLeave();
    // The application became idle with the mouse inside or outside the view.
    void Idle(bool cursorInView);

    // ---- tools ----
    void SetTool(std::uint8_t mode);
    // Back to the edit tool as its button does, the button shown pressed.
    void ReturnToEditTool();
    // Drops the gesture under way without changing the document.
    void CancelGesture();
    // A gesture of the board is under way: the left button pressed on the
    // board and not released yet, a track or zone being drawn, a drag of the
    // selection, of a node or of the origin, or elements a tool keeps until a
    // click places them. Its command is checked once it is over.
    bool GestureUnderWay() const;
    // Ends an open track or zone by its own rules (commands that change the
    // list, such as paste, call it first).
    void FinishDrawing();
    // The help line and key hints for the current state.
    HelpLineView HelpLine(bool spinDragging, bool spinFineStep, const std::string& applicationHint) const;

    // ---- edit tool services ----
    int PickObjectAt(TPoint pixel, bool copperOnly, bool noTolerance);
    void SelectInRect(TPoint a, TPoint b);
    void DeselectAll();
    void BeforeChange();
    void SetSelectionVisible(bool visible);
    void ShowCursorPosition(TFloatPoint p);
    bool HitOriginMarker(int x, int y) const;
    // Grid of a gesture: halved while Shift alone is held.
    static double EffectiveGrid(TShiftState shift);
    // P captured, or on the grid (the effective one) unless Ctrl is held.
    TFloatPoint SnapPoint(TFloatPoint p, TShiftState shift, std::uint8_t& captured) const;
    // Pixel to board point, snapped to the effective grid when asked.
    TFloatPoint ScreenToBoard(TPoint pixel, bool snap, TShiftState shift);

    // ---- previews and overlays ----
    void DrawDragPreview(const std::vector<TObjekt*>& list, bool connectionsAndHide);
    TFloatPoint ClampDragToBoard(TFloatPoint d, TShiftState shift) const;
    void CommitSelectionMove();
    void SetCaptureMarker(std::uint8_t flag);
    void DrawXorSelectionFrame();
    // Toggles the dotted line from the first pad of the connection tool to
    // CursorPoint.
    void DrawXorConnectionLine();
    // The dragged vertex, edge or arc handle of ObjectList[NodeIndex].
    void PreviewNodeDrag();
    void DrawSelectedConnections();
    // Client rectangles of a connection and of the selection's connections.
    QRect ConnectionScreenRect(const TObjekt& a, const TObjekt& b);
    QRect SelectedConnectionsScreenRect();
    QRect BoardRectToClient(const TIntRect& r);
    void EraseXorOverlays();
    // Ends the use of the snapshot: the overlays go, and so does anything
    // drawn over the snapshot (previews), before the snapshot is freed.
    void DropSnapshot();
    // Called before the view paints a region: takes every overlay off the
    // screen. Returns the region to paint, the whole view when the view
    // scrolled under a snapshot or an overlay.
    QRegion BeforePaint(const QRegion& region);
    // The view was repainted as a whole (zoom): nothing of the overlays is
    // on the screen any more.
    void OverlaysLost();

private:
    void editMouseDown(TShiftState shift, int x, int y);
    void editMouseMove(TShiftState shift, int x, int y);
    void editMouseUp(TShiftState shift, int x, int y);
    void editHover(TShiftState shift, int x, int y);
    void editContextMenu(TShiftState shift, int x, int y);
    void updateNameHint(const TObjekt& e, int x, int y);
    void moveSelection(TShiftState shift, int x, int y);
    void xorFrame(bool flush);
    // A dotted red or blue rectangle or line in not-exclusive-or: drawn
    // twice, it is gone.
    void xorDotted(TColor color, TPoint a, TPoint b, bool rectangle);
    int pickOnLayer(const std::vector<int>& candidates, std::vector<std::int8_t>& contains, TPoint p, int layer,
                    int r, bool copperOnly, bool tolerant);
    void setCursor(int code);
    void helpLine();
    void show(const QRegion& region);

    std::int64_t paintScrollX_ = 0, paintScrollY_ = 0;
    bool originCursorHidden_ = false;
    bool frameDrawn_ = false;  // the selection frame was drawn in this gesture
    bool leftHeld_ = false;    // the left button went down on the board and is not up again
};
