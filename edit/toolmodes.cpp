// Tool codes, buttons, cursors, the shared interaction state and the help
// texts of the board tools.

#include "edit/toolmodes.h"


// The one instance that every board tool reads and writes.
TDragState DragState;

// Assigning a default-constructed state restores every field's initial value.
void ResetDragState() { DragState = TDragState{}; }

int ToolCursor(std::uint8_t mode)
{
    // Zoom and photo view share the magnifier cursor, connection and solder mask share the connect
    // cursor, and every other tool gets the arrow.
    switch (mode) {
    case ToolZoom:
    case ToolPhotoView: return crLupe;
    case ToolCircle: return crRing;
    case ToolTest: return crTest;
    case ToolConnection:
    case ToolSolderMask: return crConnect;
    case ToolAutoroute: return crAutoroute;
    default: return CursorDefault;
    }
}

const std::array<ToolButtonInfo, 16>& ToolButtons()
{
    // Built once on the first call, in the top-to-bottom order of the buttons. No entry exists for
    // ToolUnused or ToolPaste.
    static const std::array<ToolButtonInfo, 16> buttons = {{
        {"SB_Standard", ToolEdit},
        {"SB_Zoom", ToolZoom},
        {"SB_Line", ToolTrack},
        {"SB_Circle", ToolPad},
        {"SB_SMDPad", ToolSmdPad},
        {"SB_Ring", ToolCircle},
        {"SB_Rechteck", ToolRectangle},
        {"SB_Polygon", ToolZone},
        {"SB_Vieleck", ToolSpecialForm},
        {"SB_LineText", ToolText},
        {"SB_Loetstopp", ToolSolderMask},
        {"SB_Connect", ToolConnection},
        {"SB_AutoRoute", ToolAutoroute},
        {"SB_Test", ToolTest},
        {"SB_Messen", ToolDistance},
        {"SB_RealAnsicht", ToolPhotoView},
    }};
    return buttons;
}

const ToolButtonInfo* ToolButtonOf(std::uint8_t mode)
{
    // A linear search that returns the first button whose mode matches.
    for (const ToolButtonInfo& b : ToolButtons())
        if (b.Mode == mode)
            return &b;
    return nullptr;
}

namespace {

struct TextPair {
    const char* English;
    const char* French;
};

TextPair StatusTexts(const ToolTextState& s)
{
    switch (s.Tool) {
    case ToolEdit:
        // The node cursor takes precedence over every other edit text. The frame text is left only
        // while drawing, when neither a move without node editing is under way.
        if (s.NodeCursor)
            return {"EDIT:  Click and move nodes, use right mouse button to delete nodes",
                    "EDITER:  Cliquez et déplacer les noeuds, utilisez le bouton droit de la souris pour effacer les "
                    "noeuds"};
        if (!s.Drawing || (s.MovingSelection && !s.NodeEditing))
            return {"EDIT:  Click, select, move, delete, copy or paste objects",
                    "EDITER:  Cliquez, sélectionnez, déplacez, effacer, copier ou coller les objets"};
        return {"EDIT:  Draw a frame to select objects", "EDITER:  Dessinez une zone pour sélectionner les objets"};
    case ToolTrack:
        // Drawing means the first node is placed, so the text asks for the next one.
        if (s.Drawing)
            return {"TRACK:  Click left to place next node or abort with right mouse button",
                    "PISTE:  Clic gauche de souris pour placer le prochain noeud ou quitter avec un clic droit de "
                    "souris"};
        return {"TRACK:  Click left to select start point",
                "PISTE: Clic gauche de souris pour sélectionner le point de départ"};
    case ToolPad:
        return {"PAD:  Place with left mouse button, abort with right mouse button",
                "PASTILLE:  Placez avec clic gauche de souris, sortir avec clic droit de souris"};
    case ToolZoom:
        return {"ZOOM:  Left=Zoom +  |  Right=Zoom -  |  Press left and draw frame = Select zoom range",
                "ZOOM:  Gauche=Zoom +  |  Droit=Zoom -  |  Clic gauche et dessiner zone = Sélectionner zone à zoomer"};
    case ToolZone:
        if (s.Drawing)
            return {"ZONE:  Click left to place next node or abort with right mouse button",
                    "ZONE: Clic gauche de souris pour placer le prochain noeud ou quitter avec un clic droit de "
                    "souris"};
        return {"ZONE:  Click left to select start point",
                "ZONE: Clic gauche de souris pour sélectionner le point de départ"};
    case ToolCircle:
        return {"CIRCLE:  Left click to select center, hold button and draw radius",
                "CERCLE:  Clic gauche de souris pour sélectionner le centre, maintenir le bouton et dessiner le "
                "rayon"};
    case ToolText:
        return {"TEXT:  Place with left mouse button, abort with right mouse button",
                "TEXT:  Placez avec clic gauche de souris button, sortir avec clic droit de souris"};
    case ToolTest:
        return {"TEST:  Click to highlight connected elements",
                "TEST:  Cliquez pour surligner les éléments connectés"};
    case ToolConnection:
        // A negative ConnectionStart means no first pad has been chosen yet.
        if (s.ConnectionStart < 0)
            return {"CONNECTION:  Select first pad", "CONNEXION:  Sélectionner la première pastille"};
        return {"CONNECTION:  Select second pad for connection, abort with right mouse button",
                "CONNEXION:  Sélectionnez un seconde pastille pour la connexion, sortir avec clic droit de souris"};
    case ToolAutoroute:
        return {"AUTOROUTE:  Click on a connection to autoroute, or on an existing autoroute to resolve it",
                "ROUTEUR AUTO:  Cliquez sur une connexion à router automatiquement, ou sur une piste routée "
                "automatiquement à résoudre"};
    case ToolPaste:
        return {"PASTE:  Place with left mouse button, abort with right mouse button",
                "COLLER:  Placez avec un clic gauche de souris, sortir avec clic droit de souris"};
    case ToolDistance:
        return {"DISTANCE:  Click to starting point, hold button and move the mouse",
                "MESURE:  Cliquez sur un point de départ, maintenir le bouton et déplacer la souris"};
    case ToolSmdPad:
        return {"SMD-PAD:  Place with left mouse button, abort with right mouse button",
                "PASTILLE CMS: Placez avec clic gauche de souris, sortir avec clic droit de souris"};
    case ToolSolderMask:
        return {"SOLDER-MASK:  Select an element to add or delete it from the solder mask",
                "MASQUE DE SOUDURE:  Sélectionnez un élément à ajouter ou à effacer du masque de soudure"};
    case ToolRectangle:
        return {"RECTANGLE:  Left click to select start point, hold button and draw rectangle",
                "RECTANGLE: Clic gauche de souris pour point de départ, maintenir le bouton et dessiner le "
                "rectangle"};
    default:
        // Tools without a text, and any code outside the enum, give empty strings.
        return {"", ""};
    }
}

bool ToolShowsKeyHints(std::uint8_t tool)
{
    // These tools show the key-hint panel whenever the mouse is over the board. The edit tool
    // shows it only during a move or node edit, which ComputeHelpLine decides.
    switch (tool) {
    case ToolTrack:
    case ToolPad:
    case ToolZone:
    case ToolCircle:
    case ToolText:
    case ToolSpecialForm:
    case ToolPaste:
    case ToolDistance:
    case ToolSmdPad:
    case ToolRectangle: return true;
    default: return false;
    }
}

}  // namespace

