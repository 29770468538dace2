#include "host/packaging/app_icon.h"

#include "ui/assets/embed.h"
#include "ui/decoration/image.h"
#include "ui/paint/canvas.h"

TAVI_EMBED(app_icon, "one.korvia.korviaharbordeck.svg")

namespace tavi::host {

QIcon appIcon() {
  QIcon icon;
  for (const double side : {32, 128}) {
    const auto draw = [side](Canvas& canvas) { drawSvg(canvas, TAVI_EMBEDDED(app_icon), {0, 0, side, side}); };
    icon.addPixmap(QPixmap::fromImage(paintImage({side, side}, 1, draw)));
  }
  return icon;
}

}  // namespace tavi::host
