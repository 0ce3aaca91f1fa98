/*
 * Reads element lists of file versions 0 to 6 and writes them in the version 6 form that
 * ReadObjectsV6 reads back. Each reader builds its elements in a list of its own and then resolves
 * the blocks that follow the records: connection indices between pads and the pad links of
 * autorouted tracks. Older versions then get their values scaled and normalised, and the elements
 * are appended to the target list only at the very end. A StreamError thrown earlier therefore
 * frees the partial list and leaves the target unchanged. The range checks at the end measure an
 * element's coordinates, sizes and angles against the document limits.
 */
#include "model/elementstream.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/common.h"
#include "model/components.h"
#include "model/element.h"
#include "model/elementwalk.h"
#include "platform/cp1252.h"

namespace {

// ---------------------------------------------------------------------------
// Little-endian access to a raw record held in a byte buffer.

std::int16_t getI16(const std::uint8_t* p, std::size_t o)
{
    // Two bytes, low byte first: 0x34, 0x12 gives 0x1234, and 0xFF, 0xFF goes through uint16 to
    // give -1.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[o] | (p[o + 1] << 8)));
}
std::uint32_t getU32(const std::uint8_t* p, std::size_t o)
{
    return static_cast<std::uint32_t>(p[o]) | (static_cast<std::uint32_t>(p[o + 1]) << 8) |
           (static_cast<std::uint32_t>(p[o + 2]) << 16) | (static_cast<std::uint32_t>(p[o + 3]) << 24);
}
std::int32_t getI32(const std::uint8_t* p, std::size_t o) { return static_cast<std::int32_t>(getU32(p, o)); }
// The four bytes are reinterpreted as the float's bit pattern; no numeric conversion takes place.
float getF32(const std::uint8_t* p, std::size_t o) { return std::bit_cast<float>(getU32(p, o)); }

void putU32(std::uint8_t* p, std::size_t o, std::uint32_t v)
{
    p[o] = static_cast<std::uint8_t>(v);
    p[o + 1] = static_cast<std::uint8_t>(v >> 8);
    p[o + 2] = static_cast<std::uint8_t>(v >> 16);
    p[o + 3] = static_cast<std::uint8_t>(v >> 24);
}
void putI32(std::uint8_t* p, std::size_t o, std::int32_t v) { putU32(p, o, static_cast<std::uint32_t>(v)); }
void putF32(std::uint8_t* p, std::size_t o, float v) { putU32(p, o, std::bit_cast<std::uint32_t>(v)); }

// ---------------------------------------------------------------------------
// Counts and indices read from a file.

// Reads a 32-bit count and refuses it when it is negative or when its items,
// each at least minBytes long, cannot fit into what is left of the data.
std::int32_t readCount(BinaryReader& in, std::size_t minBytes, const char* what)
{
    // The product is taken in 64 bits, so no count can overflow it. For example, n = 1000 points
    // of 8 bytes need 8000 bytes, and with 5000 left the count is refused before any reserve is
    // made.
    const std::int32_t n = in.i32();
    if (n < 0)
        throw StreamError(std::string("negative ") + what + " count");
    if (static_cast<std::uint64_t>(n) * minBytes > in.remaining())
        throw StreamError(std::string(what) + " count exceeds the data");
    return n;
}

std::int32_t readCount16(BinaryReader& in, std::size_t minBytes, const char* what)
{
    // The 16-bit counts of versions 0 to 2; a count of 0x8000 or above reads as negative and is
    // refused.
    const std::int32_t n = in.i16();
    if (n < 0)
        throw StreamError(std::string("negative ") + what + " count");
    if (static_cast<std::uint64_t>(n) * minBytes > in.remaining())
        throw StreamError(std::string(what) + " count exceeds the data");
    return n;
}

bool isPadOrSmd(const TObjekt& e) { return e.Kind == 2 || e.Kind == 8; }

// Number of outline key points of a pad form.
int padKeyPointCount(std::uint8_t form)
{
    // Forms fall into three groups by key-point count; any other form gives 0, so checkPointCount
    // accepts such a pad only with no points.
    switch (form) {
    case 1: case 4: case 7: return 2;
    case 3: case 6: case 9: return 4;
    case 2: case 5: case 8: return 8;
    default: return 0;
    }
}

std::unique_ptr<TObjekt> newElement() { return std::make_unique<TObjekt>(); }

// Empties a list into a vector of its elements, in list order.
std::vector<std::unique_ptr<TObjekt>> takeAll(TObjectList& list)
{
    // The vector is sized first, so each element lands at its old position. Extracting from the
    // back removes the last item each time and never shifts the rest. The list is empty
    // afterwards.
    std::vector<std::unique_ptr<TObjekt>> out(static_cast<std::size_t>(list.Count()));
    for (int i = list.Count() - 1; i >= 0; --i)
        out[static_cast<std::size_t>(i)] = list.Extract(i);
    return out;
}

// Short string of a fixed field inside an old record: length byte first.
std::string shortString(const std::uint8_t* rec, std::size_t offset, std::size_t field)
{
    // len must fit inside the field's bytes after the length byte, so the read never leaves the
    // record; for a field of 15, lengths 0 to 15 are accepted. The bytes are converted from CP1252
    // to UTF-8.
    const std::size_t len = rec[offset];
    if (len > field)
        throw StreamError("short string longer than its field");
    return Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(rec + offset + 1), len));
}

void readGroups32(BinaryReader& in, TObjekt& e)
{
    // Each group id takes four bytes, which is the bound passed to readCount.
    const std::int32_t g = readCount(in, 4, "group");
    e.Groups.clear();
    e.Groups.reserve(static_cast<std::size_t>(g));
    for (std::int32_t k = 0; k < g; ++k)
        e.Groups.push_back(in.i32());
}

// Points of the current form (two floats each), scaled by factor.
void readFloatPoints(BinaryReader& in, TObjekt& e, double factor)
{
    // Version 6 passes 1.0 and version 5 passes 100.0; under 100.0 a stored 1.5 becomes 150.
    const std::int32_t p = readCount(in, 8, "point");
    e.Points.clear();
    e.Points.reserve(static_cast<std::size_t>(p));
    for (std::int32_t k = 0; k < p; ++k) {
        const float x = in.f32();
        const float y = in.f32();
        if (factor == 1.0)
            e.Points.push_back(TFloatPoint{x, y});
        else
            e.Points.push_back(TFloatPoint{static_cast<float>(x * factor), static_cast<float>(y * factor)});
    }
}

