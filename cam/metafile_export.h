#pragma once
// The board as an enhanced metafile: recorded with the plain painters,
// exactly as the board view shows it at the current zoom and scroll
// position (one length unit = Zoom device units, y upwards, shifted by the
// scroll offset). Anti-aliasing and the selection are put aside for the
// recording and restored afterwards, also when a painter fails; the view
// itself is not touched.

#include <QByteArray>

#include "platform/emf.h"

// The whole metafile file of the active board.
QByteArray DrawBoardMetafile(const EmfReferenceDevice& device = {});
