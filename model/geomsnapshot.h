#pragma once
// The geometry of elements saved for a temporary change (grown for a mask,
// moved to the manufacturing origin) and put back bit for bit afterwards.
// Undoing such a change by the inverse operation does not return every
// float to its old value, so outputs restore the saved values instead.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/element.h"

class TGeometrySnapshot {
public:
    TGeometrySnapshot() = default;
    // Saves one element (with the strokes of a text) or a whole list.
    explicit TGeometrySnapshot(TObjekt& e) { Save(e); }
    explicit TGeometrySnapshot(TObjectList& list);
    TGeometrySnapshot(const TGeometrySnapshot&) = delete;
    TGeometrySnapshot& operator=(const TGeometrySnapshot&) = delete;
    TGeometrySnapshot(TGeometrySnapshot&&) = default;
    TGeometrySnapshot& operator=(TGeometrySnapshot&&) = default;

    void Save(TObjekt& e);
    // Puts every saved value back; the snapshot is empty afterwards.
    void Restore() noexcept;

private:
    // The points of all saved elements lie in one list, so that saving a
    // whole board does not allocate once per element.
    struct Entry {
        TObjekt* Element;
        TFloatPoint Pos, Size, PlaceOffset;
        std::int32_t Width;
        std::uint8_t Form;
        std::size_t FirstPoint, PointCount;  // in points_
    };
    std::vector<Entry> entries_;
    std::vector<TFloatPoint> points_;
};

// Saves the geometry when it starts and restores it when it ends, also when
// the output throws.
class TGeometryRestoreScope {
public:
    explicit TGeometryRestoreScope(TObjekt& e) : snapshot_(e) {}
    explicit TGeometryRestoreScope(TObjectList& list) : snapshot_(list) {}
    ~TGeometryRestoreScope() { snapshot_.Restore(); }
    TGeometryRestoreScope(const TGeometryRestoreScope&) = delete;
    TGeometryRestoreScope& operator=(const TGeometryRestoreScope&) = delete;

private:
    TGeometrySnapshot snapshot_;
};
