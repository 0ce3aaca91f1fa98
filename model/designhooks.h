#pragma once
// Calls from the document model up into the main window and the design-tool
// windows. The model does not know these windows; the application fills the
// tables at start-up and tests fill them with their own functions. An empty
// member means the window does not exist, and the call does nothing.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// What the new-board dialog hands back after OK: the board name from its
// name field and the board size of the chosen page in length units.
struct NewBoardRequest {
    std::string Name;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// The inputs of the properties panel's board page.
struct BoardPageValues {
    double WidthMm = 0.0;     // SE_BoardX
    double HeightMm = 0.0;    // SE_BoardY
    std::string Name;         // E_Board
    bool InnerLayers = false; // CB_InnerLayer
};

// Services of the design tools and dialogs.
struct DesignToolHooks {
    // Element selector: grey its results after the element list changed.
    std::function<void()> MarkSelectorOutdated;
    // Component list: rebuild its entries when it is shown.
    std::function<void()> RefreshComponentList;
    // Connections: forget the hovered connection and the hover indices of the
    // connection, autoroute and solder-mask tools, so that no reference to an
    // element survives an exchange of the element list.
    std::function<void()> ClearConnectionHover;
    // Design-rule check: hand the current board's list to its panel (only
    // while the panel exists).
    std::function<void()> AttachDrcDialog;
    // Properties panel.
    std::function<BoardPageValues()> ReadBoardPage;
    std::function<void()> ShowBoardPage;          // dock the panel and show its board page
    std::function<void()> RefreshPropertiesPanel;
    // New-board dialog: shown modally; the request on OK, nothing on Cancel.
    std::function<std::optional<NewBoardRequest>()> RunNewBoardDialog;
    // Appends the chosen page's outline to ObjectList and sets the origin.
    std::function<void()> CreateBoardOutline;
};
extern DesignToolHooks DesignHooks;

// Services of the main window shell that the document calls.
struct ShellHooks {
    // Enable and disable commands from the selection, tool and lists.
    std::function<void()> UpdateCommandStates;
    // Select the pointer tool as its toolbar button does.
    std::function<void()> ReturnToEditTool;
    // Open the help at a topic number (what a dialog's Help button and F1
    // ask of the main window).
    std::function<void(int topic)> ShowHelpTopic;
    // Start paste mode with the elements of PasteList following the mouse.
    std::function<void()> StartPasteMode;
    // Route the connection the autoroute tool hovers (nothing until the
    // autorouter is there).
    std::function<void()> AutorouteConnection;
};
extern ShellHooks Shell;

// Calls a hook when it is set.
template <class F, class... Args>
inline void CallHook(const F& hook, Args&&... args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}

// Empties both tables.
void ResetDesignHooks();
