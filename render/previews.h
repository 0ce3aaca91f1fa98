#pragma once
// The small renderings of element lists outside the board view: the macro
// preview of the macro library panel and the preview boxes of dialogs
// (special forms, step-and-repeat copies).

#include <QImage>

#include <functional>

#include "model/document.h"
#include "model/element.h"
#include "model/types.h"
#include "render/boardpaint.h"

class GdiCanvas;

// The picture the dialog previews render into (draw target 3); the dialog
// sets it before it asks for its preview.
extern QImage* PreviewBox;

// What the macro preview asks of the window around it. Empty members do
// nothing.
struct MacroPreviewCalls {
    // The photo view keeps its colours in the current scheme: back to the
    // ordinary scheme before the preview, the photo colours again after it.
    std::function<void()> OrdinaryColors;
    std::function<void()> PhotoColors;
    // The panel around the preview takes the background colour.
    std::function<void(TColor background)> PanelColor;
};
extern MacroPreviewCalls MacroPreview;

// The macro preview: the list at zoom z in the ordinary colours, without the
// photo or solder-mask view; pads on copper shown through-plated while
// MacroThroughPlated is set, the elements unchanged afterwards. The caller
// sets DrawTarget 1 and the preview mapping around the call.
void RenderMacroPreview(GdiCanvas& canvas, TObjectList& list, double zoom,
                        const BoardPaintContext& context = BoardPaintContext{});

// Puts a preview mapping (ComputePreviewMapping) on a canvas.
void SetPreviewMapping(GdiCanvas& canvas, const PreviewMapping& mapping);

// Renders a list into PreviewBox, fitted and centred with a 5-pixel margin.
// An empty list or one without width or height draws nothing.
void DrawPreviewList(TObjectList& list);
