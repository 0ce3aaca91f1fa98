/*
 * Implements TObjectList, which owns its elements through unique_ptr and calls FreeLists on each
 * element it deletes, replaces or clears. Extract and MoveTail hand elements on without calling
 * FreeLists. Each TObjekt gets a serial from a counter at construction. Rarely used data lives in
 * a separately allocated record: EnsureRare creates it, and it is freed again once Empty reports
 * all defaults. The typed Init functions share InitCommon, the classification predicates read
 * Kind, Layer and the size fields, and PadShapePoints builds the key points of each pad form.
 */
#include "model/element.h"

#include <algorithm>
#include <bit>
#include <utility>

// ---------------------------------------------------------------------------
// TObjectList

TObjectList::TObjectList() = default;
// Clearing on destruction runs FreeLists on every element still held.
TObjectList::~TObjectList()
{
    Clear();
}
TObjectList::TObjectList(TObjectList&&) noexcept = default;
// Self-move is a no-op. Otherwise the list's own elements get FreeLists before being replaced.
TObjectList& TObjectList::operator=(TObjectList&& other) noexcept
{
    if (this != &other) {
        Clear();
        items_ = std::move(other.items_);
    }
    return *this;
}

// The new element gets the next serial from its constructor.
TObjekt* TObjectList::Add()
{
    return Add(std::make_unique<TObjekt>());
}

TObjekt* TObjectList::Add(std::unique_ptr<TObjekt> element)
{
    items_.push_back(std::move(element));
    return items_.back().get();
}

// index may run from 0 to Count(); Count() appends.
TObjekt* TObjectList::Insert(int index, std::unique_ptr<TObjekt> element)
{
    auto it = items_.insert(items_.begin() + index, std::move(element));
    return it->get();
}

// Compares pointers in a linear scan and returns -1 when the element is absent.
int TObjectList::IndexOf(const TObjekt* element) const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == element)
            return static_cast<int>(i);
    return -1;
}

// The element is freed when the extracted pointer goes out of scope, after FreeLists.
void TObjectList::Delete(int index)
{
    std::unique_ptr<TObjekt> element = Extract(index);
    element->FreeLists();
}

// Returns false and changes nothing when the element is not in the list.
bool TObjectList::Remove(const TObjekt* element)
{
    const int i = IndexOf(element);
    if (i < 0)
        return false;
    Delete(i);
    return true;
}

// The old element gets FreeLists and is then destroyed by the assignment.
void TObjectList::Replace(int index, std::unique_ptr<TObjekt> element)
{
    std::unique_ptr<TObjekt>& slot = items_[static_cast<std::size_t>(index)];
    slot->FreeLists();
    slot = std::move(element);
}

// Ownership passes to the caller, and FreeLists is not called.
std::unique_ptr<TObjekt> TObjectList::Extract(int index)
{
    auto it = items_.begin() + index;
    std::unique_ptr<TObjekt> element = std::move(*it);
    items_.erase(it);
    return element;
}

// Moves the elements from index to the end onto the end of to, in order and without FreeLists.
// index == Count() moves nothing.
void TObjectList::MoveTail(int index, TObjectList& to)
{
    const auto from = items_.begin() + index;
    to.items_.insert(to.items_.end(), std::make_move_iterator(from), std::make_move_iterator(items_.end()));
    items_.erase(from, items_.end());
}

void TObjectList::Clear()
{
    for (auto& element : items_)
        element->FreeLists();
    items_.clear();
}

