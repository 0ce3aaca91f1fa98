#include "model/undo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "model/boards.h"
#include "model/components.h"
#include "model/designhooks.h"
#include "model/elementwalk.h"

namespace {

// Finds the copies' targets by the mark-and-count rule: a source element of
// src has the place k among the copied elements when k elements marked
// Copied come before it. Only the elements referred to are looked up, in a
// small table of their own, so that one pass over src finds them all.
// When every element of src is known to be copied, the place is the index
// in src and the marks are not read.
class CopiedIndex {
public:
    explicit CopiedIndex(const TObjectList& src, bool everyCopied = false) : src_(src), everyCopied_(everyCopied) {}

    // Every source element that may be looked up; before the first placeOf.
    void refer(const TObjekt* source)
    {
        if (source)
            referred_.push_back(source);
    }

    // The place of a copied source element, -1 for none or one not copied.
    int placeOf(const TObjekt* source)
    {
        if (!source)
            return -1;
        if (!built_)
            build();
        const Slot* slot = find(source);
        return slot->key ? slot->place : -1;
    }

private:
    struct Slot {
        const TObjekt* key = nullptr;
        int place = -1;
    };

    const Slot* find(const TObjekt* source) const { return &slots_[slotOf(source)]; }
    std::size_t slotOf(const TObjekt* source) const
    {
        std::size_t i = hash(source);
        while (slots_[i].key && slots_[i].key != source)
            i = (i + 1) & mask_;
        return i;
    }
    std::size_t hash(const TObjekt* p) const
    {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull >> 20) &
               mask_;
    }

    void build()
    {
        built_ = true;
        std::size_t size = 16;
        while (size < referred_.size() * 2)
            size *= 2;
        mask_ = size - 1;
        slots_.assign(size, Slot{});
        std::vector<char> wanted(size, 0);  // a referred element may hash here
        for (const TObjekt* r : referred_) {
            slots_[slotOf(r)].key = r;
            wanted[hash(r)] = 1;
        }
        int k = 0;
        for (const TObjekt* s : src_) {
            if (!everyCopied_ && !s->Copied)
                continue;
            if (wanted[hash(s)]) {
                Slot& slot = slots_[slotOf(s)];
                if (slot.key == s)
                    slot.place = k;
            }
            ++k;
        }
    }

