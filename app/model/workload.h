#pragma once

#include <QString>

#include <array>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "base/date_time.h"
#include "base/enum_table.h"
#include "base/json.h"
#include "base/lists.h"

// The weekly workload questionnaire and the records kept around it. A week is named by its Monday, and a record without
// a work context is about the whole week. Each `fromJson` gives nothing for a row that does not make a record.
namespace tavi {

enum class TlxSubscale { mentalDemand, temporalDemand, effort, frustration, performanceSelf };
struct TlxSubscaleRow {
  TlxSubscale value;
  const char* id;
  const char* label;
  const char* proseLabel;
};
inline constexpr auto kTlxSubscales = enumTable<TlxSubscale, TlxSubscaleRow>({
    {TlxSubscale::mentalDemand, "tlx_mental_demand", "Mental demand", "mental demand"},
    {TlxSubscale::temporalDemand, "tlx_temporal_demand", "Time pressure", "time pressure"},
    {TlxSubscale::effort, "tlx_effort", "Effort it took", "effort"},
    {TlxSubscale::frustration, "tlx_frustration", "Friction", "friction"},
    {TlxSubscale::performanceSelf, "tlx_performance_self", "How the work went", "how the work went"},
});

// The subscales that make up the load index.
inline constexpr std::array kTlxLoadSubscales{TlxSubscale::mentalDemand, TlxSubscale::temporalDemand,
                                              TlxSubscale::effort, TlxSubscale::frustration};

enum class TlxAuditVerdict { right, off, wayOff };
inline constexpr auto kTlxAuditVerdicts = enumTable<TlxAuditVerdict>({
    {TlxAuditVerdict::right, "right", "About right"},
    {TlxAuditVerdict::off, "off", "Off"},
    {TlxAuditVerdict::wayOff, "way_off", "Way off"},
});

// One week's scores, each 0..100. A subscale without a score has no entry.
struct TlxWeekScores {
  Date weekStart;
  std::map<TlxSubscale, double> scores;

  std::optional<double> scoreFor(TlxSubscale subscale) const;
  bool operator==(const TlxWeekScores&) const = default;
};

// The mean of the four load subscales; nothing when one is missing.
std::optional<double> tlxLoadIndex(const TlxWeekScores& week);

// The user's answers.
struct TlxSelfReport {
  Date weekStart;
  std::optional<QString> workContextHash;
  std::map<TlxSubscale, int> scores;
  DateTime answeredAt;

  bool isComplete() const { return scores.size() == kTlxSubscales.size(); }
  TlxWeekScores weekScores() const;

  Json toJson() const;
  static std::optional<TlxSelfReport> fromJson(const Json& json);
  bool operator==(const TlxSelfReport&) const = default;
};

// The band that was expected for a week, made once from the weeks before it.
struct TlxPrediction {
  Date weekStart;
  std::optional<QString> workContextHash;
  double bandLow = 0;
  double bandHigh = 0;
  bool calibrated = false;
  int basisWeekCount = 1;
  DateTime madeAt;

  // Spans the load of the three latest earlier weeks, with a margin. Nothing when no earlier week has a load index.
  static std::optional<TlxPrediction> make(bool calibrated, std::span<const TlxWeekScores> history, DateTime madeAt,
                                           Date weekStart, const std::optional<QString>& workContextHash = {});

  Json toJson() const;
  static std::optional<TlxPrediction> fromJson(const Json& json);
  bool operator==(const TlxPrediction&) const = default;
};

// The user's Friday verdict on that band.
struct TlxAudit {
  Date weekStart;
  TlxAuditVerdict verdict = TlxAuditVerdict::right;
  DateTime auditedAt;
  std::optional<QString> workContextHash;

  Json toJson() const;
  static std::optional<TlxAudit> fromJson(const Json& json);
  bool operator==(const TlxAudit&) const = default;
};

// The inferred load index of a week beside the one the user gave. Holds at least one of the two.
struct WeeklyReadingPair {
  Date weekStart;
  std::optional<double> reading;
  std::optional<DateTime> readingSeenAt;
  std::optional<double> answer;
  std::optional<DateTime> answeredAt;

  bool isAnswered() const { return reading && answer; }

  Json toJson() const;
  static std::optional<WeeklyReadingPair> fromJson(const Json& json);
  bool operator==(const WeeklyReadingPair&) const = default;
};

// The latest 26 weeks' pairs, oldest first. A later answer replaces an earlier one; a reading is never replaced, and
// is not added to a week that the user has already answered.
std::vector<WeeklyReadingPair> pairWeeklyReadings(std::span<const TlxSelfReport> selfReports,
                                                  std::span<const WeeklyReadingPair> existingPairs,
                                                  std::span<const TlxWeekScores> inferredWeeks, DateTime now);

// The user's Friday note on a week.
struct RecordPairingNote {
  Date weekStart;
  QString words;  // As typed; never blank.
  DateTime notedAt;

  Json toJson() const;
  static std::optional<RecordPairingNote> fromJson(const Json& json);
  bool operator==(const RecordPairingNote&) const = default;
};

struct TlxAnswerCounts {
  int selfReports = 0;
  int audits = 0;
};

// Three answers of either kind narrow the predicted band.
constexpr bool tlxIsCalibrated(TlxAnswerCounts counts) { return counts.selfReports + counts.audits >= 3; }

// The first self-report, prediction or audit of a week and context; null when there is none.
template <class Records>
const ElementOf<Records>* tlxRecordFor(const Records& records, Date weekStart,
                                       const std::optional<QString>& workContextHash = {}) {
  return firstWhere(records, [&](const auto& record) {
    return record.weekStart == weekStart && record.workContextHash == workContextHash;
  });
}

const TlxSelfReport* latestWholeWeekSelfReportBefore(std::span<const TlxSelfReport> reports, Date date);

}  // namespace tavi
