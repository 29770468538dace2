#pragma once

#include "app/model/release_note.h"

namespace tavi {

// The notes of the running version, from the notes that ship inside the App; nothing when they have no section for it.
std::optional<ReleaseNote> loadCurrentReleaseNote();

}  // namespace tavi
