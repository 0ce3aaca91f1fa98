// The design-rule check panel in the main window: docking it into the DRC
// side panel, handing it the current board, its markers in the board paint
// and the zoom to a finding.

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dialogs/drc_panel.h"
#include "app/main_window.h"
#include "model/closesave.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "platform/canvas.h"
#include "render/boardpaint.h"
#include "render/boardview.h"

void TForm1::CreateDrcPanel()
{
    DRC_Dlg = new TDRC_Dlg(this);
    // The form stays hidden; its main panel lives in the side panel.
    static_cast<QVBoxLayout*>(P_DRC->layout())->addWidget(DRC_Dlg->Panel1, 1);
    DRC_Dlg->BoardRegion = [this] {
        return TIntRect{0, -RoundHalfEven(double(View.PaintBoxHeight) / Zoom),
                        RoundHalfEven(double(View.PaintBoxWidth) / Zoom), 0};
    };
    DRC_Dlg->WindowRegion = [this] {
        const double sx = double(View.ScrollX()), sy = double(View.ScrollY());
        return TIntRect{RoundHalfEven(sx / Zoom), -RoundHalfEven((View.ClientHeight() + sy) / Zoom),
                        RoundHalfEven((View.ClientWidth() + sx) / Zoom), -RoundHalfEven(sy / Zoom)};
    };
    DRC_Dlg->InvalidateMarker = [this](const TIntRect& r) { View.InvalidateBoardRect(r, 1); };
    DRC_Dlg->UpdateBoard = [this] { View.Update(); };
    DRC_Dlg->RepaintBoard = [this] { RedrawBoard(); };
    DRC_Dlg->DoubleClick = [this] { ZoomToDrcError(); };
    RegisterCloseSave(CloseSavePlace::DesignRuleCheck, [this] {
        if (DRC_Dlg)
            DRC_Dlg->SaveSettings();
    });
    DRC_Dlg->ApplyUnits();
}

// The board painter and the board switch reach the panel through hooks
// that the document's reset clears; they are set after it.
void TForm1::AttachDrcHooks()
{
    PaintHooks.DrawDrcMarkers = [this](GdiCanvas& canvas) {
        if (!DRC_Dlg)
            return;
        // The hatch is anchored at the board's corner, so it stays put
        // while the view scrolls.
        const QPoint corner = canvas.toDevice(QPoint(0, 0));
        DRC_Dlg->DrawDrcMarkers(canvas, QPoint(corner.x() % 8, corner.y() % 8));
    };
    DesignHooks.AttachDrcDialog = [this] { AttachDrcDialog(); };
}

void TForm1::AttachDrcDialog()
{
    if (!DRC_Dlg)
        return;
    DRC_Dlg->ClearErrors();
    DRC_Dlg->List = ObjectList;
    DRC_Dlg->ApplyUnits();
}

void TForm1::ZoomToDrcError()
{
    if (!DRC_Dlg)
        return;
    for (TObjekt* e : *ObjectList)
        e->Selected = 0;
    UpdateCommandStates();
    const int line = DRC_Dlg->CurrentLine();
    if (line < 0 || line >= int(DRC_Dlg->Errors().size()))
        return;
    TIntRect r = DRC_Dlg->Errors()[std::size_t(line)].Rect;
    const std::int32_t e = RoundHalfEven(2.0 * (double(r.Right) - r.Left));
    r.Left -= e;
    r.Top -= e;
    r.Right += e;
    r.Bottom += e;
    NormalizeRect(r);
    r.Left = std::max(r.Left, 0);
    r.Right = std::min(r.Right, BoardWidth);
    r.Bottom = std::min(r.Bottom, 0);
    r.Top = std::max(r.Top, -BoardHeight);
    const double w = double(r.Right) - r.Left, h = double(r.Bottom) - r.Top;
    if (w < 5000 || h < 5000)
        return;
    const double zoom = std::min(std::abs((View.OuterWidth() - 20) / w), std::abs((View.OuterHeight() - 20) / h));
    std::int32_t cx = std::abs(r.Left + r.Right) / 2;
    const std::int32_t cy = std::abs(r.Top + r.Bottom) / 2;
    if (RealView && MirrorView)
        cx = BoardWidth - cx;
    SetZoom(cx - 10, cy - 10, zoom);
}
