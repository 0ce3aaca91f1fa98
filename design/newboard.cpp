/*
 * Turns the new-board dialog's sizes into length units, 10000 per millimetre. The rectangle and
 * round pages widen the working space by the margin on both sides, and NewBoardTooBig checks that
 * size against NewBoardLimit. CreateNewBoardOutline adds a closed track or a circle on the outline
 * layer, inset by the margin from the corner at (0,0), with the board at negative y.
 */
#include "design/newboard.h"

#include "model/common.h"
#include "model/element.h"

namespace {

std::int32_t units(double mm)
{
    return RoundHalfEven(mm * 10000.0);
}

}  // namespace

TPoint RectangleWorkspace(const TNewBoardSettings& s)
{
    // The margin counts on both sides: 160 × 100 mm with a 20 mm margin gives 200 × 140 mm, that
    // is 2000000 × 1400000.
    return {units(s.RectX + 2 * s.RectMargin), units(s.RectY + 2 * s.RectMargin)};
}

std::int32_t RoundWorkspace(const TNewBoardSettings& s)
{
    return units(s.RoundDiameter + 2 * s.RoundMargin);
}

TPoint NewBoardWorkspaceSize(const TNewBoardSettings& s)
{
    switch (s.Page) {
    case NewBoardRectangle:
        return RectangleWorkspace(s);
    case NewBoardRound: {
        const std::int32_t d = RoundWorkspace(s);
        return {d, d};
    }
    default:
        // Any page other than rectangle or round uses the empty page's size.
        return {units(s.EmptyX), units(s.EmptyY)};
    }
}

bool NewBoardTooBig(const TNewBoardSettings& s)
{
    if (s.Page == NewBoardRectangle) {
        const TPoint r = RectangleWorkspace(s);
        return r.X > NewBoardLimit || r.Y > NewBoardLimit;
    }
    if (s.Page == NewBoardRound)
        return RoundWorkspace(s) > NewBoardLimit;
    return false;
}

std::string NewBoardTooBigMessage()
{
    return LanguageState == 0 ? "Die Arbeitsfläche darf max. 500x500 mm betragen!" : "The board is too big!";
}

void CreateNewBoardOutline(const TNewBoardSettings& s, TObjectList& list, bool originAtTop, TPoint& origin)
{
    if (s.Page == NewBoardRectangle) {
        const std::int32_t a = units(s.RectMargin);
        const std::int32_t w = units(s.RectX);
        const std::int32_t h = units(s.RectY);
        TObjekt* track = list.Add();
        track->InitTrack(0, LayerO);
        track->Clearance = 0;
        // The fifth point repeats the first, so the track closes. The rectangle spans from (a, -a)
        // to (w + a, -a - h).
        for (const TPoint p : {TPoint{a, -a}, TPoint{w + a, -a}, TPoint{w + a, -a - h}, TPoint{a, -a - h},
                               TPoint{a, -a}})
            track->AddPoint(TFloatPoint{static_cast<float>(p.X), static_cast<float>(p.Y)});
        origin = originAtTop ? TPoint{a, -a} : TPoint{a, -a - h};
    } else if (s.Page == NewBoardRound) {
        const std::int32_t a = units(s.RoundMargin);
        // c is the radius in length units. The centre lies one margin plus one radius in from the
        // corner at (0,0).
        const std::int32_t c = RoundHalfEven(s.RoundDiameter * 10000.0 / 2);
        TObjekt* circle = list.Add();
        circle->InitCircle(TFloatPoint{static_cast<float>(c + a), static_cast<float>(-(c + a))}, c, c, LayerO);
        circle->Clearance = 0;
        // The lower-left origin lies one diameter below the top: a 100 mm board with a 20 mm
        // margin gives (200000, -1200000).
        origin = originAtTop ? TPoint{a, -a} : TPoint{a, -a - 2 * c};
    }
}
