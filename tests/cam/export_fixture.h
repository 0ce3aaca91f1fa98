#pragma once
// The start of the image-export tests: one board of 160 x 100 mm with all
// layers visible, the drawing state of a program start, and the board
// painters' hooks as the shell fills them for the underlays; the hooks and
// the element painter come back at the end.

#include <gtest/gtest.h>

#include <functional>

#include "model/boards.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "platform/canvas.h"
#include "render/boardpaint.h"
#include "render/groundplane.h"
#include "render/myagg.h"
#include "tests/support/qt_app.h"

class ExportTestBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        ResetCommonState();
        ResetAggState();
        ResetDocumentState();
        ResetDesignHooks();
        savedHooks_ = PaintHooks;
        savedPaint_ = PaintElement;
        PaintHooks = BoardPaintHooks{};
        PaintHooks.FillBoardArea = [](GdiCanvas& c) { FillBoardArea(c, false); };
        PaintHooks.DrawGroundPlaneCutouts = [](GdiCanvas& c) { DrawGroundPlaneCutouts(c); };
        AddBoard("Export", 1600000, 1000000);
        CurrentBoardRecord()->LayerVisible.fill(1);
    }
    void TearDown() override
    {
        PaintHooks = savedHooks_;
        PaintElement = savedPaint_;
        ResetDesignHooks();
        ResetDocumentState();
        ResetAggState();
        ResetCommonState();
    }

private:
    BoardPaintHooks savedHooks_;
    std::function<void(TObjekt&, GdiCanvas&)> savedPaint_;
};