// Integer points of versions 3 and 4, in 0.01 mm.
void readIntPoints(BinaryReader& in, TObjekt& e)
{
    // Integers times 100: a stored 12 becomes 1200.
    const std::int32_t p = readCount(in, 8, "point");
    e.Points.clear();
    e.Points.reserve(static_cast<std::size_t>(p));
    for (std::int32_t k = 0; k < p; ++k) {
        const double x = in.i32();
        const double y = in.i32();
        e.Points.push_back(TFloatPoint{static_cast<float>(x * 100.0), static_cast<float>(y * 100.0)});
    }
}

// Pads carry exactly the key points of their form and SMD pads their four
// corners; anything else would make the geometry read past the points.
void checkPointCount(const TObjekt& e)
{
    // A pad's count must match its form, e.g. a form of the four-point group needs exactly 4
    // points.
    if (e.Kind == 2 && static_cast<int>(e.Points.size()) != padKeyPointCount(e.Form))
        throw StreamError("pad with a wrong number of points");
    if (e.Kind == 8 && e.Points.size() != 4)
        throw StreamError("SMD pad without four corners");
}

// ---------------------------------------------------------------------------
// The 77-byte head of versions 5 and 6.

void encodeHead(const TObjekt& e, std::uint8_t* h)
{
    // Zeroing first makes every byte that no slot uses, and the tail up to kObjektHeadSize, go out
    // as 0.
    std::fill(h, h + kObjektHeadSize, 0);
    h[0] = e.Kind;
    putF32(h, 1, e.Pos.X);
    putF32(h, 5, e.Pos.Y);
    putF32(h, 9, e.Size.X);
    putF32(h, 13, e.Size.Y);
    putI32(h, 17, e.Width);
    h[21] = e.Selected;
    h[22] = e.Layer;
    h[23] = e.Form;
    // ComponentId is written as its 16-bit pattern, low byte at 28; getI16 reads it back, sign
    // included.
    const auto cid = static_cast<std::uint16_t>(e.ComponentId);
    h[28] = static_cast<std::uint8_t>(cid);
    h[29] = static_cast<std::uint8_t>(cid >> 8);
    h[30] = e.Mark;
    putI32(h, 31, e.Spokes);
    h[40] = e.SpokesIndividual;
    putI32(h, 41, e.Clearance);
    h[49] = e.Autorouted;
    h[50] = e.Thermal;
    h[51] = e.HatchAuto;
    h[52] = e.Cutout;
    putI32(h, 53, e.SpokeWidth);
    h[57] = e.Via;
    h[58] = e.SolderMask;
    putI32(h, 62, e.ThermalMarker);
}

void decodeHead(const std::uint8_t* h, TObjekt& e)
{
    // Every slot encodeHead writes comes back from the same offset, except the selection, which is
    // always cleared.
    e.Kind = h[0];
    e.Pos = TFloatPoint{getF32(h, 1), getF32(h, 5)};
    e.Size = TFloatPoint{getF32(h, 9), getF32(h, 13)};
    e.Width = getI32(h, 17);
    e.Selected = 0;
    e.Layer = h[22];
    e.Form = h[23];
    e.ComponentId = getI16(h, 28);
    e.Mark = h[30];
    e.Spokes = getI32(h, 31);
    e.SpokesIndividual = h[40];
    e.Clearance = getI32(h, 41);
    e.Autorouted = h[49];
    e.Thermal = h[50];
    e.HatchAuto = h[51];
    e.Cutout = h[52];
    e.SpokeWidth = getI32(h, 53);
    e.Via = h[57];
    e.SolderMask = h[58];
    e.ThermalMarker = getI32(h, 62);
}

void readHead(BinaryReader& in, TObjekt& e)
{
    std::uint8_t h[kObjektHeadSize];
    in.bytes(h, kObjektHeadSize);
    decodeHead(h, e);
}

void setThermalDefaults(TObjekt& e)
{
    // Spoke data for pads whose stored marker is not valid; the marker value then records them as
    // valid.
    e.SpokeWidth = 100;
    e.Spokes = 85;
    e.ThermalMarker = ThermalMarkerValid;
    e.Thermal = 0;
}

