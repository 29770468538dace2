#include "ui/decoration/image.h"

#include <librsvg/rsvg.h>

#include <QCache>
#include <QPainter>

#include <memory>

#include "base/first_frame.h"
#include "base/lazy_library.h"
#include "ui/core/node.h"
#include "ui/decoration/custom_paint.h"
#include "ui/semantics/semantics.h"
#include "ui/text/text.h"

namespace tavi {
namespace {

template <class T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

// librsvg and its cairo and pango stack are opened for the first picture, or after the first frame when the program
// holds back what can wait for it.
LazyLibrary rsvgLibrary("librsvg-2.so.2");

struct Rsvg {
  decltype(&::rsvg_handle_new_from_data) handleNewFromData = TAVI_LAZY_FUNCTION(rsvgLibrary, rsvg_handle_new_from_data);
  decltype(&::rsvg_handle_render_document) handleRenderDocument =
      TAVI_LAZY_FUNCTION(rsvgLibrary, rsvg_handle_render_document);
  decltype(&::g_object_unref) objectUnref = TAVI_LAZY_FUNCTION(rsvgLibrary, g_object_unref);
  decltype(&::cairo_image_surface_create_for_data) imageSurfaceCreateForData =
      TAVI_LAZY_FUNCTION(rsvgLibrary, cairo_image_surface_create_for_data);
  decltype(&::cairo_surface_destroy) surfaceDestroy = TAVI_LAZY_FUNCTION(rsvgLibrary, cairo_surface_destroy);
  decltype(&::cairo_create) create = TAVI_LAZY_FUNCTION(rsvgLibrary, cairo_create);
  decltype(&::cairo_destroy) destroy = TAVI_LAZY_FUNCTION(rsvgLibrary, cairo_destroy);
};

const Rsvg& rsvg() { return lazyTable<Rsvg>(); }

// Pictures asked for before the first frame are drawn once librsvg is open.
ChangeNotifier& picturesReady() {
  static ChangeNotifier ready;
  return ready;
}

bool isPictureHeld() {
  static bool opened = false;
  if (opened) return false;
  if (isWaitingForFirstFrame()) {
    static const Subscription opening = afterFirstFrame([] {
      static_cast<void>(rsvg());
      opened = true;
      picturesReady().notifyListeners();
    });
    return true;
  }
  opened = true;
  return false;
}

QImage renderSvg(const QByteArray& source, QSize size, std::optional<Color> tint) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  const auto* bytes = reinterpret_cast<const guint8*>(source.constData());
  if (const Owned<RsvgHandle> handle{rsvg().handleNewFromData(bytes, source.size(), nullptr),
                                     [](RsvgHandle* done) { rsvg().objectUnref(done); }}) {
    const Owned<cairo_surface_t> surface{
        rsvg().imageSurfaceCreateForData(image.bits(), CAIRO_FORMAT_ARGB32, size.width(), size.height(),
                                         static_cast<int>(image.bytesPerLine())),
        rsvg().surfaceDestroy};
    const Owned<cairo_t> cairo{rsvg().create(surface.get()), rsvg().destroy};
    const RsvgRectangle viewport{0, 0, static_cast<double>(size.width()), static_cast<double>(size.height())};
    rsvg().handleRenderDocument(handle.get(), cairo.get(), &viewport, nullptr);
  }
  if (tint) {
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), tint->toQColor());
  }
  return image;
}

QImage cachedSvg(const QByteArray& source, QSize size, std::optional<Color> tint) {
  constexpr qsizetype kCachedBytes = 4 * 1024 * 1024;
  static QCache<size_t, QImage> cache(kCachedBytes);
  const size_t key = qHashMulti(0, source, size, tint.has_value(), tint.value_or(Color()).argb());
  if (const QImage* found = cache.object(key)) return *found;
  if (isPictureHeld()) return {};
  const QImage image = renderSvg(source, size, tint);
  cache.insert(key, new QImage(image), image.sizeInBytes());
  return image;
}

// Keeps a picture at its own size, in the middle of whatever box it is forced into.
QRectF centeredIn(QSizeF room, double width, double height) {
  return {Alignment::center.place({width, height}, room), QSizeF(width, height)};
}

}  // namespace

void drawSvg(Canvas& canvas, const QByteArray& source, const QRectF& box, std::optional<Color> tint) {
  const double scale = canvas.pixelScale();
  const QSize pixels = (box.size() * scale).toSize();
  if (source.isEmpty() || pixels.isEmpty()) return;
  const QImage image = cachedSvg(source, pixels, tint);
  if (!image.isNull()) canvas.drawImage(image, {canvas.snapped(box).topLeft(), QSizeF(pixels) / scale});
}

void drawIcon(Canvas& canvas, Icon icon, const QRectF& box, Color color, bool filled) {
  QByteArray source = iconSource(icon);
  if (filled) source.replace(R"(fill="none")", R"(fill="currentColor")");
  drawSvg(canvas, source, box, color);
}

Widget Glyph::build(Context& context) const {
  const Color ink = color.value_or(inheritedTextStyle(context).color.value_or(Color::black));
  const auto painter = [icon = icon, size = size, filled = filled, ink](Canvas& canvas, QSizeF room) {
    drawIcon(canvas, icon, centeredIn(room, size, size), ink, filled);
  };
  const Widget picture =
      CustomPaint{.width = size, .height = size, .painter = painter, .repaint = &picturesReady(), .bleed = 1};
  return label.isEmpty() ? picture : picture | Semantics{.label = label, .role = Role::image};
}

Widget Svg::build(Context&) const {
  const auto painter = [svg = *this](Canvas& canvas, QSizeF room) {
    drawSvg(canvas, svg.source, centeredIn(room, svg.width, svg.height), svg.tint);
  };
  return CustomPaint{.width = width, .height = height, .painter = painter, .repaint = &picturesReady(), .bleed = 1};
}

Widget Image::build(Context&) const {
  const auto painter = [image = image](Canvas& canvas, QSizeF size) {
    // Drawing samples only four pixels, which is too few for a picture that shrinks much.
    const QSize pixels = (size * canvas.pixelScale()).toSize();
    const bool shrinksMuch = pixels.width() * 3 < image.width() * 2;
    canvas.drawImage(shrinksMuch ? image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : image,
                     {{0, 0}, size});
  };
  const QSizeF size = image.deviceIndependentSize();
  return CustomPaint{.width = size.width(), .height = size.height(), .painter = painter, .bleed = 0} | Fitted{fit};
}

}  // namespace tavi
