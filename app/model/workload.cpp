#include "app/model/workload.h"

#include "base/lists.h"
#include "base/text.h"

namespace tavi {

std::optional<double> TlxWeekScores::scoreFor(TlxSubscale subscale) const { return valueAt(scores, subscale); }

std::optional<double> tlxLoadIndex(const TlxWeekScores& week) {
  double sum = 0;
  for (const TlxSubscale subscale : kTlxLoadSubscales) {
    const auto score = week.scoreFor(subscale);
    if (!score) return std::nullopt;
    sum += *score;
  }
  return sum / kTlxLoadSubscales.size();
}

TlxWeekScores TlxSelfReport::weekScores() const { return {weekStart, {scores.begin(), scores.end()}}; }

Json TlxSelfReport::toJson() const {
  JsonObject byId;
  for (const auto& [subscale, score] : scores) byId.append(kTlxSubscales.id(subscale), score);
  return JsonObject{{"weekStart", weekStart.midnight()},
                    {"answeredAt", answeredAt},
                    {"workContextHash", omitIfNull(workContextHash)},
                    {"scores", byId}};
}

std::optional<TlxSelfReport> TlxSelfReport::fromJson(const Json& json) {
  const auto weekStart = json.get<Date>("weekStart");
  const auto answeredAt = json.get<DateTime>("answeredAt");
  if (!weekStart || !answeredAt) return std::nullopt;

  TlxSelfReport report{*weekStart, json.get<QString>("workContextHash"), {}, *answeredAt};
  for (const auto& [id, value] : json["scores"].members()) {
    const auto subscale = kTlxSubscales.fromId(id);
    const int score = value.isInt() ? value.require<int>() : -1;
    if (!subscale || score < 0 || score > 100) return std::nullopt;
    report.scores[*subscale] = score;
  }
  return report.isComplete() ? std::optional(report) : std::nullopt;
}

std::optional<TlxPrediction> TlxPrediction::make(bool calibrated, std::span<const TlxWeekScores> history,
                                                 DateTime madeAt, Date weekStart,
                                                 const std::optional<QString>& workContextHash) {
  constexpr std::size_t kBasisWeeks = 3;
  constexpr double kCalibratedMargin = 6;
  constexpr double kUncalibratedMargin = 15;

  auto earlier =
      filtered(history, [&](const TlxWeekScores& week) { return week.weekStart < weekStart && tlxLoadIndex(week); });
  if (earlier.empty()) return std::nullopt;
  sortByDescending(earlier, &TlxWeekScores::weekStart);
  const auto loads =
      mapped(firstN(earlier, kBasisWeeks), [](const TlxWeekScores& week) { return *tlxLoadIndex(week); });

  const double margin = calibrated ? kCalibratedMargin : kUncalibratedMargin;
  return TlxPrediction{.weekStart = weekStart,
                       .workContextHash = workContextHash,
                       .bandLow = clampTo(*minBy(loads) - margin, 0, 100),
                       .bandHigh = clampTo(*maxBy(loads) + margin, 0, 100),
                       .calibrated = calibrated,
                       .basisWeekCount = static_cast<int>(loads.size()),
                       .madeAt = madeAt};
}

Json TlxPrediction::toJson() const {
  return JsonObject{{"weekStart", weekStart.midnight()},
                    {"workContextHash", omitIfNull(workContextHash)},
                    {"bandLow", bandLow},
                    {"bandHigh", bandHigh},
                    {"calibrated", calibrated},
                    {"basisWeekCount", basisWeekCount},
                    {"madeAt", madeAt}};
}

std::optional<TlxPrediction> TlxPrediction::fromJson(const Json& json) {
  const auto weekStart = json.get<Date>("weekStart");
  const auto low = json.get<double>("bandLow");
  const auto high = json.get<double>("bandHigh");
  const auto calibrated = json.get<bool>("calibrated");
  const auto madeAt = json.get<DateTime>("madeAt");
  if (!weekStart || !low || !high || !calibrated || !madeAt || !json["basisWeekCount"].isInt()) return std::nullopt;
  return TlxPrediction{.weekStart = *weekStart,
                       .workContextHash = json.get<QString>("workContextHash"),
                       .bandLow = *low,
                       .bandHigh = *high,
                       .calibrated = *calibrated,
                       .basisWeekCount = json.require<int>("basisWeekCount"),
                       .madeAt = *madeAt};
}

Json TlxAudit::toJson() const {
  return JsonObject{{"weekStart", weekStart.midnight()},
                    {"workContextHash", omitIfNull(workContextHash)},
                    {"verdict", kTlxAuditVerdicts.id(verdict)},
                    {"auditedAt", auditedAt}};
}

std::optional<TlxAudit> TlxAudit::fromJson(const Json& json) {
  const auto weekStart = json.get<Date>("weekStart");
  const auto verdict = kTlxAuditVerdicts.fromId(json.get<QString>("verdict"));
  const auto auditedAt = json.get<DateTime>("auditedAt");
  if (!weekStart || !verdict || !auditedAt) return std::nullopt;
  return TlxAudit{*weekStart, *verdict, *auditedAt, json.get<QString>("workContextHash")};
}

Json WeeklyReadingPair::toJson() const {
  return JsonObject{{"weekStart", weekStart.midnight()},
                    {"reading", omitIfNull(reading)},
                    {"readingSeenAt", omitIfNull(readingSeenAt)},
                    {"answer", omitIfNull(answer)},
                    {"answeredAt", omitIfNull(answeredAt)}};
}

std::optional<WeeklyReadingPair> WeeklyReadingPair::fromJson(const Json& json) {
  const auto isNumberOrNull = [&](QAnyStringView key) { return json[key].isNumber() || json[key].isNull(); };
  const auto weekStart = json.get<Date>("weekStart");
  const auto reading = json.get<double>("reading");
  const auto answer = json.get<double>("answer");
  if (!weekStart || !isNumberOrNull("reading") || !isNumberOrNull("answer") || (!reading && !answer)) {
    return std::nullopt;
  }
  return WeeklyReadingPair{*weekStart, reading, json.get<DateTime>("readingSeenAt"), answer,
                           json.get<DateTime>("answeredAt")};
}

std::vector<WeeklyReadingPair> pairWeeklyReadings(std::span<const TlxSelfReport> selfReports,
                                                  std::span<const WeeklyReadingPair> existingPairs,
                                                  std::span<const TlxWeekScores> inferredWeeks, DateTime now) {
  constexpr std::size_t kWeeksKept = 26;

  std::map<Date, WeeklyReadingPair> byWeek;
  for (const WeeklyReadingPair& pair : existingPairs) byWeek[pair.weekStart] = pair;
  const auto pairOf = [&](Date day) -> WeeklyReadingPair& {
    const Date monday = day.weekStart();
    return byWeek.try_emplace(monday, WeeklyReadingPair{.weekStart = monday}).first->second;
  };

  for (const TlxSelfReport& report : selfReports) {
    const auto load = tlxLoadIndex(report.weekScores());
    if (report.workContextHash || !load) continue;
    WeeklyReadingPair& pair = pairOf(report.weekStart);
    if (pair.answeredAt && *pair.answeredAt > report.answeredAt) continue;
    pair.answer = load;
    pair.answeredAt = report.answeredAt;
  }
  for (const TlxWeekScores& week : inferredWeeks) {
    const auto load = tlxLoadIndex(week);
    if (!load) continue;
    WeeklyReadingPair& pair = pairOf(week.weekStart);
    if (pair.reading || pair.answer) continue;
    pair.reading = load;
    pair.readingSeenAt = now;
  }

  while (byWeek.size() > kWeeksKept) byWeek.erase(byWeek.begin());
  return mapped(byWeek, [](const auto& entry) { return entry.second; });
}

Json RecordPairingNote::toJson() const {
  return JsonObject{{"weekStart", weekStart.midnight()}, {"words", words}, {"notedAt", notedAt}};
}

std::optional<RecordPairingNote> RecordPairingNote::fromJson(const Json& json) {
  const auto weekStart = json.get<Date>("weekStart");
  const auto words = json.get<QString>("words");
  const auto notedAt = json.get<DateTime>("notedAt");
  if (!weekStart || !nonBlank(words) || !notedAt) return std::nullopt;
  return RecordPairingNote{*weekStart, *words, *notedAt};
}

const TlxSelfReport* latestWholeWeekSelfReportBefore(std::span<const TlxSelfReport> reports, Date date) {
  const TlxSelfReport* latest = nullptr;
  for (const TlxSelfReport& report : reports) {
    if (report.workContextHash || report.weekStart >= date) continue;
    if (!latest || report.weekStart > latest->weekStart) latest = &report;
  }
  return latest;
}

}  // namespace tavi
