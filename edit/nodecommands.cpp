// Node menu commands.

#include "edit/nodecommands.h"

#include <string>

#include "edit/limitguard.h"
#include "model/common.h"
#include "model/designhooks.h"
#include "model/document.h"
#include "model/element.h"
#include "model/snap.h"
#include "model/stroketext.h"
#include "model/undo.h"
#include "platform/messagebox.h"

namespace {

// The node's element when it is a track or zone and the node one of its
// vertices.
TObjekt* NodeElement()
{
    if (NodeIndex < 0 || NodeIndex >= ObjectList->Count())
        return nullptr;
    TObjekt* e = (*ObjectList)[NodeIndex];
    if (e->Kind != KindTrack && e->Kind != KindZone)
        return nullptr;
    // An out-of-range NodeIndex or a handle outside the vertex list gives no element, so each
    // command below may index Points with NodeHandle once this returns non-null.
    if (NodeHandle < 0 || NodeHandle >= static_cast<int>(e->Points.size()))
        return nullptr;
    return e;
}

void Refresh(TBoardController& c)
{
    CallHook(c.Hooks.RefreshPropertiesPanel);
    c.View.Update();
}

void Tell(const char* english, const char* french)
{
    ShowMessageBox(LanguageState == 2 ? french : english, "Brenvale", MsgIcon::Information);
}

}  // namespace

bool RemoveNode(TBoardController& c)
{
    TObjekt* e = NodeElement();
    if (!e)
        return false;
    // The bound counts vertices before the removal: a track of 3 keeps 2 after it and a zone needs
    // 4 to keep 3, so a 3-vertex zone refuses and takes no snapshot.
    const std::size_t least = e->Kind == KindZone ? 4 : 3;
    if (e->Points.size() < least)
        return false;
    // The snapshot comes after every refusal check, so a command that cannot act leaves no undo
    // entry.
    c.BeforeChange();
    // Invalidating before and after repaints both the area the element covered and the area it
    // covers now.
    InvalidateObject(e);
    e->Points.erase(e->Points.begin() + NodeHandle);
    InvalidateObject(e);
    Refresh(c);
    return true;
}

namespace {

// Puts the node, or every vertex of its element, on the grid through the
// origin; vertices that land on one point stay apart.
bool SnapNodes(TBoardController& c, bool all)
{
    TObjekt* e = NodeElement();
    if (!e)
        return false;
    c.BeforeChange();
    InvalidateObject(e);
    for (int i = 0; i < static_cast<int>(e->Points.size()); ++i) {
        if (all || i == NodeHandle) {
            TFloatPoint& p = e->Points[std::size_t(i)];
            p = SnapPointToGrid(p);
        }
    }
    InvalidateObject(e);
    Refresh(c);
    return true;
}

}  // namespace

bool SnapNodeToGrid(TBoardController& c) { return SnapNodes(c, false); }

bool SnapAllNodesToGrid(TBoardController& c) { return SnapNodes(c, true); }

bool SplitTrack(TBoardController& c)
{
    TObjekt* t = NodeElement();
    const int k = NodeHandle;
    // The node must be inner: with 5 vertices only k = 1, 2 or 3 split, so each piece keeps at
    // least 2 vertices.
    if (!t || t->Kind != KindTrack || k <= 0 || k >= static_cast<int>(t->Points.size()) - 1)
        return false;
    c.BeforeChange();
    InvalidateObject(t);
    TObjekt* piece = nullptr;
    {
        // One undo step for the whole split.
        ScopedValue<std::uint8_t> quiet(UndoSuspended, std::uint8_t(1));
        piece = (*ObjectList)[AddNewTrack(*ObjectList)];
    }
    piece->Width = t->Width;
    piece->Layer = t->Layer;
    piece->Cutout = t->Cutout;
    // Vertices after k move over from the back: for A B C D E with k = 2 the piece gets E, then D,
    // and the original keeps A B C.
    while (static_cast<int>(t->Points.size()) > k + 1) {
        piece->Points.push_back(t->Points.back());
        t->Points.pop_back();
    }
    // Both tracks keep the node itself, so the piece E D C starts where the original A B C ends.
    piece->Points.push_back(t->Points[std::size_t(k)]);
    InvalidateObject(t);
    InvalidateObject(piece);
    Refresh(c);
    return true;
}

bool JoinTracks(TBoardController& c)
{
    TObjekt* t = NodeElement();
    if (!t || t->Kind != KindTrack)
        return false;
    const int n = static_cast<int>(t->Points.size());
    const int s = NodeHandle;
    if (s != 0 && s != n - 1)
        return false;
    const TFloatPoint node = t->Points[std::size_t(s)];
    TObjekt* other = nullptr;
    bool firstMatched = false;
    // The first track in list order with an end within JoinDistance wins, its front tested before
    // its back.
    for (TObjekt* a : *ObjectList) {
        if (a == t || a->Kind != KindTrack || a->Points.empty())
            continue;
        if (PointDistance(a->Points.front(), node) < JoinDistance) {
            other = a;
            firstMatched = true;
            break;
        }
        if (PointDistance(a->Points.back(), node) < JoinDistance) {
            other = a;
            break;
        }
    }
    if (!other) {
        Tell("No track found to join.", "No track found to join.");
        return false;
    }
    // Checked before the message says the tracks are joined.
    TLimitGuard guard(c);
    // The guard is already open, so this snapshot counts as the join's own and Keep can take it
    // back.
    c.BeforeChange();
    InvalidateObject(t);
    const std::vector<TFloatPoint>& ap = other->Points;
    const int m = static_cast<int>(ap.size());
    // The node takes the matched end's position and the rest of the other track follows: end R of
    // P Q R joined to front X of X Y Z gives P Q X Y Z; start P joined to back Z gives X Y Z Q R,
    // since each front insertion reverses the order.
    t->Points[std::size_t(s)] = firstMatched ? ap.front() : ap.back();
    std::vector<TFloatPoint> rest;
    if (firstMatched)
        for (int i = 1; i < m; ++i)
            rest.push_back(ap[std::size_t(i)]);
    else
        for (int i = m - 2; i >= 0; --i)
            rest.push_back(ap[std::size_t(i)]);
    for (const TFloatPoint& p : rest) {
        if (s == 0)
            t->Points.insert(t->Points.begin(), p);
        else
            t->Points.push_back(p);
    }
    InvalidateObject(t);
    InvalidateObject(other);
    ObjectList->Remove(other);
    // Removing the other track can shift t's index, so NodeIndex is looked up again.
    NodeIndex = ObjectList->IndexOf(t);
    OptimizeTrackPoints(t);
    Refresh(c);
    // A refused join is taken back with its message and the success message is not shown.
    if (!guard.Keep())
        return false;
    Tell("Tracks are joined.", "Les pistes ont été fusionnées.");
    return true;
}
