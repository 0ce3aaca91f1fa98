/*
 * Storage and starting values for the document globals declared in its header.
 */
#include "app/document_pending.h"

std::int32_t UndoDepth = 49;
std::string DocumentFileName;
std::uint8_t PaintSuspended = 0;
