#pragma once
// The layout element TObjekt and the owning element list TObjectList.
//
// An element is one record whose slots mean different things for different
// kinds. Each slot is stored once under its first name; the other names of a
// slot are accessors returning a reference to the same storage
// (e.g. StopAngle() of a circle is Width).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/common.h"
#include "model/types.h"

class TPolygon32;
struct TObjekt;

// Thermal marker of pads and SMD pads whose spoke data are valid.
constexpr std::int32_t ThermalMarkerValid = 123456789;
// The usual clearance of new elements made by anything but the tools.
constexpr std::int32_t DefaultClearance = 4000;
// Spoke width of new pads, percent of the standard width.
constexpr std::int32_t DefaultSpokeWidth = 100;

// Ordered list of elements that owns them. Removing an element from the list
// frees its own lists and then the element. Indices are ints since files and
// references store them as 32-bit numbers (-1 for none).
class TObjectList {
public:
    TObjectList();
    ~TObjectList();
    TObjectList(TObjectList&&) noexcept;
    TObjectList& operator=(TObjectList&&) noexcept;
    TObjectList(const TObjectList&) = delete;
    TObjectList& operator=(const TObjectList&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    TObjekt* operator[](int index) const { return items_[static_cast<std::size_t>(index)].get(); }
    TObjekt* First() const { return items_.empty() ? nullptr : items_.front().get(); }
    TObjekt* Last() const { return items_.empty() ? nullptr : items_.back().get(); }

    // Creates a new element (constructed, not yet typed) at the end.
    TObjekt* Add();
    // Appends an element and takes ownership; returns it.
    TObjekt* Add(std::unique_ptr<TObjekt> element);
    TObjekt* Insert(int index, std::unique_ptr<TObjekt> element);
    // Position of an element in the list, -1 when it is not in the list.
    int IndexOf(const TObjekt* element) const;
    bool Contains(const TObjekt* element) const { return IndexOf(element) >= 0; }
    // Frees the element at index and removes it.
    void Delete(int index);
    // Frees the element and removes it; false when it is not in the list.
    bool Remove(const TObjekt* element);
    // Frees the element at index and puts another in its place.
    void Replace(int index, std::unique_ptr<TObjekt> element);
    // Removes the element at index without freeing it.
    std::unique_ptr<TObjekt> Extract(int index);
    // Frees every element.
    void Clear();
    // Moves the element at from to position to.
    void Move(int from, int to);
    void Exchange(int a, int b);
    void Reserve(int n) { items_.reserve(static_cast<std::size_t>(n)); }
    // Frees every element that pick chooses and closes the gaps in one pass;
    // the others keep their order. pick is asked once per element, in order.
    // Returns how many went.
    template <class Pick>
    int DeleteIf(Pick pick);
    // Moves the elements from index on to the end of another list, in order.
    void MoveTail(int index, TObjectList& to);

    // Iteration yields TObjekt*.
    class const_iterator {
    public:
        using Base = std::vector<std::unique_ptr<TObjekt>>::const_iterator;
        using iterator_category = std::random_access_iterator_tag;
        using value_type = TObjekt*;
        using difference_type = std::ptrdiff_t;
        using pointer = TObjekt* const*;
        using reference = TObjekt*;
        const_iterator() = default;
        explicit const_iterator(Base it) : it_(it) {}
        TObjekt* operator*() const { return it_->get(); }
        const_iterator& operator++() { ++it_; return *this; }
        const_iterator operator++(int) { auto t = *this; ++it_; return t; }
        const_iterator& operator--() { --it_; return *this; }
        difference_type operator-(const const_iterator& o) const { return it_ - o.it_; }
        bool operator==(const const_iterator& o) const { return it_ == o.it_; }
    private:
        Base it_;
    };
    const_iterator begin() const { return const_iterator(items_.begin()); }
    const_iterator end() const { return const_iterator(items_.end()); }

private:
    std::vector<std::unique_ptr<TObjekt>> items_;
};

// A track's parameters as the writers read them.
struct TrackParams {
    std::int32_t Width = 0;
    std::uint8_t Layer = 0;
    std::vector<TFloatPoint>* Points = nullptr;  // the element's own list
    std::int32_t Clearance = 0;
};

// A pad's parameters as the drill, Gerber and print writers read them.
struct PadParams {
    float X = 0.0f;
    float Y = 0.0f;
    double DrillRadius = 0.0;
    double OuterRadius = 0.0;
    std::uint8_t Form = 0;
    std::uint8_t Layer = 0;
    std::int32_t Clearance = 0;
    std::uint8_t Via = 0;
};

// Slots that few elements use: the pick-and-place data of component-name
// labels, the design-rule check's work data, the name and the pad links of
// autorouted tracks. An element holds them in a record of their own that
// exists only once one of them was written; the element reads them through
// accessors of the same names.
struct TObjektRare {
    // pick-and-place data of component-name labels
    double PlaceRotation = 0.0;
    std::string Package;
    std::string Comment;
    TFloatPoint PlaceOffset;
    std::uint8_t PlaceCentre = 0;  // 0 copper centre, 1 silkscreen centre, 2 both
    std::uint8_t PlaceData = 0;
    // work data of the design-rule check
    std::vector<TObjekt*> DrcList;           // net list
    std::shared_ptr<TPolygon32> DrcOutline;  // grown outline
    // stored name of the element
    std::string Name;
    // autorouted tracks: the pads they join, not owned
    TObjekt* RoutePad1 = nullptr;
    TObjekt* RoutePad2 = nullptr;
    // Serials of the two pads when they were linked (0 unknown): a link whose
    // pad has gone is recognised by its serial, never by its address.
    std::uint64_t RoutePad1Serial = 0;
    std::uint64_t RoutePad2Serial = 0;

