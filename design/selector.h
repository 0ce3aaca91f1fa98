#pragma once
// The element selector's grouping: the elements of one kind on the board,
// grouped by a size or form (pads by drill, ring, size or form; SMD pads by
// size; tracks by width; text labels by height, thickness or content).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TObjectList;
struct TObjekt;

// The selector's element kinds (its kind box index).
enum TSelectorKind : int {
    SelectPads = 0,
    SelectVias = 1,
    SelectSmdPads = 2,
    SelectTracks = 3,
    SelectTexts = 4,
};

// Layer filter (its layer box index).
enum TSelectorLayers : int {
    SelectCopperOnly = 0,
    SelectSilkOnly = 1,
    SelectAllLayers = 2,
};

struct TSelectorChoice {
    int Kind = SelectPads;
    int Sort = 0;  // grouping key of the kind
    int Layers = SelectCopperOnly;
    bool Mil = false;
};

// A grouping key; Second is 0 for all kinds but SMD pads.
struct TSelectorKey {
    std::int64_t First = 0;
    std::int64_t Second = 0;
    friend bool operator==(const TSelectorKey&, const TSelectorKey&) = default;
};

// The element's key, or nothing when it is not listed (other kind, filtered
// layer, hidden label, text without strokes for the thickness key). Lengths
// are rounded to 0.001 mm in mil display, else to 0.01 mm.
std::optional<TSelectorKey> SelectorKey(const TObjekt& e, const TSelectorChoice& choice);

// Whether the choice groups text labels by their content.
bool GroupsByText(const TSelectorChoice& choice);

struct TSelectorGroup {
    std::string Caption;              // the key's caption, or the text in double quotes
    std::vector<TObjekt*> Elements;   // in element-list order
};

// The groups in the tree's order. Keys are sorted by their first value;
// among equal first values the key met later comes first. Texts are
// ordered ignoring case, and texts that differ only in case are groups of
// their own.
std::vector<TSelectorGroup> BuildSelectorGroups(const TObjectList& list, const TSelectorChoice& choice);

// "0.80 mm" or "31.5 mil".
std::string FormatSelectorLength(double length, bool mil);
// The caption of a key for the choice's kind and sort.
std::string SelectorKeyCaption(const TSelectorKey& key, const TSelectorChoice& choice);
// A top node's text: the caption, "   x " and the element count.
std::string SelectorGroupText(const TSelectorGroup& group);
// The count line under the tree: "12 Elements", "1 Element".
std::string SelectorCountText(int count);
// The grouping keys offered for a kind, in the language of LanguageState.
std::vector<std::string> SelectorSortCaptions(int kind);
