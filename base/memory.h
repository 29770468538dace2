#pragma once

namespace tavi {

// Hands the heap's free pages back to the system. For the end of a large job, since the allocator would keep them.
void releaseFreedMemory();

}  // namespace tavi