// Rotation code of old texts: 1, 2, 3 quarter turns.
std::int32_t rotationFromCode(std::int32_t code)
{
    switch (code) {
    case 1: return 90;
    case 2: return 180;
    case 3: return 270;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
// Connection and link blocks.

// Connection block of the pads (and, with smdToo, the SMD pads) of list.
// Negative indices are skipped when allowNegative is set, else refused.
void readConnections(BinaryReader& in, TObjectList& list, bool smdToo, bool allowNegative)
{
    // The block holds, for each element of the selected kinds in list order, a count and then that
    // many list indices. Indices that name something other than a pad or SMD pad are read and
    // dropped, so the stream stays in step; an index equal to the list's count or above is
    // refused.
    const auto n = static_cast<std::int64_t>(list.Count());
    for (TObjekt* up : list) {
        TObjekt& e = *up;
        if (!(e.Kind == 2 || (smdToo && e.Kind == 8)))
            continue;
        const std::int32_t m = readCount(in, 4, "connection");
        e.Connections.clear();
        e.Connections.reserve(static_cast<std::size_t>(m));
        for (std::int32_t k = 0; k < m; ++k) {
            const std::int32_t idx = in.i32();
            if (idx < 0) {
                if (allowNegative)
                    continue;
                throw StreamError("negative connection index");
            }
            if (idx >= n)
                throw StreamError("connection index beyond the element list");
            // Only pads and SMD pads are joined; a link to anything else
            // would outlive the element it names once that is deleted.
            if (isPadOrSmd(*list[idx]))
                e.Connections.push_back(list[idx]);
        }
    }
}

// Every link of a connection block holds both ways afterwards: where pad a
// lists pad b but b does not list a, b gets a at the end of its list.
// Deleting a pad unlinks it from the pads it lists, so a one-way link would
// point at the freed pad. Lists this program wrote are unchanged.
void pairConnections(TObjectList& list)
{
    // Nothing to pair when no pad has a connection.
    if (std::none_of(list.begin(), list.end(),
                     [](const TObjekt* e) { return isPadOrSmd(*e) && !e->Connections.empty(); }))
        return;
    // Pads are keyed by list position, and a link a→b is held as (position of a << 32) | position
    // of b. Every connection points at a pad of this list (readConnections and mergeVias keep only
    // such), so the index lookups find them.
    std::unordered_map<const TObjekt*, std::uint32_t> index;
    std::unordered_set<std::uint64_t> held;  // (a << 32 | b) for a lists b
    const auto pair = [&](const TObjekt* a, const TObjekt* b) {
        return std::uint64_t{index.at(a)} << 32 | index.at(b);
    };
    for (int i = 0; i < list.Count(); ++i)
        if (isPadOrSmd(*list[i]))
            index.emplace(list[i], static_cast<std::uint32_t>(i));
    for (const TObjekt* a : list)
        if (isPadOrSmd(*a))
            for (const TObjekt* b : a->Connections)
                held.insert(pair(a, b));
    // Example: pad at 3 lists pad at 7, and 7 lists nothing. Inserting 7<<32|3 succeeds, so 7 gets
    // 3 appended. When the loop reaches 7, the pair 3<<32|7 is already held, so 3's list is left
    // alone. Duplicates and self-links add nothing.
    for (TObjekt* a : list) {
        if (!isPadOrSmd(*a))
            continue;
        // b's list may be a's own (a pad listing itself), so by index
        for (std::size_t k = 0; k < a->Connections.size(); ++k) {
            TObjekt* b = a->Connections[k];
            if (held.insert(pair(b, a)).second)
                b->Connections.push_back(a);
        }
    }
}

void readLinks(BinaryReader& in, TObjectList& list)
{
    const auto n = static_cast<std::int64_t>(list.Count());
    // A negative index means no pad; an index naming a non-pad also yields null.
    auto target = [&](std::int32_t idx) -> TObjekt* {
        if (idx < 0)
            return nullptr;
        if (idx >= n)
            throw StreamError("pad link index beyond the element list");
        // a track leads to pads only
        return isPadOrSmd(*list[idx]) ? list[idx] : nullptr;
    };
    // The link block has two indices for each autorouted track (kind 6), in list order, and
    // nothing for other elements.
    for (TObjekt* up : list) {
        TObjekt& e = *up;
        if (e.Kind != 6 || !e.Autorouted)
            continue;
        const std::int32_t a = in.i32();
        const std::int32_t b = in.i32();
        e.SetRoutePads(target(a), target(b));
    }
}

void fixThermalMarkers(TObjectList& list)
{
    // Pads and SMD pads without the valid marker get the default spoke width, spokes and thermal
    // setting.
    for (TObjekt* up : list)
        if (isPadOrSmd(*up) && up->ThermalMarker != ThermalMarkerValid)
            setThermalDefaults(*up);
}

void appendAll(TObjectList& tmp, TObjectList& list)
{
    // An empty target simply takes the new list over; otherwise the elements are appended in their
    // order. Either way tmp is left empty.
    if (list.Empty()) {
        list = std::move(tmp);
        return;
    }
    list.Reserve(list.Count() + tmp.Count());
    for (auto& e : takeAll(tmp))
        list.Add(std::move(e));
}

// ---------------------------------------------------------------------------
// Old records.

// Shared settings of versions 0 to 4 after a record was converted.
void legacyKindDefaults(TObjekt& e)
{
    e.Selected = 0;
    e.Closed = 1;
    // Kind 4 elements become hatched automatically with a pitch of 60. Kind 6 and 7 elements lose
    // their flag bits, and kind 7 labels are made visible.
    if (e.Kind == 4 || e.Kind == 6) {
        e.Thermal = 0;
        e.HatchAuto = 0;
    }
    if (e.Kind == 4) {
        e.Thermal = 0;    // not hatched
        e.HatchAuto = 1;
        e.SpokeWidth = 60; // hatch pitch
    }
    if (e.Kind == 6)
        e.Form = 0; // no flat ends
    if (e.Kind == 7) {
        e.Form = 0;             // no label bits
        e.SpokesIndividual = 1; // visible
    }
    if (isPadOrSmd(e))
        setThermalDefaults(e);
}

// Version 4, 75 bytes.
void convertV4Record(const std::uint8_t* r, TObjekt& e)
{
    e.Kind = r[0];
    // Integers are turned into floats here; CheckLegacyValues then scales them by 100, so a stored
    // 12 ends as 1200.
    e.Pos = TFloatPoint{static_cast<float>(getI32(r, 1)), static_cast<float>(getI32(r, 5))};
    e.Size = TFloatPoint{static_cast<float>(getI32(r, 9)), static_cast<float>(getI32(r, 13))};
    e.Width = getI32(r, 17);
    e.Selected = 0;
    e.Layer = r[22];
    e.Form = r[23];
    e.Spokes = getI32(r, 31);
    e.SpokesIndividual = r[40];
    e.Clearance = getI32(r, 41);
    e.Autorouted = r[53];
    e.Cutout = r[56];
    e.Thermal = 0;
    e.HatchAuto = 0;
    // Old texts keep a rotation code where the angle slot is. The code becomes degrees in the
    // rotation slot (code 2 gives 180), and the angle slot is cleared.
    if (e.Kind == 7) {
        e.Thermal = r[54];  // mirrored horizontally
        e.HatchAuto = r[55]; // mirrored vertically
        e.SpokeWidth = rotationFromCode(e.Spokes);
        e.Spokes = 0;
    }
    e.SolderMask = isPadOrSmd(e) ? 1 : 0;
    // The text is cleared here and read afterwards by the caller from the string that follows the
    // record.
    e.Text.clear();
    e.SetName({});
    CheckLegacyValues(e);
}

// Version 3, 74 bytes.
void convertV3Record(const std::uint8_t* r, TObjekt& e)
{
    e.Kind = r[0];
    e.Pos = TFloatPoint{static_cast<float>(getI32(r, 1)), static_cast<float>(getI32(r, 5))};
    e.Size = TFloatPoint{static_cast<float>(getI32(r, 9)), static_cast<float>(getI32(r, 13))};
    e.Width = getI32(r, 17);
    e.Selected = 0;
    e.Layer = r[22];
    e.Form = r[23];
    // Version 3 keeps the spokes, spoke flag and clearance at other offsets than version 4 and has
    // no autorouted, mirror or cutout bytes.
    e.Spokes = getI32(r, 47);
    e.SpokesIndividual = r[56];
    e.Clearance = getI32(r, 57);
    e.Autorouted = 0;
    e.Thermal = 0;
    e.HatchAuto = 0;
    e.Cutout = 0;
    if (e.Kind == 7) {
        e.SpokeWidth = rotationFromCode(e.Spokes);
        e.Spokes = 0;
    }
    e.SolderMask = isPadOrSmd(e) ? 1 : 0;
    // Kind 3 records carry their text inline as a short string of at most 15 bytes at offset 24.
    e.Text = e.Kind == 3 ? shortString(r, 24, 15) : std::string();
    e.SetName({});
    CheckLegacyValues(e);
}

// Versions 0 to 2, 49 bytes.
void convertV1Record(const std::uint8_t* r, TObjekt& e)
{
    e.Kind = r[0];
    // All coordinates are 16-bit here; CheckLegacyValues scales them like the later versions.
    e.Pos = TFloatPoint{static_cast<float>(getI16(r, 1)), static_cast<float>(getI16(r, 3))};
    e.Size = TFloatPoint{static_cast<float>(getI16(r, 5)), static_cast<float>(getI16(r, 7))};
    e.Width = getI16(r, 9);
    e.Selected = 0;
    e.Layer = r[12];
    e.Form = r[13];
    e.Spokes = getI16(r, 37);
    e.Autorouted = 0;
    e.Thermal = 0;
    e.HatchAuto = 0;
    e.Cutout = 0;
    // The clearance is not taken from the record; ReadObjectsV0to2 sets it after the conversion.
    e.SolderMask = isPadOrSmd(e) ? 1 : 0;
    e.Text = e.Kind == 3 ? shortString(r, 14, 15) : std::string();
    CheckLegacyValues(e);
}

// Old pad pairs: two pads of versions 3 and 4 that name each other as partner
// form one via. Returns the partner of each consumed pad (or -1).
std::vector<std::int32_t> pairVias(TObjectList& list, const std::vector<std::int32_t>& partner)
{
    // The Mark of every element is cleared, then set on each pad that is merged into its partner.
    // A pair needs two distinct pads that name each other. Example: partner[4] = 9 and partner[9]
    // = 4. At i = 4, pad 4 becomes a via, pad 9 is marked and consumedBy[9] = 4. At i = 9 the
    // pad's Via is cleared and the mark makes it skip. A partner of -1, one out of range or the
    // pad itself is ignored.
    const std::int32_t n = list.Count();
    std::vector<std::int32_t> consumedBy(static_cast<std::size_t>(n), -1);
    for (TObjekt* up : list)
        up->Mark = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        TObjekt& e = *list[i];
        if (e.Kind != 2)
            continue;
        e.Via = 0;
        const std::int32_t j = partner[static_cast<std::size_t>(i)];
        if (j < 0 || j >= n || j == i || e.Mark)
            continue;
        TObjekt& other = *list[j];
        if (other.Kind != 2 || partner[static_cast<std::size_t>(j)] != i)
            continue;
        e.Via = 1;
        other.Mark = 1;
        consumedBy[static_cast<std::size_t>(j)] = i;
    }
    for (TObjekt* up : list)
        if (up->Kind == 2)
            up->SpokesIndividual = 0;
    return consumedBy;
}

// Moves the connections of consumed pads to their partners and removes them.
void mergeVias(TObjectList& list, const std::vector<std::int32_t>& consumedBy)
{
    // survivor maps each consumed pad to the pad that stays, e.g. pad 9 to pad 4.
    std::unordered_map<const TObjekt*, TObjekt*> survivor;
    for (int j = 0; j < list.Count(); ++j)
        if (consumedBy[static_cast<std::size_t>(j)] >= 0)
            survivor[list[j]] = list[consumedBy[static_cast<std::size_t>(j)]];
    if (survivor.empty())
        return;
    auto redirect = [&](TObjekt* t) {
        auto it = survivor.find(t);
        return it == survivor.end() ? t : it->second;
    };
    // The survivor takes over every connection of its consumed partner.
    for (const auto& [from, to] : survivor)
        to->Connections.insert(to->Connections.end(), from->Connections.begin(), from->Connections.end());
    // Every other element that names a consumed pad now names its survivor; with pad 9 merged into
    // 4, a pad listing 9 lists 4.
    for (TObjekt* e : list) {
        if (survivor.count(e))
            continue;
        if (isPadOrSmd(*e))
            for (auto& c : e->Connections)
                c = redirect(c);
        // Autorouted tracks must not keep a link to a pad that goes away.
        if (e->RoutePad1() || e->RoutePad2())
            e->SetRoutePads(e->RoutePad1() ? redirect(e->RoutePad1()) : nullptr,
                            e->RoutePad2() ? redirect(e->RoutePad2()) : nullptr);
    }
    // The list is rebuilt without the consumed pads. Their own lists are freed, and the pads
    // themselves go when all is destroyed at the end of the function.
    auto all = takeAll(list);
    list.Reserve(static_cast<int>(all.size() - survivor.size()));
    for (auto& e : all)
        if (!survivor.count(e.get()))
            list.Add(std::move(e));
        else
            e->FreeLists();
}

// Versions 3 and 4 share everything but the record and a few blocks.
void readObjectsV3V4(BinaryReader& in, TObjectList& list, int version)
{
    const std::size_t recSize = version == 3 ? 74 : 75;
    // The minimum per element is the record plus the group count; strings, points and the other
    // blocks only add to it.
    const std::int32_t n = readCount(in, recSize + 4, "element");
    TObjectList tmp;
    tmp.Reserve(n);
    // One partner index per element, -1 for everything that is not a pad.
    std::vector<std::int32_t> partner(static_cast<std::size_t>(n), -1);
    std::vector<std::uint8_t> rec(recSize);
    for (std::int32_t i = 0; i < n; ++i) {
        auto e = newElement();
        in.bytes(rec.data(), recSize);
        if (version == 3)
            convertV3Record(rec.data(), *e);
        else
            convertV4Record(rec.data(), *e);
        if (version == 4)
            e->Text = ReadStreamString(in);
        readGroups32(in, *e);
        if (e->Kind == 4 || e->Kind == 6)
            readIntPoints(in, *e);
        // Version 4 texts carry their stroke tracks, each a version 4 record followed by integer
        // points; the strokes take no flags and no groups.
        if (version == 4 && e->Kind == 7) {
            const std::int32_t s = readCount(in, recSize + 4, "stroke");
            for (std::int32_t k = 0; k < s; ++k) {
                auto st = newElement();
                in.bytes(rec.data(), recSize);
                convertV4Record(rec.data(), *st);
                st->Form = 0;
                st->Groups.clear();
                readIntPoints(in, *st);
                e->Strokes.Add(std::move(st));
            }
        }
        if (e->Kind == 2)
            partner[static_cast<std::size_t>(i)] = in.i32();
        legacyKindDefaults(*e);
        tmp.Add(std::move(e));
    }
    // The vias are paired before the connection block is read, but consumed pads are removed only
    // by mergeVias. The indices in the connection and link blocks refer to positions before any
    // removal, so both blocks must be read first.
    const auto consumedBy = pairVias(tmp, partner);
    readConnections(in, tmp, version == 4, false);
    if (version == 4)
        readLinks(in, tmp);
    else
        SwapCopperLayers(tmp);
    mergeVias(tmp, consumedBy);
    pairConnections(tmp);
    // Pad and SMD pad points are rebuilt from position, size and form, and kind 1 lines become
    // tracks.
    UpgradeLegacyOutlines(tmp);
    UpgradeArcAngles(tmp);
    appendAll(tmp, list);
}

} // namespace

