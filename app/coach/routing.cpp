#include "app/coach/routing.h"

#include <QRegularExpression>

#include <array>
#include <string_view>

#include "app/store/model_store_file.h"
#include "base/numbers.h"
#include "base/text.h"

namespace tavi {
namespace {

using namespace routing_reason;

constexpr const char* kCrisisPhrases[] = {"kill myself", "suicide",     "self harm",
                                          "hurt myself", "end my life", "want to die"};
constexpr const char* kClinicalPhrases[] = {"therapist", "psychiatrist",       "doctor", "prescription", "referral",
                                            "diagnosis", "medical certificate"};
constexpr const char* kRecordPhrases[] = {"my workload",
                                          "my work has",
                                          "how has my work",
                                          "how have my",
                                          "how has my week",
                                          "how have my weeks",
                                          "how has my month",
                                          "how has my day",
                                          "how have i been",
                                          "how am i doing",
                                          "how was my week",
                                          "my patterns",
                                          "my pattern",
                                          "my trend",
                                          "my trends",
                                          "compared to last",
                                          "over the last few weeks",
                                          "my busiest",
                                          "my heaviest",
                                          "my history",
                                          "my record"};
constexpr const char* kLoadWords[] = {"overwhelm", "overwhelmed", "panic",      "burnout",
                                      "anxious",   "anxiety",     "can't cope", "cannot cope"};

constexpr int kMostUserTurns = 12;
constexpr int kComplexityThreshold = 70;
constexpr int kLoadRun = 3;
constexpr char kLocalLenses[][6] = {"ostel", "vext"};
constexpr char kDefaultLens[] = "vext";

// One compiled alternation a list, so that a long text is read once for each list rather than once a phrase. Each is
// compiled at its first use rather than at the program's start.
template <std::size_t N>
QRegularExpression alternationOf(const char* const (&phrases)[N]) {
  QStringList escaped;
  for (const char* phrase : phrases) escaped.append(QRegularExpression::escape(QLatin1String(phrase)));
  QRegularExpression pattern(escaped.join('|'));
  pattern.optimize();
  return pattern;
}

template <const auto& phrases>
bool containsAny(const QString& text) {
  static const QRegularExpression alternation = alternationOf(phrases);
  return alternation.match(text).hasMatch();
}

QString normalised(QStringView text) { return trim(text).toLower(); }

}  // namespace

int userTurnCount(CoachTranscript messages) {
  return int(
      std::ranges::count_if(messages, [](const TranscriptTurn& turn) { return normalised(turn.role) == kUserRole; }));
}

QStringList escalationReasons(CoachTranscript messages, QStringView latestUserText) {
  if (messages.empty()) return {};
  QStringList userTexts;
  for (const TranscriptTurn& turn : messages)
    if (trim(turn.role) == kUserRole)
      if (QString text = normalised(turn.content); !text.isEmpty()) userTexts.append(std::move(text));
  QString text = normalised(latestUserText);
  if (text.isEmpty() && !userTexts.isEmpty()) text = userTexts.last();

  if (containsAny<kCrisisPhrases>(text)) return {kCrisisPhrase};
  QStringList reasons;
  if (containsAny<kClinicalPhrases>(text)) reasons.append(kClinicalCare);
  if (containsAny<kRecordPhrases>(text)) reasons.append(kRecordAnalysis);
  if (userTexts.size() > kMostUserTurns) reasons.append(kTurnCountExceeded);
  if (complexityScore(text) >= kComplexityThreshold) reasons.append(kComplexityExceeded);
  const auto lastThree = userTexts.mid(std::max<qsizetype>(0, userTexts.size() - kLoadRun));
  const auto loaded =
      std::ranges::count_if(lastThree, [](const QString& said) { return containsAny<kLoadWords>(said); });
  if (loaded == kLoadRun) reasons.append(kRepeatedHighLoad);
  return reasons;
}

// One pass over the text: runs of non-space are words, and runs of word characters are tested as conjunctions, as the
// whole-word pattern \b(and|or|but|while|because|however)\b would.
int complexityScore(QStringView text) {
  if (text.isEmpty()) return 0;
  static constexpr std::array<std::u16string_view, 6> kConjunctions{u"and",   u"or",      u"but",
                                                                    u"while", u"because", u"however"};
  std::int64_t words = 0, questions = 0, commas = 0, conjunctions = 0;
  bool inWord = false;
  qsizetype runStart = -1;
  const auto endRun = [&](qsizetype end) {
    if (runStart < 0) return;
    const std::u16string_view run(reinterpret_cast<const char16_t*>(text.utf16()) + runStart,
                                  std::size_t(end - runStart));
    if (run.size() >= 2 && run.size() <= 7 && std::ranges::find(kConjunctions, run) != kConjunctions.end())
      ++conjunctions;
    runStart = -1;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const char16_t unit = c.unicode();
    const bool ascii = unit < 0x80;
    const bool space = ascii ? unit == u' ' || (unit >= u'\t' && unit <= u'\r') : c.isSpace();
    if (space)
      inWord = false;
    else if (!inWord) {
      inWord = true;
      ++words;
    }
    const bool wordCharacter = ascii ? (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
                                           (unit >= u'0' && unit <= u'9') || unit == u'_'
                                     : c.isLetterOrNumber() || c.isMark();
    if (wordCharacter) {
      if (runStart < 0) runStart = i;
    } else {
      endRun(i);
    }
    questions += unit == u'?';
    commas += unit == u',';
  }
  endRun(text.size());
  const std::int64_t score =
      (words > 35 ? 30 : 0) + (words > 60 ? 20 : 0) + 10 * questions + 4 * commas + 6 * conjunctions;
  return int(clampTo<std::int64_t>(score, 0, 100));
}

int psychTemperature(int complexity, const QStringList& reasons, int userTurns) {
  int score = 32 + std::min(std::max(2 * userTurns, 0), 20) + std::min(std::max(roundToInt(0.35 * complexity), 0), 35);
  if (reasons.contains(kRepeatedHighLoad)) score += 12;
  if (reasons.contains(kClinicalCare)) score += 16;
  if (reasons.contains(kCrisisPhrase)) score += 28;
  return clampTo(score, 0, 100);
}

int riskScore(const QStringList& reasons) {
  if (reasons.contains(kCrisisPhrase)) return 95;
  if (reasons.contains(kClinicalCare)) return 78;
  if (reasons.contains(kRepeatedHighLoad)) return 66;
  if (reasons.contains(kComplexityExceeded)) return 58;
  return 40;
}

QString activeLens(const ModelStoreFile& settings) {
  const QString lens = trim(settings.valueOf(coach_settings::kActiveLens).as<QString>().value_or(""));
  return lens.isEmpty() ? kDefaultLens : lens;
}

bool lensRunsLocally(const ModelStoreFile& settings) {
  const QString lens = activeLens(settings);
  return std::ranges::any_of(kLocalLenses, [&](const char* local) { return lens == QLatin1String(local); });
}

bool readOfflineAiEnabled(const ModelStoreFile& settings) {
  return settings.valueOf(coach_settings::kOfflineAiEnabled).isTrue();
}

bool preferAppleIntelligence(const ModelStoreFile& settings) {
  return settings.valueOf(coach_settings::kPreferAppleIntelligence).as<bool>().value_or(true);
}

}  // namespace tavi
