/*
 * Copies each element's geometry (strokes included, through recursion) into flat entries whose
 * points are a slice of one shared list, and writes them back on Restore, which then empties both
 * lists.
 */
#include "model/geomsnapshot.h"

TGeometrySnapshot::TGeometrySnapshot(TObjectList& list)
{
    entries_.reserve(static_cast<std::size_t>(list.Count()));
    for (TObjekt* e : list)
        Save(*e);
}

void TGeometrySnapshot::Save(TObjekt& e)
{
    // FirstPoint is read before the insert below, so it marks where this element's points begin.
    entries_.push_back(Entry{&e, e.Pos, e.Size, e.PlaceOffset(), e.Width, e.Form, points_.size(), e.Points.size()});
    points_.insert(points_.end(), e.Points.begin(), e.Points.end());
    for (TObjekt* s : e.Strokes)
        Save(*s);
}

void TGeometrySnapshot::Restore() noexcept
{
    for (Entry& k : entries_) {
        TObjekt& e = *k.Element;
        e.Pos = k.Pos;
        e.Size = k.Size;
        // An element with no rare data and a zero offset is left without creating any.
        if (e.RareIfAny() || k.PlaceOffset != TFloatPoint{})
            e.EnsureRare().PlaceOffset = k.PlaceOffset;
        e.Width = k.Width;
        e.Form = k.Form;
        const auto first = points_.begin() + static_cast<std::ptrdiff_t>(k.FirstPoint);
        e.Points.assign(first, first + static_cast<std::ptrdiff_t>(k.PointCount));
    }
    entries_.clear();
    points_.clear();
}
