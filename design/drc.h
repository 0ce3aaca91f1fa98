#pragma once
// Design-rule check: tests the elements of a board against switchable rules
// (drill distance and sizes, annular rings, track and silkscreen widths,
// copper clearance between nets and to the automatic ground plane,
// silkscreen on pads, drills in SMD pads, solder-mask openings) and turns
// every violation into a finding with a marker rectangle.
//
// The checks never change an element's geometry for longer than one
// measurement; every temporary state (grown elements, cached outlines, net
// lists, the outline switches) is put back by scope guards, also when a run
// is cancelled. The copper-clearance check leaves the selection cleared.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/geometry.h"
#include "model/types.h"

class TObjectList;
struct TObjekt;

enum TDrcErrorKind : std::uint8_t {
    DrcClearance = 0,   // copper clearance, or clearance to the ground plane
    DrcDrillsClose = 1,
    DrcDrillSmall = 2,
    DrcDrillBig = 3,
    DrcTrackThin = 4,
    DrcRingThin = 5,
    DrcSilkOnPad = 6,
    DrcDrillOnSmd = 7,
    DrcSolderMask = 8,  // pad without opening, or opening on a non-pad
    DrcSilkThin = 10,
};

// Which wording of a kind a finding uses (kinds 0 and 8 have two).
enum class TDrcVariant : std::uint8_t { Main, Alternate };

// The line text of a finding in the interface language (LanguageState).
std::string DrcFindingText(TDrcErrorKind kind, TDrcVariant variant);

// One finding. Outlines are the grown segment outlines of a track (18
// points each), empty for every other finding.
struct TDrcError {
    TIntRect Rect;
    std::vector<std::array<TPoint, 18>> Outlines;
    TDrcErrorKind Kind = DrcClearance;
    std::uint8_t Shown = 0;
    std::int32_t Layer = 0;
    std::string Text;
};

// The rule set: switches and limits in length units.
struct TDrcRules {
    bool Copper = true;
    std::int32_t CopperLimit = 1500;
    bool DrillDistance = true;
    std::int32_t DrillDistanceLimit = 5000;
    bool DrillMin = true;
    std::int32_t DrillMinLimit = 3000;
    bool DrillMax = true;
    std::int32_t DrillMaxLimit = 80000;
    bool TrackMin = true;
    std::int32_t TrackMinLimit = 2000;
    bool RingMin = true;
    std::int32_t RingMinLimit = 2000;
    bool SilkMin = true;
    std::int32_t SilkMinLimit = 1500;
    bool SilkOnPad = true;
    bool HoleOnSmd = true;
    bool PadWithoutMask = true;
    bool MaskOnNonPad = true;
};

// Growth of every marker rectangle on each side.
constexpr std::int32_t DrcMarkerGrowth = 2000;
// Smallest marker width and height.
constexpr std::int32_t DrcMarkerMinimum = 5000;
// Clearance findings whose marker centres lie this close on both axes are one.
constexpr std::int32_t DrcSameFindingDistance = 2000;

// One run of the check over a list and a region (normalised, Top the more
// negative y). The list must be the current board's ObjectList for the
// copper-clearance check, which traces nets.
class TDrcRun {
public:
    TDrcRun(TObjectList& list, const TDrcRules& rules, TIntRect region);

    // Asked once per element of a check's outer loop; true stops the run
    // with the findings made so far.
    std::function<bool()> Cancelled;
    // Told the index of the outer loop's element and the number of elements.
    std::function<void(int position, int count)> Progress;

    // Every check in order; returns the findings.
    const std::vector<TDrcError>& Run();

    void CheckDrillDistance();
    void CheckDrillSizes();
    void CheckTrackWidth();
    void CheckSilkWidth();
    void CheckCopperClearance();
    void CheckSilkOnPad();
    void CheckDrillOnSmd();
    void CheckSolderMask();

    const std::vector<TDrcError>& Errors() const { return errors_; }
    std::vector<TDrcError> TakeErrors() { return std::move(errors_); }
    bool Aborted() const { return aborted_; }

private:
    bool poll(int position);
    void add(std::int32_t layer, TIntRect rect, TDrcErrorKind kind, TDrcVariant variant,
             std::vector<std::array<TPoint, 18>> outlines = {});
    TIntRect elementRect(int i);
    // Line-like elements that takesPart accepts, narrower than limit.
    void checkLineWidths(std::int32_t limit, TDrcErrorKind kind, bool (*takesPart)(const TObjekt&));

    TObjectList& list_;
    TDrcRules rules_;
    TIntRect region_;
    bool aborted_ = false;
    std::vector<TDrcError> errors_;
    std::vector<TIntRect> rects_;  // element rectangles without clearance, filled lazily
    std::vector<char> rectKnown_;
};

// ---- helpers the checks are made of ----
// Both rectangles (normalised) share an area of more than a line.
bool DrcRectsMeet(const TIntRect& a, const TIntRect& b);
TIntRect DrcRectIntersection(const TIntRect& a, const TIntRect& b);
// Grown by the marker growth, then widened to the minimum size.
TIntRect DrcMarkerRect(TIntRect r);
// The element's extent without its clearance.
TIntRect DrcElementRect(TObjekt& e);
// The extent (clearance included) of the element grown by a in total.
TIntRect DrcGrownExtent(TObjekt& e, std::int32_t a);
// The segment outlines of a track grown by twice the marker growth; empty
// for every other element.
std::vector<std::array<TPoint, 18>> DrcTrackMarkerOutlines(TObjekt& e);
// Bounds of points given in millimetres, in length units.
TIntRect DrcPointsBoundingRect(const std::vector<TFloatPoint>& points);
// Bare holes and cut-outs take no part in the clearance check.
bool DrcTakesPartInClearance(const TObjekt& e);
