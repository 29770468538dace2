#pragma once

#include "ui/paint/path.h"

namespace tavi {

enum class Craft { airliner, f35, f16, light };

// An aircraft from above: about 100 long, centred on the origin, its nose to the right. It is one outline, so that a
// translucent fill shows no seams.
const Path& craftPath(Craft craft);

}  // namespace tavi