    const TObjectList& src_;
    const bool everyCopied_;
    bool built_ = false;
    std::vector<const TObjekt*> referred_;
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

// The place of a track's pad among the copied elements, -1 when the pad was
// not copied. A source pad is taken only when it still is the pad the track
// was linked to (same serial); its address alone may belong to another.
int routePadPlace(CopiedIndex& index, const TObjekt* pad, std::uint64_t serial)
{
    const int k = index.placeOf(pad);
    return k >= 0 && !TObjekt::IsLinkedPad(*pad, serial) ? -1 : k;
}

bool hasConnections(const TObjekt* e) { return (e->Kind == KindPad || e->Kind == KindSmdPad) && !e->Connections.empty(); }

// The slots of the stored head, handed to f as (destination, source) pairs
// for any two records that name them alike.
template <class Dest, class Src, class F>
void forEachHeadSlot(Dest& d, const Src& s, F f)
{
    f(d.Kind, s.Kind);
    f(d.Pos, s.Pos);
    f(d.Size, s.Size);
    f(d.Width, s.Width);
    f(d.Selected, s.Selected);
    f(d.Layer, s.Layer);
    f(d.Form, s.Form);
    f(d.ComponentId, s.ComponentId);
    f(d.Mark, s.Mark);
    f(d.Spokes, s.Spokes);
    f(d.SpokesIndividual, s.SpokesIndividual);
    f(d.Clearance, s.Clearance);
    f(d.Autorouted, s.Autorouted);
    f(d.Thermal, s.Thermal);
    f(d.HatchAuto, s.HatchAuto);
    f(d.Cutout, s.Cutout);
    f(d.SpokeWidth, s.SpokeWidth);
    f(d.Via, s.Via);
    f(d.SolderMask, s.SolderMask);
    f(d.ThermalMarker, s.ThermalMarker);
}
const auto assignSlot = [](auto& dest, const auto& src) { dest = src; };

// ---------------------------------------------------------------------------
// Packed element lists. An element is its head, then its points and the
// parts its head names, in this order: groups, text, name, pick-and-place
// data, the serials of route pads that are gone, connections and route pads
// (as places in the list, -1 for an element outside it), and the strokes,
// each packed the same way. Only the list's own elements keep connections
// and route pads; strokes, which never have any, come back without.

struct PackedHead {
    TFloatPoint Pos;
    TFloatPoint Size;
    std::int32_t Width;
    std::int32_t Spokes;
    std::int32_t Clearance;
    std::int32_t SpokeWidth;
    std::int32_t ThermalMarker;
    std::int16_t ComponentId;
    std::uint8_t Kind;
    std::uint8_t Selected;
    std::uint8_t Layer;
    std::uint8_t Form;
    std::uint8_t Mark;
    std::uint8_t SpokesIndividual;
    std::uint8_t Autorouted;
    std::uint8_t Thermal;
    std::uint8_t HatchAuto;
    std::uint8_t Cutout;
    std::uint8_t Via;
    std::uint8_t SolderMask;
    std::uint8_t Parts;
};

enum PackedPart : std::uint8_t {
    PartGroups = 1,
    PartText = 2,
    PartName = 4,
    PartPlace = 8,
    PartRouteSerials = 16,  // serials left on a track whose pad links are gone
    PartConnections = 32,
    PartRoutePads = 64,
    PartStrokes = 128,
};

// The parts packed as they are, from the points to the serials; io measures,
// writes or reads them.
template <class Io>
void transferPlainParts(Io& io, TObjekt& e, std::uint8_t parts)
{
    io.array(e.Points);
    if (parts & PartGroups)
        io.array(e.Groups);
    if (parts & PartText)
        io.string(e.Text);
    if constexpr (Io::Reads) {
        // The rarely used slots are written through their record.
        if (parts & PartName) {
            std::string name;
            io.string(name);
            e.SetName(name);
        }
        if (parts & PartPlace) {
            TObjektRare& place = e.EnsureRare();
            io.value(place.PlaceOffset);
            io.value(place.PlaceRotation);
            io.value(place.PlaceCentre);
            io.value(place.PlaceData);
            io.string(place.Package);
            io.string(place.Comment);
        }
        if (parts & PartRouteSerials) {
            const auto serial1 = io.template value<std::uint64_t>();
            const auto serial2 = io.template value<std::uint64_t>();
            e.SetRoutePad(1, nullptr, serial1);
            e.SetRoutePad(2, nullptr, serial2);
        }
    } else {
        if (parts & PartName)
            io.string(e.Name());
        if (parts & PartPlace) {
            io.value(e.PlaceOffset());
            io.value(e.PlaceRotation());
            io.value(e.PlaceCentre());
            io.value(e.PlaceData());
            io.string(e.Package());
            io.string(e.Comment());
        }
        if (parts & PartRouteSerials) {
            io.value(e.RoutePad1Serial());
            io.value(e.RoutePad2Serial());
        }
    }
}

// A name label whose pick-and-place data are not all at their defaults.
bool hasPlaceData(const TObjekt& e)
{
    const TObjektRare* rare = e.RareIfAny();
    return rare && !rare->PlaceDataIsDefault() && e.IsNameLabel();
}

// Packs an element with its strokes (depth 0 for an element of the list) into
// a sink, which either counts the bytes or writes them. Marks the element as
// copied.
template <class Sink>
void packElement(TObjekt& e, Sink& sink, int depth)
{
    PackedHead head;
    forEachHeadSlot(head, e, assignSlot);
    if (depth < 2)
        head.Selected = 0;  // the copies and their strokes are deselected
    const bool listed = depth == 0;
    const bool text = e.Kind == KindText;
    head.Parts = static_cast<std::uint8_t>(
        (e.Groups.empty() ? 0 : PartGroups) | (e.Text.empty() ? 0 : PartText) | (e.Name().empty() ? 0 : PartName) |
        (text && hasPlaceData(e) ? PartPlace : 0) |
        (listed && !e.RoutePad1() && !e.RoutePad2() && (e.RoutePad1Serial() || e.RoutePad2Serial()) ? PartRouteSerials
                                                                                                   : 0) |
        (listed && hasConnections(&e) ? PartConnections : 0) |
        (listed && (e.RoutePad1() || e.RoutePad2()) ? PartRoutePads : 0) |
        (text && !e.Strokes.Empty() ? PartStrokes : 0));
    sink.value(head);
    transferPlainParts(sink, e, head.Parts);
    if (head.Parts & PartConnections)
        sink.connections(e);
    if (head.Parts & PartRoutePads)
        sink.routePads(e);
    if (head.Parts & PartStrokes) {
        sink.count(static_cast<std::size_t>(e.Strokes.Count()));
        for (TObjekt* stroke : e.Strokes)
            packElement(*stroke, sink, depth + 1);
    }
    e.Copied = 1;
}

// The bytes an element needs.
struct MeasuringSink {
    static constexpr bool Reads = false;
    std::size_t size = 0;