    // True while the pick-and-place slots hold their defaults (bit for bit,
    // so that a -0 offset counts as set).
    bool PlaceDataIsDefault() const;
    // True while every slot holds its default.
    bool Empty() const;
};

struct TObjekt {
    // The slots go widest first, so that no padding falls between them.
    // Nothing depends on their order: the file is written and read slot by
    // slot (model/elementstream.cpp, whose head coder gives the file order),
    // and copies go slot by slot too.

    // ---- stored head: the slots of 8-byte alignment ----
    std::vector<TFloatPoint> Points;
    std::vector<std::int32_t> Groups;  // group ids, oldest first
    std::vector<TObjekt*> Connections;  // rats-nest targets, not owned
    // ---- not stored as such ----
    // Unique for the run; copies get serials of their own.
    const std::uint64_t Serial;
    TObjectList Strokes;           // stroke texts: the tracks that draw the text
    std::string Text;
    // work data of single operations
    std::shared_ptr<TPolygon32> Outline;     // cached outline at scale 1

    // ---- stored head: the slots of 4-byte alignment ----
    TFloatPoint Pos;             // centre / anchor / first corner / first end
    TFloatPoint Size;            // radii / edge lengths / height+thickness / second corner
    std::int32_t Width = 0;      // aliases: StopAngle, Style, FontHeight
    std::int32_t Spokes = 0;     // TSpokeMask; aliases: StartAngle, Angle
    std::int32_t Clearance = 0;
    std::int32_t SpokeWidth = 0; // aliases: HatchWidth, Rotation
    std::int32_t ThermalMarker = 0;
    // ---- not stored as such ----
    std::int32_t InView = 0;     // paint cache: -1 unknown, 0 outside, 1 inside

    // ---- stored head: the slots of 2- and 1-byte alignment ----
    std::int16_t ComponentId = 0;
    std::uint8_t Kind = 0;       // TObjektType
    std::uint8_t Selected = 0;
    std::uint8_t Layer = 0;      // TLayerCode
    std::uint8_t Form = 0;       // TPadForm; aliases: EndFlags, LabelBits
    std::uint8_t Mark = 0;
    std::uint8_t SpokesIndividual = 0;  // aliases: Filled, LabelVisible
    std::uint8_t Autorouted = 0;
    std::uint8_t Thermal = 0;    // aliases: Hatch, MirrorH
    std::uint8_t HatchAuto = 0;  // alias: MirrorV
    std::uint8_t Cutout = 0;
    std::uint8_t Via = 0;
    std::uint8_t SolderMask = 0;
    // ---- not stored as such ----
    std::uint8_t Closed = 0;
    std::uint8_t Forced = 0;
    std::uint8_t Copied = 0;
    // work data of single operations
    std::uint8_t WasVia = 0;
    std::uint8_t Shown = 1;

