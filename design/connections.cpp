/*
 * Removes connections that copper already joins, finds the connection line or autorouted track
 * under the cursor, and turns an autorouted track back into a connection.
 * RemoveRealisedConnections and HitTest both use the elements' Selected flags as marks: the first
 * as the connected-copper search's result, the second as the highlight of the hovered pair.
 * ConnectionHover keeps that pair in Pad1 and Pad2 so the old highlight can be cleared before a
 * new one is set. Repainting, picking and pixel conversion come in through its function members.
 * ResolveAutoroute reads the two route pads stored on a track and, when both are still live, lists
 * them at each other again before deleting the track.
 */
#include "design/connections.h"

#include <algorithm>
#include <cstdlib>

#include "model/common.h"
#include "model/connectedcopper.h"
#include "model/document.h"
#include "model/element.h"

namespace {

// HitTest tries the autorouted-track test only when its tool argument equals this value.
constexpr std::uint8_t kToolAutoroute = 11;


// Clears the selection flags that serve as the search marks, and drops each element's outline.
void DeselectAllAndFreeOutlines(TObjectList& list)
{
    for (TObjekt* e : list) {
        e->Outline.reset();
        e->Selected = 0;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Removing realised connections.

ConnectionCounts RemoveRealisedConnections(TObjectList& list)
{
    // SelectConnectedCopper works by index on the current list, so ObjectList points at this list
    // until the scope ends. Painting stays off while the marks change.
    ScopedValue<TObjectList*> current(ObjectList, &list);
    ScopedValue<std::uint8_t> noPaint(PaintingSuspended, 1);
    DeselectAllAndFreeOutlines(list);
    // A joined connection A–B is erased once at A and once at B, so removed reaches 2 for it and
    // the halving at the end reports 1.
    int removed = 0, remaining = 0;
    for (int i = 0; i < list.Count(); ++i) {
        TObjekt& pad = *list[i];
        if (!pad.IsPadOrSmdPad() || pad.Connections.empty())
            continue;
        // The marks are reset before each pad's search; otherwise copper found for an earlier pad
        // would count as joined to this one.
        for (TObjekt* e : list)
            e->Selected = 0;
        SelectConnectedCopper(i);
        // Only this pad's own list changes; the partner drops its entry
        // when its own turn comes.
        auto& links = pad.Connections;
        // k advances only when an entry is kept, because erase shifts the later entries down into
        // slot k.
        for (std::size_t k = 0; k < links.size();) {
            if (links[k]->Selected) {
                links.erase(links.begin() + static_cast<std::ptrdiff_t>(k));
                ++removed;
            } else {
                ++remaining;
                ++k;
            }
        }
    }
    DeselectAllAndFreeOutlines(list);
    // Every connection is listed at both of its pads.
    return {removed / 2, remaining / 2};
}

std::string ConnectionCountsMessage(const ConnectionCounts& counts)
{
    const std::string removed = std::to_string(counts.Removed), remaining = std::to_string(counts.Remaining);
    if (LanguageState == 2)
        return removed + " connexions (élastiques) supprimées.\n" + remaining + " connexions (élastiques) restantes.";
    return removed + " connections (rubberbands) removed.\n" + remaining + " connections (rubberbands) remaining.";
}

// ---------------------------------------------------------------------------
// Hovering.

int ConnectionHoverTolerance(double zoom) { return std::clamp(RoundHalfEven(zoom * 60.0), 3, 10); }

bool ConnectionLineHit(TPoint a, TPoint b, TPoint c, int t)
{
    // Quick rejection: the cursor must lie inside the segment's bounding box widened by t.
    if (c.X < std::min(a.X, b.X) - t || c.X > std::max(a.X, b.X) + t || c.Y < std::min(a.Y, b.Y) - t ||
        c.Y > std::max(a.Y, b.Y) + t)
        return false;
    // For a horizontal or vertical segment, being inside the widened box already means being
    // within t of the line.
    if (a.X == b.X || a.Y == b.Y)
        return true;
    const double dx = double(a.X) - b.X, dy = double(a.Y) - b.Y;
    // Example: a=(0,0), b=(10,20), c=(6,10): the slope is 2 and yAtX is 12, and |12−10|=2 ≤ 3 is a
    // hit. Steep lines can miss this vertical test, so the horizontal distance is tried next.
    const std::int64_t yAtX = a.Y + std::int64_t(RoundHalfEven(dy / dx * (double(c.X) - a.X)));
    if (std::llabs(yAtX - c.Y) <= t)
        return true;
    const std::int64_t xAtY = a.X + std::int64_t(RoundHalfEven(dx / dy * (double(c.Y) - a.Y)));
    return std::llabs(xAtY - c.X) <= t;
}

void ConnectionHover::Clear()
{
    Pad1 = nullptr;
    Pad2 = nullptr;
    Hovering = false;
    HoverPad = -1;
    ConnectionStart = -1;
    HoverMaskObject = -1;
}

void ConnectionHover::SetHighlight(TObjekt* a, TObjekt* b, bool on)
{
    if (!a || !b)
        return;
    const std::uint8_t want = on ? 1 : 0;
    // Nothing is repainted when both pads already show the wanted state.
    if (a->Selected == want && b->Selected == want)
        return;
    a->Selected = want;
    b->Selected = want;
    if (RepaintConnection)
        RepaintConnection(*a, *b);
}

int ConnectionHover::HitTest(TObjectList& list, TPoint cursor, double zoom, std::uint8_t tool)
{
    const int t = ConnectionHoverTolerance(zoom);
    // The element's centre is rounded to a board point, then mapped to pixels. Without
    // BoardToPixel the rounded point is used as is.
    auto pixelOf = [&](const TObjekt& e) {
        TFloatPoint c = e.Pos;
        e.Centre(c);
        const TFloatPoint rounded = PointToFloat(RoundPoint(c));
        return BoardToPixel ? BoardToPixel(rounded) : RoundPoint(rounded);
    };
    for (TObjekt* a : list) {
        if (!a->IsPadOrSmdPad() || a->Connections.empty())
            continue;
        const TPoint pa = pixelOf(*a);
        for (TObjekt* b : a->Connections) {
            if (!ConnectionLineHit(pa, pixelOf(*b), cursor, t))
                continue;
            // The old pair is unhighlighted first, so at most one connection shows as selected.
            if (!(a->Selected && b->Selected)) {
                SetHighlight(Pad1, Pad2, false);
                Pad1 = a;
                Pad2 = b;
                SetHighlight(a, b, true);
            }
            DeselectAutorouteTrack(list);
            Hovering = true;
            return 1;
        }
    }
    // Nothing is under the cursor, so the last highlighted pair is cleared and forgotten.
    SetHighlight(Pad1, Pad2, false);
    Pad1 = nullptr;
    Pad2 = nullptr;
    Hovering = false;
    if (tool == kToolAutoroute && HitTestAutorouteTrack(list, cursor))
        return 2;
    return 0;
}

void ConnectionHover::DeselectAutorouteTrack(TObjectList& list)
{
    for (TObjekt* e : list)
        if (e->Kind == KindTrack && e->Selected) {
            e->Selected = 0;
            if (RepaintElement)
                RepaintElement(*e);
            return;
        }
}

bool ConnectionHover::HitTestAutorouteTrack(TObjectList& list, TPoint cursor)
{
    // Without PickObjectAt the index is −1 and counts as no hit. The bounds check guards against
    // an index outside the list.
    const int i = PickObjectAt ? PickObjectAt(cursor) : -1;
    if (i >= 0 && i < list.Count() && list[i]->Kind == KindTrack && list[i]->Autorouted) {
        TObjekt& track = *list[i];
        if (!track.Selected) {
            DeselectAutorouteTrack(list);
            track.Selected = 1;
            if (RepaintElement)
                RepaintElement(track);
        }
        return true;
    }
    DeselectAutorouteTrack(list);
    return false;
}

// ---------------------------------------------------------------------------
// Resolving an autorouted track.

int FirstSelectedAutorouteTrack(const TObjectList& list)
{
    for (int i = 0; i < list.Count(); ++i) {
        const TObjekt& e = *list[i];
        if (e.Kind == KindTrack && e.Autorouted && e.Selected)
            return i;
    }
    return -1;
}

ResolveOutcome ResolveAutoroute(TObjectList& list)
{
    const int i = FirstSelectedAutorouteTrack(list);
    if (i < 0)
        return ResolveOutcome::Nothing;
    TObjekt& track = *list[i];
    TObjekt* a = track.LiveRoutePad(list, 1);
    TObjekt* b = track.LiveRoutePad(list, 2);
    // A pad has gone, so the route pads are dropped and the flag is cleared, and the track is no
    // longer treated as autorouted.
    if (!a || !b) {
        track.Autorouted = 0;
        track.SetRoutePads(nullptr, nullptr);
        return ResolveOutcome::FlagCleared;
    }
    // Both pads get an entry, because every connection is listed at each of its two pads.
    a->Connections.push_back(b);
    b->Connections.push_back(a);
    // The element is invalidated before it is deleted, while it is still in the list.
    InvalidateListObject(i, list);
    list.Delete(i);
    return ResolveOutcome::Resolved;
}

std::string ResolveStatusText(ResolveOutcome outcome)
{
    switch (outcome) {
    case ResolveOutcome::Resolved:
        return LanguageState == 0   ? "Autoroute aufgelöst"
               : LanguageState == 2 ? "Routage annulé"
                                    : "Autoroute resolved";
    case ResolveOutcome::FlagCleared:
        return LanguageState == 0   ? "Pad fehlt: Leiterbahn bleibt als normale Leiterbahn"
               : LanguageState == 2 ? "Pastille absente : la piste reste une piste normale"
                                    : "Pad missing: the track stays as an ordinary track";
    case ResolveOutcome::Nothing:
        break;
    }
    return {};
}