    template <class T>
    void value(const T&) { size += sizeof(T); }
    void count(std::size_t) { size += sizeof(std::uint32_t); }
    template <class T>
    void array(const std::vector<T>& v) { size += sizeof(std::uint32_t) + v.size() * sizeof(T); }
    void string(const std::string& s) { size += sizeof(std::uint32_t) + s.size(); }
    void connections(const TObjekt& e) { size += sizeof(std::uint32_t) * (1 + e.Connections.size()); }
    void routePads(const TObjekt&) { size += 2 * sizeof(std::int32_t); }
};

// The fewest bytes any element takes.
constexpr std::size_t LeastPackedSize = sizeof(PackedHead) + sizeof(std::uint32_t);

// An element of the list whose references are written once the places of
// all elements are known, and where in its block they go.
struct LinksToWrite {
    const TObjekt* element;
    std::byte* at;
    bool routePads;  // else its connections
};

// Writes elements into blocks, each as large as the rest of the list needs
// at least; an element never spans two blocks. The places of references are
// left open and noted.
class WritingSink {
public:
    static constexpr bool Reads = false;
    explicit WritingSink(TPackedObjectList& packed) : packed_(packed) {}
    ~WritingSink() { closeBlock(); }

    // Room for the next element of n bytes, followed by more elements.
    void reserve(std::size_t n, std::size_t more)
    {
        if (static_cast<std::size_t>(end_ - at_) >= n)
            return;
        closeBlock();
        const std::size_t size = std::max(n + more * LeastPackedSize, SmallestBlock);
        packed_.Blocks.push_back({std::make_unique_for_overwrite<std::byte[]>(size), 0});
        at_ = packed_.Blocks.back().Bytes.get();
        end_ = at_ + size;
    }
    template <class T>
    void value(const T& v) { put(&v, sizeof v); }
    void count(std::size_t n) { value(static_cast<std::uint32_t>(n)); }
    template <class T>
    void array(const std::vector<T>& v)
    {
        count(v.size());
        put(v.data(), v.size() * sizeof(T));
    }
    void string(const std::string& s)
    {
        count(s.size());
        put(s.data(), s.size());
    }
    void connections(const TObjekt& e)
    {
        count(e.Connections.size());
        links_.push_back({&e, at_, false});
        at_ += e.Connections.size() * sizeof(std::int32_t);
    }
    void routePads(const TObjekt& e)
    {
        links_.push_back({&e, at_, true});
        at_ += 2 * sizeof(std::int32_t);
    }
    std::vector<LinksToWrite> takeOpenLinks() { return std::move(links_); }

private:
    static constexpr std::size_t SmallestBlock = 4096;

    void put(const void* p, std::size_t n)
    {
        if (n)
            std::memcpy(at_, p, n);
        at_ += n;
    }
    void closeBlock()
    {
        if (!packed_.Blocks.empty())
            packed_.Blocks.back().Size = static_cast<std::size_t>(at_ - packed_.Blocks.back().Bytes.get());
    }

