/*
 * Keeps a document's boards in five parallel vectors (Boards, BoardTabs, UndoLists, RedoLists,
 * ZoomHistories) that share one index, with ActiveBoard naming the current board, and moves each
 * board's state between its record and the editor's globals. A switch runs StoreBoardState on the
 * outgoing board, repoints the undo, redo and zoom histories, then runs LoadBoardState, all while
 * PaintingSuspended is set. The tab selection BoardTabIndex drives switching: SelectBoardTab fires
 * TabSetChange, which calls SwitchBoard. Every add, delete or move must change all five vectors at
 * the same index, and window work goes through the BoardView hooks.
 */
#include "model/boards.h"

#include <algorithm>
#include <unordered_set>

#include "model/components.h"
#include "model/designhooks.h"
#include "model/droplinks.h"
#include "model/undo.h"
#include "platform/messagebox.h"

// Each text is the board name plus one trailing blank (AddBoard, PanelApplyBoard); currentTabName
// trims it off again.
std::vector<std::string> BoardTabs;
// Kept apart from ActiveBoard: SelectBoardTab compares against it, so a tab that is already
// selected never fires the change event again, and DeleteBoard shifts it to follow the remaining
// tabs.
int BoardTabIndex = -1;
std::uint8_t ClosingDocument = 0;
BoardViewHooks BoardView;

