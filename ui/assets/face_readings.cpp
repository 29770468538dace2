#include "ui/assets/face_readings.h"

#include <fontconfig/fontconfig.h>
// Which needs the above first.
#include <fontconfig/fcfreetype.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>

#include "base/lazy_library.h"
#include "ui/assets/fontconfig_functions.h"
#include "ui/assets/freetype_functions.h"

namespace tavi {
namespace {

// Fontconfig's reading of a face, which this file stands in for.
struct QueryFace {
  TAVI_LAZY_MEMBER(font_matches::fontconfigLibrary, Fc, FreeTypeQueryFace);
};

FcPattern* fontconfigsQueryFace(FT_Face face, const FcChar8* file, unsigned int id, FcBlanks* blanks) {
  return lazyTable<QueryFace>().FreeTypeQueryFace(face, file, id, blanks);
}

struct Reading {
  QByteArray bytes;
  QByteArray file;
  FcPattern* pattern = nullptr;
};

class Readings {
 public:
  void begin() {
    const std::lock_guard lock(mutex_);
    isOn_ = true;
  }

  void keep(Reading reading) {
    const std::lock_guard lock(mutex_);
    if (!isOn_) return font_matches::fc().PatternDestroy(reading.pattern);
    readings_.push_back(std::move(reading));
    any_.store(true, std::memory_order_release);
  }

  // The reading of the face from those bytes under that name, as fontconfig would make it: read ahead of the first
  // face of a file, with no blanks (which fontconfig no longer reads), as Qt asks.
  FcPattern* take(const FT_Face face, const FcChar8* file, unsigned int index, const FcBlanks* blanks) {
    if (!any_.load(std::memory_order_acquire) || index != 0 || blanks || !face || !face->stream || !file) {
      return nullptr;
    }
    const std::lock_guard lock(mutex_);
    for (Reading& reading : readings_) {
      if (reading.pattern && face->stream->base == reinterpret_cast<const unsigned char*>(reading.bytes.constData()) &&
          face->stream->size == static_cast<unsigned long>(reading.bytes.size()) &&
          std::strcmp(reinterpret_cast<const char*>(file), reading.file.constData()) == 0) {
        ++taken_;
        return std::exchange(reading.pattern, nullptr);
      }
    }
    return nullptr;
  }

  void end() {
    const std::lock_guard lock(mutex_);
    isOn_ = false;
    any_.store(false, std::memory_order_release);
    for (const Reading& reading : readings_) {
      if (reading.pattern) font_matches::fc().PatternDestroy(reading.pattern);
    }
    readings_.clear();
  }

  int taken() {
    const std::lock_guard lock(mutex_);
    return taken_;
  }

 private:
  std::atomic<bool> any_ = false;
  std::mutex mutex_;
  bool isOn_ = false;
  std::vector<Reading> readings_;
  int taken_ = 0;
};

// Never destroyed: Qt may still add fonts while statics go.
Readings& readings() {
  static Readings* const kept = new Readings;
  return *kept;
}

}  // namespace

namespace face_readings {

void readAhead(const std::vector<FaceToRead>& faces) {
  const freetype::FreeType& f = freetype::functions();
  FT_Library library = nullptr;
  if (f.Init_FreeType(&library) != 0) return;
  readings().begin();
  for (const FaceToRead& face : faces) {
    FT_Face opened = nullptr;
    if (f.New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(face.bytes.constData()), face.bytes.size(), 0,
                          &opened) != 0) {
      continue;
    }
    FcPattern* const pattern =
        fontconfigsQueryFace(opened, reinterpret_cast<const FcChar8*>(face.file.constData()), 0, nullptr);
    f.Done_Face(opened);
    if (pattern) readings().keep({face.bytes, face.file, pattern});
  }
  f.Done_FreeType(library);
}

void end() { readings().end(); }

int taken() { return readings().taken(); }

}  // namespace face_readings
}  // namespace tavi

// Qt's call comes here first, as those in ui/assets/font_matches.cpp do, and goes on to fontconfig for any face that
// was not read ahead.
extern "C" __attribute__((visibility("default"))) FcPattern* FcFreeTypeQueryFace(const FT_Face face,
                                                                                 const FcChar8* file, unsigned int id,
                                                                                 FcBlanks* blanks) {
  if (FcPattern* const read = tavi::readings().take(face, file, id, blanks)) return read;
  return tavi::fontconfigsQueryFace(face, file, id, blanks);
}
