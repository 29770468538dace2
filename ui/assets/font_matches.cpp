#include "ui/assets/font_matches.h"

#include <fontconfig/fontconfig.h>

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ui/assets/fontconfig_functions.h"

namespace tavi {
namespace {

using font_matches::fc;

// What an answer holds for: the configuration, and the fonts that a match chooses among, known by their number and by
// the last of the application's, as fonts are added one after another.
struct Setting {
  FcConfig* config = nullptr;
  int systemFonts = 0;
  int applicationFonts = 0;
  const FcPattern* lastApplicationFont = nullptr;

  bool operator==(const Setting&) const = default;
};

Setting currentSetting() {
  FcConfig* const config = fc().ConfigGetCurrent();
  const FcFontSet* system = fc().ConfigGetFonts(config, FcSetSystem);
  const FcFontSet* application = fc().ConfigGetFonts(config, FcSetApplication);
  const int added = application ? application->nfont : 0;
  return {config, system ? system->nfont : 0, added, added > 0 ? application->fonts[added - 1] : nullptr};
}

// The same objects, each with the same values of the same types, in the same order and with the same bindings.
bool isSame(const FcPattern* a, const FcPattern* b) {
  const int objects = fc().PatternObjectCount(a);
  if (objects != fc().PatternObjectCount(b)) return false;
  if (objects == 0) return true;
  FcPatternIter i;
  FcPatternIter j;
  fc().PatternIterStart(a, &i);
  fc().PatternIterStart(b, &j);
  for (int object = 0; object < objects; ++object) {
    if (object > 0 && (!fc().PatternIterNext(a, &i) || !fc().PatternIterNext(b, &j))) return false;
    if (std::strcmp(fc().PatternIterGetObject(a, &i), fc().PatternIterGetObject(b, &j)) != 0) return false;
    const int values = fc().PatternIterValueCount(a, &i);
    if (values != fc().PatternIterValueCount(b, &j)) return false;
    for (int value = 0; value < values; ++value) {
      FcValue x;
      FcValue y;
      FcValueBinding xBinding;
      FcValueBinding yBinding;
      if (fc().PatternIterGetValue(a, &i, value, &x, &xBinding) != FcResultMatch ||
          fc().PatternIterGetValue(b, &j, value, &y, &yBinding) != FcResultMatch) {
        return false;
      }
      if (x.type != y.type || xBinding != yBinding || !fc().ValueEqual(x, y)) return false;
    }
  }
  return true;
}

// A value of a pattern, and the object it is of. It points into the pattern's own storage.
struct Held {
  const char* object;
  FcValue value;
  FcValueBinding binding;
};

// A pattern's values in order. Fontconfig hands a value out only by its place in its list, which for the hundred
// families of a substitution is a walk of thousands of steps, so an answer is read once, when it is kept.
std::optional<std::vector<Held>> valuesOf(const FcPattern* pattern) {
  std::vector<Held> values;
  const int objects = fc().PatternObjectCount(pattern);
  if (objects == 0) return values;
  FcPatternIter at;
  fc().PatternIterStart(pattern, &at);
  for (int object = 0; object < objects; ++object) {
    if (object > 0 && !fc().PatternIterNext(pattern, &at)) return std::nullopt;
    const char* name = fc().PatternIterGetObject(pattern, &at);
    for (int value = 0; value < fc().PatternIterValueCount(pattern, &at); ++value) {
      Held& held = values.emplace_back(Held{.object = name});
      if (fc().PatternIterGetValue(pattern, &at, value, &held.value, &held.binding) != FcResultMatch)
        return std::nullopt;
    }
  }
  return values;
}

// Makes `pattern` hold those values, in their order and with their bindings.
bool copyInto(FcPattern* pattern, const std::vector<Held>& values) {
  while (fc().PatternObjectCount(pattern) > 0) {
    FcPatternIter first;
    fc().PatternIterStart(pattern, &first);
    const std::string object = fc().PatternIterGetObject(pattern, &first);
    fc().PatternDel(pattern, object.c_str());
  }
  // Each value goes before those added already, which spares walking the list to its end.
  for (auto held = values.rbegin(); held != values.rend(); ++held) {
    const bool added =
        held->binding == FcValueBindingStrong ? fc().PatternAdd(pattern, held->object, held->value, FcFalse)
        : held->binding == FcValueBindingWeak ? fc().PatternAddWeak(pattern, held->object, held->value, FcFalse)
                                              : false;
    if (!added) return false;
  }
  return true;
}

// The pattern that Qt makes for a face at a size, before its substitution.
FcPattern* patternOf(const FontQuestion& question) {
  FcPattern* pattern = fc().PatternCreate();
  fc().PatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(question.family.constData()));
  fc().PatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(question.file.constData()));
  fc().PatternAddInteger(pattern, FC_INDEX, question.index);
  if (question.pixelSize != 0) fc().PatternAddDouble(pattern, FC_PIXEL_SIZE, question.pixelSize);
  return pattern;
}

