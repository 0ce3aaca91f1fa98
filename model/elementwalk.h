#pragma once

// Walks over all elements of a list. The elements lie scattered in memory,
// so a walk over a large board waits for each in turn unless it asks for
// the next ones ahead; these helpers do.

#include <cstddef>

#include "model/element.h"

// How many elements ahead a walk asks for the element's slots; its lists
// are asked for half as far ahead, when the element itself is at hand, and
// its strokes' points a quarter as far.
constexpr int PrefetchAhead = 16;

// The element's slots.
inline void PrefetchElement(const TObjekt* e)
{
    const char* p = reinterpret_cast<const char*>(e);
    for (std::size_t offset = 0; offset < sizeof(TObjekt); offset += 64)
        __builtin_prefetch(p + offset);
}

// What a walk reads of each element besides its slots.
enum class WalkReads {
    Slots,            // nothing else
    Lists,            // its points and group ids
    ListsAndStrokes,  // those and the strokes of texts with their points
};

// The lists a walk reads (the element itself should be at hand).
inline void PrefetchLists(const TObjekt* e, WalkReads reads)
{
    __builtin_prefetch(e->Points.data());
    __builtin_prefetch(e->Groups.data());
    if (reads == WalkReads::ListsAndStrokes && e->Kind == KindText)
        for (const TObjekt* stroke : e->Strokes)
            PrefetchElement(stroke);
}

// The points of a text's strokes (the strokes themselves should be at hand).
inline void PrefetchStrokePoints(const TObjekt* e)
{
    if (e->Kind == KindText)
        for (const TObjekt* stroke : e->Strokes)
            __builtin_prefetch(stroke->Points.data());
}

// Calls visit(element, index) for every element of the list in order,
// fetching ahead what it reads: the slots first, the lists when the slots
// are at hand, the strokes' points when the strokes are.
template <class Visit>
void WalkElements(const TObjectList& list, WalkReads reads, Visit&& visit)
{
    const int n = list.Count();
    for (int i = 0; i < n; ++i) {
        if (i + PrefetchAhead < n)
            PrefetchElement(list[i + PrefetchAhead]);
        if (reads != WalkReads::Slots && i + PrefetchAhead / 2 < n)
            PrefetchLists(list[i + PrefetchAhead / 2], reads);
        if (reads == WalkReads::ListsAndStrokes && i + PrefetchAhead / 4 < n)
            PrefetchStrokePoints(list[i + PrefetchAhead / 4]);
        visit(list[i], i);
    }
}
