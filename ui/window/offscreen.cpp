#include "ui/window/offscreen.h"

#include <QBuffer>

#include "ui/core/tree.h"

namespace tavi {

QImage renderToImage(Widget root, QSizeF size, double pixelRatio) {
  // Widgets that measure themselves after a frame need another one.
  constexpr int kMaxFrames = 4;
  TreeHost host;
  Tree tree(systemClock(), host);
  tree.resize(size, pixelRatio);
  tree.setRoot(std::move(root) | provide(Motion{.reduced = true}));
  for (int frame = 0; frame < kMaxFrames && tree.wantsFrame(); ++frame) tree.renderFrame();
  return tree.surface();
}

QByteArray renderToPng(Widget root, QSizeF size, double pixelRatio) {
  QByteArray png;
  QBuffer buffer(&png);
  renderToImage(std::move(root), size, pixelRatio).save(&buffer, "PNG");
  return png;
}

}  // namespace tavi
