/*
 * Records the active board into a metafile: a canvas draws into a recorder whose mapping copies
 * the view's zoom and scroll, and the board hooks and layer painters run with anti-aliasing off
 * and no selection.
 */
#include "cam/metafile_export.h"

#include <algorithm>
#include <cmath>

#include "cam/export_scopes.h"
#include "model/common.h"
#include "model/document.h"
#include "platform/canvas.h"
#include "render/boardpaint.h"

QByteArray DrawBoardMetafile(const EmfReferenceDevice& device)
{
    EmfRecorder recorder(device);
    GdiCanvas canvas;
    canvas.setRecorder(&recorder);
    canvas.setMapMode(MapMode::Isotropic);
    // The negative y extent turns y upwards; with a viewport extent of Zoom times 100000, Zoom 0.5
    // maps 100000 units to 50000.
    canvas.setWindowExt(100000, -100000);
    canvas.setWindowOrg(0, 0);
    const int v = std::max(1, RoundHalfEven(Zoom * 100000));
    canvas.setViewportExt(v, v);
    canvas.setViewportOrg(RoundHalfEven(-ViewScrollX), RoundHalfEven(-ViewScrollY));

    if (ObjectList) {
        ScopedValue<std::uint8_t> plain(Antialias, 0);
        ExportSelectionScope unselected(*ObjectList);
        if (PaintHooks.FillBoardArea)
            PaintHooks.FillBoardArea(canvas);
        if (PaintHooks.DrawGroundPlaneCutouts)
            PaintHooks.DrawGroundPlaneCutouts(canvas);
        if (PaintHooks.DrawScannedCopy)
            PaintHooks.DrawScannedCopy(canvas);
        RenderLayers(canvas, *ObjectList, BoardPaintContext{});
    }
    return recorder.Finish();
}
