/*
 * Turns one walk over the board's element list, plus the caller's flags for paste buffer, undo and
 * redo lists, zoom history and board count, into the conditions that enable commands.
 * ComputeCommandConditions fills a TCommandConditions, CommandControls pairs each control name
 * with the rule it follows, and RuleHolds maps a rule to its condition, so together they give
 * every listed control its enabled state. The control table is built once, on the first call, and
 * returned by reference.
 */
#include "edit/commandstates.h"

#include "edit/toolmodes.h"
#include "model/document.h"
#include "model/element.h"
#include "model/types.h"

TCommandConditions ComputeCommandConditions(const TCommandInput& input)
{
    TCommandConditions c;
    bool anySelected = false;
    bool groupNoted = false;
    // notedGroup is set only once, so every selected grouped element whose innermost group differs
    // from the first one adds one: innermost groups A, B, B count 3, while A, B, A count 2.
    std::int32_t notedGroup = 0;
    bool componentNoted = false;
    // Component ids are counted the same way against the first noted id.
    std::int16_t notedComponent = 0;
    if (input.Objects) {
        for (const TObjekt* e : *input.Objects) {
            // Pads with rubber bands count whether selected or not, so this test stands before the
            // skip of unselected elements.
            const bool pad = e->Kind == KindPad || e->Kind == KindSmdPad;
            if (pad && !e->Connections.empty())
                c.Connections = true;
            if (!e->Selected)
                continue;
            anySelected = true;
            if (!e->Groups.empty()) {
                // Counts changes of the innermost group id along the list.
                const std::int32_t g = e->Groups.back();
                if (!groupNoted) {
                    groupNoted = true;
                    notedGroup = g;
                    ++c.GroupCount;
                } else if (g != notedGroup) {
                    ++c.GroupCount;
                }
            } else if (e->ComponentId != 0) {
                if (!componentNoted) {
                    componentNoted = true;
                    notedComponent = e->ComponentId;
                    ++c.ComponentCount;
                } else if (e->ComponentId != notedComponent) {
                    ++c.ComponentCount;
                }
            } else {
                // Neither grouped nor in a component: each such element is a unit of its own.
                ++c.LooseCount;
            }
            // The tool-input flags look only at selected elements that IsObjectShown accepts.
            if (IsObjectShown(e)) {
                if (e->Kind == KindZone || e->Kind == KindCircle || e->Kind == KindTrack)
                    c.WidthShown = true;
                if (e->Kind == KindPad)
                    c.PadShown = true;
                if (e->Kind == KindSmdPad)
                    c.SmdShown = true;
                // Every shown kind except a zone marked as cutout enables the clearance input.
                if (!(e->Kind == KindZone && e->Cutout))
                    c.ClearanceShown = true;
            }
        }
        // True for any element at all, selected or not; with no list every element-based condition
        // stays false.
        c.Objects = input.Objects->Count() > 0;
    }
    // The counts above still include the selection in the connection and autoroute tools; only
    // Selection, and through it Several, is held off there, while Grouped is not.
    c.Selection = anySelected && input.Tool != ToolConnection && input.Tool != ToolAutoroute;
    // One group plus one loose element gives 1 + 1 = 2, so Several holds.
    c.Several = c.Selection && c.GroupCount + c.ComponentCount + c.LooseCount > 1;
    c.Grouped = c.GroupCount > 0;
    c.Paste = input.PasteFilled;
    c.Undo = input.UndoFilled;
    c.Redo = input.RedoFilled;
    c.Previous = input.ZoomHistoryFilled;
    // Needs two boards; the input's default of 1 leaves it false.
    c.Boards = input.BoardCount >= 2;
    return c;
}

const std::vector<TCommandControl>& CommandControls()
{
    using R = TCommandRule;
    // Function-local static: built on the first call, shared by every later one.
    static const std::vector<TCommandControl> controls = {
        {"TB_Copy", R::Selection}, {"TB_Cut", R::Selection}, {"TB_Delete", R::Selection},
        {"TB_Duplizieren", R::Selection}, {"TB_Rotieren", R::Selection}, {"TB_HSpiegeln", R::Selection},
        {"TB_VSpiegeln", R::Selection}, {"TB_AmRasterAusrichten", R::Selection},
        {"TB_Paste", R::Paste},
        {"TB_Gruppieren", R::Several}, {"TB_Ausrichten", R::Several},
        {"TB_GruppeAufloesen", R::Grouped},
        {"TB_ClearConnections", R::Connections},
        {"TB_Undo", R::Undo}, {"TB_Redo", R::Redo},
        {"ZoomaufMarkierung1", R::Selection}, {"ZoomalleObjekte1", R::Objects}, {"Zoomvorher2", R::Previous},
        {"Kopieren1", R::Selection}, {"Duplizieren1", R::Selection}, {"Ausschneiden1", R::Selection},
        {"Lschen1", R::Selection},
        {"Einfgen1", R::Paste},
        {"Allesmarkieren1", R::Objects},
        {"Undo", R::Undo}, {"Redo", R::Redo},
        {"Rotieren1", R::Selection}, {"Horizontalspiegeln2", R::Selection}, {"Vertikalspiegeln2", R::Selection},
        {"Layerwechseln1", R::Selection}, {"SetzeaufLayer1", R::Selection}, {"amRasterausrichten1", R::Selection},
        {"Kacheln2", R::Selection},
        {"Gruppieren1", R::Several},
        {"Gruppierungaufheben1", R::Grouped},
        {"Luftlinienentfernen1", R::Connections},
        {"ZoomMarkierung1", R::Selection}, {"ZoomObjekte1", R::Objects}, {"Zoomvorher1", R::Previous},
        {"Platinelschen1", R::Boards}, {"Platinenachrechts1", R::Boards}, {"Platinenachlinks1", R::Boards},
        {"Platineeinsnachrechts1", R::Boards}, {"Platineeinsnachlinks1", R::Boards},
        {"Platinelschen2", R::Boards}, {"Platinenachrechts2", R::Boards}, {"Platinenachlinks2", R::Boards},
        {"platineeinsnachrechts2", R::Boards}, {"Platineeinsnachlinks2", R::Boards},
        {"Kopieren2", R::Selection}, {"Duplizieren2", R::Selection}, {"Kacheln1", R::Selection},
        {"Ausschneiden2", R::Selection}, {"Lschen2", R::Selection}, {"Horizontalspiegeln1", R::Selection},
        {"Vertikalspiegeln1", R::Selection}, {"Layerwechseln2", R::Selection}, {"AufLayer1", R::Selection},
        {"Rotieren2", R::Selection}, {"Benennen1", R::Selection}, {"Bauteil1", R::Selection},
        {"AmRasterausrichten3", R::Selection},
        {"Einfgen2", R::Paste},
        {"Gruppieren2", R::Several},
        {"Gruppierungaufheben2", R::Grouped},
    };
    return controls;
}

bool RuleHolds(const TCommandConditions& c, TCommandRule rule)
{
    switch (rule) {
    case TCommandRule::Selection: return c.Selection;
    case TCommandRule::Several: return c.Several;
    case TCommandRule::Grouped: return c.Grouped;
    case TCommandRule::Paste: return c.Paste;
    case TCommandRule::Undo: return c.Undo;
    case TCommandRule::Redo: return c.Redo;
    case TCommandRule::Previous: return c.Previous;
    case TCommandRule::Objects: return c.Objects;
    case TCommandRule::Boards: return c.Boards;
    case TCommandRule::Connections: return c.Connections;
    }
    // Reached only for a value outside the enumerators, which enables nothing.
    return false;
}
