#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "model/elementstream.h"
#include "model/element.h"
#include "platform/binstream.h"
#include "tests/support/varied_elements.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TObjekt* addPad(TObjectList& l, float x, float y, std::uint8_t layer = 1)
{
    TObjekt* e = l.Add();
    e->InitPad({x, y}, layer, 8000, 4000, 2);
    e->Clearance = 4000;
    return e;
}

TObjekt* addTrack(TObjectList& l, std::initializer_list<TFloatPoint> pts, std::uint8_t layer = 3)
{
    TObjekt* e = l.Add();
    e->InitTrack(2500, layer);
    for (auto p : pts)
        e->AddPoint(p);
    return e;
}

// A list with every element kind, connections, pad links and the
// pick-and-place block of a name label.
void buildAllKinds(TObjectList& l)
{
    TObjekt* p1 = addPad(l, 10000, 20000);
    p1->Via = 1;
    p1->SetName("J1-1 \xC3\xA4");  // a non-ASCII name survives cp1252
    p1->Groups = {3, 7};
    p1->Selected = 1;
    TObjekt* p2 = addPad(l, 50000, 20000, 3);
    p2->Thermal = 1;
    p2->Spokes = 0x11223344;
    TObjekt* smd = l.Add();
    smd->InitSmdPad({90000, 10000}, 6000, 3000, 1);
    smd->ComponentId = -2;  // stored as unsigned 16 bits
    p1->Connections = {p2, smd};  // both ways, as the program links pads
    p2->Connections = {p1};
    smd->Connections = {p1};
    TObjekt* t = addTrack(l, {{10000, 20000}, {30000, 25000}, {50000, 20000}});
    t->Autorouted = 1;
    t->SetRoutePad(1, p1, 0);
    t->SetRoutePad(2, nullptr, 0);
    t->Form = 3;  // flat ends
    TObjekt* z = l.Add();
    z->InitZone(1000, 1);
    for (auto p : {TFloatPoint{0, 0}, TFloatPoint{1000, 0}, TFloatPoint{1000, 1000}})
        z->AddPoint(p);
    z->Cutout = 1;
    TObjekt* c = l.Add();
    c->InitCircle({5000, 5000}, 3000, 2000, 2);
    c->StartAngle() = 45000;
    c->StopAngle() = 90000;
    c->Filled() = 1;
    TObjekt* txt = l.Add();
    txt->InitText({1000, 2000}, "R12", 90, 20000, 1, 1, 2, 1, 0);
    txt->LabelBits() = 1;
    TObjektRare& place = txt->EnsureRare();
    place.PlaceOffset = {1.5f, -2.25f};
    place.PlaceCentre = 2;
    place.PlaceRotation = 12.5;
    place.Package = "0805";
    place.Comment = "note";
    place.PlaceData = 1;
    TObjekt* st = txt->Strokes.Add();
    st->InitTrack(1500, 2);
    st->AddPoint({1, 2});
    st->AddPoint({3, 4});
}

Bytes writeList(const TObjectList& l)
{
    BinaryWriter w;
    WriteObjectList(w, l);
    return w.take();
}

void readV6(const Bytes& b, TObjectList& l)
{
    BinaryReader r(b);
    ReadObjectsV6(r, l);
    EXPECT_TRUE(r.atEnd());
}

TEST(ElementStream, VersionSixRoundTripIsByteIdentical)
{
    TObjectList src;
    buildAllKinds(src);
    const Bytes first = writeList(src);
    TObjectList back;
    readV6(first, back);
    ASSERT_EQ(back.Count(), src.Count());

    // Selection is cleared by the reader; the writer stores it as it is.
    EXPECT_EQ(first[4 + 21], 1);
    EXPECT_EQ(back[0]->Selected, 0);
    src[0]->Selected = 0;
    EXPECT_EQ(writeList(back), writeList(src));

    // References come back as references to the elements read.
    EXPECT_EQ(back[0]->Connections, (std::vector<TObjekt*>{back[1], back[2]}));
    EXPECT_EQ(back[1]->Connections, (std::vector<TObjekt*>{back[0]}));
    EXPECT_EQ(back[3]->RoutePad1(), back[0]);
    EXPECT_EQ(back[3]->RoutePad2(), nullptr);
    EXPECT_EQ(back[0]->Name(), "J1-1 \xC3\xA4");
    EXPECT_EQ(back[0]->Groups, (std::vector<std::int32_t>{3, 7}));
    EXPECT_EQ(back[2]->ComponentId, -2);
    EXPECT_EQ(back[4]->Closed, 1);
    EXPECT_EQ(back[6]->Package(), "0805");
    EXPECT_EQ(back[6]->PlaceRotation(), 12.5);
    ASSERT_EQ(back[6]->Strokes.Count(), 1);
    EXPECT_EQ(back[6]->Strokes[0]->Points.size(), 2u);
}

