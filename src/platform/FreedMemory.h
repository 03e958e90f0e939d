#pragma once

namespace chatdesk {

// The allocator keeps freed memory for the process. A media page leaves much behind it (decoded
// pictures and frames, a player's buffers, freed by its threads as they end); without these, the
// program would keep the size of the largest pages seen.

// Keeps the allocator to a few pools of memory instead of one per thread that ever allocated
// (eight per core): what the players' threads free is then found again by the next ones. Called
// first thing in main(), before any thread starts.
void limitAllocatorPools();

// Gives the memory freed so far back to the system.
void releaseFreedMemory();

} // namespace chatdesk
