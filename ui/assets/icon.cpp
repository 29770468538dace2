#include "ui/assets/icon.h"

#include "ui/assets/embed.h"

#define TAVI_ICON(name, file) TAVI_EMBED(icon_##name, "lucide/icons/" file ".svg")
#include "ui/assets/icons.def"
#undef TAVI_ICON

namespace tavi {

QByteArray iconSource(Icon icon) {
  switch (icon) {
#define TAVI_ICON(name, file) \
  case Icon::name: return TAVI_EMBEDDED(icon_##name);
#include "ui/assets/icons.def"
#undef TAVI_ICON
  }
  return {};
}

}  // namespace tavi