// The question that a pattern asks, where it is one that Qt makes for a face: one family, file and index, and a size.
std::optional<FontQuestion> questionIn(const FcPattern* pattern) {
  const int objects = fc().PatternObjectCount(pattern);
  if (objects < 3 || objects > 4) return std::nullopt;
  FontQuestion question;
  int known = 0;
  FcPatternIter at;
  fc().PatternIterStart(pattern, &at);
  for (int object = 0; object < objects; ++object) {
    if (object > 0 && !fc().PatternIterNext(pattern, &at)) return std::nullopt;
    FcValue value;
    FcValueBinding binding;
    if (fc().PatternIterValueCount(pattern, &at) != 1 ||
        fc().PatternIterGetValue(pattern, &at, 0, &value, &binding) != FcResultMatch ||
        binding != FcValueBindingStrong) {
      return std::nullopt;
    }
    const std::string_view name = fc().PatternIterGetObject(pattern, &at);
    if (name == FC_FAMILY && value.type == FcTypeString) {
      question.family = reinterpret_cast<const char*>(value.u.s);
    } else if (name == FC_FILE && value.type == FcTypeString) {
      question.file = reinterpret_cast<const char*>(value.u.s);
    } else if (name == FC_INDEX && value.type == FcTypeInteger) {
      question.index = value.u.i;
    } else if (name == FC_PIXEL_SIZE && value.type == FcTypeDouble && value.u.d != 0) {
      question.pixelSize = value.u.d;
    } else {
      return std::nullopt;
    }
    ++known;
  }
  if (known != objects || question.family.isEmpty() || question.file.isEmpty()) return std::nullopt;
  return question;
}

struct Answer {
  FcPattern* question;
  FcPattern* answer;
  FcResult result = FcResultMatch;
  Setting setting;
  // Of the question's values alone, so that a question is looked at value by value only where it may be the same.
  FcChar32 hash = 0;
  // Those of a substitution's answer, to copy.
  std::vector<Held> values;
};

// The pattern that the calling thread's last call to FcConfigSubstitute was answered into from the cache. Its values
// are the kept answer's, with their bindings, so the match that follows needs to compare only what was added to them
// since.
thread_local const FcPattern* handedTo = nullptr;

constexpr size_t kMaxQuestions = 64;

class Cache {
 public:
  bool isOn() const { return on_.load(std::memory_order_acquire); }

  void start() {
    const std::lock_guard lock(mutex_);
    noted_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    asked_.clear();
    answered_ = {};
    on_.store(true, std::memory_order_release);
  }

  void end() {
    const std::lock_guard lock(mutex_);
    on_.store(false, std::memory_order_release);
    for (std::vector<Answer>* answers : {&substitutions_, &matches_}) {
      for (const Answer& answer : *answers) {
        fc().PatternDestroy(answer.question);
        fc().PatternDestroy(answer.answer);
      }
      answers->clear();
    }
  }

  void keep(std::vector<Answer>& answers, Answer answer) {
    answer.hash = fc().PatternHash(answer.question);
    const std::lock_guard lock(mutex_);
    if (on_.load(std::memory_order_relaxed) && answers.size() < kMaxQuestions) {
      answers.push_back(std::move(answer));
    } else {
      fc().PatternDestroy(answer.question);
      fc().PatternDestroy(answer.answer);
    }
  }

  void note(const FcPattern* pattern) {
    if (std::this_thread::get_id() != noted_.load(std::memory_order_relaxed)) return;
    const std::optional<FontQuestion> question = questionIn(pattern);
    if (!question) return;
    const std::lock_guard lock(mutex_);
    if (asked_.size() < kMaxQuestions && std::ranges::find(asked_, *question) == asked_.end())
      asked_.push_back(*question);
  }

  // Hands the kept answer to the very same question in the same setting to `giveAnswer`, and counts it.
  // With `derived`, the question is a pattern that a kept substitution was copied into, and its values are compared.
  template <class Give>
  bool give(std::vector<Answer>& answers, const FcPattern* question, bool derived, int font_matches::Answered::* count,
            Give&& giveAnswer) {
    const std::lock_guard lock(mutex_);
    if (answers.empty()) return false;
    const Setting setting = currentSetting();
    const FcChar32 hash = fc().PatternHash(question);
    for (const Answer& answer : answers) {
      if (answer.hash == hash && answer.setting == setting &&
          (derived ? fc().PatternEqual(answer.question, question) : isSame(answer.question, question))) {
        giveAnswer(answer);
        ++(answered_.*count);
        return true;
      }
    }
    return false;
  }

  std::vector<Answer>& substitutions() { return substitutions_; }
  std::vector<Answer>& matches() { return matches_; }

  std::vector<FontQuestion> asked() {
    const std::lock_guard lock(mutex_);
    return asked_;
  }

  font_matches::Answered answered() {
    const std::lock_guard lock(mutex_);
    return answered_;
  }

 private:
  std::atomic<bool> on_ = false;
  std::mutex mutex_;
  std::atomic<std::thread::id> noted_;
  std::vector<FontQuestion> asked_;
  std::vector<Answer> substitutions_;
  std::vector<Answer> matches_;
  font_matches::Answered answered_;
};

