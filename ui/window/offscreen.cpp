#include "ui/window/offscreen.h"

#include <QBuffer>

#include "ui/core/tree.h"
#include "ui/overlay/overlay.h"
#include "ui/paint/surface_painter.h"

namespace tavi {

QImage renderToImage(Widget root, QSizeF size, double pixelRatio) {
  // Widgets that measure themselves after a frame need another one.
  constexpr int kMaxFrames = 4;
  TreeHost host;
  Tree tree(systemClock(), host, Overlay::around, SurfacePainter::make);
  tree.resize(size, pixelRatio);
  tree.setRoot(std::move(root) | provide(Motion{.reduced = true}));
  for (int frame = 0; frame < kMaxFrames && tree.wantsFrame(); ++frame) tree.renderFrame();
  return tree.surface();
}

QByteArray renderToPng(Widget root, QSizeF size, double pixelRatio) {
  QByteArray png;
  QBuffer buffer(&png);
  // zlib's second level: for a picture full of fine detail, such as a sky of stars, it packs smaller than the
  // default and in half the time.
  constexpr int kQuality = 70;
  renderToImage(std::move(root), size, pixelRatio).save(&buffer, "PNG", kQuality);
  return png;
}

}  // namespace tavi