// ---------------------------------------------------------------------------

namespace {

// The record of an element as WriteToStream writes it, with the changes of
// a list written as changed.
void writeElement(BinaryWriter& out, const TObjekt& e, const TWriteAsChanged& changes)
{
    // Ids, when set, map component and group ids to compacted ones; ClearMarks writes every mark
    // as 0.
    const TIdCompaction* ids = changes.Ids;
    std::uint8_t h[kObjektHeadSize];
    encodeHead(e, h);
    if (changes.ClearMarks)
        h[30] = 0;
    if (ids) {
        const auto cid = static_cast<std::uint16_t>(ids->Component(e.ComponentId));
        h[28] = static_cast<std::uint8_t>(cid);
        h[29] = static_cast<std::uint8_t>(cid >> 8);
    }
    // The order is head, text, name, groups, then the kind-specific block, just as ReadObjectsV6
    // reads them.
    out.bytes(h, kObjektHeadSize);
    WriteStreamString(out, e.Text);
    WriteStreamString(out, e.Name());
    out.i32(static_cast<std::int32_t>(e.Groups.size()));
    for (std::int32_t g : e.Groups)
        out.i32(ids ? ids->Group(g) : g);
    auto writePoints = [&out](const TObjekt& o) {
        out.i32(static_cast<std::int32_t>(o.Points.size()));
        // The points as they lie in memory are their file form on a
        // little-endian machine: x then y, each a float.
        static_assert(sizeof(TFloatPoint) == 8 && offsetof(TFloatPoint, Y) == 4);
        // On a little-endian machine the point list already is its file form and goes out in one
        // block; elsewhere each float is written on its own.
        if constexpr (std::endian::native == std::endian::little) {
            out.bytes(o.Points.data(), 8 * o.Points.size());
            return;
        }
        for (const TFloatPoint& p : o.Points) {
            out.f32(p.X);
            out.f32(p.Y);
        }
    };
    switch (e.Kind) {
    case 2: case 4: case 6: case 8:
        writePoints(e);
        break;
    case 7:
        // Each stroke gets a head and its points and nothing else; its head is encoded as stored,
        // without id compaction or mark clearing.
        out.i32(static_cast<std::int32_t>(e.Strokes.Count()));
        for (const TObjekt* st : e.Strokes) {
            encodeHead(*st, h);
            out.bytes(h, kObjektHeadSize);
            writePoints(*st);
        }
        // Bit 0 of the label bits says that pick-and-place data follow; the reader tests the same
        // bit.
        if (e.Form & 1) {
            out.f32(e.PlaceOffset().X);
            out.f32(e.PlaceOffset().Y);
            out.u8(e.PlaceCentre());
            out.f64(e.PlaceRotation());
            WriteStreamString(out, e.Package());
            WriteStreamString(out, e.Comment());
            out.u8(e.PlaceData());
        }
        break;
    default:
        break;
    }
}

} // namespace