// to is the index in the final list: [A,B,C] with Move(0,2) gives [B,C,A].
void TObjectList::Move(int from, int to)
{
    if (from == to)
        return;
    std::unique_ptr<TObjekt> element = std::move(items_[static_cast<std::size_t>(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(element));
}

void TObjectList::Exchange(int a, int b)
{
    std::swap(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]);
}

// ---------------------------------------------------------------------------
// TObjekt: construction and initialisers

namespace {
// The first element gets serial 1, so serial 0 never names an element; SetRoutePad uses 0 for no
// link.
std::uint64_t g_nextSerial = 0;
}

TObjekt::TObjekt() : Serial(++g_nextSerial)
{
    Init();
}

// The serial of each pad is stored with it, or 0 for a null pad.
void TObjekt::SetRoutePads(TObjekt* a, TObjekt* b)
{
    SetRoutePad(1, a, a ? a->Serial : 0);
    SetRoutePad(2, b, b ? b->Serial : 0);
}

void TObjekt::SetRoutePad(int which, TObjekt* pad, std::uint64_t serial)
{
    // Skips allocating a record that would only hold defaults.
    if (!rare_ && !pad && serial == 0)
        return;
    TObjektRare& r = EnsureRare();
    (which == 1 ? r.RoutePad1 : r.RoutePad2) = pad;
    (which == 1 ? r.RoutePad1Serial : r.RoutePad2Serial) = serial;
    // Clearing both links and serials can free the record again.
    dropRareIfEmpty();
}

void TObjekt::SetName(const std::string& name)
{
    // An empty name on an element without a record stores nothing.
    if (!rare_ && name.empty())
        return;
    EnsureRare().Name = name;
    dropRareIfEmpty();
}

// A stored link with a nonzero serial is resolved by serial, so the returned element can differ
// from the stored pointer. Without a stored pointer, the result is null even if a serial remains.
TObjekt* TObjekt::LiveRoutePad(const TObjectList& list, int which) const
{
    TObjekt* const link = which == 1 ? RoutePad1() : RoutePad2();
    const std::uint64_t serial = which == 1 ? RoutePad1Serial() : RoutePad2Serial();
    if (!link)
        return nullptr;
    for (TObjekt* e : list)
        if (serial != 0 ? e->Serial == serial : e == link)
            return e;
    return nullptr;
}

TObjekt::~TObjekt() = default;

// Resets the outline, the placement data and the DRC data, but keeps Name and the route-pad links,
// as well as Kind, Layer and the sizes.
void TObjekt::Init()
{
    Outline.reset();
    if (rare_) {
        TObjektRare& r = *rare_;
        r.PlaceRotation = 0.0;
        r.Package.clear();
        r.Comment.clear();
        r.PlaceOffset = {};
        r.PlaceCentre = 0;
        r.PlaceData = 0;
        // Can free the record if nothing else remains in it; r is not used afterwards.
        ClearDrcData();
    }
    Shown = 1;
    ComponentId = 0;
    Points.clear();
    Connections.clear();
    Groups.clear();
}

// ---------------------------------------------------------------------------
// The rare record

bool TObjektRare::PlaceDataIsDefault() const
{
    // Compares bit patterns, so -0.0 counts as a value that is not the default.
    return std::bit_cast<std::uint32_t>(PlaceOffset.X) == 0 && std::bit_cast<std::uint32_t>(PlaceOffset.Y) == 0 &&
           PlaceCentre == 0 && std::bit_cast<std::uint64_t>(PlaceRotation) == 0 && Package.empty() &&
           Comment.empty() && PlaceData == 0;
}

bool TObjektRare::Empty() const
{
    // True only when every field holds its default; dropRareIfEmpty frees the record on that.
    return PlaceDataIsDefault() && DrcList.empty() && !DrcOutline && Name.empty() && !RoutePad1 && !RoutePad2 &&
           RoutePad1Serial == 0 && RoutePad2Serial == 0;
}

void TObjekt::dropRareIfEmpty()
{
    if (rare_ && rare_->Empty())
        rare_.reset();
}

TObjektRare& TObjekt::EnsureRare()
{
    if (!rare_)
        rare_ = std::make_unique<TObjektRare>();
    return *rare_;
}

void TObjekt::ClearDrcData()
{
    if (!rare_)
        return;
    rare_->DrcOutline.reset();
    // Swapping with an empty vector also releases the capacity.
    std::vector<TObjekt*>().swap(rare_->DrcList);
    dropRareIfEmpty();
}

namespace {

// What every typed initialiser sets besides its own slots.
void InitCommon(TObjekt& o, bool keepText)
{
    // SetName with an empty name can free the rare record.
    o.Selected = 0;
    o.Forced = 0;
    o.Autorouted = 0;
    o.Cutout = 0;
    o.SetName({});
    // Only InitText keeps the text.
    if (!keepText)
        o.Text.clear();
    o.Groups.clear();
}

// Spoke and thermal defaults of pads and SMD pads.
void InitThermals(TObjekt& o, TSpokeMask spokes)
{
    o.Connections.clear();
    o.SolderMask = 1;
    o.Spokes = static_cast<std::int32_t>(spokes);
    o.SpokeWidth = DefaultSpokeWidth;
    o.ThermalMarker = ThermalMarkerValid;
    o.Thermal = 0;
}

}  // namespace

void TObjekt::InitTrack(std::int32_t width, std::uint8_t layer)
{
    InitCommon(*this, false);
    Kind = KindTrack;
    Width = width;
    Layer = layer;
    Points.clear();
    // Clears both links and their serials.
    SetRoutePads(nullptr, nullptr);
    SolderMask = 0;
    EndFlags() = 0;
}

void TObjekt::InitZone(std::int32_t width, std::uint8_t layer)
{
    InitCommon(*this, false);
    Kind = KindZone;
    Width = width;
    Layer = layer;
    Points.clear();
    Closed = 1;
    Hatch() = 0;
    HatchAuto = 1;
    // The hatch width starts equal to the zone width.
    HatchWidth() = width;
    SolderMask = 0;
}

void TObjekt::InitPad(TFloatPoint centre, std::uint8_t layer, double outerRadius, double drillRadius,
                      std::uint8_t form)
{
    InitCommon(*this, false);
    Kind = KindPad;
    Pos = centre;
    // X is the outer radius and Y the drill radius; the drill code and IsBareHole read Y.
    Size = {static_cast<float>(outerRadius), static_cast<float>(drillRadius)};
    Layer = layer;
    Form = form;
    std::array<TFloatPoint, 8> key;
    // Growth 0, which also sets PadGrowth to 0. An unknown form yields no points.
    const int n = PadShapePoints(centre, 0, form, outerRadius, key);
    Points.assign(key.begin(), key.begin() + n);
    InitThermals(*this, DefaultPadSpokes);
    Via = 0;
    SpokesIndividual = 0;
}

void TObjekt::InitSmdPad(TFloatPoint centre, std::int32_t sizeX, std::int32_t sizeY, std::uint8_t layer)
{
    InitCommon(*this, false);
    Kind = KindSmdPad;
    Pos = centre;
    // SMD sizes are full widths, unlike pad radii.
    Size = {static_cast<float>(sizeX), static_cast<float>(sizeY)};
    Layer = layer;
    const auto corners = SmdCorners(centre, sizeX, sizeY);
    Points.assign(corners.begin(), corners.end());
    InitThermals(*this, DefaultSmdSpokes);
}

void TObjekt::InitCircle(TFloatPoint centre, std::int32_t outerRadius, std::int32_t innerRadius, std::uint8_t layer)
{
    InitCommon(*this, false);
    Kind = KindCircle;
    Pos = centre;
    // X is the outer radius and Y the inner radius.
    Size = {static_cast<float>(outerRadius), static_cast<float>(innerRadius)};
    StartAngle() = 0;
    StopAngle() = 0;
    Layer = layer;
    Form = 0;
    Points.clear();
    Filled() = 0;
    SolderMask = 0;
}

void TObjekt::InitText(TFloatPoint anchor, const std::string& text, std::int32_t rotation, std::int32_t height,
                       std::int32_t thickness, std::int32_t style, std::uint8_t layer, std::uint8_t mirrorH,
                       std::uint8_t mirrorV)
{
    // InitCommon keeps the text, and the new text is assigned below anyway.
    InitCommon(*this, true);
    Kind = KindText;
    Pos = anchor;
    Size = {static_cast<float>(height), static_cast<float>(thickness)};
    Style() = style;
    Layer = layer;
    MirrorH() = mirrorH;
    MirrorV() = mirrorV;
    Rotation() = rotation;
    Text = text;
    LabelBits() = 0;
    Points.clear();
    LabelVisible() = 1;
    Strokes.Clear();
    SolderMask = 0;
}

// ---------------------------------------------------------------------------
// Lists

TFloatPoint& TObjekt::AddPoint(TFloatPoint p)
{
    // The returned reference stays valid only until Points grows again.
    Points.push_back(p);
    return Points.back();
}

int TObjekt::AppendPoint(TFloatPoint p)
{
    Points.push_back(p);
    return static_cast<int>(Points.size()) - 1;
}

void TObjekt::AddGroupId(std::int32_t id)
{
    Groups.push_back(id);
}

void TObjekt::FreeLists()
{
    Groups.clear();
    // Connections are cleared only for pads and SMD pads. Circles keep their Points here; Init
    // clears them.
    switch (Kind) {
    case KindPad:
    case KindSmdPad:
        Connections.clear();
        Points.clear();
        break;
    case KindZone:
    case KindTrack:
        Points.clear();
        break;
    case KindText:
        Strokes.Clear();
        break;
    default:
        break;
    }
}

TrackParams TObjekt::GetTrackParams()
{
    // Points is passed by pointer, so the caller's changes reach the element.
    return {Width, Layer, &Points, Clearance};
}

PadParams TObjekt::GetPadParams() const
{
    // The drill radius Size.Y comes before the outer radius Size.X.
    return {Pos.X, Pos.Y, Size.Y, Size.X, Form, Layer, Clearance, Via};
}

// ---------------------------------------------------------------------------
// Classification

bool TObjekt::IsViaOnCopper() const
{
    return Kind == KindPad && Via != 0 && IsCopperLayer(Layer);
}

bool TObjekt::HasMaskOpening() const
{
    // Needs the mask flag and either outer copper or a via on copper, and the pad must not be a
    // bare hole.
    return SolderMask != 0 && (IsOuterCopperLayer(Layer) || IsViaOnCopper()) && !IsBareHole();
}

bool TObjekt::IsBareHole() const
{
    // Both radii are rounded first: outer 500.4 with drill 499.6 both give 500, so the pad counts
    // as a bare hole.
    return Kind == KindPad && RoundHalfEven(Size.Y) >= RoundHalfEven(Size.X);
}

bool TObjekt::IsNameLabel() const
{
    // Bit 0 of LabelBits marks the name label and bit 1 the value label.
    return Kind == KindText && (LabelBits() & 1) != 0;
}

bool TObjekt::IsValueLabel() const
{
    return Kind == KindText && (LabelBits() & 2) != 0;
}

bool TObjekt::IsHiddenLabel() const
{
    return (IsNameLabel() || IsValueLabel()) && LabelVisible() == 0;
}

bool TObjekt::HasThermal() const
{
    if (Kind != KindPad && Kind != KindSmdPad)
        return false;
    // The thermal flag alone is not enough: the active layer must be valid and have an auto ground
    // plane. IsValidLayer keeps the array index in range.
    if (Thermal == 0 || !IsValidLayer(ActiveLayer) || AutoGroundPlane[ActiveLayer] == 0)
        return false;
    if (Via != 0)  // a via meets every plane
        return IsCopperLayer(Layer);
    return Layer == ActiveLayer;
}

// ---------------------------------------------------------------------------
// Pad shapes

int TObjekt::PadShapePoints(TFloatPoint centre, std::int32_t growth, std::uint8_t form, double radius,
                            std::array<TFloatPoint, 8>& points)
{
    // Also records growth in the element's PadGrowth.
    PadGrowth = growth;
    const double x = centre.X, y = centre.Y;
    const double r = radius;
    // For r = 500 and growth 100: g = 600 and t = 1100.
    const double g = r + growth;      // half width
    const double t = 2 * r + growth;  // half length of the long forms

    // The corners run clockwise from the upper left, as in SmdCorners.
    auto rect = [&](double w, double h) {
        points[0] = FloatPoint(x - w, y + h);
        points[1] = FloatPoint(x + w, y + h);
        points[2] = FloatPoint(x + w, y - h);
        points[3] = FloatPoint(x - w, y - h);
        return 4;
    };
    // Octagon from the upper left clockwise; the corner cut always comes from g.
    auto octagon = [&](double w, double h) {
        // Even on the long forms the cut uses g: g = 600 gives a cut of 351.
        const double cut = RoundHalfEven(0.585 * g);
        points[0] = FloatPoint(x - w, y + h - cut);
        points[1] = FloatPoint(x - w + cut, y + h);
        points[2] = FloatPoint(x + w - cut, y + h);
        points[3] = FloatPoint(x + w, y + h - cut);
        points[4] = FloatPoint(x + w, y - h + cut);
        points[5] = FloatPoint(x + w - cut, y - h);
        points[6] = FloatPoint(x - w + cut, y - h);
        points[7] = FloatPoint(x - w, y - h + cut);
        return 8;
    };

    switch (form) {
    case FormRound:
        // Two points at ±g on the horizontal axis.
        points[0] = FloatPoint(x - g, y);
        points[1] = FloatPoint(x + g, y);
        return 2;
    case FormOctagon: return octagon(g, g);
    case FormSquare: return rect(g, g);
    case FormRoundedH:
        // The rounded forms place their points at ±r, so growth does not move them.
        points[0] = FloatPoint(x - r, y);
        points[1] = FloatPoint(x + r, y);
        return 2;
    case FormOctagonH: return octagon(t, g);
    case FormRectH: return rect(t, g);
    case FormRoundedV:
        points[0] = FloatPoint(x, y + r);
        points[1] = FloatPoint(x, y - r);
        return 2;
    case FormOctagonV: return octagon(g, t);
    case FormRectV: return rect(g, t);
    // Any other form yields no points.
    default: return 0;
    }
}

std::array<TFloatPoint, 4> TObjekt::SmdCorners(TFloatPoint centre, double sizeX, double sizeY)
{
    const double x = centre.X, y = centre.Y;
    // Upper left, upper right, lower right, lower left, from half of each full size.
    return {
        FloatPoint(x - sizeX / 2, y + sizeY / 2),
        FloatPoint(x + sizeX / 2, y + sizeY / 2),
        FloatPoint(x + sizeX / 2, y - sizeY / 2),
        FloatPoint(x - sizeX / 2, y - sizeY / 2),
    };
}
