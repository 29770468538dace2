#include "base/memory.h"

#include <malloc.h>

namespace tavi {

void releaseFreedMemory() { malloc_trim(0); }

}  // namespace tavi