void WriteToStream(BinaryWriter& out, const TObjekt& e) { writeElement(out, e, {}); }

void WriteObjectList(BinaryWriter& out, const TObjectList& list, const TWriteAsChanged& changes)
{
    // Gone holds one flag per list position; an element whose flag is set is written neither as a
    // record nor in any block.
    const std::vector<std::uint8_t>* gone = changes.Gone;
    const auto goes = [gone](int i) { return gone && (*gone)[static_cast<std::size_t>(i)] != 0; };
    int kept = list.Count();
    // Example: 10 elements with 3 flagged gives a count of 7.
    if (gone)
        kept -= static_cast<int>(std::count_if(gone->begin(), gone->end(), [](std::uint8_t g) { return g != 0; }));
    out.i32(kept);
    bool needIndex = false;
    // The index map is needed only when some kept pad has connections or some kept track is
    // autorouted.
    WalkElements(list, WalkReads::ListsAndStrokes, [&](const TObjekt* e, int i) {
        if (goes(i))
            return;
        writeElement(out, *e, changes);
        if ((isPadOrSmd(*e) && !e->Connections.empty()) || (e->Kind == 6 && e->Autorouted))
            needIndex = true;
    });
    // Positions in the list as written; an element left out has none, and
    // links to it are left out with it.
    constexpr std::int32_t LeftOut = -2;
    std::unordered_map<const TObjekt*, std::int32_t> index;
    if (needIndex) {
        index.reserve(static_cast<std::size_t>(list.Count()));
        // k counts kept elements only, so the values are positions in the written list. For A, B
        // (gone), C this gives A 0, B -2, C 1.
        for (int i = 0, k = 0; i < list.Count(); ++i)
            index.emplace(list[i], goes(i) ? LeftOut : k++);
    }
    auto indexOf = [&index](const TObjekt* t) {
        if (!t)
            return -1;
        auto it = index.find(t);
        return it == index.end() ? -1 : it->second;
    };
    // One entry per kept pad or SMD pad in list order, matching readConnections with smdToo. The
    // count leaves out links to gone elements. A link to an element outside the list is written as
    // -1, which the version 6 reader skips.
    for (int i = 0; i < list.Count(); ++i) {
        const TObjekt* e = list[i];
        if (!isPadOrSmd(*e) || goes(i))
            continue;
        const auto links = static_cast<std::int32_t>(
            gone ? std::count_if(e->Connections.begin(), e->Connections.end(),
                                 [&](const TObjekt* c) { return indexOf(c) != LeftOut; })
                 : static_cast<std::ptrdiff_t>(e->Connections.size()));
        out.i32(links);
        for (const TObjekt* c : e->Connections)
            if (const std::int32_t k = indexOf(c); k != LeftOut)
                out.i32(k);
    }
    // Two indices per kept autorouted track. A pad that is gone (-2), outside the list (-1) or no
    // longer the pad linked under that serial is written as -1, which readLinks turns into no pad.
    for (int i = 0; i < list.Count(); ++i) {
        const TObjekt* e = list[i];
        if (e->Kind == 6 && e->Autorouted && !goes(i)) {
            // A pad link counts only while its pad is the one linked: its
            // address may belong to another element by now.
            const auto padIndex = [&](const TObjekt* pad, std::uint64_t serial) {
                const int k = indexOf(pad);
                return k >= 0 && TObjekt::IsLinkedPad(*pad, serial) ? k : -1;
            };
            out.i32(padIndex(e->RoutePad1(), e->RoutePad1Serial()));
            out.i32(padIndex(e->RoutePad2(), e->RoutePad2Serial()));
        }
    }
}