TEST(ElementStream, BytesBoundHoldsTheWholeList)
{
    // The room made before writing a list is never too small (the bytes
    // would be moved on the way) and not much too large.
    TObjectList kinds, varied, longStrings, none;
    buildAllKinds(kinds);
    ResetCommonState();
    VariedElements bank(7);
    for (int i = 0; i < 3000; ++i) {
        TObjekt* e = varied.Add(bank.Next(bank.Around({0, 0}, 1.0e6)));
        e->Groups.assign(static_cast<std::size_t>(bank.below(3)), 5);
    }
    TObjekt* label = longStrings.Add();
    label->InitText({0, 0}, std::string(400, 'X'), 0, 20000, 1, 1, 2, 0, 0);
    label->LabelBits() = 1;
    label->EnsureRare().Package = std::string(300, '\xE4');  // not UTF-8: one '?' a byte
    label->SetName("\xE2\x82\xAC uro");                      // three bytes, one stored
    for (const TObjectList* list : {&kinds, &varied, &longStrings, &none}) {
        const std::size_t written = writeList(*list).size();
        EXPECT_GE(ObjectListBytesBound(*list), written);
        EXPECT_LE(ObjectListBytesBound(*list), written * 1.25 + 100);
    }
}

TEST(ElementStream, HeadLayout)
{
    TObjectList l;
    TObjekt* p = addPad(l, 1.0f, 2.0f);
    p->ComponentId = 0x1234;
    p->Clearance = 0x01020304;
    p->Mark = 9;
    BinaryWriter w;
    WriteToStream(w, *p);
    const Bytes& b = w.data();
    ASSERT_GE(b.size(), kObjektHeadSize);
    float x;
    std::memcpy(&x, &b[1], 4);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(b[0], 2);
    EXPECT_EQ(b[22], 1);
    EXPECT_EQ(b[23], 2);
    EXPECT_EQ(b[28], 0x34);
    EXPECT_EQ(b[29], 0x12);
    EXPECT_EQ(b[30], 9);
    EXPECT_EQ(b[41], 0x04);
    EXPECT_EQ(b[44], 0x01);
    EXPECT_EQ(b[58], 1);  // solder mask
    const std::uint32_t marker = b[62] | b[63] << 8 | b[64] << 16 | static_cast<std::uint32_t>(b[65]) << 24;
    EXPECT_EQ(marker, 123456789u);
    for (std::size_t off : {24u, 25u, 26u, 27u, 35u, 36u, 37u, 38u, 39u, 45u, 48u, 59u, 60u, 61u, 66u, 76u})
        EXPECT_EQ(b[off], 0) << off;
    // head, two empty strings, no groups, 8 points of a octagon
    EXPECT_EQ(b.size(), kObjektHeadSize + 4 + 4 + 4 + 4 + 8 * 8);
}

TEST(ElementStream, VersionSixReaderRepairs)
{
    TObjectList src;
    TObjekt* p1 = addPad(src, 0, 0);
    TObjekt* p2 = addPad(src, 100, 0);
    TObjekt* far = addPad(src, 200, 0);
    p1->Connections = {p2, far};
    p2->ThermalMarker = 0;  // written by a program that had no thermal data
    p2->Thermal = 1;
    p2->Spokes = 0x7F7F7F7F;
    p2->SpokeWidth = 40;
    TObjekt* arc = src.Add();
    arc->InitCircle({0, 0}, 100, 50, 1);
    arc->StopAngle() = 500;
    Bytes b = writeList(src);

    // The connection to 'far' becomes -1 when 'far' is not part of the list written.
    TObjectList only;
    only.Add(src.Extract(0));
    only.Add(src.Extract(0));
    b = writeList(only);
    TObjectList back;
    readV6(b, back);
    EXPECT_EQ(back[0]->Connections, std::vector<TObjekt*>{back[1]});
    EXPECT_EQ(back[1]->Thermal, 0);
    EXPECT_EQ(back[1]->Spokes, 85);
    EXPECT_EQ(back[1]->SpokeWidth, 100);
    EXPECT_EQ(back[1]->ThermalMarker, 123456789);

    TObjectList arcs;
    arcs.Add(src.Extract(1));
    TObjectList arcBack;
    readV6(writeList(arcs), arcBack);
    EXPECT_EQ(arcBack[0]->StartAngle(), 0);
    EXPECT_EQ(arcBack[0]->StopAngle(), 500000);
}

