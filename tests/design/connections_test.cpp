// Connection commands: removing realised connections, the hover test of
// connection lines and autorouted tracks, and resolving autorouted tracks.

#include <gtest/gtest.h>

#include <set>

#include "model/boards.h"
#include "model/common.h"
#include "model/document.h"
#include "model/element.h"
#include "model/undo.h"
#include "design/connections.h"

namespace {

class ConnectionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetCommonState();
        ResetDocumentState();
        // The board is 1600000 by 1000000 units, so with one pixel per 100 units its pixel image
        // is 16000 by 10000.
        AddBoard("Board 1", 1600000, 1000000);
        // One pixel per 100 units, board y upwards.
        hover_.BoardToPixel = [](TFloatPoint p) { return TPoint{RoundHalfEven(p.X / 100), RoundHalfEven(-p.Y / 100)}; };
        // Each repaint request adds one to repaints_, so a test can count how many line highlights
        // changed.
        hover_.RepaintConnection = [this](const TObjekt&, const TObjekt&) { ++repaints_; };
    }
    void TearDown() override
    {
        ResetDocumentState();
        ResetCommonState();
    }

    // Round pad on LayerC1 with outer 8000 and drill 4000 and the default clearance; the pointer
    // stays valid only while the element is in ObjectList.
    static TObjekt* pad(float x, float y)
    {
        TObjekt* p = ObjectList->Add();
        p->InitPad({x, y}, LayerC1, 8000, 4000, FormRound);
        p->Clearance = DefaultClearance;
        return p;
    }
    // A rubberband is recorded on both pads. RemoveRealisedConnections and ResolveAutoroute are
    // checked against both lists, so a link added to one side only would show up as a mismatch.
    static void connect(TObjekt* a, TObjekt* b)
    {
        a->Connections.push_back(b);
        b->Connections.push_back(a);
    }
    // Straight two-point track of width 3000 on LayerC1 with the default clearance.
    static TObjekt* track(TFloatPoint a, TFloatPoint b)
    {
        TObjekt* t = ObjectList->Add();
        t->InitTrack(3000, LayerC1);
        t->Clearance = DefaultClearance;
        t->Points = {a, b};
        return t;
    }

    // Two pads and the autorouted track that replaced their connection.
    struct Routed {
        TObjekt *a, *b, *track;
    };
    // Builds the list as elements 0, 1 and 2: pad a, pad b and the track. The undo test relies on
    // that order. The pads carry no connection of their own; only SetRoutePads ties the track to
    // them, so resolving has to recreate the rubberband.
    static Routed routed()
    {
        Routed r{pad(0, 0), pad(100000, 0), nullptr};
        r.track = track({0, 0}, {100000, 0});
        r.track->Autorouted = 1;
        r.track->SetRoutePads(r.a, r.b);
        return r;
    }

    ConnectionHover hover_;
    int repaints_ = 0;
};

// Pad a has a connection to b, which a track over the same points realises, and one to c, which
// nothing realises. Only the realised one must go, from both ends.
TEST_F(ConnectionsTest, ConnectionsRealisedByCopperAreRemovedAndCounted)
{
    TObjekt* a = pad(0, 0);
    TObjekt* b = pad(100000, 0);
    connect(a, b);
    track({0, 0}, {100000, 0});
    TObjekt* c = pad(0, -200000);  // another net
    connect(a, c);
    // A selection made beforehand shows that the command clears every selection and outline. The
    // last check shows it leaves painting resumed.
    a->Selected = 1;

    const ConnectionCounts counts = RemoveRealisedConnections(*ObjectList);
    EXPECT_EQ(counts.Removed, 1);
    EXPECT_EQ(counts.Remaining, 1);
    EXPECT_EQ(a->Connections, std::vector<TObjekt*>{c});
    EXPECT_TRUE(b->Connections.empty());
    EXPECT_EQ(c->Connections, std::vector<TObjekt*>{a});
    for (const TObjekt* e : *ObjectList) {
        EXPECT_FALSE(e->Selected);
        EXPECT_FALSE(e->Outline);
    }
    EXPECT_EQ(PaintingSuspended, 0);
}

TEST_F(ConnectionsTest, TheCountsMessageFollowsTheLanguage)
{
    // Language 1 and language 0 both give the English message here; language 2 gives the French
    // one.
    LanguageState = 1;
    EXPECT_EQ(ConnectionCountsMessage({1, 0}),
              "1 connections (rubberbands) removed.\n0 connections (rubberbands) remaining.");
    LanguageState = 0;
    EXPECT_EQ(ConnectionCountsMessage({1, 0}),
              "1 connections (rubberbands) removed.\n0 connections (rubberbands) remaining.");
    LanguageState = 2;
    EXPECT_EQ(ConnectionCountsMessage({2, 3}),
              "2 connexions (élastiques) supprimées.\n3 connexions (élastiques) restantes.");
}

