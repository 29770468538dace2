#include "app/state/readings.h"

#include "app/metrics/trends/weekday_profile.h"
#include "app/model/profile_finding.h"
#include "app/readings/load/attention/flow_windows.h"
#include "app/readings/load/dashboard/gauges.h"
#include "app/readings/load/dashboard/imported_priors.h"
#include "app/readings/load/sustain/sustain_axes.h"
#include "app/readings/load/wellbeing/current_wellbeing.h"
#include "app/readings/patterns/check_ins/check_in_patterns.h"
#include "app/readings/patterns/check_ins/weekly_synthesis.h"
#include "app/readings/patterns/history/demand_explanations.h"
#include "app/readings/patterns/projects/project_time.h"
#include "app/readings/patterns/projects/structural_move.h"
#include "app/state/account_readings.h"
#include "app/state/calendar_state.h"
#include "app/state/check_in_state.h"
#include "app/state/heavy_run_reading.h"
#include "app/state/history_state.h"
#include "app/state/profile_state.h"
#include "app/state/telemetry_state.h"
#include "base/clock.h"
#include "base/memo.h"
#include "base/wording.h"

namespace tavi {
namespace {

template <class Prior>
std::optional<QString> hintOf(const std::optional<Prior>& prior) {
  return prior ? std::optional(prior->hint()) : std::nullopt;
}

Json stripItemPayload(const DemandStripItem& item) {
  return JsonObject{{"label", item.label},
                    {"fill", item.fill},
                    {"displayValue", item.value},
                    {"tintHex", kStateTints[item.tint].hex}};
}

}  // namespace

// Each memo is keyed on the revisions of the areas that it reads, in the order of `Sources`, and no others.
struct Readings::Memos {
  using Revision = std::uint64_t;