std::size_t ObjectListBytesBound(const TObjectList& list)
{
    // Strings are stored in single bytes, never more than the UTF-8 ones.
    const auto string = [](std::string_view s) {
        // Each string takes a 4-byte length and at most one byte per UTF-8 byte, capped at
        // MaxStreamStringLength.
        return 4 + std::min(s.size(), static_cast<std::size_t>(MaxStreamStringLength));
    };
    std::size_t n = 4;
    WalkElements(list, WalkReads::Slots, [&](const TObjekt* e, int) {
        n += kObjektHeadSize + string(e->Text) + string(e->Name()) + 4 + 4 * e->Groups.size();
        n += 4 + 8 * e->Points.size();
        // Four bytes plus one index per connection plus 8 bytes covers either a pad's connection
        // entry or a track's two link indices.
        n += 4 + 4 * e->Connections.size() + 8;  // connection or link block
        if (e->Kind != KindText)
            return;
        for (const TObjekt* stroke : e->Strokes)
            n += kObjektHeadSize + 4 + 8 * stroke->Points.size();
        // Two offset floats, the centre byte, the rotation double, the two strings and the data
        // byte, counted for every text whether or not the data are written.
        n += 8 + 1 + 8 + string(e->Package()) + string(e->Comment()) + 1;  // placement data
    });
    return n;
}

// The minimum per element is the head plus two string lengths and a group count of four bytes
// each.
void ReadObjectsV6(BinaryReader& in, TObjectList& list)
{
    // head, two empty strings, group count
    const std::int32_t n = readCount(in, kObjektHeadSize + 12, "element");
    TObjectList tmp;
    tmp.Reserve(n);
    for (std::int32_t i = 0; i < n; ++i) {
        auto e = newElement();
        readHead(in, *e);
        // Forced and Selected are never taken from a file; Closed is always set.
        e->Forced = 0;
        e->Text = ReadStreamString(in);
        e->SetName(ReadStreamString(in));
        readGroups32(in, *e);
        e->Selected = 0;
        e->Closed = 1;
        switch (e->Kind) {
        case 2: case 4: case 6: case 8:
            readFloatPoints(in, *e, 1.0);
            checkPointCount(*e);
            break;
        // A text's strokes follow as a head plus points each, then the pick-and-place data when
        // bit 0 of the label bits is set.
        case 7: {
            const std::int32_t s = readCount(in, kObjektHeadSize + 4, "stroke");
            e->Strokes.Reserve(s);
            for (std::int32_t k = 0; k < s; ++k) {
                auto st = newElement();
                readHead(in, *st);
                st->Groups.clear();
                readFloatPoints(in, *st, 1.0);
                st->Selected = 0;
                e->Strokes.Add(std::move(st));
            }
            if (e->Form & 1) {
                // The rare record is created only here, when placement data really follow.
                TObjektRare& place = e->EnsureRare();
                place.PlaceOffset.X = in.f32();
                place.PlaceOffset.Y = in.f32();
                place.PlaceCentre = in.u8();
                place.PlaceRotation = in.f64();
                place.Package = ReadStreamString(in);
                place.Comment = ReadStreamString(in);
                place.PlaceData = in.u8();
            }
            break;
        }
        default:
            break;
        }
        tmp.Add(std::move(e));
    }
    // Negative indices are skipped because WriteObjectList writes -1 for links to elements outside
    // the list. The connection block must be read before the link block, since that is their order
    // in the file.
    readConnections(in, tmp, true, true);
    pairConnections(tmp);
    fixThermalMarkers(tmp);
    readLinks(in, tmp);
    UpgradeArcAngles(tmp);
    appendAll(tmp, list);
}

void ReadObjectsV5(BinaryReader& in, TObjectList& list)
{
    const std::int32_t n = readCount(in, kObjektHeadSize + 12, "element");
    TObjectList tmp;
    tmp.Reserve(n);
    // Version 5 heads hold values in the old units, so CheckLegacyValues scales them by 100;
    // component ids are dropped.
    auto convert = [](BinaryReader& r, TObjekt& e) {
        readHead(r, e);
        e.ComponentId = 0;
        e.Selected = 0;
        CheckLegacyValues(e);
    };
    for (std::int32_t i = 0; i < n; ++i) {
        auto e = newElement();
        convert(in, *e);
        e->Text = ReadStreamString(in);
        e->SetName(ReadStreamString(in));
        readGroups32(in, *e);
        e->Closed = 1;
        switch (e->Kind) {
        case 2: case 4: case 6: case 8:
            // Points are floats in the old units, e.g. 1.5 becomes 150.
            readFloatPoints(in, *e, 100.0);
            checkPointCount(*e);
            break;
        case 7: {
            const std::int32_t s = readCount(in, kObjektHeadSize + 4, "stroke");
            e->Strokes.Reserve(s);
            for (std::int32_t k = 0; k < s; ++k) {
                auto st = newElement();
                convert(in, *st);
                st->Groups.clear();
                readFloatPoints(in, *st, 100.0);
                st->Form = 0;
                e->Strokes.Add(std::move(st));
            }
            break;
        }
        default:
            break;
        }
        // Pads lose the individual-spokes flag, tracks their flags, and texts their label bits;
        // texts are made visible.
        if (e->Kind == 2)
            e->SpokesIndividual = 0;
        if (e->Kind == 6)
            e->Form = 0;
        if (e->Kind == 7) {
            e->Form = 0;
            e->SpokesIndividual = 1;
        }
        tmp.Add(std::move(e));
    }
    // Here negative connection indices are refused, unlike in version 6.
    readConnections(in, tmp, true, false);
    pairConnections(tmp);
    fixThermalMarkers(tmp);
    readLinks(in, tmp);
    UpgradeArcAngles(tmp);
    appendAll(tmp, list);
}

