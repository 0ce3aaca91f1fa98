#pragma once
// Search for everything joined by copper to one element of ObjectList: a
// flood that reaches every element whose copper outline touches one already
// reached on a shared copper layer, continues through the automatic ground
// planes (asking a picture of each plane's conductive area), and in the test
// tool, when the option says so, along rats-nest connections.
//
// The result is the selection flag: every element reached is selected.
// Elements selected before the search count as reached and are not searched
// through, so callers clear (or set) the selection first as they want.
//
// The flood keeps its work list on the heap, so a chain of any length is
// safe. Outline polygons are cached on the elements (field Outline) and stay
// there afterwards; callers free them when they no longer need them.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct TObjekt;

// One copper layer's conductive area as a picture. Filling spreads from an
// element's reference point over the conductive area it lies in; filled
// areas stay filled for the rest of the search.
class TConnectivityBitmap {
public:
    virtual ~TConnectivityBitmap() = default;
    // Fills the conductive area under a's reference point; true when
    // anything was filled that was not filled before.
    virtual bool FillFrom(const TObjekt& a) = 0;
    // Whether b's reference point lies in an area that is filled (or was
    // never conductive).
    virtual bool IsFilled(const TObjekt& b) const = 0;
    // Fills from a and tells whether b lies in a filled area.
    bool Connected(const TObjekt& a, const TObjekt& b)
    {
        FillFrom(a);
        return IsFilled(b);
    }
};

// Makes the picture of a copper layer of the current board. The design
// tools fill it at start-up; without it ground planes join nothing.
extern std::function<std::unique_ptr<TConnectivityBitmap>(std::uint8_t layer)> MakeConnectivityBitmap;

// One search's state: the pictures made so far (at most one per layer) and
// the element index of the current list. Pictures are freed when the session
// ends. The test tool keeps one session around several floods.
class ConnectedCopperSession {
public:
    // selectionOnlyGrows: the callers never clear the selection between the
    // session's floods (the design-rule check traces one net after another),
    // so elements found selected once are passed over for good.
    explicit ConnectedCopperSession(bool selectionOnlyGrows = false);
    ~ConnectedCopperSession();
    ConnectedCopperSession(const ConnectedCopperSession&) = delete;
    ConnectedCopperSession& operator=(const ConnectedCopperSession&) = delete;
    struct State;

private:
    std::unique_ptr<State> state_;
    State* outer_ = nullptr;
};

// Clears the picture cache, floods from the element at index, frees the
// pictures made.
void SelectConnectedCopper(int index);
// The flood from the element at index, within the running session (or a
// session of its own when none runs).
void FloodConnected(int index);
// The same flood; the index of every element it selects is appended to
// reached, in the order they are reached.
void FloodConnected(int index, std::vector<int>& reached);
// Continues the flood from p through the automatic ground plane of layer.
void FloodThroughGroundPlane(TObjekt& p, std::uint8_t layer);
// Whether the copper outlines of a and b touch on the layer.
bool OutlinesTouchOnLayer(TObjekt& a, TObjekt& b, std::uint8_t layer);

// Number of connectivity pictures alive (made and not yet freed).
int ConnectivityBitmapsAlive();
