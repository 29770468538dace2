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

// Has the calling thread's heap grow by `bytes` at once, which it keeps the right to use without asking again. The
// allocator grows the heap of a thread other than the main one a page at a time, and each page is a call into the
// kernel that waits for the other threads' page faults to end: a thread that parses a settings file of a week's
// activity as the start's other threads run spent most of its time there. The pages themselves are only given once
// written to.
void growThreadHeap(size_t bytes);

// Hands the heap's free pages back to the system. For the end of a large job, since the allocator would keep them.
void releaseFreedMemory();

}  // namespace tavi
