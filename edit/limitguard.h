#pragma once
// The rule every command keeps that moves, copies, places, turns, mirrors
// or imports elements: what it leaves on the board is something the
// document readers accept (ElementsBeyondLimits, BoardRecordWithinLimits).
// Otherwise the document could be saved but never opened again.
//
// A command opens a TLimitGuard before it changes anything and lets it
// check the board once it is done (Keep, or the guard's end). When
// something would lie beyond the limits, the whole command is taken back:
// the board as it was, with its selection, the undo list without the
// command's snapshot, the redo list and the modified mark as before; the
// board is repainted as after an undo and the user is told once. Only the
// outermost guard acts: commands built of other guarded commands (the
// step-and-repeat copies are pastes) are checked as a whole.

#include <cstdint>
#include <optional>
#include <string>

#include "model/types.h"
#include "model/undo.h"

class QWidget;
class TBoardController;

// The message of a refused command, in the interface language.
std::string LimitRefusalMessage();
void ShowLimitRefusal(QWidget* owner = nullptr);

// A board of that size and origin as the readers would take it.
bool BoardSizeWithinLimits(std::int32_t width, std::int32_t height, TPoint origin);
// The current board with its size and origin as the readers would take it.
bool BoardWithinLimits();

// Takes a refused command back: its newest `snapshots` revoked
// (RevokeUndoPushes) and the board shown as after an undo. False, with
// nothing changed, when they are no longer known.
bool TakeBackCommand(TBoardController& c, int snapshots);

class TLimitGuard {
public:
    enum class Refusal : std::uint8_t { Message, Silent };

    // Opens the guard for a command about to change the board. A command
    // whose snapshot was taken before (a drag takes it at its first move)
    // names how many of the newest snapshots are its own already.
    explicit TLimitGuard(TBoardController& c, Refusal refusal = Refusal::Message, int snapshotsTaken = 0);
    ~TLimitGuard();
    TLimitGuard(const TLimitGuard&) = delete;
    TLimitGuard& operator=(const TLimitGuard&) = delete;

    // Checks the board once: true when the command stands, false when it
    // was taken back. A board that held elements beyond the limits already
    // before the command is not held against it, unless the command added
    // to them.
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
