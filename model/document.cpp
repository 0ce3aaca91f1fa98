/*
 * Defines the document globals and the small services that work on them. The current-board
 * pointers fall back to empty lists owned by this file while no board is current, so they are
 * never null. ResetDocumentState detaches the current board before it frees the boards, because
 * the current pointers point into those boards. Invalidation only forwards to the view hooks and
 * does nothing while a hook is empty. All the layer predicates build on IsLayerVisible, which
 * reads the active board's visibility flags.
 */
#include "model/document.h"

#include <algorithm>
#include <functional>

#include "model/boards.h"
#include "model/components.h"
#include "model/designhooks.h"
#include "model/droplinks.h"
#include "model/undo.h"

std::vector<std::unique_ptr<TBoardRecord>> Boards;
std::int32_t ActiveBoard = -1;
TObjectList PasteList;
TObjectList MacroObjects;
std::vector<std::unique_ptr<TUndoList>> UndoLists;
std::vector<std::unique_ptr<TUndoList>> RedoLists;
std::vector<std::unique_ptr<TZoomHistory>> ZoomHistories;

namespace {
// What the current-board globals point at while no board is current.
TObjectList NoBoardObjects;
// Kept apart from every board's lists so that detaching never needs to free anything.
TUndoList NoBoardUndo;
TUndoList NoBoardRedo;
TZoomHistory NoBoardZoom;
}  // namespace

// Starts at the empty list, so code that reads ObjectList before any board exists finds no
// elements rather than a null pointer.
TObjectList* ObjectList = &NoBoardObjects;
TUndoList* UndoList = &NoBoardUndo;
TUndoList* RedoList = &NoBoardRedo;
TZoomHistory* ZoomHistory = &NoBoardZoom;

std::string DocumentFileName;
// With 49, the undo list holds at most 50 snapshots.
std::int32_t UndoDepth = 49;
std::uint8_t UndoSuspended = 0;
std::uint8_t SelectedOnly = 0;
std::uint8_t PaintingSuspended = 0;
std::uint8_t AppendBoards = 0;
std::uint8_t AutoSaving = 0;
std::string LayoutFolder;

DocumentViewHooks ViewHooks;

void DetachCurrentBoard()
{
    EndUncheckedCommand();
    // The no-board lists may have gained entries while they were current, so a detach always
    // leaves them empty again.
    NoBoardObjects.Clear();
    NoBoardUndo.clear();
    NoBoardRedo.clear();
    NoBoardZoom.clear();
    ObjectList = &NoBoardObjects;
    UndoList = &NoBoardUndo;
    RedoList = &NoBoardRedo;
    ZoomHistory = &NoBoardZoom;
}

void ResetDocumentState()
{
    // Detaching first moves the current pointers off the board lists, undo lists and zoom lists
    // that the clears below free.
    DetachCurrentBoard();
    ActiveBoard = -1;
    Boards.clear();
    UndoLists.clear();
    RedoLists.clear();
    ZoomHistories.clear();
    PasteList.Clear();
    MacroObjects.Clear();
    DocumentFileName.clear();
    UndoDepth = 49;
    UndoSuspended = 0;
    SelectedOnly = 0;
    PaintingSuspended = 0;
    AppendBoards = 0;
    AutoSaving = 0;
    LayoutFolder.clear();
    // Empty hooks make every invalidation a no-op until the board view fills them again.
    ViewHooks = DocumentViewHooks{};
    ResetBoardState();
    ResetDesignHooks();
}

// ---------------------------------------------------------------------------
// Invalidation.

void InvalidateObject(const TObjekt* e)
{
    // A null element or an unset hook is silently ignored.
    if (e && ViewHooks.InvalidateObjectArea)
        ViewHooks.InvalidateObjectArea(*e);
}

void InvalidateListObject(int index, const TObjectList& list)
{
    // An out-of-range index such as -1 is ignored.
    if (index >= 0 && index < list.Count())
        InvalidateObject(list[index]);
}

void InvalidateComponentMark(std::int16_t componentId)
{
    if (ViewHooks.InvalidateComponentMarkArea && ComponentUsesPlacement(componentId))
        ViewHooks.InvalidateComponentMarkArea(componentId);
}

// ---------------------------------------------------------------------------
// Layers.

namespace {
bool isPlatedPad(const TObjekt* e) { return e->Kind == KindPad && e->Via; }
}  // namespace

