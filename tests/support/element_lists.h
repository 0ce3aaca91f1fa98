#pragma once
// Small helpers of the tests that build element lists and look at their
// selection.

#include <vector>

#include "model/element.h"

// A round through-hole pad of 1.8 mm with a 0.6 mm hole on C1.
inline TObjekt* AddRoundPad(TObjectList& list, float x, float y)
{
    TObjekt* e = list.Add();
    e->InitPad({x, y}, LayerC1, 18000, 6000, FormRound);
    return e;
}

// The positions of the selected elements of a list, in order.
inline std::vector<int> SelectedPositions(const TObjectList& list)
{
    std::vector<int> out;
    for (int i = 0; i < list.Count(); ++i)
        if (list[i]->Selected)
            out.push_back(i);
    return out;
}
