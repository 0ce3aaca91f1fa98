/*
 * Works out where the user's zero point goes and moves the global Origin there, running the
 * caller's undo snapshot before the change and its notice after, and only when the origin really
 * changes.
 */
#include "edit/origin.h"

#include "model/common.h"

TPoint OriginAtPoint(TFloatPoint p, bool exact)
{
    TPoint o = RoundPoint(p);
    if (!exact && Grid > 0) {
        // Grid 1000 and x 2600: 2.6 rounds to 3, giving 3000.
        o.X = RoundHalfEven(RoundHalfEven(o.X / Grid) * Grid);
        o.Y = RoundHalfEven(RoundHalfEven(o.Y / Grid) * Grid);
    }
    return o;
}

bool MoveOrigin(TPoint origin, const std::function<void()>& beforeChange, const std::function<void()>& changed)
{
    if (origin == Origin)
        return false;
    if (beforeChange)
        beforeChange();
    Origin = origin;
    if (changed)
        changed();
    return true;
}

TPoint UpperLeftOrigin() { return TPoint{0, 0}; }

// Board Y runs from -BoardHeight up to 0, so the lower-left corner is (0, -BoardHeight).
TPoint LowerLeftOrigin() { return TPoint{0, -BoardHeight}; }
