#include "host/status_item/status_glyph.h"

#include "ui/paint/canvas.h"

namespace tavi::host {
namespace {

constexpr double kSide = 18;
// The loops are designed in a square of this side about the origin, with y upwards.
constexpr double kDesignSide = 512;
constexpr double kOutline = 0.55;
constexpr QPointF kMarkCenter(kSide - 2.5, 2.5);

Path loops() {
  return Path()
      .moveTo(-115.347, -161.139)
      .cubicTo({-201.6354, -55.255}, {-239.8328, 25.79}, {-229.9393, 81.998})
      .cubicTo({-215.0991, 166.3087}, {-134.721, 222.626}, {-50.41, 207.7858})
      .cubicTo({33.901, 192.9456}, {90.218, 112.568}, {75.378, 28.257})
      .cubicTo({65.485, -27.951}, {1.909, -91.083}, {-115.347, -161.139})
      .close()
      .moveTo(178.122, 112.074)
      .cubicTo({249.424, 40.724}, {250.138, -74.192}, {179.863, -144.598})
      .cubicTo({156.748, -167.757}, {119.364, -183.939}, {67.044, -192.664})
      .cubicTo({15.996, -201.176}, {-48.848, -202.518}, {-127.578, -196.602})
      .cubicTo({-105.459, -144.33}, {-111.898, -84.645}, {-114.619, -30.157})
      .cubicTo({-117.464, 26.832}, {-116.269, 77.915}, {-78.319, 113.574})
      .lineTo(-78.272, 113.618)
      .lineTo(-78.227, 113.663)
      .cubicTo({-7.952, 184.0688}, {106.819, 183.4233}, {178.122, 112.074})
      .close();
}

void strokeLoops(Canvas& canvas, Color color, double width) {
  constexpr double kScale = kSide / kDesignSide;
  canvas.save();
  canvas.translate(kSide / 2, kSide / 2);
  canvas.scale(kScale, -kScale);
  canvas.drawPath(loops(), stroked(color, width / kScale));
  canvas.restore();
}

}  // namespace

QImage statusGlyph(bool marked, int pixels) {
  const Color outline = Color::black.withAlpha(0.75);
  return paintImage(QSizeF(pixels, pixels), 1, [&](Canvas& canvas) {
    canvas.scale(pixels / (kSide + 2 * kOutline));
    canvas.translate(kOutline, kOutline);
    strokeLoops(canvas, outline, 1 + 2 * kOutline);
    strokeLoops(canvas, Color::white, 1);
    if (!marked) return;
    canvas.drawCircle(kMarkCenter, 4, {.blend = Blend::clear});
    canvas.drawCircle(kMarkCenter, 2.5 + kOutline, filled(outline));
    canvas.drawCircle(kMarkCenter, 2.5, filled(Color::white));
  });
}

}  // namespace tavi::host
