#include "app/model/work_experiment.h"

#include <cmath>

#include "base/text.h"

namespace tavi {
namespace {

constexpr double kNothing = 1e-9;
constexpr double kSmallestRelativeChange = 0.1;

std::optional<DateTime> readTime(const Json& json, QAnyStringView key) {
  return DateTime::parse(json.nullable<QString>(key).value_or(QString()));
}

std::optional<WorkVerdict> readVerdict(const Json& value) {
  if (value.isNull()) return std::nullopt;
  return kWorkVerdicts.fromId(value.as<QString>()).value_or(WorkVerdict::notTried);
}

}  // namespace

QString camelToSnake(QStringView name) {
  QString snake;
  for (const QChar letter : name) {
    const bool isCapital = letter >= u'A' && letter <= u'Z';
    if (isCapital) snake += u'_';
    snake += isCapital ? letter.toLower() : letter;
  }
  return snake.startsWith(u'_') ? snake.mid(1) : snake;
}

WorkImpact assessWorkImpact(std::optional<double> current, std::optional<double> baseline,
                            std::optional<bool> higherIsBetter) {
  if (!current || !baseline || !higherIsBetter) return WorkImpact::notAssessable;
  if (std::abs(*baseline) < kNothing) {
    return std::abs(*current) < kNothing ? WorkImpact::noChange : WorkImpact::notAssessable;
  }
  const double change = (*current - *baseline) / std::abs(*baseline);
  if (std::abs(change) < kSmallestRelativeChange) return WorkImpact::noChange;
  return (change > 0) == *higherIsBetter ? WorkImpact::improved : WorkImpact::regressed;
}

QString formatMetricValue(WorkTargetMetric metric, double value) {
  switch (metric) {
    case WorkTargetMetric::eveningSharePercent: return fmt("{}%", roundToInt64(value));
    case WorkTargetMetric::longestUnbrokenBlockMinutes:
    case WorkTargetMetric::longestProjectBlockMinutes:
    case WorkTargetMetric::sessionMinutesPerDay: return fmt("{} min", roundToInt64(value));
    default: return formatFixed(value, value == std::trunc(value) ? 0 : 1);
  }
}

WorkImpact WorkExperiment::impact() const {
  if (higherIsBetter || !metric) return assessWorkImpact(after, before, higherIsBetter);
  return assessWorkImpact(after, before, kWorkTargetMetrics[*metric].higherIsBetter);
}

std::optional<QString> WorkExperiment::displayName() const {
  const WorkRemedy* remedy = remedyBySlug(remedySlug);
  return remedy ? remedy->title : remedyName;
}

std::optional<QString> WorkExperiment::displayDescription() const {
  const WorkRemedy* remedy = remedyBySlug(remedySlug);
  return remedy ? remedy->description : remedyDescription;
}

Json WorkExperiment::toJson() const {
  // Unlike the other enums here, the verdict is written by its name.
  const auto verdictName = verdict == WorkVerdict::notTried ? QString("notTried") : kWorkVerdicts.id(verdict);
  return JsonObject{{"id", id},
                    {"remedySlug", remedySlug},
                    {"targetMetric", targetMetric},
                    {"capabilityProfile", omitIfNull(capabilityProfile)},
                    {"higherIsBetter", omitIfNull(higherIsBetter)},
                    {"remedyName", omitIfNull(remedyName)},
                    {"remedyDescription", omitIfNull(remedyDescription)},
                    {"status", kWorkExperimentStatuses.id(status)},
                    {"createdAt", createdAt},
                    {"before", omitIfNull(before)},
                    {"after", omitIfNull(after)},
                    {"activeUntil", omitIfNull(activeUntil)},
                    {"verdict", omitIfNull(verdictName)},
                    {"completedAt", omitIfNull(completedAt)},
                    {"notCollected", notCollected}};
}

std::optional<WorkExperiment> WorkExperiment::fromJson(const Json& json) {
  const auto id = json.get<QString>("id");
  const auto remedySlug = json.get<QString>("remedySlug");
  const auto targetMetric = json.get("targetMetric", QString());
  const auto createdAt = json.get<DateTime>("createdAt");
  const auto status = json["status"].isNull() ? WorkExperimentStatus::offered
                                              : kWorkExperimentStatuses.fromId(json.get<QString>("status"));
  if (!id || !remedySlug || targetMetric.isEmpty() || !createdAt || !status) return std::nullopt;
  return WorkExperiment{
      .id = *id,
      .remedySlug = *remedySlug,
      .metric = kWorkTargetMetrics.fromId(targetMetric),
      .targetMetric = targetMetric,
      .capabilityProfile = json.nullable<QString>("capabilityProfile"),
      .higherIsBetter = json.nullable<bool>("higherIsBetter"),
      .remedyName = json.nullable<QString>("remedyName"),
      .remedyDescription = json.nullable<QString>("remedyDescription"),
      .status = *status,
      .createdAt = *createdAt,
      .before = json.nullable<double>("before"),
      .after = json.nullable<double>("after"),
      .activeUntil = readTime(json, json["activeWindowEnd"].isNull() ? "activeUntil" : "activeWindowEnd"),
      .verdict = readVerdict(json["verdict"]),
      .completedAt = readTime(json, "completedAt"),
      .notCollected = json.nullable<QStringList>("notCollected").value_or(QStringList())};
}

}  // namespace tavi