    // Construction leaves every slot 0 / empty, then runs Init. Elements
    // are not copied implicitly: a deep copy decides slot by slot what the
    // copy takes and re-links the references afterwards.
    TObjekt();
    ~TObjekt();
    TObjekt(const TObjekt&) = delete;
    TObjekt& operator=(const TObjekt&) = delete;

    // ---- other names of shared slots ----
    std::int32_t& StopAngle() { return Width; }
    std::int32_t StopAngle() const { return Width; }
    std::int32_t& Style() { return Width; }
    std::int32_t Style() const { return Width; }
    std::int32_t& FontHeight() { return Width; }
    std::int32_t FontHeight() const { return Width; }
    std::uint8_t& EndFlags() { return Form; }
    std::uint8_t EndFlags() const { return Form; }
    std::uint8_t& LabelBits() { return Form; }
    std::uint8_t LabelBits() const { return Form; }
    std::int32_t& StartAngle() { return Spokes; }
    std::int32_t StartAngle() const { return Spokes; }
    std::int32_t& Angle() { return Spokes; }
    std::int32_t Angle() const { return Spokes; }
    std::uint8_t& Filled() { return SpokesIndividual; }
    std::uint8_t Filled() const { return SpokesIndividual; }
    std::uint8_t& LabelVisible() { return SpokesIndividual; }
    std::uint8_t LabelVisible() const { return SpokesIndividual; }
    std::uint8_t& Hatch() { return Thermal; }
    std::uint8_t Hatch() const { return Thermal; }
    std::uint8_t& MirrorH() { return Thermal; }
    std::uint8_t MirrorH() const { return Thermal; }
    std::uint8_t& MirrorV() { return HatchAuto; }
    std::uint8_t MirrorV() const { return HatchAuto; }
    std::int32_t& HatchWidth() { return SpokeWidth; }
    std::int32_t HatchWidth() const { return SpokeWidth; }
    std::int32_t& Rotation() { return SpokeWidth; }
    std::int32_t Rotation() const { return SpokeWidth; }

    // ---- the slots of the rare record (TObjektRare) ----
    // Reading never creates the record: an element without one reads the
    // defaults (0, empty). Writing goes through EnsureRare().
    TFloatPoint PlaceOffset() const { return RareOrDefaults().PlaceOffset; }
    std::uint8_t PlaceCentre() const { return RareOrDefaults().PlaceCentre; }
    double PlaceRotation() const { return RareOrDefaults().PlaceRotation; }
    const std::string& Package() const { return RareOrDefaults().Package; }
    const std::string& Comment() const { return RareOrDefaults().Comment; }
    std::uint8_t PlaceData() const { return RareOrDefaults().PlaceData; }
    const std::vector<TObjekt*>& DrcList() const { return RareOrDefaults().DrcList; }
    const std::shared_ptr<TPolygon32>& DrcOutline() const { return RareOrDefaults().DrcOutline; }
    const std::string& Name() const { return RareOrDefaults().Name; }
    TObjekt* RoutePad1() const { return RareOrDefaults().RoutePad1; }
    TObjekt* RoutePad2() const { return RareOrDefaults().RoutePad2; }
    std::uint64_t RoutePad1Serial() const { return RareOrDefaults().RoutePad1Serial; }
    std::uint64_t RoutePad2Serial() const { return RareOrDefaults().RoutePad2Serial; }
    // Writers of the name and the pad links that make a record only for
    // something to hold, and drop it when everything in it is back to its
    // default.
    void SetName(const std::string& name);
    // Pad 1 or 2 of an autorouted track, with the serial it had when linked.
    void SetRoutePad(int which, TObjekt* pad, std::uint64_t serial);
    // The record for writing, created (with defaults) when the element has none.
    TObjektRare& EnsureRare();
    // The record when the element has one, else null.
    const TObjektRare* RareIfAny() const { return rare_.get(); }
    // Clears the design-rule check's work data and drops the record when
    // nothing else is in it.
    void ClearDrcData();

