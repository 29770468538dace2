#include "ui/text/glyphs_ahead.h"

#include <private/qfontengine_ft_p.h>
#include <private/qrawfont_p.h>

#include <QPainter>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/started_thread.h"
#include "ui/assets/fonts.h"
#include "ui/assets/freetype_functions.h"

namespace tavi {
namespace {

using freetype::FreeType;

// Qt keeps a glyph at four positions between two pixels, in 26.6 fixed point. (The rare one that rounds up to the next
// pixel is left to Qt.)
constexpr int kPositions[] = {0, 16, 32, 48};
// Past this size in device pixels Qt draws a glyph's outline rather than keeping it (QT_MAX_CACHED_GLYPH_SIZE).
constexpr double kLargestKept = 64;

bool operator==(const FT_Matrix& a, const FT_Matrix& b) {
  return a.xx == b.xx && a.xy == b.xy && a.yx == b.yx && a.yy == b.yy;
}

// As Qt turns a painter's transform into the matrix of a set of glyphs.
FT_Matrix matrixOf(const QTransform& transform) {
  return {.xx = FT_Fixed(transform.m11() * 65536),
          .xy = FT_Fixed(-transform.m21() * 65536),
          .yx = FT_Fixed(-transform.m12() * 65536),
          .yy = FT_Fixed(transform.m22() * 65536)};
}

// A face at the size that an engine sets it to, which with the matrix is all that its glyphs depend on: a bundled face
// from its bytes, or a system face from its file.
struct Face {
  const FT_Byte* data = nullptr;
  FT_Long size = 0;
  QByteArray file;
  FT_Long index = 0;
  FT_F26Dot6 width = 0;
  FT_F26Dot6 height = 0;
  double pixelSize = 0;

  bool operator==(const Face&) const = default;
};

// The face of an engine whose glyphs can be made here as it makes them itself: drawn antialiased from the outlines
// unhinted, with nothing synthesised, and kept by the engine itself.
std::optional<Face> faceOf(QFontEngine* engine) {
  if (!engine || engine->type() != QFontEngine::Freetype) return std::nullopt;
  auto* const engineFt = static_cast<QFontEngineFT*>(engine);
  if (!engineFt->hasInternalCaching() || engineFt->isBitmapFont() || !engineFt->drawAntialiased() ||
      engineFt->synthesized() != 0 || engineFt->defaultHintStyle() != QFontEngine::HintNone) {
    return std::nullopt;
  }
  const QFontEngine::FaceId id = engineFt->faceId();
  const FT_Face face = engineFt->non_locked_face();
  if (!face || !FT_IS_SCALABLE(face) || face->num_fixed_sizes != 0 || face->face_index != id.index || !face->stream) {
    return std::nullopt;
  }
  Face found;
  if (isBundledFontData(face->stream->base, static_cast<qsizetype>(face->stream->size))) {
    found.data = face->stream->base;
    found.size = static_cast<FT_Long>(face->stream->size);
  } else if (id.filename.startsWith('/')) {
    // Qt opens a face that it was not given the bytes of by its file name, as FreeType reads it.
    found.file = id.filename;
  } else {
    return std::nullopt;
  }
  found.index = id.index;
  // As QFreetypeFace::computeSize gives the engine its size.
  found.height = qRound(engineFt->fontDef.pixelSize * 64);
  found.width = found.height * static_cast<int>(engineFt->fontDef.stretch) / 100;
  found.pixelSize = engineFt->fontDef.pixelSize;
  return found;
}

struct GlyphKey {
  Face face;
  glyph_t glyph = 0;
  int position = 0;

  bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
  size_t operator()(const GlyphKey& key) const {
    return qHashMulti(0, key.face.data, key.face.file, key.face.index, key.face.height, key.face.width, key.glyph,
                      key.position);
  }
};

using Glyph = QFontEngine::Glyph;

// What QFontEngineFT::loadGlyph makes of a glyph in 8-bit alpha, for an engine and a glyph set like those `faceOf`
// and `handOver` accept. Whatever it would not make so, it leaves to Qt.
std::unique_ptr<Glyph> rasterised(FT_Face face, glyph_t index, const FT_Matrix& matrix, int position) {
  const FreeType& ft = freetype::functions();
  FT_Matrix transform = matrix;
  FT_Vector shift{position, 0};
  ft.Set_Transform(face, &transform, &shift);
  if (ft.Load_Glyph(face, index, FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
    return nullptr;
  }
  const FT_GlyphSlot slot = face->glyph;
  auto glyph = std::make_unique<Glyph>();
  glyph->linearAdvance = static_cast<short>(slot->linearHoriAdvance >> 10);
  glyph->advance = static_cast<short>(((slot->advance.x + 32) & -64) >> 6);
  if (ft.Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
    return nullptr;
  }
  const FT_Bitmap& bitmap = slot->bitmap;
  const int width = static_cast<int>(bitmap.width);
  const int height = static_cast<int>(bitmap.rows);
  const int pitch = (width + 3) & ~3;
  glyph->width = static_cast<unsigned short>(width);
  glyph->height = static_cast<unsigned short>(height);
  glyph->x = static_cast<short>(slot->bitmap_left);
  glyph->y = static_cast<short>(slot->bitmap_top);
  glyph->format = QFontEngine::Format_A8;
  glyph->data = new uchar[static_cast<size_t>(height * pitch)]();
  for (int row = 0; row < height; ++row) {
    std::memcpy(glyph->data + row * pitch, bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch,
                static_cast<size_t>(width));
  }
  return glyph;
}

struct Job {
  Face face;
  std::vector<glyph_t> glyphs;
};

struct Ahead {
  // Stops the threads, also at the program's end without a first frame.
  ~Ahead() {
    {
      const std::lock_guard lock(mutex);
      stopping = true;
    }
    wakeAll();
    threads.clear();
  }

  FT_Matrix matrix{};
  double determinant = 1;

  // The UI thread waits for neither lock longer than it takes to add a job or a few glyphs: a thread held up while it
  // holds one under a busy machine would hold it up too. Waking a thread costs a call into the kernel, so only one that
  // waits is woken. Nor do the threads ever sleep on the lock of the glyphs made, which the UI thread takes for each
  // run that it draws and would then have to wake them from: they add what they have made whenever they find it free.
  // The threads wait on a count of the jobs added rather than on a condition variable, whose signal can wait for a
  // thread woken before to run, which a busy machine may not do for milliseconds.
  void wakeOne() {
    ++added;
    added.notify_one();
  }
  void wakeAll() {
    ++added;
    added.notify_all();
  }

  std::mutex mutex;
  std::atomic<unsigned> added = 0;
  std::condition_variable jobsDone;
  std::deque<Job> jobs;
  int waiting = 0;
  int working = 0;
  bool stopping = false;
  std::mutex madeMutex;
  std::unordered_map<GlyphKey, std::unique_ptr<Glyph>, GlyphKeyHash> made;

  // Main thread only.
  std::unordered_set<GlyphKey, GlyphKeyHash> asked;
  std::vector<StartedThread> threads;
};

std::unique_ptr<Ahead> ahead;
int handed = 0;

// Keeps a FreeType of its own, as every thread that draws text in Qt does, with the settings Qt gives it.
void work(Ahead& state) {
  const FreeType& ft = freetype::functions();
  FT_Library library = nullptr;
  if (ft.Init_FreeType(&library) != 0) return;
  FT_Bool noStemDarkening = false;
  ft.Property_Set(library, "cff", "no-stem-darkening", &noStemDarkening);
  std::vector<std::pair<Face, FT_Face>> faces;
  const auto faceFor = [&](const Face& wanted) -> FT_Face {
    for (auto& [known, face] : faces) {
      if (known.data != wanted.data || known.file != wanted.file || known.index != wanted.index) continue;
      if (known != wanted && ft.Set_Char_Size(face, wanted.width, wanted.height, 0, 0) != 0) return nullptr;
      known = wanted;
      return face;
    }
    FT_Face face = nullptr;
    const FT_Error opened = wanted.data ? ft.New_Memory_Face(library, wanted.data, wanted.size, wanted.index, &face)
                                        : ft.New_Face(library, wanted.file.constData(), wanted.index, &face);
    if (opened != 0) return nullptr;
    if (ft.Set_Char_Size(face, wanted.width, wanted.height, 0, 0) != 0) {
      ft.Done_Face(face);
      return nullptr;
    }
    faces.emplace_back(wanted, face);
    return face;
  };

  std::vector<std::pair<GlyphKey, std::unique_ptr<Glyph>>> madeHere;
  // Whether all that was made is added.
  const auto handIn = [&state, &madeHere] {
    if (madeHere.empty()) return true;
    const std::unique_lock added(state.madeMutex, std::try_to_lock);
    if (!added) return false;
    for (auto& [key, glyph] : madeHere) state.made.emplace(std::move(key), std::move(glyph));
    madeHere.clear();
    return true;
  };

  std::unique_lock lock(state.mutex);
  while (true) {
    ++state.waiting;
    while (!state.stopping && state.jobs.empty()) {
      const unsigned seen = state.added.load();
      lock.unlock();
      state.added.wait(seen);
      lock.lock();
    }
    --state.waiting;
    if (state.stopping) break;
    const Job job = std::move(state.jobs.front());
    state.jobs.pop_front();
    ++state.working;
    lock.unlock();
    if (const FT_Face face = faceFor(job.face)) {
      for (const glyph_t glyph : job.glyphs) {
        for (const int position : kPositions) {
          if (auto made = rasterised(face, glyph, state.matrix, position))
            madeHere.emplace_back(GlyphKey{job.face, glyph, position}, std::move(made));
        }
        handIn();
      }
    }
    // The UI thread holds the lock for no longer than it takes to look a run up.
    while (!handIn()) std::this_thread::yield();
    lock.lock();
    if (--state.working == 0 && state.jobs.empty()) state.jobsDone.notify_all();
  }
  lock.unlock();
  for (const auto& [known, face] : faces) ft.Done_Face(face);
  ft.Done_FreeType(library);
}

}  // namespace

void startGlyphsAhead(double pixelRatio) {
  endGlyphsAhead();
  // Opening a library takes the dynamic loader's lock, which the threads are not to hold while the UI thread works.
  freetype::functions();
  ahead = std::make_unique<Ahead>();
  const QTransform scale = QTransform::fromScale(pixelRatio / kTextOversampling, pixelRatio / kTextOversampling);
  ahead->matrix = matrixOf(scale);
  ahead->determinant = std::abs(scale.determinant());
  constexpr unsigned kThreads = 2;
  for (unsigned i = 0; i < kThreads; ++i) ahead->threads.emplace_back([state = ahead.get()] { work(*state); });
}

void endGlyphsAhead() { ahead.reset(); }

namespace glyphs_ahead {

void rasterise(const QList<QGlyphRun>& runs) {
  if (!ahead) return;
  std::vector<Job> jobs;
  for (const QGlyphRun& run : runs) {
    const QRawFont font = run.rawFont();
    const std::optional<Face> face = faceOf(QRawFontPrivate::get(font)->fontEngine);
    if (!face || face->pixelSize * face->pixelSize * ahead->determinant > kLargestKept * kLargestKept) continue;
    Job job{*face, {}};
    for (const quint32 glyph : run.glyphIndexes()) {
      if (ahead->asked.insert({*face, glyph, 0}).second) job.glyphs.push_back(glyph);
    }
    if (!job.glyphs.empty()) jobs.push_back(std::move(job));
  }
  if (jobs.empty()) return;
  int waiting = 0;
  {
    const std::lock_guard lock(ahead->mutex);
    for (Job& job : jobs) ahead->jobs.push_back(std::move(job));
    waiting = ahead->waiting;
  }
  if (waiting == 0) return;
  jobs.size() > 1 && waiting > 1 ? ahead->wakeAll() : ahead->wakeOne();
}

void handOver(const QPainter& painter, const QGlyphRun& run) {
  if (!ahead || (painter.renderHints() & QPainter::VerticalSubpixelPositioning) ||
      painter.device()->devType() == QInternal::Widget) {
    return;
  }
  const QTransform& device = painter.deviceTransform();
  if (!(matrixOf(device) == ahead->matrix)) return;
  const QRawFont font = run.rawFont();
  QFontEngine* const engine = QRawFontPrivate::get(font)->fontEngine;
  const std::optional<Face> face = faceOf(engine);
  if (!face || face->pixelSize * face->pixelSize * std::abs(device.determinant()) > kLargestKept * kLargestKept) return;
  auto* const engineFt = static_cast<QFontEngineFT*>(engine);
  QFontEngineFT::QGlyphSet* const set = engineFt->loadGlyphSet(device);
  if (!set || set->outline_drawing || !(set->transformationMatrix == ahead->matrix)) return;

  const QList<quint32> glyphs = run.glyphIndexes();
  const QList<QPointF> positions = run.positions();
  const std::lock_guard lock(ahead->madeMutex);
  for (qsizetype i = 0; i < std::min(glyphs.size(), positions.size()); ++i) {
    // Where Qt's raster engine will look the glyph up.
    QFixedPoint at = engineFt->subPixelPositionFor(QFixedPoint::fromPointF(device.map(positions[i])));
    at.y = 0;
    if (set->getGlyph(glyphs[i], at) || set->isGlyphMissing(glyphs[i])) continue;
    const auto found = ahead->made.find({*face, glyphs[i], at.x.value()});
    if (found == ahead->made.end()) continue;
    set->setGlyph(glyphs[i], at, found->second.release());
    ahead->made.erase(found);
    ++handed;
  }
}

void wait() {
  if (!ahead) return;
  std::unique_lock lock(ahead->mutex);
  ahead->jobsDone.wait(lock, [] { return ahead->jobs.empty() && ahead->working == 0; });
}

int handedOver() { return handed; }

}  // namespace glyphs_ahead
}  // namespace tavi