  Memo<std::vector<PatternFinding>, Revision, Revision> patterns;
  Memo<std::optional<WeeklySynthesis>, Revision, Revision, Revision, Revision, std::int64_t> synthesis;
  Memo<DemandExplanations, Revision, Revision, Revision, Revision, std::int64_t> explanations;
  Memo<StrongestWindowFinding, Revision> moodDetail;
  Memo<std::optional<HeavyRunReading>, Revision, Revision, Date> heavyRun;
  Memo<std::optional<ClassifiedState>, Revision, Revision, Revision, Date> liveReading;
  Memo<std::optional<QString>, Revision, Revision> protectionLine;
  Memo<std::optional<QString>, Revision> windowLine;
  Memo<std::shared_ptr<const WeekdayInFlightProfile>, Revision> usualDay;
  Memo<std::optional<Json>, Revision, Revision, Revision, Revision, Date> gauges;
  std::array<Memo<SustainAxesSnapshot, Revision, Revision, Revision, std::int64_t>, kDashboardRanges.size()>
      sustainAxes;
};

Readings::Readings(const Sources& sources) : from_(sources), memos_(std::make_unique<Memos>()) {}

Readings::~Readings() = default;

std::int64_t Readings::currentHour() const { return inHours(from_.clock.now() - DateTime()); }

std::array<const ChangeNotifier*, 6> Readings::areas() const {
  return {&from_.profile, &from_.checkIns, &from_.history, &from_.telemetry, &from_.calendar, &from_.account};
}

const std::vector<PatternFinding>& Readings::checkInPatterns() const {
  return memos_->patterns.get(from_.profile.revision(), from_.checkIns.revision(), [this] {
    const auto& model = from_.profile.startingModel();
    return model ? CheckInPatterns::findAll(from_.checkIns.earliestFirst(), *model) : std::vector<PatternFinding>();
  });
}

const std::optional<WeeklySynthesis>& Readings::weeklySynthesis() const {
  return memos_->synthesis.get(from_.profile.revision(), from_.checkIns.revision(), from_.history.revision(),
                               from_.calendar.revision(), currentHour(), [this]() -> std::optional<WeeklySynthesis> {
                                 const auto& model = from_.profile.startingModel();
                                 if (!model) return std::nullopt;
                                 return WeeklySynthesisWriter::write(from_.checkIns.earliestFirst(), *model,
                                                                     from_.clock.now(), structuralMove());
                               });
}

std::optional<QString> Readings::structuralMove() const {
  const CalendarShape& calendar = from_.calendar.weekShape();
  if (!calendar.available) return std::nullopt;
  const ImportedHistory& history = from_.history.importedHistory();
  const DayRun week{firstDayOf(DashboardRange::week, from_.clock.today()), from_.clock.today()};
  const auto comparison = buildProjectShiftReport(history, from_.history.workContexts(), week);
  return buildStructuralMoveNotice(calendar, buildStructuralMove(calendar, history, comparison, week));
}

const DemandExplanations& Readings::demandExplanationsForDay() const {
  return memos_->explanations.get(
      from_.profile.revision(), from_.history.revision(), from_.telemetry.revision(), from_.calendar.revision(),
      currentHour(), [this] {
        if (!from_.profile.startingModel()) return DemandExplanations();
        return buildDemandExplanations(buildDemandExplanationInput(
            from_.telemetry.monthFriction().friction, from_.history.importedHistory(), from_.clock.now(),
            from_.calendar.monthShape(), from_.profile.protectionTarget(), from_.calendar.todayShape()));
      });
}

const StrongestWindowFinding& Readings::moodReadingDetail() const {
  return memos_->moodDetail.get(from_.checkIns.revision(),
                                [this] { return tavi::moodReadingDetail(from_.checkIns.earliestFirst()); });
}

WellbeingEvidence Readings::wellbeingEvidence() const {
  return {from_.checkIns.earliestFirst(), from_.telemetry.demandBucketsByTime(), from_.account.latestWellbeing(),
          from_.account.earlierWellbeing()};
}

const std::optional<Readings::HeavyRunReading>& Readings::heavyRun() const {
  return memos_->heavyRun.get(
      from_.history.revision(), from_.telemetry.revision(), from_.clock.today(),
      [this]() -> std::optional<HeavyRunReading> {
        const auto run = from_.telemetry.unprecedentedStretch();
        if (!run) return std::nullopt;
        const ImportedHistory& history = from_.history.importedHistory();
        return HeavyRunReading{
            .run = *run,
            .projectSpread = runProjectSpread(history, from_.telemetry.projectPeriods(), run->start, run->end),
            .evidence = dayEvidenceForRange(run->start, run->end, from_.telemetry.toolEvents(), history),
            .lastSimilarRun = from_.telemetry.lastSimilarRun(),
        };
      });
}

const std::optional<ClassifiedState>& Readings::liveReading() const {
  return memos_->liveReading.get(from_.checkIns.revision(), from_.telemetry.revision(), from_.account.revision(),
                                 from_.clock.today(),
                                 [this] { return tavi::liveReading(wellbeingEvidence(), from_.clock.now()); });
}

LoadEvidenceTier Readings::evidenceTier() const { return loadEvidenceTier(wellbeingEvidence()); }

LoadBand Readings::loadBand() const {
  return loadBandFor(liveReading(), from_.telemetry.ringSignals(), evidenceTier());
}

const SustainAxesSnapshot& Readings::sustainAxesNow(DashboardRange range) const {
  const std::int64_t minute = inMinutes(from_.clock.now() - DateTime());
  return memos_->sustainAxes[static_cast<std::size_t>(range)].get(
      from_.checkIns.revision(), from_.telemetry.revision(), from_.account.revision(), minute, [&] {
        return sustainAxesFor(range, from_.checkIns.earliestFirst(), from_.telemetry.demandBucketsByTime(),
                              from_.account.pulledAxes(), from_.clock.now());
      });
}

const std::optional<QString>& Readings::importProtectionLine() const {
  return memos_->protectionLine.get(from_.profile.revision(), from_.history.revision(), [this] {
    return hintOf(buildProtectionWindows(from_.history.importedHistory(), from_.profile.protectionTarget()));
  });
}

bool Readings::importedHistoryIsSubstantial() const { return from_.history.importedHistory().isSubstantial(); }

const std::optional<QString>& Readings::importWindowLine() const {
  return memos_->windowLine.get(from_.history.revision(),
                                [this] { return hintOf(summarizeImportedBuckets(from_.history.importedHistory())); });
}

const std::optional<Json>& Readings::gaugesPayload() const {
  return memos_->gauges.get(
      from_.profile.revision(), from_.checkIns.revision(), from_.history.revision(), from_.telemetry.revision(),
      from_.clock.today(), [this] {
        return from_.profile.startingModel() ? std::optional<Json>(std::in_place, buildGaugesPayload()) : std::nullopt;
      });
}

Json Readings::buildGaugesPayload() const {
  constexpr auto kRange = DashboardRange::week;
  const DateTime now = from_.clock.now();
  const Date today = now.date();
  const auto week = from_.checkIns.between(firstDayOf(kRange, today), today);
  const QString window = kDashboardRanges[kRange].windowWord;
  const auto target = from_.profile.protectionTarget();
  return JsonObject{
      {"bestWindow", bestWindowGauge(today, week, kRange, importWindowLine()).toPayload(window)},
      {"cognitiveLoad", cognitiveLoadGauge(today, week, kRange).toPayload(window)},
      {"recovery", recoveryGauge(today, week, kRange).toPayload(window)},
      {"protection", protectionGauge(today, target, week, kRange, importProtectionLine()).toPayload(window)},
      {"asOf", "as of " + formatHourMinute(now)},
      {"asOfEpochMs", now.millisecondsSinceEpoch()},
      {"demand", jsonArrayOf(gaugeStrip(from_.telemetry.demandBucketsByTime()), stripItemPayload)},
  };
}

const std::shared_ptr<const WeekdayInFlightProfile>& Readings::usualDayProfile() const {
  return memos_->usualDay.get(from_.history.revision(), [&]() -> std::shared_ptr<const WeekdayInFlightProfile> {
    auto profile = buildWeekdayInFlightProfile(from_.history.importedHistory());
    return profile ? std::make_shared<const WeekdayInFlightProfile>(std::move(*profile)) : nullptr;
  });
}

}  // namespace tavi
