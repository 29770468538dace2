#include "app/model/inferred_workload.h"

#include "base/json_fields.h"
#include "base/ordered_map.h"

namespace tavi {
namespace {

struct ScoredRow {
  TlxSubscale subscale;
  double score;
  TlxProvenanceClass provenance;
};

std::optional<TlxSubscale> subscaleOf(const Json& row) {
  if (row["unitName"] != Json(kTlxScoreUnit)) return std::nullopt;
  return kTlxSubscales.fromId(row.get<QString>("name"));
}

std::vector<ScoredRow> scoredRows(const Json& rows) {
  std::vector<ScoredRow> scored;
  for (const Json& row : rows.items()) {
    const auto subscale = subscaleOf(row);
    const auto value = row.get<double>("value");
    const auto provenance = kTlxProvenanceClasses.fromId(row.get<QString>("provenanceClass"));
    if (subscale && value && provenance) scored.push_back({*subscale, clampTo(*value, 0, 100), *provenance});
  }
  return scored;
}

std::optional<int> sharedSourceEventCount(const Json& rows) {
  std::optional<int> shared;
  for (const Json& row : rows.items()) {
    const auto count = row.get<int>("sourceEventCount");
    if (!subscaleOf(row) || row["sourceClass"] != Json("behavioral_inference") || !count) continue;
    if (shared && shared != count) return std::nullopt;
    shared = count;
  }
  return shared;
}

void appendContextReadings(const Json& context, TlxContextWeek& week) {
  const QString key = context.get<QString>("workContextKey", {});
  if (key.isEmpty()) return;
  OrderedMap<TlxProvenanceClass, std::map<TlxSubscale, double>> groups;
  for (const ScoredRow& row : scoredRows(context["subscales"])) groups[row.provenance].emplace(row.subscale, row.score);
  const auto eventCount = sharedSourceEventCount(context["subscales"]);
  for (const auto& [provenance, scores] : groups) {
    week.contexts.push_back({key, provenance, {week.weekStart, scores}, eventCount});
  }
}

}  // namespace

std::optional<TlxContextWeek> TlxContextWeek::fromJson(const Json& json) {
  const auto start = timeIfItParses(json, "weekStartDate");
  if (!start || !json["contexts"].isArray()) return std::nullopt;

  TlxContextWeek week{.weekStart = start->date(), .sourceEventCount = sharedSourceEventCount(json["wholeWeek"])};
  for (const ScoredRow& row : scoredRows(json["wholeWeek"])) {
    if (!week.wholeWeek) week.wholeWeek = TlxWeekScores{.weekStart = week.weekStart};
    week.wholeWeek->scores[row.subscale] = row.score;
    week.wholeWeekProvenance[row.subscale] = row.provenance;
  }
  for (const Json& context : json["contexts"].items()) appendContextReadings(context, week);
  return week.wholeWeek || !week.contexts.empty() ? std::optional(week) : std::nullopt;
}

std::optional<TlxWeekScores> parseTlxWeekScores(const Json& week) {
  const auto start = week.get<Date>("weekStartDate");
  if (!start) return std::nullopt;
  TlxWeekScores read{.weekStart = *start};
  for (const Json& metric : week["allMetrics"].items()) {
    const auto subscale = subscaleOf(metric);
    const auto median = metric.get<double>("median");
    if (subscale && median) read.scores[*subscale] = clampTo(*median, 0, 100);
  }
  return read.scores.empty() ? std::nullopt : std::optional(read);
}

}  // namespace tavi
