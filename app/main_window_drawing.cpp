// The track and zone tools in the window: what they ask of the tool bar,
// the layer buttons and the cut-out buttons, and the keys that act on an
// open track or zone.

#include "app/main_window.h"
#include "app/tool_parameter_bar.h"
#include "edit/tracktool.h"
#include "model/common.h"
#include "model/stroketext.h"

#include <QAbstractButton>

void TForm1::BuildDrawingTools()
{
    TBoardController& c = *Controller;
    InstallTrackZoneTool(c);
    EditHooks& h = c.Hooks;
    h.SetActiveLayer = [this](std::uint8_t layer) { SetActiveLayer(layer); };
    h.PadToolValues = [this](double& drill, double& outer, std::uint8_t&) {
        if (SE_Innen)
            drill = SE_Innen->GetValue() * 10000.0;
        if (SE_Aussen)
            outer = SE_Aussen->GetValue() * 10000.0;
    };
    h.TrackWidthChanged = [this](std::int32_t width) {
        if (Bar)
            Bar->SetTrackWidth(width);
    };
    h.CutoutButtonDown = [this] {
        for (const char* name : {"SB_Sperrflaeche_Polygon", "SB_Sperrflaeche_Rect"})
            if (auto* b = findChild<QAbstractButton*>(QLatin1String(name)); b && b->isChecked())
                return true;
        return false;
    };
    h.RefreshMouseMove = [this] {
        if (View.Calls.RefreshMouseMove)
            View.Calls.RefreshMouseMove();
    };
}

bool TForm1::WantsDrawingKey(int key) const
{
    if (!Controller || !DragState.Drawing || (Tool != ToolTrack && Tool != ToolZone))
        return key == Qt::Key_F9 || key == Qt::Key_F11;
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_F9:
    case Qt::Key_F11: return true;
    default: return false;
    }
}