    TPackedObjectList& packed_;
    std::byte* at_ = nullptr;
    std::byte* end_ = nullptr;
    std::vector<LinksToWrite> links_;
};

// The places of an element's connections (-1 for a target outside the list)
// or route pads, where packElement left them open.
void writeLinks(const LinksToWrite& open, CopiedIndex& index)
{
    const TObjekt& e = *open.element;
    std::byte* at = open.at;
    const auto write = [&](std::int32_t place) {
        std::memcpy(at, &place, sizeof place);
        at += sizeof place;
    };
    if (open.routePads) {
        write(routePadPlace(index, e.RoutePad1(), e.RoutePad1Serial()));
        write(routePadPlace(index, e.RoutePad2(), e.RoutePad2Serial()));
    } else {
        for (const TObjekt* target : e.Connections)
            write(index.placeOf(target));
    }
}

// What a snapshot does not hold of the board it was taken of: which elements
// and strokes were selected, and which elements they were.
struct BoardMarks {
    std::vector<int> selected;                         // positions of the selected elements
    std::vector<std::pair<int, int>> selectedStrokes;  // (element, stroke) of the selected strokes
    std::vector<std::uint64_t> serials;                // every element's Serial, in list order
};

// Packs the list as a deselected deep copy of it would be, in one pass over
// its elements, noting its marks when asked. Does nothing while
// UndoSuspended is set.
void packObjectList(const TObjectList& list, TPackedObjectList& packed, BoardMarks* marks = nullptr)
{
    if (UndoSuspended)
        return;
    const int n = list.Count();
    packed.Count = n;
    std::vector<LinksToWrite> open;
    if (marks)
        marks->serials.reserve(static_cast<std::size_t>(n));
    {
        WritingSink write(packed);
        WalkElements(list, WalkReads::ListsAndStrokes, [&](TObjekt* element, int i) {
            TObjekt& e = *element;
            if (marks) {
                marks->serials.push_back(e.Serial);
                if (e.Selected)
                    marks->selected.push_back(i);
                for (int k = 0; k < e.Strokes.Count(); ++k)
                    if (e.Strokes[k]->Selected)
                        marks->selectedStrokes.emplace_back(i, k);
            }
            MeasuringSink measure;
            packElement(e, measure, 0);
            write.reserve(measure.size, static_cast<std::size_t>(n - i - 1));
            packElement(e, write, 0);
        });
        open = write.takeOpenLinks();
    }
    CopiedIndex index(list, true);
    for (const LinksToWrite& links : open) {
        const TObjekt& e = *links.element;
        if (links.routePads) {
            index.refer(e.RoutePad1());
            index.refer(e.RoutePad2());
        } else {
            for (const TObjekt* target : e.Connections)
                index.refer(target);
        }
    }
    for (const LinksToWrite& links : open)
        writeLinks(links, index);
}

class PackedReader {
public:
    static constexpr bool Reads = true;
    explicit PackedReader(const std::byte* at) : at_(at) {}
    const std::byte* at() const { return at_; }
    void skip(std::size_t n) { at_ += n; }
    template <class T>
    void value(T& v) { get(&v, sizeof v); }
    template <class T>
    T value()
    {
        T v;
        value(v);
        return v;
    }
    std::uint32_t count() { return value<std::uint32_t>(); }
    template <class T>
    void array(std::vector<T>& v)
    {
        v.resize(count());
        get(v.data(), v.size() * sizeof(T));
    }
    void string(std::string& s)
    {
        s.resize(count());
        get(s.data(), s.size());
    }

private:
    void get(void* p, std::size_t n)
    {
        if (n)
            std::memcpy(p, at_, n);
        at_ += n;
    }

    const std::byte* at_;
};

// An unpacked element of the list whose references are resolved once the
// whole list exists, and where they were packed.
struct LinksToRead {
    TObjekt* element;
    const std::byte* connections;  // null: none
    const std::byte* routePads;    // null: none
};

void unpackElement(PackedReader& in, TObjekt& e, std::vector<LinksToRead>& links)
{
    const auto head = in.value<PackedHead>();
    forEachHeadSlot(e, head, assignSlot);
    if (e.Kind == KindZone)
        e.Closed = 1;  // a zone still being drawn comes back finished
    transferPlainParts(in, e, head.Parts);
    if (head.Parts & (PartConnections | PartRoutePads)) {
        LinksToRead open{&e, nullptr, nullptr};
        if (head.Parts & PartConnections) {
            open.connections = in.at();
            in.skip(sizeof(std::int32_t) * in.count());
        }
        if (head.Parts & PartRoutePads) {
            open.routePads = in.at();
            in.skip(2 * sizeof(std::int32_t));
        }
        links.push_back(open);
    }
    if (head.Parts & PartStrokes) {
        const std::uint32_t n = in.count();
        e.Strokes.Reserve(static_cast<int>(n));
        for (std::uint32_t i = 0; i < n; ++i)
            unpackElement(in, *e.Strokes.Add(), links);
    }
}

// Replaces the list's content by new elements made from the packed ones,
// linked among themselves. Does nothing while UndoSuspended is set.
void unpackObjectList(const TPackedObjectList& packed, TObjectList& list)
{
    if (UndoSuspended)
        return;
    list.Clear();
    list.Reserve(packed.Count);
    std::vector<LinksToRead> links;
    for (const TPackedObjectList::Block& block : packed.Blocks) {
        PackedReader in(block.Bytes.get());
        const std::byte* end = block.Bytes.get() + block.Size;
        while (in.at() < end)
            unpackElement(in, *list.Add(), links);
    }
    const auto element = [&](std::int32_t place) {
        return place >= 0 && place < list.Count() ? list[place] : nullptr;
    };
    for (const LinksToRead& open : links) {
        TObjekt& e = *open.element;
        if (open.connections) {
            PackedReader in(open.connections);
            const std::uint32_t n = in.count();
            e.Connections.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i)
                if (TObjekt* target = element(in.value<std::int32_t>()))
                    e.Connections.push_back(target);
        }
        if (open.routePads) {
            PackedReader in(open.routePads);
            TObjekt* pad1 = element(in.value<std::int32_t>());
            TObjekt* pad2 = element(in.value<std::int32_t>());
            e.SetRoutePads(pad1, pad2);
        }
    }
}

