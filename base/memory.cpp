#include "base/memory.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>

namespace tavi {
namespace {

constexpr size_t kMegabyte = 1 << 20;
constexpr size_t kTrimThreshold = 2 * kMegabyte;

}  // namespace

void limitAllocatorReserves() {
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
  mallopt(M_MMAP_THRESHOLD, 16 * kMegabyte);
}

std::jthread prepareHeap(size_t bytes) {
  // The heap's top that the block leaves once freed is kept until the start's own allocations have taken it.
  mallopt(M_TRIM_THRESHOLD, int(std::max(bytes, kTrimThreshold) + kTrimThreshold));
  // Taken on this thread, the block is of its heap, which a free on another thread returns it to.
  auto* const block = static_cast<volatile char*>(std::malloc(bytes));
  if (!block) return {};
  return std::jthread([block, bytes] {
    constexpr size_t kPage = 4096;
    for (size_t at = 0; at < bytes; at += kPage) block[at] = 0;
    std::free(const_cast<char*>(block));
  });
}

void endHeapPreparation() { mallopt(M_TRIM_THRESHOLD, kTrimThreshold); }

void releaseFreedMemory() { malloc_trim(0); }

}  // namespace tavi