// Links as files from elsewhere may hold them: a link one way is returned,
// a link to anything but a pad or SMD pad is dropped (connections and the
// pad links of autorouted tracks alike); lists that hold both ways already,
// as every file this program writes, read back exactly as written.
TEST(ElementStream, ReaderJoinsPadsBothWaysAndToPadsOnly)
{
    // 0 pad, 1 pad, 2 SMD pad, 3 autorouted track, 4 zone
    using Lists = std::vector<std::vector<int>>;
    const struct {
        const char* name;
        Lists written;   // connections of 0, 1, 2
        int route1, route2;
        Lists read;
        int read1, read2;
    } cases[] = {
        {"both ways", {{1, 2}, {0}, {0}}, 0, 2, {{1, 2}, {0}, {0}}, 0, 2},
        {"one way", {{}, {0}, {}}, 1, -1, {{1}, {0}, {}}, 1, -1},
        {"one way to an SMD pad, kept twice", {{2, 2}, {}, {}}, -1, -1, {{2, 2}, {}, {0}}, -1, -1},
        {"to a track and a zone", {{3, 1, 4}, {0}, {}}, 3, 4, {{1}, {0}, {}}, -1, -1},
        {"to itself", {{0}, {}, {}}, 4, 0, {{0}, {}, {}}, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TObjectList src;
        addPad(src, 0, 0);
        addPad(src, 10000, 0);
        src.Add()->InitSmdPad({20000, 0}, 6000, 3000, 1);
        TObjekt* track = addTrack(src, {{0, 0}, {10000, 0}});
        track->Autorouted = 1;
        TObjekt* zone = src.Add();
        zone->InitZone(1000, 1);
        for (auto p : {TFloatPoint{0, 0}, TFloatPoint{1000, 0}, TFloatPoint{1000, 1000}})
            zone->AddPoint(p);
        for (int i = 0; i < 3; ++i)
            for (int j : c.written[std::size_t(i)])
                src[i]->Connections.push_back(src[j]);
        track->SetRoutePads(c.route1 >= 0 ? src[c.route1] : nullptr, c.route2 >= 0 ? src[c.route2] : nullptr);
        const Bytes written = writeList(src);
        TObjectList back;
        readV6(written, back);
        ASSERT_EQ(back.Count(), 5);
        for (int i = 0; i < 3; ++i) {
            std::vector<int> got;
            for (const TObjekt* t : back[i]->Connections)
                got.push_back(back.IndexOf(t));
            EXPECT_EQ(got, c.read[std::size_t(i)]) << "pad " << i;
        }
        EXPECT_EQ(back.IndexOf(back[3]->RoutePad1()), c.read1);
        EXPECT_EQ(back.IndexOf(back[3]->RoutePad2()), c.read2);
        if (std::string(c.name) == "both ways")
            EXPECT_EQ(writeList(back), written);
    }
}

// Every truncation of a valid list and every damaged count or index is
// refused, and the target list stays as it was.
TEST(ElementStream, DamagedListsAreRefusedWithoutTouchingTheTarget)
{
    TObjectList src;
    buildAllKinds(src);
    const Bytes good = writeList(src);
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        Bytes b(good.begin(), good.begin() + static_cast<long>(cut));
        TObjectList target;
        addPad(target, 1, 1);
        BinaryReader r(b);
        EXPECT_THROW(ReadObjectsV6(r, target), StreamError) << cut;
        EXPECT_EQ(target.Count(), 1);
    }

    auto patchI32 = [](Bytes b, std::size_t off, std::int32_t v) {
        for (int k = 0; k < 4; ++k)
            b[off + k] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k));
        return b;
    };
    // Offsets inside the first pad's record: head 77, two empty strings.
    const std::size_t groups = 4 + 77 + 4 + 4 + 6;  // text empty, name of 6 bytes
    const std::size_t connBlock = good.size() - (4 + 4 + 4) /*p1: 2 indices*/ - (4 + 4) /*p2*/ - (4 + 4) /*smd*/ - 8;
    const std::size_t pointCount = groups + 4 + 8;
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"huge element count", patchI32(good, 0, 0x7FFFFFFF)},
        {"negative element count", patchI32(good, 0, -1)},
        {"huge group count", patchI32(good, groups, 100000000)},
        {"pad with one point", patchI32(good, pointCount, 1)},
        {"connection index at the end", patchI32(good, connBlock + 4, 7)},
        {"negative connection count", patchI32(good, connBlock, -3)},
        {"link index beyond the list", patchI32(good, good.size() - 8, 99)},
        {"text length above 255", patchI32(good, 4 + 77, 300)},
    };
    for (const Case& c : cases) {
        TObjectList target;
        BinaryReader r(c.bytes);
        EXPECT_THROW(ReadObjectsV6(r, target), StreamError) << c.what;
        EXPECT_TRUE(target.Empty()) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Old versions, written by hand.

struct Rec {
    std::vector<std::uint8_t> b;
    explicit Rec(std::size_t n) : b(n, 0) {}
    Rec& u8(std::size_t o, std::uint8_t v) { b[o] = v; return *this; }
    Rec& i16(std::size_t o, std::int16_t v)
    {
        b[o] = static_cast<std::uint8_t>(v);
        b[o + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
        return *this;
    }
    Rec& i32(std::size_t o, std::int32_t v)
    {
        for (int k = 0; k < 4; ++k)
            b[o + k] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k));
        return *this;
    }
    Rec& f32(std::size_t o, float v)
    {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        return i32(o, static_cast<std::int32_t>(u));
    }
};

