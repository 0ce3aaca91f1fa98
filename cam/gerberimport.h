#pragma once
// What the Gerber and Excellon import computes, apart from its dialog: the
// number-format sample, reading a whole set of files into one list, joining
// connected tracks and arcs, and placing the result on its board.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cam/camreadlog.h"
#include "model/element.h"

// Slots 1..7 are Gerber files on the layer of the same code, slot 8 the drill file.
constexpr int ImportSlotCount = 8;
constexpr int ImportDrillSlot = 8;
using TImportFiles = std::array<std::string, ImportSlotCount>;  // index slot - 1; empty: none

// The sample of a drill number format: the digits 1, 2, 3 ... for the
// integer positions ("..." when they are not used), ",", then the decimal
// positions counting on ("..." when unused). Suppression item 1 uses only
// the decimals, 0 and 2 only the integers, 3 neither.
std::string DrillFormatSample(int integerDigits, int decimalDigits, int suppression);
// Whether the integer / decimal digit inputs take part for an item.
inline bool IntegerDigitsUsed(int suppression) { return suppression == 0 || suppression == 2; }
inline bool DecimalDigitsUsed(int suppression) { return suppression == 1; }

// One file's report after a read.
struct TImportFileLog {
    std::string FileName;
    CamReadLog Log;
};

// Reads the files of the set into the target list, Gerber slots in order
// 1..7 and the drill file last (with the drill settings as they are).
// Missing names are left out. Stops at the first file that cannot be read;
// the target list is then empty and false comes back. Every file read gets
// an entry in logs.
bool ImportFileSet(const TImportFiles& files, TObjectList& target, std::vector<TImportFileLog>& logs);

// The text of a report for the user: the failing file and its error, or the
// notes of every file, or empty when there is nothing to say. The notes
// name first what each file left out of the copper (all of it, each once
// with its count), then at most notesPerFile of its skipped commands.
std::string ImportFailureText(const std::vector<TImportFileLog>& logs);
std::string ImportNotesText(const std::vector<TImportFileLog>& logs, std::size_t notesPerFile = 10);

// Calls of the track joining into its progress window.
struct TrackJoinProgress {
    std::function<void(int maximum)> Begin;
    std::function<void(int position)> Step;
    // Polled before every comparison of the track phase.
    std::function<bool()> Cancelled;
    std::function<void()> End;
};

// Joins tracks of one layer and width that meet end to end into one track,
// and arcs of one circle that continue each other into one arc; the
// absorbed elements are removed. Cancelling stops the track phase only.
void OptimizeConnectedTracks(TObjectList& list, const TrackJoinProgress& progress = {});

// Where the imported elements go: moved so that they begin 5 mm from the
// board's left and top edges, the board 5 mm larger on every side.
struct TImportPlacement {
    double Dx = 0, Dy = 0;
    std::int32_t Width = 0, Height = 0;
    TPoint Origin;
};
TImportPlacement ComputeImportPlacement(const TObjectList& list);
