#pragma once
// Document globals the main window needs before the document state of the
// model exists. They move to the model with the document state; remove this
// file then.

#include <cstdint>
#include <string>

extern std::int32_t UndoDepth;          // the undo list keeps UndoDepth + 1 snapshots
extern std::string DocumentFileName;    // full path, empty for an unnamed document
extern std::uint8_t PaintSuspended;     // paint handlers return at once while set