// Version 4 record: kind, position, size, width, layer, form.
Rec v4(std::uint8_t kind, std::int32_t x, std::int32_t y, std::int32_t sx, std::int32_t sy, std::int32_t w,
       std::uint8_t layer, std::uint8_t form = 0)
{
    Rec r(75);
    r.u8(0, kind).i32(1, x).i32(5, y).i32(9, sx).i32(13, sy).i32(17, w).u8(22, layer).u8(23, form);
    r.u8(21, 1).i32(41, 40);  // selected; clearance 0.4 mm
    return r;
}

TEST(ElementStream, VersionFourPadPairsBecomeVias)
{
    BinaryWriter w;
    // 0: pad paired with 2; 1: pad whose partner 3 names a third pad; 2: partner of 0;
    // 3: pad naming 4; 4: a track (not a pad) at index 0 of nobody; 5: pad paired with the track.
    w.i32(6);
    auto pad = [&](std::int32_t x, std::int32_t partner) {
        w.bytes(v4(2, x, 0, 80, 40, 0, 3, 1).b.data(), 75);
        w.i32(0);  // text
        w.i32(0);  // groups
        w.i32(partner);
    };
    pad(100, 2);
    pad(200, 3);
    pad(300, 0);
    pad(400, 4);
    w.bytes(v4(6, 0, 0, 0, 0, 25, 1).b.data(), 75);
    w.i32(0);
    w.i32(0);
    w.i32(2);
    w.i32(1); w.i32(1);
    w.i32(2); w.i32(3);
    pad(500, 4);
    // connection block: pads 0,1,2,3,5
    w.i32(1); w.i32(1);  // 0 -> 1
    w.i32(0);
    w.i32(1); w.i32(3);  // 2 (consumed) -> 3
    w.i32(1); w.i32(2);  // 3 -> 2 (consumed): becomes 3 -> 0
    w.i32(0);
    // link block: none autorouted
    const Bytes b = w.take();
    BinaryReader r(b);
    TObjectList l;
    ReadObjectsV4(r, l);
    EXPECT_TRUE(r.atEnd());
    ASSERT_EQ(l.Count(), 5);  // pad 2 consumed
    EXPECT_EQ(l[0]->Via, 1);
    EXPECT_EQ(l[0]->Pos.X, 10000.0f);
    EXPECT_EQ(l[0]->Layer, 3);  // the side of the earlier pad
    EXPECT_EQ(l[1]->Via, 0);   // partner names a third pad
    EXPECT_EQ(l[2]->Via, 0);
    EXPECT_EQ(l[4]->Via, 0);   // partner is a track
    EXPECT_EQ(l[0]->Connections, (std::vector<TObjekt*>{l[1], l[2]}));
    EXPECT_EQ(l[2]->Connections, std::vector<TObjekt*>{l[0]});
    // Key points were built; legacy values scaled.
    EXPECT_EQ(l[0]->Points.size(), 2u);
    EXPECT_EQ(l[0]->Size.X, 8000.0f);
    EXPECT_EQ(l[0]->Clearance, 4000);
    EXPECT_EQ(l[0]->Selected, 0);
    EXPECT_EQ(l[0]->SolderMask, 1);
    EXPECT_EQ(l[3]->Points[1].X, 200.0f);
    EXPECT_EQ(l[3]->Width, 2500);

    // A pad naming itself as partner is no pair: it stays, as a normal pad.
    BinaryWriter self;
    self.i32(1);
    self.bytes(v4(2, 100, 0, 80, 40, 0, 3, 1).b.data(), 75);
    self.i32(0);  // text
    self.i32(0);  // groups
    self.i32(0);  // partner: itself
    self.i32(0);  // no connections
    const Bytes sb = self.take();
    BinaryReader sr(sb);
    TObjectList sl;
    ReadObjectsV4(sr, sl);
    EXPECT_TRUE(sr.atEnd());
    ASSERT_EQ(sl.Count(), 1);
    EXPECT_EQ(sl[0]->Via, 0);
}