bool IsLayerVisible(int layer)
{
    // Layer 0 and RealView count as visible even when no board is current.
    if (layer == 0 || RealView)
        return true;
    // Layers are numbered from 1, so layer 3 reads LayerVisible[2]. Without an active board, every
    // other layer counts as hidden.
    if (layer < 1 || layer > LayerCount || ActiveBoard < 0 || ActiveBoard >= static_cast<int>(Boards.size()))
        return false;
    return Boards[static_cast<std::size_t>(ActiveBoard)]->LayerVisible[static_cast<std::size_t>(layer - 1)] != 0;
}

bool IsOnVisibleLayer(const TObjekt* e)
{
    if (IsLayerVisible(e->Layer))
        return true;
    // A via on copper also shows through any visible copper layer, even while its own layer is
    // hidden.
    return e->IsViaOnCopper() && (IsLayerVisible(LayerC1) || IsLayerVisible(LayerC2) ||
                                  IsLayerVisible(LayerI1) || IsLayerVisible(LayerI2));
}

bool IsObjectShown(const TObjekt* e)
{
    if (!IsOnVisibleLayer(e))
        return false;
    if (!e->Cutout)
        return true;
    // A cutout shows only on the active layer, and only while that layer has an auto ground plane.
    // IsValidLayer keeps the AutoGroundPlane index in range.
    return IsValidLayer(e->Layer) && AutoGroundPlane[e->Layer] && e->Layer == ActiveLayer;
}

bool IsVisibleOnLayer(const TObjekt* e, int layer)
{
    if (e->Layer == layer && IsLayerVisible(e->Layer))
        return true;
    // A plated pad counts on every visible copper layer, whatever its own Layer is.
    return isPlatedPad(e) && IsCopperLayer(static_cast<std::uint8_t>(layer)) && IsLayerVisible(layer);
}

bool LiesOnLayer(const TObjekt* e, int layer)
{
    if (!e->IsViaOnCopper())
        return e->Layer == layer;
    if (layer == LayerC1 || layer == LayerC2)
        return true;
    // Inner layers count only while InnerLayersEnabled is set.
    return (layer == LayerI1 || layer == LayerI2) && InnerLayersEnabled;
}

bool ShareCopperLayer(const TObjekt* a, const TObjekt* b)
{
    // Two plated pads always share copper. A plated pad shares copper with anything on a copper
    // layer. Otherwise the two layers must match.
    const bool pa = isPlatedPad(a), pb = isPlatedPad(b);
    if (pa && pb)
        return true;
    if (pa)
        return IsCopperLayer(b->Layer);
    if (pb)
        return IsCopperLayer(a->Layer);
    return a->Layer == b->Layer;
}

// ---------------------------------------------------------------------------
// Lists.

void ClearObjectList(TObjectList& list) { list.Clear(); }

// Resetting the pointer destroys the list, and the list's destructor frees each element's lists.
void FreeObjectList(std::unique_ptr<TObjectList>& list) { list.reset(); }

void DeleteObjects(TObjectList& list, const std::vector<std::uint8_t>& gone)
{
    // Every element that stays drops its links to those that go, whatever
    // its lists hold: a link need not be returned, nor lead to a pad.
    std::vector<const TObjekt*> doomed;  // sorted once filled
    // gone needs at least Count() flags, one per element in list order.
    for (int i = 0; i < list.Count(); ++i)
        if (gone[static_cast<std::size_t>(i)])
            doomed.push_back(list[i]);
    if (doomed.empty())
        return;
    // std::less gives a total order on unrelated pointers, which the binary search below relies
    // on.
    std::sort(doomed.begin(), doomed.end(), std::less<>());
    auto goes = [&](const TObjekt* p) {
        return p && std::binary_search(doomed.begin(), doomed.end(), p, std::less<>());
    };
    // Passing false clears the route-pad serials as well as the links.
    DropLinksTo(list, goes, false);
    std::size_t i = 0;
    list.DeleteIf([&](const TObjekt*) { return gone[i++] != 0; });
}

// ---------------------------------------------------------------------------
// Manufacturing origin.

TPoint CamZeroPoint()
{
    // Without CamOrigin, the zero is the board's lower-left corner; drill ordering starts from the
    // same point.
    if (CamOrigin)
        return Origin;
    return TPoint{0, -BoardHeight};
}

