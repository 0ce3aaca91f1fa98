#pragma once
// The document the main window edits: the boards with their element lists,
// undo and redo snapshots and zoom histories, the lists shared by the whole
// program, the flags that steer copying and undo, and the small services
// every part uses on them (invalidation, bounding rectangles, layer
// predicates, the manufacturing origin shift, track point clean-up and the
// macro preview mapping).
//
// The model draws nothing itself: invalidation and canvas mappings go through
// the view hooks below, which the board view fills.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/boardrecord.h"
#include "model/geomsnapshot.h"
#include "model/element.h"

struct TUndoEntry;

// Integer rectangle in length units (element geometry).
struct TIntRect;

// One saved view of a board: scroll positions and zoom.
struct TZoomHistoryEntry {
    std::int32_t ScrollX = 0;
    std::int32_t ScrollY = 0;
    double Zoom = 0.0;
};

// A board: its record and the element list the record owns.
struct TBoardRecord : TBoardSettings {
    std::unique_ptr<TObjectList> Objects = std::make_unique<TObjectList>();
};

using TUndoList = std::vector<std::unique_ptr<TUndoEntry>>;
using TZoomHistory = std::vector<TZoomHistoryEntry>;

// ---------------------------------------------------------------------------
// Document globals.
extern std::vector<std::unique_ptr<TBoardRecord>> Boards;  // tab order
extern std::int32_t ActiveBoard;  // index into Boards, -1 while none is current
// The current board's element list. While no board is current it is an
// empty list of its own, never a freed one.
extern TObjectList* ObjectList;
extern TObjectList PasteList;     // internal clipboard
extern TObjectList MacroObjects;  // the macro shown in the macro preview
// The current board's undo and redo snapshots and zoom history, and the
// lists of every board, parallel to Boards.
extern TUndoList* UndoList;
extern TUndoList* RedoList;
extern TZoomHistory* ZoomHistory;
extern std::vector<std::unique_ptr<TUndoList>> UndoLists;
extern std::vector<std::unique_ptr<TUndoList>> RedoLists;
extern std::vector<std::unique_ptr<TZoomHistory>> ZoomHistories;

extern std::string DocumentFileName;  // empty for a new document
extern std::int32_t UndoDepth;        // the undo list holds at most UndoDepth + 1 snapshots
extern std::uint8_t UndoSuspended;    // undo pushes and list copies do nothing
extern std::uint8_t SelectedOnly;     // ListRect and the macro writer take selected elements only
extern std::uint8_t PaintingSuspended;
extern std::uint8_t AppendBoards;     // the layout reader appends instead of replacing
extern std::uint8_t AutoSaving;       // the layout writer runs for the autosave copy
extern std::string LayoutFolder;      // where the open and save dialogs start

constexpr std::uint32_t FileMagicBase = 0xFFAA3300u;
constexpr std::uint8_t FileVersion = 6;

// Points the current-board globals at an empty list and empty histories
// (no board current). Used after the current board was freed.
void DetachCurrentBoard();
// Frees every board and empties every list; the first values of the globals.
void ResetDocumentState();

// ---------------------------------------------------------------------------
// View hooks: the board view fills them. The view takes the element's
// extent (or the component mark's rectangle, ComponentMarkRect), converts it
// with the board mapping, normalises it and grows it by 5 pixels (2 for a
// component mark) before invalidating that area without erasing.
struct PreviewMapping {
    double Scale = 0.0;
    TPoint DrawOffset;     // output offset of the painters
    TPoint WindowOrigin;   // board point at the viewport origin
    TPoint ViewportOrigin; // pixels within the paint box's parent
    std::int32_t ViewportExtent = 0;  // round(scale x 100000); window extent is (100000, -100000)
};
struct PreviewBoxGeometry {
    std::int32_t Left = 0, Top = 0;    // position within its parent
    std::int32_t Width = 0, Height = 0;
};
struct DocumentViewHooks {
    std::function<void(const TObjekt& e)> InvalidateObjectArea;
    // Component id 0: the macro preview's component, drawn in the macro box.
    std::function<void(std::int16_t componentId)> InvalidateComponentMarkArea;
    std::function<PreviewBoxGeometry()> MacroBoxGeometry;
    std::function<void(const PreviewMapping&)> ApplyMacroMapping;
};
extern DocumentViewHooks ViewHooks;

// ---------------------------------------------------------------------------
// Invalidation.
void InvalidateObject(const TObjekt* e);
void InvalidateListObject(int index, const TObjectList& list);
TIntRect ComponentMarkRect(std::int16_t componentId);
void InvalidateComponentMark(std::int16_t componentId);

// Rectangles.
void NormalizeRect(TIntRect& r);
TIntRect SelectionRect();
TIntRect AllObjectsRect();
TIntRect ListRect(const TObjectList& list);
// The same over any sequence of element references (all of them, or only the
// selected ones while SelectedOnly is set).
TIntRect ListRect(const std::vector<TObjekt*>& list);
// Whether ListRect(list) and r share a point (a common edge or corner
// counts), as the rectangle itself would tell; the outlines are built only
// where bounds from the elements' points and sizes cannot tell.
bool ListRectTouches(const std::vector<TObjekt*>& list, TIntRect r);
TFloatPoint SelectionCentre();

// Layers.
bool IsLayerVisible(int layer);
bool IsObjectShown(const TObjekt* e);
bool IsOnVisibleLayer(const TObjekt* e);
bool IsVisibleOnLayer(const TObjekt* e, int layer);
bool LiesOnLayer(const TObjekt* e, int layer);
bool ShareCopperLayer(const TObjekt* a, const TObjekt* b);

// Lists.
void ClearObjectList(TObjectList& list);
void FreeObjectList(std::unique_ptr<TObjectList>& list);
// Removes and frees every element whose flag is set (one flag per element,
// in list order) in one pass, after every element that stays dropped its
// links to them (pad connections, autoroute pad links).
void DeleteObjects(TObjectList& list, const std::vector<std::uint8_t>& gone);

// Manufacturing origin.
TPoint CamZeroPoint();
void BeginCamShift();
void EndCamShift();
// Moves ObjectList to the manufacturing origin for its lifetime and puts the
// saved coordinates back when it ends (moving back would not always return
// the same floats), also when the output throws.
class CamShiftScope {
public:
    CamShiftScope();
    ~CamShiftScope();
    CamShiftScope(const CamShiftScope&) = delete;
    CamShiftScope& operator=(const CamShiftScope&) = delete;
private:
    TGeometrySnapshot saved_;
};

// Track points.
void OptimizeTrackPoints(TObjekt* track);
bool IsRedundantPoint(TFloatPoint a, TFloatPoint m, TFloatPoint b, const TObjekt* track);
bool IsNearPadCentre(TFloatPoint p, const TObjekt* track);

// Macro preview.
// The mapping that fits rectangle r (normalised, non-empty) into a box.
PreviewMapping ComputePreviewMapping(const TIntRect& r, const PreviewBoxGeometry& box);
// Fits MacroObjects into the macro preview: sets DrawOffset, applies the
// mapping through the view hook and returns the scale.
double MapListToPreview();