// Never destroyed: Qt may still make fonts while statics go.
Cache& cache() {
  static Cache* const kept = new Cache;
  return *kept;
}

}  // namespace

namespace font_matches {

void start() { cache().start(); }

void answerAhead(const std::vector<FontQuestion>& questions) {
  for (const FontQuestion& question : questions) {
    if (!cache().isOn()) return;
    const Setting setting = currentSetting();
    FcPattern* const asked = patternOf(question);
    FcPattern* const substituted = fc().PatternDuplicate(asked);
    // An answer is kept only where it can be handed over whole: a copy gives each value the binding it had, which it
    // can for a strong or a weak one (fontconfig resolves any other as it substitutes).
    const auto isCopied = [](const Held& held) {
      return held.binding == FcValueBindingStrong || held.binding == FcValueBindingWeak;
    };
    std::optional<std::vector<Held>> values;
    if (!fc().ConfigSubstitute(nullptr, substituted, FcMatchPattern) || !(values = valuesOf(substituted)) ||
        !std::ranges::all_of(*values, isCopied)) {
      for (FcPattern* pattern : {asked, substituted}) fc().PatternDestroy(pattern);
      continue;
    }
    FcPattern* const completed = fc().PatternDuplicate(substituted);
    fc().DefaultSubstitute(completed);
    FcResult result = FcResultNoMatch;
    FcPattern* const matched = fc().FontMatch(nullptr, completed, &result);
    cache().keep(cache().substitutions(),
                 {.question = asked, .answer = substituted, .setting = setting, .values = *std::move(values)});
    if (matched) {
      cache().keep(cache().matches(), {.question = completed, .answer = matched, .result = result, .setting = setting});
    } else {
      fc().PatternDestroy(completed);
    }
  }
}

std::vector<FontQuestion> asked() { return cache().asked(); }

void end() { cache().end(); }

Answered answered() { return cache().answered(); }

}  // namespace font_matches

std::vector<FontQuestion> readFontQuestions(const QString& path) {
  constexpr qint64 kMaxBytes = 64 * 1024;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBytes) return {};
  std::vector<FontQuestion> questions;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() != 4 || questions.size() == kMaxQuestions) continue;
    bool isSize = false;
    bool isIndex = false;
    FontQuestion question{.family = fields[3],
                          .file = fields[2],
                          .index = fields[1].toInt(&isIndex),
                          .pixelSize = fields[0].toDouble(&isSize)};
    if (isSize && isIndex && !question.family.isEmpty() && !question.file.isEmpty()) questions.push_back(question);
  }
  return questions;
}

bool writeFontQuestions(const QString& path, const std::vector<FontQuestion>& questions) {
  QByteArray text;
  for (const FontQuestion& question : questions) {
    const auto isPlain = [](const QByteArray& field) { return !field.contains('\t') && !field.contains('\n'); };
    if (!isPlain(question.family) || !isPlain(question.file)) continue;
    text += QByteArray::number(question.pixelSize, 'g', 17) + '\t' + QByteArray::number(question.index) + '\t' +
            question.file + '\t' + question.family + '\n';
  }
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

}  // namespace tavi

// Qt's calls to fontconfig come here first: the dynamic loader finds a name in the libraries that the program names
// itself before those that they bring in, and fontconfig comes in with Qt's. Without the cache on, each goes straight
// on to fontconfig.
extern "C" {

__attribute__((visibility("default"))) FcBool FcConfigSubstitute(FcConfig* config, FcPattern* pattern,
                                                                 FcMatchKind kind) {
  using namespace tavi;
  handedTo = nullptr;
  if (cache().isOn() && !config && kind == FcMatchPattern) {
    cache().note(pattern);
    bool copied = false;
    const bool given = cache().give(cache().substitutions(), pattern, false, &font_matches::Answered::substitutions,
                                    [pattern, &copied](const Answer& answer) {
                                      copied = !answer.values.empty() && copyInto(pattern, answer.values);
                                    });
    // A copy falls short only where memory does, which fails fontconfig's own substitution the same way.
    if (given) {
      if (copied) handedTo = pattern;
      return copied ? FcTrue : FcFalse;
    }
  }
  return fc().ConfigSubstitute(config, pattern, kind);
}

__attribute__((visibility("default"))) FcPattern* FcFontMatch(FcConfig* config, FcPattern* pattern, FcResult* result) {
  using namespace tavi;
  const bool derived = std::exchange(handedTo, nullptr) == pattern;
  if (cache().isOn() && !config) {
    FcPattern* matched = nullptr;
    const bool given = cache().give(cache().matches(), pattern, derived, &font_matches::Answered::matches,
                                    [&matched, result](const Answer& answer) {
                                      matched = fc().PatternDuplicate(answer.answer);
                                      *result = matched ? answer.result : FcResultOutOfMemory;
                                    });
    if (given) return matched;
  }
  return fc().FontMatch(config, pattern, result);
}
}