void ReadObjectsV4(BinaryReader& in, TObjectList& list) { readObjectsV3V4(in, list, 4); }

void ReadObjectsV3(BinaryReader& in, TObjectList& list) { readObjectsV3V4(in, list, 3); }

void ReadObjectsV0to2(BinaryReader& in, int version, TObjectList& list)
{
    constexpr std::size_t recSize = 49;
    // Versions 0 to 2 use 16-bit counts; each record is 49 bytes with nothing after it except
    // groups and points.
    const std::int32_t n = readCount16(in, recSize, "element");
    TObjectList tmp;
    tmp.Reserve(n);
    std::uint8_t rec[recSize];
    for (std::int32_t i = 0; i < n; ++i) {
        auto e = newElement();
        in.bytes(rec, recSize);
        convertV1Record(rec, *e);
        // The component id is set after the conversion from its own offset in the record.
        e->ComponentId = getI16(rec, 34);
        e->Groups.clear();
        // Only version 2 stores groups, as 16-bit ids.
        if (version == 2) {
            const std::int32_t g = readCount16(in, 2, "group");
            for (std::int32_t k = 0; k < g; ++k)
                e->Groups.push_back(in.i16());
        }
        // Kind 5 elements start with both angles at 0 and unfilled.
        if (e->Kind == 5) {
            e->Spokes = 0; // start angle
            e->Width = 0;  // stop angle
            e->SpokesIndividual = 0; // not filled
        }
        if (e->Kind == 4 || e->Kind == 6) {
            // Points are two 16-bit values each, hence 4 bytes per point; times 100, so 7 becomes
            // 700.
            const std::int32_t p = readCount16(in, 4, "point");
            e->Points.reserve(static_cast<std::size_t>(p));
            for (std::int32_t k = 0; k < p; ++k) {
                const double x = in.i16();
                const double y = in.i16();
                e->Points.push_back(TFloatPoint{static_cast<float>(x * 100.0), static_cast<float>(y * 100.0)});
            }
        }
        legacyKindDefaults(*e);
        if (e->Kind == 2)
            e->SpokesIndividual = 0;
        // The same value as DefaultClearance; these files have no connection block, so connections
        // stay empty.
        e->Clearance = 4000;
        e->Via = 0;
        e->Connections.clear();
        tmp.Add(std::move(e));
    }
    SwapCopperLayers(tmp);
    UpgradeLegacyOutlines(tmp);
    UpgradeArcAngles(tmp);
    appendAll(tmp, list);
}

void ReadObjects(BinaryReader& in, int version, TObjectList& list)
{
    // Versions 0 to 2 share one reader; any other number throws before anything is read.
    switch (version) {
    case 0: case 1: case 2: ReadObjectsV0to2(in, version, list); break;
    case 3: ReadObjectsV3(in, list); break;
    case 4: ReadObjectsV4(in, list); break;
    case 5: ReadObjectsV5(in, list); break;
    case 6: ReadObjectsV6(in, list); break;
    default: throw StreamError("unknown element list version " + std::to_string(version));
    }
}

void CheckLegacyValues(TObjekt& e)
{
    // NaN or a magnitude beyond 10,000,000 is replaced by 0 before scaling, so 12.5 becomes 1250
    // and a NaN becomes 0.
    auto bad = [](double v) { return std::isnan(v) || v < -10000000.0 || v > 10000000.0; };
    if (bad(e.Pos.X)) e.Pos.X = 0;
    if (bad(e.Pos.Y)) e.Pos.Y = 0;
    if (bad(e.Size.X)) e.Size.X = 0;
    if (bad(e.Size.Y)) e.Size.Y = 0;
    if (bad(e.Clearance)) e.Clearance = 0;
    e.Pos.X = static_cast<float>(e.Pos.X * 100.0);
    e.Pos.Y = static_cast<float>(e.Pos.Y * 100.0);
    e.Size.X = static_cast<float>(e.Size.X * 100.0);
    // A kind 7 element keeps its second size value unscaled.
    if (e.Kind != 7)
        e.Size.Y = static_cast<float>(e.Size.Y * 100.0);
    e.Clearance *= 100;
    // The first test keeps std::abs away from INT32_MIN. Under 10,000,000 the product stays within
    // 32 bits (9,999,999 × 100 = 999,999,900). Kinds 5 and 7 use the slot for an angle or a font
    // value and are not scaled.
    if (e.Kind != 5 && e.Kind != 7 && e.Width > -10000000 && std::abs(e.Width) < 10000000)
        e.Width *= 100;
}

void ConvertLegacyLines(TObjectList& list)
{
    // Each kind 1 line is replaced in place by a track from Pos to Size, so positions and list
    // order stay.
    for (int i = 0; i < list.Count(); ++i) {
        const TObjekt& line = *list[i];
        if (line.Kind != 1)
            continue;
        auto track = newElement();
        // Everything is read from the line before Replace frees it; afterwards the reference is
        // not used.
        track->InitTrack(line.Width, line.Layer);
        track->Clearance = line.Clearance;
        track->AddPoint(line.Pos);
        track->AddPoint(line.Size);
        track->ComponentId = line.ComponentId;
        track->Groups = line.Groups;
        list.Replace(i, std::move(track));
    }
}