std::string ToolStatusText(const ToolTextState& state, std::uint8_t language)
{
    const TextPair t = StatusTexts(state);
    // Only language 2 selects French; every other value, German included, gets English.
    return language == 2 ? t.French : t.English;
}

HelpLineView ComputeHelpLine(const HelpLineInput& in)
{
    HelpLineView v;
    const bool french = in.Language == 2;
    // The order gives a spin drag priority over the board, and the board priority over a control's
    // hint.
    if (in.SpinDragging) {
        v.SetText = true;
        v.Text = french ? "Déplacer la souris de haut en bas pour modifier la valeur" : "Move mouse up/down to adjust value";
    } else if (in.MouseInBoard) {
        v.SetText = true;
        v.Text = ToolStatusText(in.Tool, in.Language);
    } else if (in.ApplicationHint.rfind("%%%", 0) != 0) {
        v.SetText = true;
        // This marker hint is replaced by an instruction instead of being shown as is.
        if (in.ApplicationHint == "LAYSPINEDIT")
            v.Text = french ? "Cliquez et déplacer la souris pour modifier la valeur"
                            : "Click and move mouse to adjust the value";
        else
            v.Text = in.ApplicationHint;
    }

    const bool forBoard =
        in.MouseInBoard && (ToolShowsKeyHints(in.Tool.Tool) ||
                            (in.Tool.Tool == ToolEdit && (in.Tool.MovingSelection || in.Tool.NodeEditing)));
    // A spin drag shows the panel only when that control offers a fine step.
    const bool forSpin = in.SpinDragging && in.SpinFineStep;
    v.KeyPanelVisible = forBoard || forSpin;
    // With the panel hidden, KeyPanelChanged stays false and its labels are left as they were.
    if (!v.KeyPanelVisible)
        return v;
    v.KeyPanelChanged = true;
    // During a spin drag, Ctrl means fine adjustment, and the Shift and Space hints are hidden.
    if (forSpin) {
        v.CtrlText = french ? " = Réglage fin   " : " = Fine adjustment   ";
        v.ShiftVisible = false;
        v.SpaceVisible = false;
    } else {
        v.CtrlText = french ? " = Non grille   " : " = Grid off   ";
        v.ShiftVisible = true;
        // The Space hint appears only while a track or zone is being drawn.
        v.SpaceVisible = (in.Tool.Tool == ToolTrack || in.Tool.Tool == ToolZone) && in.Tool.Drawing;
    }
    return v;
}
