// Lists the pictures that differ between two folders of shots, with the count of pixels that differ, and those that
// one folder lacks. It ends with 1 when there is any, and with 0 when both hold the same pictures pixel for pixel.
//
//   compare-shots FOLDER FOLDER

#include <QDir>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>

namespace {

struct Difference {
  qint64 pixels = 0;
  int mostLevels = 0;  // The largest difference of one colour channel, 0 to 255.
};

// Pictures of different sizes differ in all the pixels of the larger.
Difference differenceOf(const QImage& one, const QImage& other) {
  if (one.size() != other.size()) {
    return {std::max(one.width() * qint64(one.height()), other.width() * qint64(other.height())), 255};
  }
  Difference difference;
  for (int y = 0; y < one.height(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(one.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(other.constScanLine(y));
    for (int x = 0; x < one.width(); ++x) {
      if (a[x] == b[x]) continue;
      ++difference.pixels;
      difference.mostLevels =
          std::max({difference.mostLevels, std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                    std::abs(qBlue(a[x]) - qBlue(b[x])), std::abs(qAlpha(a[x]) - qAlpha(b[x]))});
    }
  }
  return difference;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: compare-shots FOLDER FOLDER\n";
    return 2;
  }
  const QDir a(argv[1]);
  const QDir b(argv[2]);
  std::set<QString> names;
  for (const QDir& folder : {a, b}) {
    if (!folder.exists()) return std::cerr << "compare-shots: no folder " << folder.path().toStdString() << '\n', 2;
    for (const QString& name : folder.entryList({"*.png"}, QDir::Files)) names.insert(name);
  }
  int differ = 0;
  for (const QString& name : names) {
    const QImage one(a.filePath(name));
    const QImage other(b.filePath(name));
    if (one.isNull() || other.isNull()) {
      std::cout << name.toStdString() << ": only in " << (one.isNull() ? b : a).path().toStdString() << '\n';
      ++differ;
    } else if (const Difference difference = differenceOf(one.convertToFormat(QImage::Format_ARGB32),
                                                          other.convertToFormat(QImage::Format_ARGB32));
               difference.pixels > 0) {
      std::cout << name.toStdString() << ": " << difference.pixels << " pixels differ, by up to "
                << difference.mostLevels << " of 255\n";
      ++differ;
    }
  }
  std::cout << names.size() << " pictures, " << (differ ? std::to_string(differ) : "none") << " differing\n";
  return differ ? 1 : 0;
}
