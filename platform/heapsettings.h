#pragma once
// The heap settings the program runs with, set first thing at start (and by
// every benchmark, so that they time what the program does).
//
// Freed memory stays with the process instead of going back to the system
// (trim threshold 1 GiB), and large blocks come from the heap too instead of
// from a mapping of their own that is returned when they are freed (mmap
// threshold 1 GiB). A block that is freed and asked for again (an undo
// snapshot after the one the undo depth lets go, the decoding buffers of
// the next document opened, a repaint's pictures) then lands in pages the
// process has touched before: on a virtual machine the first touch of a
// page costs tens of microseconds, which for a board of 100 000 elements
// is most of a snapshot's time. The price is that the process keeps the
// most memory it ever used until it ends.
void UseProgramHeapSettings();
