#include "model/snap.h"

#include <cmath>

#include "model/common.h"

TFloatPoint SnapPointToGrid(TFloatPoint p)
{
    // Offset of the grid lines from 0: the origin's distance to the grid line
    // nearest to 0, truncated towards zero.
    const auto ox = static_cast<float>(Origin.X - std::trunc(Origin.X / Grid) * Grid);
    const auto oy = static_cast<float>(Origin.Y - std::trunc(Origin.Y / Grid) * Grid);
    return TFloatPoint{static_cast<float>(ox + Grid * std::nearbyint((p.X - ox) / Grid)),
                       static_cast<float>(oy + Grid * std::nearbyint((p.Y - oy) / Grid))};
}
