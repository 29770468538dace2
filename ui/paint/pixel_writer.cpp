#include "ui/paint/pixel_writer.h"

#include <QImage>
#include <QPainter>

#include <atomic>
#include <thread>

namespace tavi::pixels {

std::optional<Target> Target::of(Canvas& canvas) {
  QPainter& painter = canvas.painter();
  const QTransform device = painter.transform();
  const bool plain = device.type() <= QTransform::TxScale && device.m11() == device.m22() && device.m11() > 0;
  if (!plain || painter.device()->devType() != QInternal::Image) return std::nullopt;
  QImage& image = *static_cast<QImage*>(painter.device());
  if (image.format() != QImage::Format_ARGB32_Premultiplied || image.devicePixelRatio() != 1) return std::nullopt;
  const QRect clip =
      (painter.hasClipping() ? device.mapRect(painter.clipBoundingRect()).toRect() : image.rect()) & image.rect();
  return Target{.scale = device.m11(),
                .dx = device.dx(),
                .dy = device.dy(),
                .clip = clip,
                .bits = reinterpret_cast<std::uint32_t*>(image.bits()),
                .stride = image.bytesPerLine() / 4};
}

Bands::Bands(const QRect& clip) : clip_(clip), bands_(std::size_t(std::max(0, (clip.height() + kRows - 1) / kRows))) {}

bool Bands::add(std::uint32_t item, double top, double bottom) {
  const int last = int(bands_.size()) - 1;
  const int first = std::max(0, floorToInt(float((top - clip_.top()) / kRows)));
  const int end = std::min(last, floorToInt(float((bottom - clip_.top()) / kRows)));
  for (int band = first; band <= end; ++band) bands_[std::size_t(band)].push_back(item);
  count_ += std::size_t(std::max(0, end - first + 1));
  return first <= end;
}

void Bands::draw(const std::function<void(const QRect&, std::span<const std::uint32_t>)>& draw) const {
  // Below this many shapes a thread costs more to start than it saves.
  constexpr std::size_t kShared = 2000;
  constexpr unsigned kMostThreads = 4;
  std::atomic<std::size_t> next = 0;
  const auto work = [&] {
    for (std::size_t band = next++; band < bands_.size(); band = next++) {
      if (bands_[band].empty()) continue;
      draw(QRect(clip_.left(), clip_.top() + int(band) * kRows, clip_.width(), kRows) & clip_, bands_[band]);
    }
  };
  const unsigned threads = count_ < kShared ? 1 : std::clamp(std::thread::hardware_concurrency(), 1U, kMostThreads);
  std::vector<std::jthread> helpers;
  for (unsigned i = 1; i < threads; ++i) helpers.emplace_back(work);
  work();
}

}  // namespace tavi::pixels
