#pragma once
// Removing elements from a list: what stays must keep no link to what goes.

#include <vector>

#include "model/element.h"
#include "model/elementwalk.h"

// Every element of the list that goes() does not pick drops its pad
// connections to elements goes() picks, whatever they are, and an
// autorouted track its links to them. keepSerials leaves the track the
// serials of the pads it loses (undo tells a gone pad by them).
template <class Goes>
void DropLinksTo(const TObjectList& list, Goes&& goes, bool keepSerials)
{
    WalkElements(list, WalkReads::Slots, [&](TObjekt* e, int) {
        if (goes(e))
            return;
        if (!e->Connections.empty())
            std::erase_if(e->Connections, [&](const TObjekt* t) { return goes(t); });
        if (e->RoutePad1() && goes(e->RoutePad1()))
            e->SetRoutePad(1, nullptr, keepSerials ? e->RoutePad1Serial() : 0);
        if (e->RoutePad2() && goes(e->RoutePad2()))
            e->SetRoutePad(2, nullptr, keepSerials ? e->RoutePad2Serial() : 0);
    });
}