TEST(ElementStream, OldVersionConversions)
{
    // Version 5: track of 0.25 mm, text whose thickness index is not scaled.
    {
        BinaryWriter w;
        w.i32(2);
        Rec t(77);
        t.u8(0, 6).i32(17, 25).u8(22, 1).u8(23, 3).i16(28, 5).i32(41, 40);
        w.bytes(t.b.data(), 77);
        w.i32(0); w.i32(0); w.i32(0);
        w.i32(2); w.f32(1.5f); w.f32(2); w.f32(3); w.f32(4);
        Rec x(77);
        x.u8(0, 7).f32(1, 10).f32(5, 20).f32(9, 150).f32(13, 2).u8(22, 2).u8(23, 1);
        w.bytes(x.b.data(), 77);
        w.i32(0); w.i32(0); w.i32(0);
        w.i32(1);
        Rec s(77);
        s.u8(0, 6).i32(17, 10).u8(22, 2).u8(23, 2);
        w.bytes(s.b.data(), 77);
        w.i32(1); w.f32(1); w.f32(1);
        // no pads: empty connection block; the track is not autorouted
        const Bytes b = w.take();
        BinaryReader r(b);
        TObjectList l;
        ReadObjectsV5(r, l);
        EXPECT_TRUE(r.atEnd());
        ASSERT_EQ(l.Count(), 2);
        EXPECT_EQ(l[0]->Width, 2500);
        EXPECT_EQ(l[0]->Clearance, 4000);
        EXPECT_EQ(l[0]->EndFlags(), 0);
        EXPECT_EQ(l[0]->ComponentId, 0);
        EXPECT_EQ(l[0]->Points[0].X, 150.0f);
        EXPECT_EQ(l[1]->Size.X, 15000.0f);
        EXPECT_EQ(l[1]->Size.Y, 2.0f);
        EXPECT_EQ(l[1]->Pos.Y, 2000.0f);
        EXPECT_EQ(l[1]->LabelBits(), 0);
        EXPECT_EQ(l[1]->LabelVisible(), 1);
        EXPECT_EQ(l[1]->Strokes[0]->Width, 1000);
        EXPECT_EQ(l[1]->Strokes[0]->EndFlags(), 0);
    }
    // Version 3: copper layers exchanged, label text from the short string.
    {
        BinaryWriter w;
        w.i32(2);
        Rec a(74);
        a.u8(0, 6).i32(17, 10).u8(22, 1);
        w.bytes(a.b.data(), 74);
        w.i32(0);
        w.i32(2); w.i32(0); w.i32(0); w.i32(10); w.i32(0);
        Rec lab(74);
        lab.u8(0, 3).u8(22, 3).i32(17, -12).u8(24, 3).u8(25, 'A').u8(26, 'B').u8(27, 'C');
        w.bytes(lab.b.data(), 74);
        w.i32(0);
        // connection block of pads only: none
        const Bytes b = w.take();
        BinaryReader r(b);
        TObjectList l;
        ReadObjectsV3(r, l);
        EXPECT_TRUE(r.atEnd());
        ASSERT_EQ(l.Count(), 2);
        EXPECT_EQ(l[0]->Layer, 3);
        EXPECT_EQ(l[1]->Layer, 1);
        EXPECT_EQ(l[1]->Text, "ABC");
        EXPECT_EQ(l[1]->FontHeight(), -1200);
    }
    // Version 2: circles become full rings, lines become tracks, clearance 4000 everywhere.
    {
        BinaryWriter w;
        w.i16(3);
        Rec c(49);
        c.u8(0, 5).i16(1, 10).i16(3, 20).i16(5, 30).i16(7, 20).i16(9, 45).u8(12, 3).i16(37, 90);
        w.bytes(c.b.data(), 49);
        w.i16(1); w.i16(9);
        Rec line(49);
        line.u8(0, 1).i16(1, 1).i16(3, 2).i16(5, 3).i16(7, 4).i16(9, 5).u8(12, 1).i16(34, 7);
        w.bytes(line.b.data(), 49);
        w.i16(0);
        Rec z(49);
        z.u8(0, 4).u8(12, 2);
        w.bytes(z.b.data(), 49);
        w.i16(0);
        w.i16(2); w.i16(-1); w.i16(1); w.i16(5); w.i16(5);
        const Bytes b = w.take();
        BinaryReader r(b);
        TObjectList l;
        ReadObjectsV0to2(r, 2, l);
        EXPECT_TRUE(r.atEnd());
        ASSERT_EQ(l.Count(), 3);
        EXPECT_EQ(l[0]->StartAngle(), 0);
        EXPECT_EQ(l[0]->StopAngle(), 0);
        EXPECT_EQ(l[0]->Clearance, 4000);
        EXPECT_EQ(l[0]->Layer, 1);
        EXPECT_EQ(l[0]->Groups, std::vector<std::int32_t>{9});
        EXPECT_EQ(l[1]->Kind, 6);
        EXPECT_EQ(l[1]->Width, 500);
        EXPECT_EQ(l[1]->Layer, 3);
        EXPECT_EQ(l[1]->ComponentId, 7);
        ASSERT_EQ(l[1]->Points.size(), 2u);
        EXPECT_EQ(l[1]->Points[1].Y, 400.0f);
        EXPECT_EQ(l[2]->Points[0].X, -100.0f);
        EXPECT_EQ(l[2]->HatchAuto, 1);
        EXPECT_EQ(l[2]->Clearance, 4000);
    }
}

