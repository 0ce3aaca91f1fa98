#include "model/geomsnapshot.h"

TGeometrySnapshot::TGeometrySnapshot(TObjectList& list)
{
    for (TObjekt* e : list)
        Save(*e);
}

void TGeometrySnapshot::Save(TObjekt& e)
{
    entries_.push_back(Entry{&e, e.Pos, e.Size, e.PlaceOffset(), e.Width, e.Form, e.Points});
    for (TObjekt* s : e.Strokes)
        Save(*s);
}

void TGeometrySnapshot::Restore() noexcept
{
    for (Entry& k : entries_) {
        TObjekt& e = *k.Element;
        e.Pos = k.Pos;
        e.Size = k.Size;
        if (e.RareIfAny() || k.PlaceOffset != TFloatPoint{})
            e.EnsureRare().PlaceOffset = k.PlaceOffset;
        e.Width = k.Width;
        e.Form = k.Form;
        e.Points.swap(k.Points);
    }
    entries_.clear();
}
