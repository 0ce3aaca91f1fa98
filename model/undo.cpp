#include "model/undo.h"

#include <cstdint>
#include <vector>

#include "model/boards.h"
#include "model/designhooks.h"

namespace {

std::unique_ptr<TUndoEntry> snapshotOfCurrentBoard()
{
    auto entry = std::make_unique<TUndoEntry>();
    entry->OriginX = Origin.X;
    entry->OriginY = Origin.Y;
    entry->Width = BoardWidth;
    entry->Height = BoardHeight;
    entry->InnerLayers = InnerLayersEnabled;
    if (ActiveBoard >= 0 && static_cast<std::size_t>(ActiveBoard) < BoardTabs.size())
        entry->TabText = BoardTabs[static_cast<std::size_t>(ActiveBoard)];
    CopyObjectList(entry->Objects, *ObjectList);
    return entry;
}

// Maps the copied source elements that copies refer to onto their copies
// by the mark-and-count rule: the k-th copied source element of src is
// dest[start + k]. Only the elements referred to are looked up, in a small
// table of their own, so that one pass over src finds them all.
class CopyMap {
public:
    CopyMap(const TObjectList& src, const TObjectList& dest, int start) : src_(src), dest_(dest), start_(start) {}

    // Every source element a copy may be mapped from; before the first copyOf.
    void refer(const TObjekt* source)
    {
        if (source)
            referred_.push_back(source);
    }

    TObjekt* copyOf(const TObjekt* source)
    {
        if (!source)
            return nullptr;
        if (!built_)
            build();
        const Slot* slot = find(source);
        return slot->key ? slot->copy : nullptr;
    }

private:
    struct Slot {
        const TObjekt* key = nullptr;
        TObjekt* copy = nullptr;
    };

    const Slot* find(const TObjekt* source) const
    {
        std::size_t i = hash(source);
        while (slots_[i].key && slots_[i].key != source)
            i = (i + 1) & mask_;
        return &slots_[i];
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
            std::size_t i = hash(r);
            while (slots_[i].key && slots_[i].key != r)
                i = (i + 1) & mask_;
            slots_[i].key = r;
            wanted[hash(r)] = 1;
        }
        int k = start_;
        for (TObjekt* s : src_) {
            if (!s->Copied)
                continue;
            if (k < dest_.Count() && wanted[hash(s)]) {
                std::size_t i = hash(s);
                while (slots_[i].key && slots_[i].key != s)
                    i = (i + 1) & mask_;
                if (slots_[i].key == s)
                    slots_[i].copy = dest_[k];
            }
            ++k;
        }
    }

    const TObjectList& src_;
    const TObjectList& dest_;
    int start_;
    bool built_ = false;
    std::vector<const TObjekt*> referred_;
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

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

bool hasConnections(const TObjekt* e) { return (e->Kind == KindPad || e->Kind == KindSmdPad) && !e->Connections.empty(); }

}  // namespace

void PushUndo()
{
    if (UndoSuspended)
        return;
    while (!UndoList->empty() && static_cast<std::int64_t>(UndoList->size()) > UndoDepth)
        UndoList->erase(UndoList->begin());
    UndoList->push_back(snapshotOfCurrentBoard());
    RedoList->clear();
    DocumentModified = 1;
}

void DropLastUndo()
{
    if (!UndoList->empty())
        UndoList->pop_back();
}

bool StepUndoHistory(TUndoList& from, TUndoList& to)
{
    CallHook(DesignHooks.ClearConnectionHover);
    if (from.empty())
        return false;
    to.push_back(snapshotOfCurrentBoard());
    std::unique_ptr<TUndoEntry> entry = std::move(from.back());
    from.pop_back();
    Origin = TPoint{entry->OriginX, entry->OriginY};
    BoardWidth = entry->Width;
    BoardHeight = entry->Height;
    CopyObjectList(*ObjectList, entry->Objects);
    restoreBoardSettings(*entry);
    return true;
}

void CopyObject(TObjekt& src, TObjekt& dest)
{
    // The stored head.
    dest.Kind = src.Kind;
    dest.Pos = src.Pos;
    dest.Size = src.Size;
    dest.Width = src.Width;
    dest.Selected = src.Selected;
    dest.Layer = src.Layer;
    dest.Form = src.Form;
    dest.ComponentId = src.ComponentId;
    dest.Mark = src.Mark;
    dest.Spokes = src.Spokes;
    dest.SpokesIndividual = src.SpokesIndividual;
    dest.Clearance = src.Clearance;
    dest.Autorouted = src.Autorouted;
    dest.Thermal = src.Thermal;
    dest.HatchAuto = src.HatchAuto;
    dest.Cutout = src.Cutout;
    dest.SpokeWidth = src.SpokeWidth;
    dest.Via = src.Via;
    dest.SolderMask = src.SolderMask;
    dest.ThermalMarker = src.ThermalMarker;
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
    if (src.IsNameLabel() && (src.RareIfAny() || dest.RareIfAny())) {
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

void RelinkConnections(const TObjectList& src, TObjectList& dest, int start)
{
    CopyMap map(src, dest, start);
    for (int i = std::max(start, 0); i < dest.Count(); ++i)
        if (hasConnections(dest[i]))
            for (const TObjekt* target : dest[i]->Connections)
                map.refer(target);
    for (int i = std::max(start, 0); i < dest.Count(); ++i) {
        TObjekt* e = dest[i];
        if (!hasConnections(e))
            continue;
        std::vector<TObjekt*>& links = e->Connections;
        std::size_t kept = 0;
        for (TObjekt* target : links) {
            if (TObjekt* copy = map.copyOf(target))
                links[kept++] = copy;
        }
        links.resize(kept);
    }
}

void RelinkAutoroutePads(const TObjectList& src, TObjectList& dest, int start)
{
    CopyMap map(src, dest, start);
    for (int i = std::max(start, 0); i < dest.Count(); ++i) {
        map.refer(dest[i]->RoutePad1());
        map.refer(dest[i]->RoutePad2());
    }
    for (int i = std::max(start, 0); i < dest.Count(); ++i) {
        // Autorouted tracks are the owners of these links; a stale link left
        // on any other element is mapped the same way, so that no copy keeps
        // a reference into the source list.
        TObjekt* e = dest[i];
        if (!e->RoutePad1() && !e->RoutePad2())
            continue;
        // A source pad is taken only when it still is the pad the track was
        // linked to (same serial); its address alone may belong to another.
        auto relink = [&](int which, TObjekt* pad, std::uint64_t serial) {
            TObjekt* copy = map.copyOf(pad);
            if (copy && serial != 0 && pad->Serial != serial)
                copy = nullptr;
            e->SetRoutePad(which, copy, copy ? copy->Serial : 0);
        };
        relink(1, e->RoutePad1(), e->RoutePad1Serial());
        relink(2, e->RoutePad2(), e->RoutePad2Serial());
    }
}
