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

std::function<void()> prepareHeap(size_t bytes) {
  // What stays of the heap's top once the block is freed is under the threshold, so the allocator keeps it.
  const size_t kept = std::min(bytes, kTrimThreshold * 3 / 4);
  // Taken on this thread, the block is of its heap, which a free on another thread returns it to.
  auto* const block = static_cast<volatile char*>(std::malloc(kept));
  if (!block) return [] {};
  return [block, kept] {
    constexpr size_t kPage = 4096;
    for (size_t at = 0; at < kept; at += kPage) block[at] = 0;
    std::free(const_cast<char*>(block));
  };
}

void growThreadHeap(size_t bytes) {
  // Through a volatile pointer, so that the pair is not left out as having no effect.
  void* volatile block = std::malloc(bytes);
  std::free(block);
}

void releaseFreedMemory() { malloc_trim(0); }

}  // namespace tavi
