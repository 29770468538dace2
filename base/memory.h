#pragma once

#include <cstddef>
#include <functional>

namespace tavi {

// Once, at start. Left to itself, the allocator learns from an import's large buffers to keep tens of megabytes for
// each thread that ever ran, where `releaseFreedMemory` does not reach.
void limitAllocatorReserves();

// Takes `bytes` of the calling thread's heap, and gives back the work that writes to them, so that the kernel gives
// them their pages, and frees them again, on whichever thread runs it: the calling thread's next allocations take
// those pages and do not meet them missing one by one. Kept under the size that the allocator gives back once freed.
std::function<void()> prepareHeap(size_t bytes);

// Hands the heap's free pages back to the system. For the end of a large job, since the allocator would keep them.
void releaseFreedMemory();

}  // namespace tavi
