#pragma once
// Isolation milling as HPGL plotter files: what the milling dialog offers
// for a board, its job list, the stored settings, and the writer that turns
// the jobs (reference holes, isolation of either side, drill holes, board
// outline) into HPGL lines. The isolation contours of the last export stay
// in IsolationContours / IsolationNodes, where the board painter shows them.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/geometry.h"
#include "model/isolation.h"
#include "model/types.h"

class IniFile;
class TObjectList;
struct TObjekt;

// A job's code is also its pen number.
enum HpglJobCode : int {
    JobReferenceHoles = 1,
    JobIsolationTop = 2,
    JobIsolationBottom = 3,
    JobDrills = 4,        // all holes, milled or drilled with one pen
    JobOutline = 5,
    JobDrillGroup = 6,    // 6 + k: the holes of the k-th diameter group
};

enum class TMillDrillMode : int { Milled = 0, OnePen = 1, PerDiameter = 2 };
enum TMillMirror : int { MirrorNone = 0, MirrorHorizontal = 1, MirrorVertical = 2 };
enum TMillSide : int { SideNone = 0, SideTop = 1, SideBottom = 2 };
enum THpglScale : int { ScaleMil = 0, ScaleFortieth = 1 };

// The choices of the milling dialog, as its controls hold them. Top and
// Bottom (and the punch boxes) are true only while enabled and checked.
struct TMillingOptions {
    double WidthMm = 0.0;           // SE_Breite
    bool Top = false;               // CB_K1
    bool Bottom = false;            // CB_K2
    int MirrorTop = MirrorNone;     // CB_Spiegeln_K1
    int MirrorBottom = MirrorHorizontal;  // CB_Spiegeln_K2
    bool PunchTop = false;          // CB_Koernen_K1
    bool PunchBottom = false;       // CB_Koernen_K2
    double Passes = 1;              // SE_Anzahl
    double Overlap = 25;            // SE_Overlap, percent
    int DrillSide = SideNone;       // CB_Bohrungen
    TMillDrillMode DrillMode = TMillDrillMode::OnePen;
    double CiWidthMm = 0.0;         // SE_CI_Breite
    int OutlineSide = SideNone;     // CB_Platinenkontur
    std::array<int, 8> ReferenceHoles{};  // tags of IM_Passbohrung1..8
    double ReferenceDistanceMm = 0.0;     // SE_Passbohrungen_Abstand
    bool NormalTextsSingleLine = false;   // RB_Text_Singleline_Normal
    bool SelectedTextsSingleLine = false; // RB_Text_Singleline_Markiert
    bool SelectedOnly = false;      // CB_NurMarkierte
    int Scale = ScaleFortieth;      // CB_Skalierung
    bool MinimumFeed = false;       // CB_Bohrungen_Vorschub
    bool JobListFile = false;       // CB_JobListe
    bool SeparateFiles = false;     // CB_GetrennteDateien
    // The milling widths as their inputs show them, for the job-list file;
    // empty: the width in millimetres with two decimals.
    std::string WidthText;          // SE_Breite
    std::string CiWidthText;        // SE_CI_Breite
};

// [Fraesen]: the choices that outlast the run.
void ReadMillingSettings(const IniFile& ini, TMillingOptions& options);
void WriteMillingSettings(IniFile& ini, const TMillingOptions& options);

// ---- what the board offers ----

// The element passes the selection filter and is not cut out.
bool PassesMillingFilter(const TObjekt& e, bool selectedOnly);
// The element is isolated on side layer (LayerC1 or LayerC2).
bool TakesPartInIsolation(const TObjekt& e, int layer, bool selectedOnly);

struct TMillingAvailability {
    bool SelectedOnlyPossible = false;  // a selected element on copper or the outline
    bool Drills = false;
    bool Outline = false;
    bool TopSide = false;
    bool BottomSide = false;
    bool NormalTexts = false;           // among the texts of the checked sides
    bool SelectedTexts = false;
};
// With selectedOnly already cleared by the caller when it is not possible.
TMillingAvailability MillingAvailability(const TObjectList& list, bool selectedOnly, bool topChecked,
                                         bool bottomChecked);

