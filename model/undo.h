#pragma once
// Undo snapshots of the current board and the deep copy of elements and
// element lists, with the re-linking of the references between elements.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/document.h"

// A board's element list packed into a few large blocks of bytes: every
// element's slots as a deselected deep copy takes them, with the references
// between the elements stored as their positions in the list. Restoring it
// makes new elements and links them again.
struct TPackedObjectList {
    struct Block {
        std::unique_ptr<std::byte[]> Bytes;
        std::size_t Size = 0;  // bytes in use
    };
    std::vector<Block> Blocks;  // the elements in list order
    int Count = 0;              // elements of the list
};

// One undo or redo snapshot: the board's element list packed, the user
// origin, the board size, whether the board has inner layers and its tab
// text (so that undoing the inner layers' removal or a rename brings the
// board back as it was).
struct TUndoEntry {
    TPackedObjectList Objects;
    std::uint64_t Serial = 0;  // the PushUndo that took it (0: undo or redo)
    std::int32_t OriginX = 0;
    std::int32_t OriginY = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::uint8_t InnerLayers = 0;
    std::string TabText;
};

// Appends a snapshot of the current board to UndoList (dropping the oldest
// beyond UndoDepth + 1 entries), empties RedoList and sets DocumentModified.
// Does nothing while UndoSuspended is set.
void PushUndo();
// Removes the newest snapshot, if any.
void DropLastUndo();

// Taking a change back as though it had never been made. Every snapshot
// remembers what it displaced: the redo list it emptied, the oldest
// snapshots it dropped beyond UndoDepth, the modified mark before it, which
// elements and strokes were selected and which elements the board held.
// That is kept for the newest snapshot only, or, while a
// TUndoRevocationHold is open or an unchecked command waits (below), for
// every snapshot taken since.

// The number of snapshots PushUndo has taken so far.
std::uint64_t UndoPushCount();
// While one lives, what each new snapshot displaces is kept (a command that
// takes several snapshots can take them all back).
class TUndoRevocationHold {
public:
    TUndoRevocationHold();
    ~TUndoRevocationHold();
    TUndoRevocationHold(const TUndoRevocationHold&) = delete;
    TUndoRevocationHold& operator=(const TUndoRevocationHold&) = delete;
};
// Takes the newest `count` snapshots back: the board as the oldest of them
// holds it, with exactly the elements and strokes selected that were
// selected then; the undo list without them and with what they dropped; the
// redo list and the modified mark as before. False, with nothing changed,
// when that is not known any more (an undo, a redo or another board came
// between).
bool RevokeUndoPushes(int count);
// The newest snapshots of the current board's undo list taken after the
// given UndoPushCount().
int SnapshotsSince(std::uint64_t pushes);
// The elements of the board a snapshot was taken of, by their Serial in list
// order; null when not known. Known while the snapshot can be taken back.
const std::vector<std::uint64_t>* SnapshotElementSerials(const TUndoEntry& entry);

// Commands that no guard watches. A snapshot taken while no
// TUndoRevocationHold is open starts an unchecked command, unless one is
// waiting already, which the snapshot then joins. Until the command is
// ended, what each of its snapshots displaces is kept as under a hold, so
// that the whole command can be taken back when its check (the limit
// guard's SettleCommand, once the event that made it has been handled)
// refuses it. Undo and redo end it; so do a board switch and the end of the
// document's boards (the snapshots belong to the board they were taken
// of), and taking back or dropping every snapshot it took. A program that
// gives commands without an event loop settles or ends each one itself;
// else what its snapshots displaced stays kept.
bool UncheckedCommandPending();
// UndoPushCount() before its first snapshot.
std::uint64_t UncheckedCommandStart();
// The command has been checked (or is given up): the next snapshot outside a
// hold starts a new one.
void EndUncheckedCommand();
// A snapshot's elements, unpacked (deselected) into a list of their own.
void UnpackUndoEntry(const TUndoEntry& entry, TObjectList& list);
// Restores the newest snapshot of `from` into the current board after
// appending a snapshot of the current state to `to` (no depth limit, the
// modified mark untouched). Undo passes (UndoList, RedoList), redo the
// reverse. False, with nothing changed, when `from` is empty.
bool StepUndoHistory(TUndoList& from, TUndoList& to);

// Replaces the destination's content by deselected deep copies of the
// source's elements and re-links them. Does nothing while UndoSuspended is set.
void CopyObjectList(TObjectList& dest, const TObjectList& src);
// Deep copy into an element made by TObjekt::Init (a new element); marks
// the source as copied. References still point at the source's targets until
// re-linked.
void CopyObject(TObjekt& src, TObjekt& dest);
// Re-linking after copying some elements of src, in order, to dest from
// index start on: the copy of src[j] is dest[start + number of copied
// elements before j]. References to elements that were not copied go.
void RelinkConnections(const TObjectList& src, TObjectList& dest, int start);
void RelinkAutoroutePads(const TObjectList& src, TObjectList& dest, int start);
