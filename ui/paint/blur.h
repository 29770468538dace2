#pragma once

#include <QImage>

namespace tavi {

// A Gaussian blur of a premultiplied image, whose edge pixels count as repeated. `sigma` is in its pixels.
QImage blurred(const QImage& image, double sigma);

}  // namespace tavi