// ---- job list ----

struct TMillingJob {
    int Code = 0;
    std::string Pen;   // "# 1 " for the reference holes, "# n" otherwise
    std::string Text;
    std::string Side;
};
std::string SideWord(bool top);
// The row as one string with ';' between the columns.
std::string JobRowString(const TMillingJob& job);
// The code read back from a row string (0 when there is none).
int JobRowCode(const std::string& row);
int ReferenceHoleCount(const TMillingOptions& options);
// The rows in their initial order. Top and Bottom of the options count as
// enabled and checked; drill and outline rows need what the board offers.
std::vector<TMillingJob> BuildMillingJobs(const TObjectList& list, const TMillingOptions& options,
                                          bool drillsAvailable, bool outlineAvailable);
// Moves row from to the place of row to (the drag in the list).
void MoveJobRow(std::vector<TMillingJob>& jobs, int from, int to);

// ---- output ----

// A board point (length units) in HPGL units of the scale.
TPoint ToHpglUnits(TFloatPoint p, int scale);
double HpglFactor(int scale);

// The elements' extent, normalised: Left <= Right, Bottom (lower y) <= Top.
TIntRect MillingExtent();

// The reference-hole point of position 1..8 for the extent and distance d.
TPoint ReferenceHolePoint(int position, const TIntRect& extent, std::int32_t d);

// HPGL lines of a whole export ("IN;", "PT0;", "PU;" and every job with its
// pen change) or of one job for its own file (without pen change), for the
// current board in its present place. The isolation jobs leave their
// contours, merged with those of earlier jobs, in IsolationContours.
std::vector<std::string> BuildHpglList(const TMillingOptions& options, const std::vector<int>& jobCodes);
std::vector<std::string> BuildHpglJobFile(const TMillingOptions& options, int jobCode);

// The elements that are isolated on a side (the texts that are engraved as
// single lines are left out).
std::vector<TObjekt*> CollectSideObjects(const TMillingOptions& options, int layer);

// The contour ordering and clean-up of the writer.
struct TContourDistance {
    double Distance = 0.0;
    int Vertex = 0;
};
TContourDistance ContourDistance(TPoint hpglPoint, const TTracedContour& contour, int scale);
void OrderContoursNearest(std::vector<TTracedContour>& contours, int scale);
bool KeepContourVertex(const TOutlineNode& before, const TOutlineNode& node, const TOutlineNode& after);
void RemoveCollinearPoints(std::vector<TTracedContour>& contours);

// The per-job file of a base name: "<base without extension>_Pen<code>.plt".
std::string JobFileName(const std::string& baseName, int code);
// "<base without extension>_joblist.txt".
std::string JobListFileName(const std::string& baseName);
// The lines of the job-list text file.
std::vector<std::string> JobListLines(const std::vector<TMillingJob>& jobs, const TMillingOptions& options);

// Writes lines, each ending in CR LF, replacing the file. Throws
// StreamError when it cannot be written.
void WriteMillingFile(const std::string& path, const std::vector<std::string>& lines);

// Texts of the export in the current language.
std::string MillingOverwriteQuestion(const std::string& path);
std::string MillingGroundPlaneTitle();
std::string MillingGroundPlaneWarning();

// The overlay: frees the contours and nodes of the last export.
void FreeIsolationOverlay();
// Moves the overlay's nodes from the manufacturing frame back onto the
// board (only while the manufacturing origin option is on).
void ShiftIsolationOutlines(TOutlineGraph& nodes);

// Shows (true) or hides (false) the progress window of the isolation
// outlines around each computation; the shell sets it. Empty: no window.
extern std::function<void(bool shown)> ShowIsolationProgress;