std::unique_ptr<TUndoEntry> snapshotOfCurrentBoard(BoardMarks* marks = nullptr)
{
    auto entry = std::make_unique<TUndoEntry>();
    entry->OriginX = Origin.X;
    entry->OriginY = Origin.Y;
    entry->Width = BoardWidth;
    entry->Height = BoardHeight;
    entry->InnerLayers = InnerLayersEnabled;
    if (ActiveBoard >= 0 && static_cast<std::size_t>(ActiveBoard) < BoardTabs.size())
        entry->TabText = BoardTabs[static_cast<std::size_t>(ActiveBoard)];
    packObjectList(*ObjectList, entry->Objects, marks);
    return entry;
}

// The inner-layer flag with the visibility of I1 and I2, and the tab text.
void restoreBoardSettings(const TUndoEntry& entry)
{
    const bool tabKnown = ActiveBoard >= 0 && static_cast<std::size_t>(ActiveBoard) < BoardTabs.size();
    if (tabKnown && !entry.TabText.empty() && BoardTabs[static_cast<std::size_t>(ActiveBoard)] != entry.TabText) {
        BoardTabs[static_cast<std::size_t>(ActiveBoard)] = entry.TabText;
        CallHook(BoardView.TabsChanged);
    }
    if (entry.InnerLayers == InnerLayersEnabled)
        return;
    InnerLayersEnabled = entry.InnerLayers;
    if (TBoardRecord* rec = CurrentBoardRecord()) {
        rec->LayerVisible[LayerI1 - 1] = InnerLayersEnabled;
        rec->LayerVisible[LayerI2 - 1] = InnerLayersEnabled;
    }
    CallHook(BoardView.RefreshLayerButton, int{LayerI1});
    CallHook(BoardView.RefreshLayerButton, int{LayerI2});
    UpdateInnerLayerControls();
}

// Makes the board what a snapshot holds.
void restoreSnapshot(const TUndoEntry& entry)
{
    Origin = TPoint{entry.OriginX, entry.OriginY};
    BoardWidth = entry.Width;
    BoardHeight = entry.Height;
    unpackObjectList(entry.Objects, *ObjectList);
    restoreBoardSettings(entry);
}

// What one snapshot displaced, kept so that it can be taken back.
struct Displaced {
    std::uint64_t serial = 0;   // the snapshot's
    TUndoList redo;             // the redo list it emptied
    TUndoList dropped;          // the oldest snapshots it dropped, oldest first
    std::uint8_t modified = 0;  // DocumentModified before it
    BoardMarks marks;           // the selection then, and the elements
};
std::vector<Displaced> displaced;
int revocationHolds = 0;
std::uint64_t pushCount = 0;

// The command no guard watches, while it waits for its check.
bool uncheckedPending = false;
std::uint64_t uncheckedStart = 0;  // pushCount before its first snapshot

// An unchecked command whose snapshots are all gone has nothing left to check.
void endUncheckedWhenEmpty()
{
    if (uncheckedPending && SnapshotsSince(uncheckedStart) == 0)
        EndUncheckedCommand();
}

}  // namespace

