#include "ui/paint/blur.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace tavi {
namespace {

// A wider blur is done on a smaller copy, which looks the same.
constexpr double kWidestDirectSigma = 2.5;
constexpr quint32 kWeightSum = 256;

std::vector<quint32> gaussianKernel(double sigma) {
  const int radius = static_cast<int>(std::ceil(sigma * 2.5));
  std::vector<double> exact;
  for (int i = -radius; i <= radius; ++i) exact.push_back(std::exp(-i * i / (2 * sigma * sigma)));
  const double total = std::reduce(exact.begin(), exact.end());
  std::vector<quint32> weights;
  for (const double weight : exact) weights.push_back(static_cast<quint32>(std::lround(weight / total * kWeightSum)));
  weights[radius] += kWeightSum - std::reduce(weights.begin(), weights.end());
  return weights;
}

// Blurs the rows and writes them as columns, so that doing it twice blurs both ways.
QImage blurRowsTransposed(const QImage& source, const std::vector<quint32>& kernel) {
  constexpr quint32 kAlternateBytes = 0x00FF00FF;
  constexpr quint32 kRounding = 0x00800080;
  const int width = source.width();
  const int height = source.height();
  const int radius = static_cast<int>(kernel.size()) / 2;
  const quint32* weights = kernel.data() + radius;
  QImage target(height, width, QImage::Format_ARGB32_Premultiplied);
  auto* out = reinterpret_cast<quint32*>(target.bits());
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const quint32*>(source.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      quint32 redBlue = kRounding;
      quint32 alphaGreen = kRounding;
      for (int k = -radius; k <= radius; ++k) {
        const quint32 pixel = row[x + k < 0 ? 0 : x + k >= width ? width - 1 : x + k];
        redBlue += (pixel & kAlternateBytes) * weights[k];
        alphaGreen += (pixel >> 8 & kAlternateBytes) * weights[k];
      }
      out[x * height + y] = (redBlue >> 8 & kAlternateBytes) | (alphaGreen & ~kAlternateBytes);
    }
  }
  return target;
}

}  // namespace

QImage blurred(const QImage& image, double sigma) {
  if (image.isNull() || !(sigma > 0.1)) return image;
  const double shrink = std::ceil(sigma / kWidestDirectSigma);
  const std::vector<quint32> kernel = gaussianKernel(sigma / shrink);
  const QSize small = (image.size() / shrink).expandedTo({1, 1});
  const QImage source = image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return blurRowsTransposed(blurRowsTransposed(source, kernel), kernel)
      .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace tavi
