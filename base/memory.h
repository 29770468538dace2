#pragma once

namespace tavi {

// Once, at start. Left to itself, the allocator learns from an import's large buffers to keep tens of megabytes for
// each thread that ever ran, where `releaseFreedMemory` does not reach.
void limitAllocatorReserves();

// Hands the heap's free pages back to the system. For the end of a large job, since the allocator would keep them.
void releaseFreedMemory();

}  // namespace tavi