void PushUndo()
{
    if (UndoSuspended)
        return;
    if (revocationHolds == 0 && !uncheckedPending) {
        displaced.clear();
        uncheckedPending = true;
        uncheckedStart = pushCount;
    }
    Displaced d;
    d.modified = DocumentModified;
    while (!UndoList->empty() && static_cast<std::int64_t>(UndoList->size()) > UndoDepth) {
        d.dropped.push_back(std::move(UndoList->front()));
        UndoList->erase(UndoList->begin());
    }
    std::unique_ptr<TUndoEntry> entry = snapshotOfCurrentBoard(&d.marks);
    entry->Serial = d.serial = ++pushCount;
    UndoList->push_back(std::move(entry));
    d.redo = std::move(*RedoList);
    RedoList->clear();
    displaced.push_back(std::move(d));
    DocumentModified = 1;
}

void DropLastUndo()
{
    if (UndoList->empty())
        return;
    if (!displaced.empty() && displaced.back().serial == UndoList->back()->Serial)
        displaced.pop_back();
    UndoList->pop_back();
    endUncheckedWhenEmpty();
}

std::uint64_t UndoPushCount() { return pushCount; }

int SnapshotsSince(std::uint64_t pushes)
{
    int n = 0;
    for (auto it = UndoList->rbegin(); it != UndoList->rend() && (*it)->Serial > pushes; ++it)
        ++n;
    return n;
}

bool UncheckedCommandPending() { return uncheckedPending; }

std::uint64_t UncheckedCommandStart() { return uncheckedStart; }

void EndUncheckedCommand()
{
    uncheckedPending = false;
    // Outside a hold only the newest snapshot stays revocable.
    if (revocationHolds == 0 && displaced.size() > 1)
        displaced.erase(displaced.begin(), displaced.end() - 1);
}

const std::vector<std::uint64_t>* SnapshotElementSerials(const TUndoEntry& entry)
{
    for (const Displaced& d : displaced)
        if (d.serial == entry.Serial && entry.Serial != 0)
            return &d.marks.serials;
    return nullptr;
}

TUndoRevocationHold::TUndoRevocationHold() { ++revocationHolds; }
TUndoRevocationHold::~TUndoRevocationHold() { --revocationHolds; }

bool RevokeUndoPushes(int count)
{
    const auto n = static_cast<std::size_t>(count);
    if (count <= 0 || displaced.size() < n || UndoList->size() < n)
        return false;
    const std::size_t firstRecord = displaced.size() - n, firstEntry = UndoList->size() - n;
    for (std::size_t k = 0; k < n; ++k)
        if ((*UndoList)[firstEntry + k]->Serial != displaced[firstRecord + k].serial)
            return false;
    CallHook(DesignHooks.ClearConnectionHover);
    {
        // Taking back is no nested snapshot of a command: it restores even
        // inside one that suspends them.
        ScopedValue<std::uint8_t> restoring(UndoSuspended, std::uint8_t(0));
        restoreSnapshot(*(*UndoList)[firstEntry]);
    }
    // The selection exactly as it was, each stroke's flag of its own.
    Displaced& first = displaced[firstRecord];
    for (int i : first.marks.selected)
        if (i >= 0 && i < ObjectList->Count())
            (*ObjectList)[i]->Selected = 1;
    for (auto [i, k] : first.marks.selectedStrokes)
        if (i >= 0 && i < ObjectList->Count() && k >= 0 && k < (*ObjectList)[i]->Strokes.Count())
            (*ObjectList)[i]->Strokes[k]->Selected = 1;
    UndoList->resize(firstEntry);
    for (std::size_t k = displaced.size(); k-- > firstRecord;) {
        TUndoList& dropped = displaced[k].dropped;
        UndoList->insert(UndoList->begin(), std::make_move_iterator(dropped.begin()),
                         std::make_move_iterator(dropped.end()));
    }
    *RedoList = std::move(first.redo);
    DocumentModified = first.modified;
    displaced.resize(firstRecord);
    endUncheckedWhenEmpty();
    return true;
}

void UnpackUndoEntry(const TUndoEntry& entry, TObjectList& list) { unpackObjectList(entry.Objects, list); }

