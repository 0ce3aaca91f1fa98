#pragma once
// Binary form of layout elements and element lists in layout and macro files.
//
// Version 6 is written and read; versions 0 to 5 are read and converted into
// the current record. All readers treat their input as untrusted: every count
// and index is checked against the data that remains and against the list, a
// damaged list throws StreamError, and nothing reaches the target list unless
// the whole list was read.

#include <cmath>
#include <cstdint>
#include <vector>

#include "model/element.h"
#include "platform/binstream.h"

// Size of the raw element head of versions 5 and 6.
constexpr std::size_t kObjektHeadSize = 77;

class TIdCompaction;

// Changes an element list is written with, as though they had been made
// (the list itself keeps its elements as they are): elements left out, as
// DeleteObjects deletes them, with every link to them; the scratch marks
// cleared; group and component ids renumbered.
struct TWriteAsChanged {
    const std::vector<std::uint8_t>* Gone = nullptr;  // one flag per element; none when null
    bool ClearMarks = false;
    const TIdCompaction* Ids = nullptr;
};

// One version-6 element record.
void WriteToStream(BinaryWriter& out, const TObjekt& e);
// A version-6 element list: count, records, connection block, link block.
void WriteObjectList(BinaryWriter& out, const TObjectList& list, const TWriteAsChanged& changes = {});
// At least as many bytes as WriteObjectList writes for the list, found
// without writing it: the room to make for it beforehand.
std::size_t ObjectListBytesBound(const TObjectList& list);

// Readers of one element list; on success the elements are appended to list,
// on failure (StreamError) list is unchanged.
void ReadObjectsV6(BinaryReader& in, TObjectList& list);
void ReadObjectsV5(BinaryReader& in, TObjectList& list);
void ReadObjectsV4(BinaryReader& in, TObjectList& list);
void ReadObjectsV3(BinaryReader& in, TObjectList& list);
void ReadObjectsV0to2(BinaryReader& in, int version, TObjectList& list);
// Dispatches on the file version (0 to 6).
void ReadObjects(BinaryReader& in, int version, TObjectList& list);

// The largest magnitude a document may hold in a coordinate, size, width,
// clearance or angle (10 m as a length): far beyond any real board, and
// small enough that sums of a few such values and their fixed-point
// outlines stay inside 32 bits.
constexpr double DocumentValueLimit = 1.0e8;
// The readers' own check, for everything that changes or writes elements:
// a value is within the limits when it is a number no larger in magnitude
// than DocumentValueLimit; an element when every coordinate, size, width,
// clearance and angle it holds (its strokes' included) is.
inline bool ValueWithinLimits(double v) { return std::abs(v) <= DocumentValueLimit; }  // false for NaN
bool ElementWithinLimits(const TObjekt& e);
// How far an element lies: the largest magnitude among those values,
// infinity when one of them is not a number (and for a pick-and-place
// rotation that is not a finite number, whatever its size). An element is
// within the limits exactly when its reach is at most DocumentValueLimit.
double ElementReach(const TObjekt& e);
// The positions in list of the elements a reader would refuse, in order.
std::vector<int> ElementsBeyondLimits(const TObjectList& list);
// Throws StreamError when an element of the list (or a stroke of a text)
// holds a value that is not a number or lies beyond DocumentValueLimit.
void CheckValueRange(const TObjectList& list);

// Conversions of old records (lengths in 0.01 mm) into the current slots.
void CheckLegacyValues(TObjekt& e);

// List upgrades shared by the readers.
void ConvertLegacyLines(TObjectList& list);
void UpgradeArcAngles(TObjectList& list);
void UpgradeLegacyOutlines(TObjectList& list);
void UpgradePadThermals(TObjectList& list);
void SwapCopperLayers(TObjectList& list);