void UpgradeArcAngles(TObjectList& list)
{
    for (TObjekt* e : list) {
        // A kind 5 element whose angles are both below 1000 is taken to hold whole degrees; if
        // either is 1000 or more, it is taken as already converted and left alone.
        if (e->Kind != 5 || e->Spokes >= 1000 || e->Width >= 1000)
            continue;
        auto times1000 = [](std::int32_t v) {
            // 90 becomes 90000. No value below 1000 can exceed the 32-bit maximum when multiplied,
            // but a large negative one can fall below the minimum: -3,000,000 gives -3e9, which is
            // clamped to INT32_MIN.
            const std::int64_t r = static_cast<std::int64_t>(v) * 1000;
            return static_cast<std::int32_t>(std::max<std::int64_t>(r, std::numeric_limits<std::int32_t>::min()));
        };
        e->Spokes = times1000(e->Spokes);
        e->Width = times1000(e->Width);
    }
}

void UpgradeLegacyOutlines(TObjectList& list)
{
    // Unknown pad forms get no points, since PadShapePoints returns a count of 0.
    for (TObjekt* e : list) {
        if (e->Kind == 8) {
            const auto c = TObjekt::SmdCorners(e->Pos, e->Size.X, e->Size.Y);
            e->Points.assign(c.begin(), c.end());
        } else if (e->Kind == 2) {
            std::array<TFloatPoint, 8> pts;
            const int count = TObjekt::PadShapePoints(e->Pos, 0, e->Form, e->Size.X, pts);
            e->Points.assign(pts.begin(), pts.begin() + count);
        }
    }
    ConvertLegacyLines(list);
}

void UpgradePadThermals(TObjectList& list)
{
    // Pads off these layer codes lose their via and thermal flags; SMD pads off them lose only the
    // thermal flag.
    auto onCopper = [](std::uint8_t layer) { return layer == 1 || layer == 3 || layer == 5 || layer == 6; };
    for (TObjekt* e : list) {
        if (e->Kind == 2) {
            if (!onCopper(e->Layer)) {
                e->Via = 0;
                e->Thermal = 0;
            }
            // The low byte of the spoke mask is copied into all four bytes, e.g. 0x55 becomes
            // 0x55555555.
            const std::uint32_t b = static_cast<std::uint32_t>(e->Spokes) & 0xFFu;
            e->Spokes = static_cast<std::int32_t>(b | (b << 8) | (b << 16) | (b << 24));
        } else if (e->Kind == 8 && !onCopper(e->Layer)) {
            e->Thermal = 0;
        }
    }
}

void SwapCopperLayers(TObjectList& list)
{
    for (TObjekt* e : list) {
        // Codes 1 and 3 swap, so running it twice restores the layers.
        if (e->Layer == 1)
            e->Layer = 3;
        else if (e->Layer == 3)
            e->Layer = 1;
    }
}

namespace {

// Hands every value the readers check of an element, its strokes' aside, to
// f: coordinates, sizes, widths, clearances and angles by their magnitude,
// the pick-and-place rotation only when it is not a finite number.
template <class F>
inline void visitCheckedValues(const TObjekt& e, F& f)
{
    // Float slots are passed as floats and integer slots as doubles, so AllWithin picks its float
    // test for the former.
    f(e.Pos.X);
    f(e.Pos.Y);
    f(e.Size.X);
    f(e.Size.Y);
    const TFloatPoint place = e.PlaceOffset();
    f(place.X);
    f(place.Y);
    f(static_cast<double>(e.Width));
    f(static_cast<double>(e.Clearance));
    // A finite pick-and-place rotation of any size is accepted; only a NaN or infinite one is
    // checked, and it always fails.
    if (const double rotation = e.PlaceRotation(); !std::isfinite(rotation))
        f(rotation);
    // Angles share their slots with the spoke mask of pads.
    if (e.Kind == 3 || e.Kind == 5 || e.Kind == 7)
        f(static_cast<double>(e.Spokes));
    // Spoke width, hatch pitch or text rotation; tracks leave the slot unused.
    if (e.Kind == 2 || e.Kind == 4 || e.Kind == 7 || e.Kind == 8)
        f(static_cast<double>(e.SpokeWidth));
    // Each point contributes both of its coordinates.
    for (const TFloatPoint& p : e.Points) {
        f(p.X);
        f(p.Y);
    }
}

// Whether every value is within the limits (false for one that is not a number).
struct AllWithin {
    bool ok = true;
    // A NaN compares false, so it clears ok.
    void operator()(float v) { ok &= std::abs(v) <= static_cast<float>(DocumentValueLimit); }
    void operator()(double v) { ok &= ValueWithinLimits(v); }
};

// The largest magnitude, infinity for a value that is not a number.
struct Farthest {
    double reach = 0;
    void operator()(double v)
    {
        const double m = std::abs(v);
        // The negated test also catches NaN, which sets the reach to infinity; otherwise a larger
        // magnitude replaces the reach, e.g. 5 then 7 gives 7.
        if (!(m <= reach))
            reach = std::isnan(m) ? std::numeric_limits<double>::infinity() : m;
    }
};

} // namespace

bool ElementWithinLimits(const TObjekt& e)
{
    AllWithin within;
    visitCheckedValues(e, within);
    if (!within.ok)
        return false;
    // Strokes are checked the same way, recursively.
    for (const TObjekt* s : e.Strokes)
        if (!ElementWithinLimits(*s))
            return false;
    return true;
}

double ElementReach(const TObjekt& e)
{
    Farthest farthest;
    visitCheckedValues(e, farthest);
    // The reach covers the strokes as well.
    for (const TObjekt* s : e.Strokes)
        farthest.reach = std::max(farthest.reach, ElementReach(*s));
    return farthest.reach;
}

std::vector<int> ElementsBeyondLimits(const TObjectList& list)
{
    std::vector<int> beyond;
    // Collects the list positions of all elements out of range, in order.
    WalkElements(list, WalkReads::ListsAndStrokes, [&](const TObjekt* e, int i) {
        if (!ElementWithinLimits(*e))
            beyond.push_back(i);
    });
    return beyond;
}

void CheckValueRange(const TObjectList& list)
{
    // Throws at the first element out of range; elements after it are not checked.
    WalkElements(list, WalkReads::ListsAndStrokes, [](const TObjekt* e, int) {
        if (!ElementWithinLimits(*e))
            throw StreamError("element value out of range");
    });
}
