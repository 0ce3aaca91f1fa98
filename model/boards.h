#pragma once
// The boards of a document: adding, storing, loading and switching boards,
// the board commands (add, delete, copy, move tabs, properties) and the
// logic of the board tab strip. The main window's widgets are reached
// through the hook table below; the model keeps the tab texts and the
// selected tab, and the tab widget only shows them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/document.h"

// Tab texts (the board name and one blank), parallel to Boards.
extern std::vector<std::string> BoardTabs;
// The tab set's selected tab, -1 for none.
extern int BoardTabIndex;
// Set while all boards are deleted because the document is closed.
extern std::uint8_t ClosingDocument;

// Calls into the main window. Empty members do nothing, except SetGrid and
// SetZoom, which then set the globals directly.
struct BoardViewHooks {
    // The tab texts, their order or the selected tab changed.
    std::function<void()> TabsChanged;
    // Size the paint box to the board at the current zoom, scroll ranges,
    // redraw board, rulers and overview map.
    std::function<void()> ResizeBoardView;
    std::function<void(double grid)> SetGrid;
    std::function<void(double zoom)> SetZoom;
    // Scroll the view to ViewScrollX, ViewScrollY.
    std::function<void()> ApplyScrollPosition;
    // Redraw the visibility button of a layer from the active record.
    std::function<void(int layer)> RefreshLayerButton;
    // Make a layer the drawing layer with its radio button and controls.
    std::function<void(int layer)> SetActiveLayer;
    // Widths of the layer status panel and layer buttons for the inner layers.
    std::function<void(bool innerLayers)> ResizeInnerLayerControls;
    std::function<void()> ArrangeOverviewMap;
    // Redraw the board and both rulers.
    std::function<void()> RedrawBoard;
    std::function<void()> UpdateScanButtons;
    // The scanned-copy dialog: exists while these are set.
    std::function<void(TBoardSettings& rec)> StoreScannedCopies;
    std::function<void(const TBoardSettings& rec)> LoadScannedCopies;
    std::function<void()> ZoomToBoard;
    std::function<void()> FlashPropertiesPanel;
};
extern BoardViewHooks BoardView;

// The board record of the current board, nullptr while none is current.
TBoardRecord* CurrentBoardRecord();

void AddBoard(const std::string& name, std::int32_t width, std::int32_t height);
// Stores the current board's size, view, layers, origin and scanned copies
// in its record (or in the given record).
void StoreBoardState();
void StoreBoardState(TBoardSettings& rec);
void LoadBoardState();
void SwitchBoard(int index);
// The tab set's change event.
void TabSetChange(int newIndex);
// Selects a tab as the user or the program does; fires the change event
// when the selection changes.
void SelectBoardTab(int index);
void DeleteBoard(int index);
void ResizeBoardView();
void UpdateInnerLayerControls();

// Commands.
void NewBoardCommand();
void DeleteBoardCommand();
void CopyBoardCommand();
void MoveBoardToEnd();
void MoveBoardRight();
void MoveBoardToFront();
void MoveBoardLeft();
void BoardPropertiesCommand();
// Callback of the properties panel's board page.
void PanelApplyBoard();

// Empties the tab strip and the hooks (tests).
void ResetBoardState();
