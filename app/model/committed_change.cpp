#include "app/model/committed_change.h"

#include "app/model/week_word.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr auto kKindKey = "committed_change";
constexpr auto kReturnKey = "committed_change_return";
constexpr auto kKeptKey = "committed_change_kept";
constexpr auto kReviewedKey = "committed_change_reviewed";
constexpr auto kSeededMoveKey = "seeded_first_move";

}  // namespace

const WorkRemedy* remedyForCommittedChange(CommittedChangeKind kind) {
  return remedyBySlug(QString(kCommittedChangeKinds[kind].remedySlug));
}

QString describeCommittedChange(CommittedChangeKind kind) {
  return fmt("You chose: {}.", lowercaseFirst(kCommittedChangeKinds.label(kind)));
}

Json CommittedChangeRecord::toJson() const {
  return JsonObject{{"remedySlug", remedySlug},
                    {"kind", kCommittedChangeKinds.id(kind)},
                    {"weekKey", weekKey},
                    {"metric", kWorkTargetMetrics.id(metric)},
                    {"baselineValue", baselineValue},
                    {"baselineWindow", baselineWindow},
                    {"baselineDaysRead", baselineDaysRead}};
}

std::optional<CommittedChangeRecord> CommittedChangeRecord::fromJson(const Json& json) {
  const auto slug = json.get<QString>("remedySlug");
  const auto kind = kCommittedChangeKinds.fromId(json.get<QString>("kind"));
  const auto weekKey = json.get<QString>("weekKey");
  const auto metric = kWorkTargetMetrics.fromId(json.get<QString>("metric"));
  const auto value = json.get<double>("baselineValue");
  const auto window = json.get<QString>("baselineWindow");
  const auto daysRead = json.get<int>("baselineDaysRead");
  if (!slug || !kind || !weekKey || !metric || !value || !window || !daysRead) return std::nullopt;
  return CommittedChangeRecord{*slug, *kind, *weekKey, *metric, *value, *window, *daysRead};
}

bool CommittedAim::returnReached(Date today) const { return !returnDate || today >= returnDate->localDate(); }

bool CommittedAim::isDue(Date today) const {
  return returnDate && returnReached(today) && (!reviewedAt || *reviewedAt < *returnDate);
}

std::optional<Date> CommittedAim::nextReading(Date today) const {
  if (!returnDate) return std::nullopt;
  return returnReached(today) ? nextMondayAfter(today) : returnDate->localDate();
}

std::optional<CommittedAim> CommittedAim::fromSettings(const std::function<Json(const QString& key)>& valueOf) {
  const auto kind = kCommittedChangeKinds.fromId(valueOf(kKindKey).as<QString>());
  if (!kind) return std::nullopt;
  const auto seededMove = valueOf(kSeededMoveKey).as<CommittedChangeRecord>();
  return CommittedAim{.kind = *kind,
                      .returnDate = valueOf(kReturnKey).as<DateTime>(),
                      .keptAt = valueOf(kKeptKey).as<DateTime>(),
                      .reviewedAt = valueOf(kReviewedKey).as<DateTime>(),
                      .seededMove = seededMove && seededMove->kind == kind ? seededMove : std::nullopt};
}

JsonObject CommittedAim::toSettings(const std::optional<CommittedAim>& aim) {
  const CommittedAim held = aim.value_or(CommittedAim{});
  return {{kKindKey, aim ? Json(kCommittedChangeKinds.id(held.kind)) : Json()},
          {kReturnKey, held.returnDate},
          {kKeptKey, held.keptAt},
          {kReviewedKey, held.reviewedAt},
          {kSeededMoveKey, held.seededMove}};
}

}  // namespace tavi
