#include "base/memory.h"

#include <malloc.h>

namespace tavi {

void limitAllocatorReserves() {
  constexpr int kMegabyte = 1 << 20;
  mallopt(M_TRIM_THRESHOLD, 2 * kMegabyte);
  mallopt(M_MMAP_THRESHOLD, 16 * kMegabyte);
}

void releaseFreedMemory() { malloc_trim(0); }

}  // namespace tavi