TEST(ElementStream, LegacyValuesOutOfRangeBecomeZero)
{
    TObjekt e;
    e.Kind = 6;
    e.Pos = {std::nanf(""), 5};
    e.Size = {2e7f, -1e7f};
    e.Clearance = 20000000;
    e.Width = 10000000;
    CheckLegacyValues(e);
    EXPECT_EQ(e.Pos.X, 0.0f);
    EXPECT_EQ(e.Pos.Y, 500.0f);
    EXPECT_EQ(e.Size.X, 0.0f);
    EXPECT_EQ(e.Size.Y, -1e9f);
    EXPECT_EQ(e.Clearance, 0);
    EXPECT_EQ(e.Width, 10000000);  // out of range: kept as it was
}

TEST(ElementStream, PadThermalUpgrade)
{
    TObjectList l;
    TObjekt* a = addPad(l, 0, 0, 1);
    a->Spokes = 0x000000A5;
    TObjekt* b = addPad(l, 0, 0, 2);
    b->Via = 1;
    b->Thermal = 1;
    TObjekt* s = l.Add();
    s->InitSmdPad({0, 0}, 10, 10, 4);
    s->Thermal = 1;
    UpgradePadThermals(l);
    EXPECT_EQ(static_cast<std::uint32_t>(a->Spokes), 0xA5A5A5A5u);
    EXPECT_EQ(b->Via, 0);
    EXPECT_EQ(b->Thermal, 0);
    EXPECT_EQ(s->Thermal, 0);
}

} // namespace
