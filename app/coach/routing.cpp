#include "app/coach/routing.h"

#include <QRegularExpression>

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

template <std::size_t N>
bool containsAny(const QString& text, const char* const (&phrases)[N]) {
  return std::ranges::any_of(phrases, [&](const char* phrase) { return text.contains(QLatin1String(phrase)); });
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

  if (containsAny(text, kCrisisPhrases)) return {kCrisisPhrase};
  QStringList reasons;
  if (containsAny(text, kClinicalPhrases)) reasons.append(kClinicalCare);
  if (containsAny(text, kRecordPhrases)) reasons.append(kRecordAnalysis);
  if (userTexts.size() > kMostUserTurns) reasons.append(kTurnCountExceeded);
  if (complexityScore(text) >= kComplexityThreshold) reasons.append(kComplexityExceeded);
  const auto lastThree = userTexts.mid(std::max<qsizetype>(0, userTexts.size() - kLoadRun));
  const auto loaded =
      std::ranges::count_if(lastThree, [](const QString& said) { return containsAny(said, kLoadWords); });
  if (loaded == kLoadRun) reasons.append(kRepeatedHighLoad);
  return reasons;
}

int complexityScore(QStringView text) {
  if (text.isEmpty()) return 0;
  static const QRegularExpression kWhitespace(R"(\s+)");
  static const QRegularExpression kConjunction(R"(\b(and|or|but|while|because|however)\b)");
  const QString whole = text.toString();
  int words = 0;
  for (const QString& piece : whole.split(kWhitespace))
    if (!trim(piece).isEmpty()) ++words;
  const auto questions = whole.count('?');
  const auto commas = whole.count(',');
  int conjunctions = 0;
  for (auto matches = kConjunction.globalMatch(whole); matches.hasNext(); matches.next()) ++conjunctions;
  const std::int64_t score = (words > 35 ? 30 : 0) + (words > 60 ? 20 : 0) + 10 * std::int64_t(questions) +
                             4 * std::int64_t(commas) + 6 * std::int64_t(conjunctions);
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
