#pragma once

namespace tavi {

// Brings over the journal and the imported history of an older, sandboxed installation. A failure is only logged.
void migrateSandboxData();

}  // namespace tavi