bool StepUndoHistory(TUndoList& from, TUndoList& to)
{
    CallHook(DesignHooks.ClearConnectionHover);
    if (from.empty())
        return false;
    displaced.clear();
    uncheckedPending = false;
    to.push_back(snapshotOfCurrentBoard());
    std::unique_ptr<TUndoEntry> entry = std::move(from.back());
    from.pop_back();
    restoreSnapshot(*entry);
    return true;
}

void CopyObject(TObjekt& src, TObjekt& dest)
{
    forEachHeadSlot(dest, src, assignSlot);
    dest.Text = src.Text;
    dest.SetName(src.Name());

    // A zone still being drawn is copied as a finished one.
    if (src.Kind == KindZone)
        dest.Closed = 1;
    dest.Points = src.Points;

    if (src.Kind == KindText) {
        dest.Strokes.Clear();
        dest.Strokes.Reserve(src.Strokes.Count());
        for (TObjekt* stroke : src.Strokes)
            CopyObject(*stroke, *dest.Strokes.Add());
    }
    if (hasPlaceData(src) || hasPlaceData(dest)) {
        TObjektRare& place = dest.EnsureRare();
        place.PlaceOffset = src.PlaceOffset();
        place.PlaceCentre = src.PlaceCentre();
        place.PlaceRotation = src.PlaceRotation();
        place.Package = src.Package();
        place.Comment = src.Comment();
        place.PlaceData = src.PlaceData();
    }
    if (src.Kind == KindPad || src.Kind == KindSmdPad)
        dest.Connections = src.Connections;
    dest.Groups = src.Groups;
    dest.SetRoutePad(1, src.RoutePad1(), src.RoutePad1Serial());
    dest.SetRoutePad(2, src.RoutePad2(), src.RoutePad2Serial());

    dest.Forced = 0;
    src.Copied = 1;
}

void CopyObjectList(TObjectList& dest, const TObjectList& src)
{
    if (UndoSuspended)
        return;
    dest.Clear();
    dest.Reserve(src.Count());
    for (TObjekt* s : src) {
        TObjekt* copy = dest.Add();
        CopyObject(*s, *copy);
        copy->Selected = 0;
        for (TObjekt* stroke : copy->Strokes)
            stroke->Selected = 0;
    }
    RelinkConnections(src, dest, 0);
    RelinkAutoroutePads(src, dest, 0);
}

namespace {

// The copy of the source element at a place among the copied ones, null
// when there is none.
TObjekt* copyAt(const TObjectList& dest, int start, int place)
{
    const int i = start + place;
    return place >= 0 && i >= 0 && i < dest.Count() ? dest[i] : nullptr;
}

}  // namespace

void RelinkConnections(const TObjectList& src, TObjectList& dest, int start)
{
    CopiedIndex index(src);
    for (int i = std::max(start, 0); i < dest.Count(); ++i)
        if (hasConnections(dest[i]))
            for (const TObjekt* target : dest[i]->Connections)
                index.refer(target);
    for (int i = std::max(start, 0); i < dest.Count(); ++i) {
        TObjekt* e = dest[i];
        if (!hasConnections(e))
            continue;
        std::vector<TObjekt*>& links = e->Connections;
        std::size_t kept = 0;
        for (TObjekt* target : links) {
            if (TObjekt* copy = copyAt(dest, start, index.placeOf(target)))
                links[kept++] = copy;
        }
        links.resize(kept);
    }
}

void RelinkAutoroutePads(const TObjectList& src, TObjectList& dest, int start)
{
    CopiedIndex index(src);
    for (int i = std::max(start, 0); i < dest.Count(); ++i) {
        index.refer(dest[i]->RoutePad1());
        index.refer(dest[i]->RoutePad2());
    }
    for (int i = std::max(start, 0); i < dest.Count(); ++i) {
        // Autorouted tracks are the owners of these links; a stale link left
        // on any other element is mapped the same way, so that no copy keeps
        // a reference into the source list.
        TObjekt* e = dest[i];
        if (!e->RoutePad1() && !e->RoutePad2())
            continue;
        auto relink = [&](int which, TObjekt* pad, std::uint64_t serial) {
            TObjekt* copy = copyAt(dest, start, routePadPlace(index, pad, serial));
            e->SetRoutePad(which, copy, copy ? copy->Serial : 0);
        };
        relink(1, e->RoutePad1(), e->RoutePad1Serial());
        relink(2, e->RoutePad2(), e->RoutePad2Serial());
    }
}