    // ---- initialisers ----
    // Clears the lists and outlines, the pick-and-place data and the
    // design-rule check data (the name and the pad links stay) and sets
    // Shown.
    void Init();
    void InitTrack(std::int32_t width, std::uint8_t layer);
    void InitZone(std::int32_t width, std::uint8_t layer);
    void InitPad(TFloatPoint centre, std::uint8_t layer, double outerRadius, double drillRadius, std::uint8_t form);
    void InitSmdPad(TFloatPoint centre, std::int32_t sizeX, std::int32_t sizeY, std::uint8_t layer);
    void InitCircle(TFloatPoint centre, std::int32_t outerRadius, std::int32_t innerRadius, std::uint8_t layer);
    void InitText(TFloatPoint anchor, const std::string& text, std::int32_t rotation, std::int32_t height,
                  std::int32_t thickness, std::int32_t style, std::uint8_t layer, std::uint8_t mirrorH,
                  std::uint8_t mirrorV);

    // ---- lists ----
    // Appends a copy of the point; the reference stays valid until the list grows.
    TFloatPoint& AddPoint(TFloatPoint p);
    int AppendPoint(TFloatPoint p);
    void AddGroupId(std::int32_t id);
    // Frees the element's own lists (groups, connections of pads, points,
    // strokes of texts); the strings, outlines and net list stay.
    void FreeLists();
    // Links an autorouted track to its two pads (either may be null).
    void SetRoutePads(TObjekt* a, TObjekt* b);
    // The track's pad (1 or 2) when it still is an element of the list, found
    // by its serial; null when it has gone.
    TObjekt* LiveRoutePad(const TObjectList& list, int which) const;
    // Whether an element found in a list at the address a pad link keeps is
    // still the pad linked with that serial (0: linked before serials were
    // kept): the address alone may belong to another element by now.
    static bool IsLinkedPad(const TObjekt& found, std::uint64_t serial)
    {
        return serial == 0 || found.Serial == serial;
    }
    TrackParams GetTrackParams();
    PadParams GetPadParams() const;

    // ---- classification ----
    // A through-hole or SMD pad: what connections and copper tests start from.
    bool IsPadOrSmdPad() const { return Kind == KindPad || Kind == KindSmdPad; }
    bool IsViaOnCopper() const;
    bool HasMaskOpening() const;
    bool IsBareHole() const;
    bool IsNameLabel() const;
    bool IsValueLabel() const;
    bool IsHiddenLabel() const;
    bool HasThermal() const;

    // ---- pad shapes ----
    // Unrotated key points of a pad form about centre, widened by growth;
    // returns their count (2, 4, 8, or 0 for an unknown form) and stores the
    // growth in PadGrowth.
    static int PadShapePoints(TFloatPoint centre, std::int32_t growth, std::uint8_t form, double radius,
                              std::array<TFloatPoint, 8>& points);
    // The four corners of an axis-parallel SMD pad: top-left, top-right,
    // bottom-right, bottom-left.
    static std::array<TFloatPoint, 4> SmdCorners(TFloatPoint centre, double sizeX, double sizeY);

