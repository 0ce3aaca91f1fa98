#pragma once
// The rule every command keeps: what it leaves on the board is something
// the document readers accept (ElementsBeyondLimits,
// BoardRecordWithinLimits). Otherwise the document could be saved but never
// opened again.
//
// The rule does not rest on each command remembering it. Every undo
// snapshot that no guard watches starts an unchecked command (model/undo.h),
// and SettleCommand checks it once the event that made it has been handled:
// the program runs it after every event it has delivered from the outermost
// level (platform/application.h), so that whatever a menu item, a key, a
// mouse gesture or a panel did is checked as one command, and the check of
// a gesture waits until the gesture is over.
//
// A command that has to decide at once opens a TLimitGuard before it
// changes anything and lets it check the board once it is done (Keep, or
// the guard's end): the drag at mouse-up, the arrow-key step (which is not
// made, silently), the properties panel, placing a text, and the commands
// that say something after their change (the join of tracks) or ask more
// of the user (a macro dropped as a component). Only the outermost guard
// acts: commands built of other guarded commands (the step-and-repeat
// copies are pastes) are checked as a whole.
//
// Either way, a command that leaves the board worse than it found it is
// taken back whole: the board as it was, every selection flag included, the
// undo list without the command's snapshots, the redo list and the modified
// mark as before; the board is repainted as after an undo and the user is
// told once. Worse means that an element lies beyond the limits that did
// not before, or farther beyond than before (ElementReach), or that the
// board's size or origin left the limits; a board that held elements beyond
// them already is not held against a command that leaves them be.

#include <cstdint>
#include <optional>
#include <string>

#include "model/types.h"
#include "model/undo.h"

class TBoardController;

// The message of a refused command, in the interface language.
std::string LimitRefusalMessage();
void ShowLimitRefusal();

// A board of that size and origin as the readers would take it.
bool BoardSizeWithinLimits(std::int32_t width, std::int32_t height, TPoint origin);
// The current board with its size and origin as the readers would take it.
bool BoardWithinLimits();

// Takes a refused command back: its newest `snapshots` revoked
// (RevokeUndoPushes) and the board shown as after an undo. False, with
// nothing changed, when they are no longer known.
bool TakeBackCommand(TBoardController& c, int snapshots);

// The event that made the unchecked command has been handled: checks it as
// a TLimitGuard would, takes it back with the message when it made the
// board worse, and ends it either way. Does nothing while no command waits,
// while a guard is open and while a gesture of the board is under way
// (TBoardController::GestureUnderWay), whose command is checked when it is
// over. False when the command was taken back.
//
// The running program calls it after every event; a program without an
// event loop (unit tests, fuzz targets) calls it after each command it
// gives, as the end of that command's event.
bool SettleCommand(TBoardController& c);

class TLimitGuard {
public:
    enum class Refusal : std::uint8_t { Message, Silent };

    // Opens the guard for a command about to change the board. A command
    // whose snapshot was taken before (a drag takes it at its first move)
    // names how many of the newest snapshots are its own already. An
    // unchecked command that began with those snapshots or later is the
    // guard's to check and ends with it; one that began earlier (its
    // gesture still under way) waits for its own check.
    explicit TLimitGuard(TBoardController& c, Refusal refusal = Refusal::Message, int snapshotsTaken = 0);
    ~TLimitGuard();
    TLimitGuard(const TLimitGuard&) = delete;
    TLimitGuard& operator=(const TLimitGuard&) = delete;

    // Checks the board once: true when the command stands, false when it
    // was taken back.
    bool Keep();

private:
    void close();

    TBoardController& c_;
    Refusal refusal_;
    bool active_ = false;
    bool kept_ = true;
    std::uint64_t start_ = 0;  // UndoPushCount() before the command
    std::optional<TUndoRevocationHold> hold_;
};