TEST_F(ConnectionsTest, HoverToleranceGrowsWithTheZoomBetween3And10Pixels)
{
    // The tolerance stays at 3 pixels up to zoom 0.05, grows to 6 at 0.1 and 9 at 0.15, and stops
    // at 10 from 0.5 upwards.
    for (auto [zoom, t] : {std::pair{0.001, 3}, {0.05, 3}, {0.1, 6}, {0.15, 9}, {0.5, 10}, {2.0, 10}})
        EXPECT_EQ(ConnectionHoverTolerance(zoom), t) << zoom;
}

TEST_F(ConnectionsTest, LinesAreHitWithinTheirWidenedRectangle)
{
    struct Case {
        TPoint a, b, cursor;
        bool hit;
    };
    // The tolerance is 3, so the band reaches 3 pixels past the line on every side. On the
    // vertical line, x 103 hits and x 104 misses; y 203 hits past the end at 200. On the diagonal,
    // (50,52) lies about 1.4 pixels off the line and hits, while (50,60) lies about 7.1 off and
    // misses. The last three rows show the band also extends past both ends of a line drawn from
    // lower left to upper right.
    const Case cases[] = {
        {{100, 10}, {100, 200}, {103, 150}, true},   // vertical, anywhere in the band
        {{100, 10}, {100, 200}, {104, 150}, false},
        {{100, 10}, {100, 200}, {100, 203}, true},   // t beyond the end
        {{10, 50}, {300, 50}, {7, 47}, true},        // horizontal, corner of the band
        {{0, 0}, {100, 100}, {50, 52}, true},        // diagonal
        {{0, 0}, {100, 100}, {50, 60}, false},
        {{0, 100}, {100, 0}, {-3, 103}, true},       // A below B: the band reaches past A
        {{0, 100}, {100, 0}, {103, -3}, true},       // and past B
        {{0, 100}, {100, 0}, {104, -3}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConnectionLineHit(c.a, c.b, c.cursor, 3), c.hit)
            << c.cursor.X << "," << c.cursor.Y << " on " << c.a.X << "," << c.a.Y << "-" << c.b.X << "," << c.b.Y;
}

TEST_F(ConnectionsTest, TheHighlightFollowsTheCursorFromLineToLine)
{
    TObjekt* a = pad(0, 0);
    // Board y 0 maps to pixel row 0 and board y -50000 to row 500, because of the y flip and the
    // 1/100 scale.
    TObjekt* b = pad(100000, 0);        // pixels (0,0)-(1000,0)
    TObjekt* c = pad(0, -50000);
    TObjekt* d = pad(100000, -50000);   // pixels (0,500)-(1000,500)
    connect(a, b);
    connect(c, d);

    // Zoom 0.001 gives the 3-pixel tolerance. Row 2 lies within it of the a-b line, so that line
    // is hit and both of its pads are selected.
    EXPECT_EQ(hover_.HitTest(*ObjectList, {500, 2}, 0.001, 9), 1);
    EXPECT_EQ(hover_.Pad1, a);
    EXPECT_TRUE(a->Selected && b->Selected);

    EXPECT_EQ(hover_.HitTest(*ObjectList, {500, 498}, 0.001, 9), 1);
    EXPECT_EQ(hover_.Pad1, c);
    EXPECT_FALSE(a->Selected || b->Selected);
    EXPECT_TRUE(c->Selected && d->Selected);

    EXPECT_EQ(hover_.HitTest(*ObjectList, {500, 250}, 0.001, 9), 0);
    EXPECT_EQ(hover_.Pad1, nullptr);
    EXPECT_FALSE(c->Selected || d->Selected);
    // The four repaints are the a-b line lit, then a-b dark and c-d lit, then c-d dark.
    EXPECT_EQ(repaints_, 4);
}

TEST_F(ConnectionsTest, TheAutorouteToolFindsAnAutoroutedTrackUnderTheCursor)
{
    pad(0, 0);
    TObjekt* plain = track({0, -90000}, {50000, -90000});
    TObjekt* routed = track({0, -100000}, {50000, -100000});
    routed->Autorouted = 1;
    plain->Selected = 1;
    // Indices are 0 for the pad, 1 for the plain track and 2 for the autorouted one. The stub
    // reports whichever index the test wants under the cursor.
    int pickedIndex = 2;
    hover_.PickObjectAt = [&](TPoint) { return pickedIndex; };

    // Tool 11 returns the picked index only for an autorouted track. It selects that track and
    // drops the selection of the plain one.
    EXPECT_EQ(hover_.HitTest(*ObjectList, {100, 1000}, 0.001, 11), 2);
    EXPECT_TRUE(routed->Selected);
    EXPECT_FALSE(plain->Selected);
    EXPECT_EQ(hover_.HitTest(*ObjectList, {100, 1000}, 0.001, 9), 0);  // only the autoroute tool looks
    pickedIndex = 1;  // an ordinary track
    // Picking a track that is not autorouted returns 0 and drops the earlier highlight.
    EXPECT_EQ(hover_.HitTest(*ObjectList, {100, 900}, 0.001, 11), 0);
    EXPECT_FALSE(routed->Selected);
}

TEST_F(ConnectionsTest, ResolvingRestoresTheConnectionAndFreesTheTrack)
{
    auto [a, b, t] = routed();
    // Only a selected autorouted track is resolved; with none selected, nothing changes.
    EXPECT_EQ(ResolveAutoroute(*ObjectList), ResolveOutcome::Nothing);  // not selected
    t->Selected = 1;
    EXPECT_EQ(ResolveAutoroute(*ObjectList), ResolveOutcome::Resolved);
    // The track is deleted, which leaves the two pads, and their rubberband comes back on both
    // sides.
    EXPECT_EQ(ObjectList->Count(), 2);
    EXPECT_EQ(a->Connections, std::vector<TObjekt*>{b});
    EXPECT_EQ(b->Connections, std::vector<TObjekt*>{a});
    LanguageState = 1;
    EXPECT_EQ(ResolveStatusText(ResolveOutcome::Resolved), "Autoroute resolved");
}

TEST_F(ConnectionsTest, ATrackWhosePadWasDeletedOnlyLosesItsMark)
{
    auto [a, b, t] = routed();
    t->Selected = 1;
    ObjectList->Remove(b);
    // New elements may take the freed pad's memory; the link must not
    // mistake any of them for the deleted pad.
    for (int i = 0; i < 8; ++i)
        pad(100000, 0);
    // The surviving track is kept: 2 elements plus the 8 new pads make 10. It loses only its
    // Autorouted mark, and pad a gets no connection to any of the new pads.
    EXPECT_EQ(ResolveAutoroute(*ObjectList), ResolveOutcome::FlagCleared);
    EXPECT_EQ(ObjectList->Count(), 10);
    EXPECT_FALSE(t->Autorouted);
    EXPECT_TRUE(a->Connections.empty());
    // For every language, the cleared-mark status must be present and must not read as a
    // successful resolve.
    for (std::uint8_t language : {0, 1, 2}) {
        LanguageState = language;
        const std::string status = ResolveStatusText(ResolveOutcome::FlagCleared);
        EXPECT_FALSE(status.empty());
        EXPECT_EQ(status.find("resolved"), std::string::npos);
        EXPECT_EQ(status.find("aufgelöst"), std::string::npos);
        EXPECT_NE(status, ResolveStatusText(ResolveOutcome::Resolved));
    }
}

TEST_F(ConnectionsTest, UndoSnapshotsKeepTheTrackLinkedToTheCopiedPads)
{
    routed();
    TObjectList copy;
    // In the copy, the track's pad link has to resolve against the copy's own elements.
    // LiveRoutePad(copy, 1) giving copy[0] shows it does not point back into the original list.
    CopyObjectList(copy, *ObjectList);
    copy[2]->Selected = 1;
    EXPECT_EQ(copy[2]->LiveRoutePad(copy, 1), copy[0]);
    EXPECT_EQ(ResolveAutoroute(copy), ResolveOutcome::Resolved);
    EXPECT_EQ(copy[0]->Connections, std::vector<TObjekt*>{copy[1]});
}

TEST_F(ConnectionsTest, ClearingTheHoverForgetsEverything)
{
    TObjekt* a = pad(0, 0);
    TObjekt* b = pad(100000, 0);
    connect(a, b);
    hover_.HitTest(*ObjectList, {500, 0}, 0.001, 9);
    hover_.HoverPad = 3;
    hover_.ConnectionStart = 4;
    hover_.HoverMaskObject = 5;
    // Clear resets both pads to null, turns hovering off and sets every index field back to -1.
    hover_.Clear();
    EXPECT_EQ(hover_.Pad1, nullptr);
    EXPECT_EQ(hover_.Pad2, nullptr);
    EXPECT_FALSE(hover_.Hovering);
    EXPECT_EQ(hover_.HoverPad, -1);
    EXPECT_EQ(hover_.ConnectionStart, -1);
    EXPECT_EQ(hover_.HoverMaskObject, -1);
}

}  // namespace