    // Geometry (model/geometry.cpp); TIntRect and the free helpers are in
    // model/geometry.h.
    void Move(double dx, double dy);
    // Normalised rectangle covering the element with its clearance.
    struct TIntRect GetExtent() const;
    // Rectangle of the rounded points (Left min x, Top max y, Right max x,
    // Bottom min y); all 0 for fewer than 2 points.
    TIntRect PointsRect() const;
    static void NormalizeRect(TIntRect& rect);
    // Midpoint of point i and the next (point 0 after the last).
    TFloatPoint EdgeMidpoint(int i) const;
    // Node under p (length units): a vertex index, EdgeHandleBase() + an edge
    // index, for circles 0 the start and 1 the stop handle; -1 for none.
    int HitNode(TPoint p, double zoom) const;
    // Where HitNode's edge numbers start: 10000, or the point count for an
    // outline of more points (an imported copper plane), so that an edge
    // number is never a vertex number.
    int EdgeHandleBase() const { return std::max(10000, static_cast<int>(Points.size())); }
    // Point of a circle's centre line at angle degrees.
    TFloatPoint ArcPoint(double angle) const;
    // Turns the element clockwise about pivot by RotationAngle.
    void Rotate(TFloatPoint pivot);
    // Mirror about the vertical line x = pivot.X / the horizontal line y = pivot.Y.
    void MirrorH(TFloatPoint pivot);
    void MirrorV(TFloatPoint pivot);
    // These two leave the point alone and return false where the element
    // has none.
    bool ReferencePoint(TPoint& point) const;
    bool Centre(TFloatPoint& point) const;
    // Widens by a in total (a/2 on each side); Shrink undoes it.
    void Grow(std::int32_t a);
    void Shrink(std::int32_t a);
    // Exact bounds of the outline at scale 1, normalised.
    TIntRect GetOutlineRect() const;
    // The snap point nearest to p; (-1, -1) for none.
    TFloatPoint NearestSnapPoint(TFloatPoint p) const;
    // Draws text aligned left-top at (x, y) in the bold label font with the
    // height of the canvas font, turned by angle degrees counter-clockwise.
    static void TextOutArial(class GdiCanvas& canvas, int x, int y, const std::string& text, double angle);
    // Rotation of a pad in degrees clockwise, 0 <= angle < 360, to 0.01 degree.
    double PadAngle() const;
    // Direction of an SMD pad's edge 0-1 in degrees clockwise.
    double SmdAngle() const;
    // The form the pad's current form takes at that angle.
    std::uint8_t FormForAngle(double angle) const;
    // Rebuilds a pad's key points with growth, keeping its rotation; a form
    // >= 0 is set first and then follows the rotation.
    void RebuildPadPoints(int form, std::int32_t growth);
    // Resizes an SMD pad about its centre; a negative size keeps that edge.
    void SetSmdSize(double sizeX, double sizeY);
    // End of geometry.

    // Outlines and contours (model/outline.cpp, model/contours.cpp)
    // The element's copper as a polygon in 16.16 fixed-point millimetres times
    // scale (model/outline.h): the zone's area, the thermal spokes and the
    // element's contours, each a contour of its own. Empty for a hidden
    // component label. The caller owns the result.
    std::unique_ptr<TPolygon32> GetOutline(double scale) const;
    // Whether the board point lies on the element. Tolerant (the hit test on
    // the screen) widens the element by 3 pixels in total at the current zoom.
    bool ContainsPoint(TPoint p, bool tolerant);
    // Outline of a track segment from a to b with round ends for the element's
    // width (at least 1 unit, at least 1 / scale), 18 points in length units.
    std::array<TPoint, 18> SegmentOutline(TFloatPoint a, TFloatPoint b, double scale) const;
    // End of outlines and contours

private:
    // Drops the record when everything in it holds its default.
    void dropRareIfEmpty();
    // What an element without a record reads. Made on first use, so that no
    // order of initialisation between files matters (the record holds
    // strings, which not every compiler can build at compile time).
    static const TObjektRare& NoRare()
    {
        static const TObjektRare none{};
        return none;
    }
    const TObjektRare& RareOrDefaults() const { return rare_ ? *rare_ : NoRare(); }

    std::unique_ptr<TObjektRare> rare_;
};

template <class Pick>
int TObjectList::DeleteIf(Pick pick)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (pick(items_[i].get())) {
            items_[i]->FreeLists();
            items_[i].reset();
        } else {
            if (kept != i)
                items_[kept] = std::move(items_[i]);
            ++kept;
        }
    }
    const int gone = static_cast<int>(items_.size() - kept);
    items_.resize(kept);
    return gone;
}