namespace {

const char* const Caption = "Brenvale";

// Strips every byte up to and including the blank, control characters included, from both ends.
// The unsigned cast keeps bytes above 127 as text, so cp1252 and UTF-8 letters are never trimmed.
std::string trimmed(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

// LanguageState 0 picks German and 2 picks French; any other value falls back to English.
const char* byLanguage(const char* german, const char* english, const char* french)
{
    switch (LanguageState) {
    case 0: return german;
    case 2: return french;
    default: return english;
    }
}

// Empty when no board is current, so a message then shows an empty name.
std::string currentTabName()
{
    if (ActiveBoard < 0 || ActiveBoard >= static_cast<int>(BoardTabs.size()))
        return std::string();
    return trimmed(BoardTabs[static_cast<std::size_t>(ActiveBoard)]);
}

bool validBoard(int index) { return index >= 0 && index < static_cast<int>(Boards.size()); }

// Forgets every reference the editor holds to elements of the current list
// before that list is exchanged or freed.
void forgetElementReferences()
{
    CallHook(DesignHooks.ClearConnectionHover);
    RubberBandPoints.clear();
    RubberBandTracks.clear();
    NodeObject = nullptr;
}

// Moves the entry at from to position to and shifts the entries between by one place. On
// [A,B,C,D], from 1 to 3 gives [A,C,D,B] and from 3 to 1 gives [A,D,B,C]. Both indexes must be in
// range.
template <class T>
void moveEntry(std::vector<T>& v, int from, int to)
{
    auto first = v.begin();
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
}

// Applies the same move to all five parallel vectors so their entries stay paired. A target left
// of the first or right of the last board, or a move onto itself, does nothing.
void moveCurrentBoard(int target)
{
    const int from = ActiveBoard;
    if (!validBoard(from) || !validBoard(target) || from == target)
        return;
    moveEntry(Boards, from, target);
    moveEntry(BoardTabs, from, target);
    moveEntry(UndoLists, from, target);
    moveEntry(RedoLists, from, target);
    moveEntry(ZoomHistories, from, target);
    // Set before the tab is selected, so the change event stores and reloads the moved board
    // itself rather than writing the current view into whichever board now sits at the old index.
    ActiveBoard = target;
    CallHook(BoardView.TabsChanged);
    SelectBoardTab(target);
    DocumentModified = 1;
}

// Deletes the given elements of the current list. References to them from
// the remaining elements (rats-nest connections in either direction,
// autoroute pad links) are removed first, so that nothing points at a freed
// element afterwards.
void deleteElements(const std::unordered_set<const TObjekt*>& doomed)
{
    if (doomed.empty())
        return;
    DropLinksTo(*ObjectList, [&](const TObjekt* e) { return doomed.count(e) != 0; }, true);
    ObjectList->DeleteIf([&](const TObjekt* e) { return doomed.count(e) != 0; });
}

}  // namespace

TBoardRecord* CurrentBoardRecord()
{
    return validBoard(ActiveBoard) ? Boards[static_cast<std::size_t>(ActiveBoard)].get() : nullptr;
}

// Appends one entry to each parallel vector, with the tab text carrying its trailing blank.
// OriginY is 0 when OriginAtTop is set and -height otherwise, e.g. -1000000 for a board 1000000
// high.
void AddBoard(const std::string& name, std::int32_t width, std::int32_t height)
{
    auto rec = std::make_unique<TBoardRecord>();
    rec->Width = width;
    rec->Height = height;
    rec->OriginX = 0;
    rec->OriginY = OriginAtTop ? 0 : -height;
    Boards.push_back(std::move(rec));
    BoardTabs.push_back(name + " ");
    UndoLists.push_back(std::make_unique<TUndoList>());
    RedoLists.push_back(std::make_unique<TUndoList>());
    ZoomHistories.push_back(std::make_unique<TZoomHistory>());
    CallHook(BoardView.TabsChanged);

    // Selecting the new tab normally switches through TabSetChange; if that did not make the new
    // board current, SwitchBoard does it directly.
    const int last = static_cast<int>(Boards.size()) - 1;
    SelectBoardTab(last);
    if (ActiveBoard != last)
        SwitchBoard(last);
}

void StoreBoardState()
{
    if (TBoardRecord* rec = CurrentBoardRecord())
        StoreBoardState(*rec);
}

// The global AutoGroundPlane is indexed by layer code (1..LayerCount) and the record by code minus
// one, hence the shifted index. The view's scroll positions are doubles and are rounded
// half-to-even into the record.
void StoreBoardState(TBoardSettings& rec)
{
    rec.Width = BoardWidth;
    rec.Height = BoardHeight;
    for (int layer = 1; layer <= LayerCount; ++layer)
        rec.AutoGroundPlane[static_cast<std::size_t>(layer - 1)] = AutoGroundPlane[static_cast<std::size_t>(layer)];
    rec.Grid = Grid;
    rec.Zoom = Zoom;
    rec.ScrollX = RoundHalfEven(ViewScrollX);
    rec.ScrollY = RoundHalfEven(ViewScrollY);
    rec.ActiveLayer = ActiveLayer;
    // The visible flags live in the record itself. They are not written back
    // from the view: in the photo view every layer reports visible, and the
    // user's hidden layers would be lost.
    rec.InnerLayers = InnerLayersEnabled;
    rec.OriginX = Origin.X;
    rec.OriginY = Origin.Y;
    if (BoardView.StoreScannedCopies)
        BoardView.StoreScannedCopies(rec);
}

// The reverse of StoreBoardState. ObjectList is repointed first so every later call sees the new
// board's elements, and ResizeBoardView runs only after width and height are set.
void LoadBoardState()
{
    TBoardRecord* rec = CurrentBoardRecord();
    if (!rec)
        return;
    ObjectList = rec->Objects.get();
    BoardWidth = rec->Width;
    BoardHeight = rec->Height;
    ResizeBoardView();

    for (int layer = 1; layer <= LayerCount; ++layer)
        AutoGroundPlane[static_cast<std::size_t>(layer)] = rec->AutoGroundPlane[static_cast<std::size_t>(layer - 1)];
    if (BoardView.SetGrid)
        BoardView.SetGrid(rec->Grid);
    else
        Grid = rec->Grid;
    if (BoardView.SetZoom)
        BoardView.SetZoom(rec->Zoom);
    else
        Zoom = rec->Zoom;
    ViewScrollX = rec->ScrollX;
    ViewScrollY = rec->ScrollY;
    CallHook(BoardView.ApplyScrollPosition);
    // Only the low byte holds the layer code; an invalid code falls back to C2.
    const auto layer = static_cast<std::uint8_t>(rec->ActiveLayer & 0xFF);
    ActiveLayer = IsValidLayer(layer) ? layer : std::uint8_t{LayerC2};
    InnerLayersEnabled = rec->InnerLayers;
    DeselectLayers(1, LayerCount);
    for (int l = 1; l <= LayerCount; ++l)
        CallHook(BoardView.RefreshLayerButton, l);

    Origin = TPoint{rec->OriginX, rec->OriginY};
    // The active layer and command states are pushed to the window here only while the
    // scanned-copy dialog exists.
    if (BoardView.LoadScannedCopies) {
        BoardView.LoadScannedCopies(*rec);
        CallHook(BoardView.SetActiveLayer, int{ActiveLayer});
        CallHook(Shell.UpdateCommandStates);
    }
    // Runs last, so that an inner drawing layer moves to C2 when the record has inner layers off.
    UpdateInnerLayerControls();
}

// An invalid index is ignored. Switching to the board that is already current stores it and loads
// it again.
void SwitchBoard(int index)
{
    if (!validBoard(index))
        return;
    {
        ScopedValue<std::uint8_t> suspend(PaintingSuspended, 1);
        // References into the old list are dropped before that list is exchanged, so nothing keeps
        // pointing into a list that is no longer current.
        forgetElementReferences();
        // A command waiting for its check belongs to the board it was made on.
        EndUncheckedCommand();
        // ActiveBoard is -1 at start and after DeleteBoard, and then there is no record to store
        // into.
        if (ActiveBoard != -1)
            StoreBoardState();
        ActiveBoard = index;
        const auto i = static_cast<std::size_t>(index);
        UndoList = UndoLists[i].get();
        RedoList = RedoLists[i].get();
        ZoomHistory = ZoomHistories[i].get();
        LoadBoardState();
        CallHook(BoardView.ArrangeOverviewMap);
        CallHook(DesignHooks.AttachDrcDialog);
    }
    CallHook(BoardView.RedrawBoard);
}

void TabSetChange(int newIndex)
{
    SwitchBoard(newIndex);
    CallHook(BoardView.UpdateScanButtons);
    CallHook(DesignHooks.RefreshComponentList);
    CallHook(DesignHooks.MarkSelectorOutdated);
}

// Accepts -1 (no tab) without switching. An out-of-range index or the tab already selected is
// ignored, so selecting the same tab again never reloads the board.
void SelectBoardTab(int index)
{
    if (index < -1 || index >= static_cast<int>(BoardTabs.size()) || index == BoardTabIndex)
        return;
    BoardTabIndex = index;
    CallHook(BoardView.TabsChanged);
    if (index >= 0)
        TabSetChange(index);
}

void DeleteBoard(int index)
{
    if (!validBoard(index))
        return;
    if (!ClosingDocument)
        CallHook(Shell.ReturnToEditTool);
    {
        ScopedValue<std::uint8_t> suspend(PaintingSuspended, 1);
        // Another board than the current one: keep the current one's view.
        if (ActiveBoard != -1 && ActiveBoard != index)
            StoreBoardState();
        forgetElementReferences();
        DetachCurrentBoard();
        // With ActiveBoard at -1 the next switch loads without storing, because the records shift
        // once the entry is erased.
        ActiveBoard = -1;

        const auto i = static_cast<std::ptrdiff_t>(index);
        Boards.erase(Boards.begin() + i);
        UndoLists.erase(UndoLists.begin() + i);
        RedoLists.erase(RedoLists.begin() + i);
        ZoomHistories.erase(ZoomHistories.begin() + i);
        BoardTabs.erase(BoardTabs.begin() + i);
        const int count = static_cast<int>(BoardTabs.size());
        // Keeps the selection on the same board where it can. With four tabs and tab 3 selected,
        // deleting tab 1 selects tab 2. Deleting the selected tab 1 leaves 1, which is now the
        // next board. Deleting the selected last tab 3 selects the new last tab, 2.
        if (count == 0)
            BoardTabIndex = -1;
        else if (BoardTabIndex > index)
            --BoardTabIndex;
        else if (BoardTabIndex >= count)
            BoardTabIndex = count - 1;
        CallHook(BoardView.TabsChanged);
    }
    // While the document closes, no board is loaded again.
    if (!ClosingDocument && BoardTabIndex >= 0)
        TabSetChange(BoardTabIndex);
    DocumentModified = 1;
}

void ResizeBoardView() { CallHook(BoardView.ResizeBoardView); }

// When inner layers are off and I1 or I2 is the drawing layer, C2 becomes the drawing layer,
// through the hook if it is set.
void UpdateInnerLayerControls()
{
    CallHook(BoardView.ResizeInnerLayerControls, InnerLayersEnabled != 0);
    if (!InnerLayersEnabled && (ActiveLayer == LayerI1 || ActiveLayer == LayerI2)) {
        if (BoardView.SetActiveLayer)
            BoardView.SetActiveLayer(LayerC2);
        else
            ActiveLayer = LayerC2;
    }
}

// ---------------------------------------------------------------------------
// Commands.

void NewBoardCommand()
{
    // Does nothing without a dialog hook or when the dialog returns no request.
    if (!DesignHooks.RunNewBoardDialog)
        return;
    const std::optional<NewBoardRequest> request = DesignHooks.RunNewBoardDialog();
    if (!request)
        return;
    AddBoard(request->Name, request->Width, request->Height);
    CallHook(DesignHooks.CreateBoardOutline);
    DocumentModified = 1;
    CallHook(BoardView.ZoomToBoard);
    const std::string name = currentTabName();
    // Any language other than French gets the English text.
    const std::string text = LanguageState == 2 ? "Une nouvelle carte nommée \"" + name + "\" a été ajoutée."
                                                : "A new Board named \"" + name + "\" was added.";
    ShowMessageBox(text, Caption, MsgIcon::Information, MsgButtons::Ok);
}

void DeleteBoardCommand()
{
    // The last board is never deleted.
    if (Boards.size() <= 1) {
        ShowMessageBox(byLanguage("Die letzte Platine kann nicht gelöscht werden.",
                                  "A project must at least contains one board.",
                                  "Un projet doit contenir au moins une carte."),
                       Caption, MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    const std::string name = currentTabName();
    const std::string text =
        LanguageState == 2 ? "Effacer carte \"" + name + "\" ?" : "Delete board \"" + name + "\" ?";
    if (ShowMessageBox(text, Caption, MsgIcon::Question, MsgButtons::OkCancel) != IDOK)
        return;
    DeleteBoard(ActiveBoard);
    DocumentModified = 1;
}

void CopyBoardCommand()
{
    // Records are held by unique_ptr, so adding a board moves only pointers and source stays valid
    // after AddBoard.
    TBoardRecord* source = CurrentBoardRecord();
    if (!source)
        return;
    {
        ScopedValue<std::uint8_t> suspend(PaintingSuspended, 1);
        const std::string name = (LanguageState == 2 ? "Copie de " : "Copy of ") + currentTabName();
        // Adding the board stores the current board's state into its record.
        AddBoard(name, 1600000, 1000000);
        TBoardRecord* copy = CurrentBoardRecord();
        // Copies only the settings part of the record; the element list stays the new board's own.
        static_cast<TBoardSettings&>(*copy) = static_cast<const TBoardSettings&>(*source);
        TObjectList& objects = *copy->Objects;
        objects.Clear();
        objects.Reserve(source->Objects->Count());
        // Elements are copied one at a time in list order, so the source and copied lists hold
        // matching elements at the same positions for the relink calls.
        for (TObjekt* e : *source->Objects)
            CopyObject(*e, *objects.Add());
        RelinkConnections(*source->Objects, objects, 0);
        RelinkAutoroutePads(*source->Objects, objects, 0);
        // AddBoard loaded a placeholder board of 1600000 by 1000000; this loads the copied
        // settings into the globals.
        LoadBoardState();
    }
    DocumentModified = 1;
    CallHook(BoardView.RedrawBoard);
}

void MoveBoardToEnd() { moveCurrentBoard(static_cast<int>(Boards.size()) - 1); }
// Right of the last board and left of the first give out-of-range targets, which moveCurrentBoard
// ignores.
void MoveBoardRight() { moveCurrentBoard(ActiveBoard + 1); }
void MoveBoardToFront() { moveCurrentBoard(0); }
void MoveBoardLeft() { moveCurrentBoard(ActiveBoard - 1); }

void BoardPropertiesCommand()
{
    // One mates index over the whole list is built before the loop and passed to every call.
    const TMatesIndex mates(*ObjectList);
    for (int i = 0; i < ObjectList->Count(); ++i)
        SelectObjectAndMates(i, false, false, &mates);
    CallHook(DesignHooks.ShowBoardPage);
    CallHook(Shell.UpdateCommandStates);
    CallHook(DesignHooks.RefreshPropertiesPanel);
    CallHook(BoardView.RedrawBoard);
    CallHook(BoardView.FlashPropertiesPanel);
}

void PanelApplyBoard()
{
    if (!DesignHooks.ReadBoardPage)
        return;
    const BoardPageValues page = DesignHooks.ReadBoardPage();
    // Millimetres become length units at 10000 per mm, so 160.0 mm gives 1600000.
    const std::int32_t width = RoundHalfEven(page.WidthMm * 10000.0);
    const std::int32_t height = RoundHalfEven(page.HeightMm * 10000.0);
    if (width != BoardWidth || height != BoardHeight) {
        BoardWidth = width;
        BoardHeight = height;
        ResizeBoardView();
    }
    TBoardRecord* rec = CurrentBoardRecord();
    if (rec) {
        BoardTabs[static_cast<std::size_t>(ActiveBoard)] = trimmed(page.Name) + " ";
        CallHook(BoardView.TabsChanged);
    }
    // Tested against the old flag. Turning inner layers off deletes every I1 and I2 element and
    // clears both ground planes before the flag changes.
    if (InnerLayersEnabled && !page.InnerLayers) {
        std::unordered_set<const TObjekt*> inner;
        for (const TObjekt* e : *ObjectList)
            if (e->Layer == LayerI1 || e->Layer == LayerI2)
                inner.insert(e);
        forgetElementReferences();
        deleteElements(inner);
        AutoGroundPlane[LayerI1] = 0;
        AutoGroundPlane[LayerI2] = 0;
    }
    if (page.InnerLayers != (InnerLayersEnabled != 0)) {
        InnerLayersEnabled = page.InnerLayers ? 1 : 0;
        if (rec) {
            // The record's visibility of I1 and I2 follows the flag; the index is the layer code
            // minus one.
            rec->LayerVisible[LayerI1 - 1] = InnerLayersEnabled;
            rec->LayerVisible[LayerI2 - 1] = InnerLayersEnabled;
        }
        CallHook(BoardView.RefreshLayerButton, int{LayerI1});
        CallHook(BoardView.RefreshLayerButton, int{LayerI2});
        CallHook(BoardView.RedrawBoard);
    }
    UpdateInnerLayerControls();
    DocumentModified = 1;
}

// Leaves Boards and the histories as they are; only the tab strip, its selection, the closing flag
// and the hooks are reset.
void ResetBoardState()
{
    BoardTabs.clear();
    BoardTabIndex = -1;
    ClosingDocument = 0;
    BoardView = BoardViewHooks{};
}
