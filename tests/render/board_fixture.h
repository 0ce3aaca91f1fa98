#pragma once
// A fresh document with one board whose layers are all visible, and the
// drawing state of a program start, for the tests of whole paint passes.

#include "tests/support/qt_app.h"

#include <cstdint>
#include <string>

#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "render/myagg.h"

inline void StartWithOneBoard(const std::string& name, std::int32_t width, std::int32_t height)
{
    EnsureTestApplication();
    ResetCommonState();
    ResetAggState();
    ResetDocumentState();
    AddBoard(name, width, height);
    CurrentBoardRecord()->LayerVisible.fill(1);
}
