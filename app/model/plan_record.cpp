#include "app/model/plan_record.h"

namespace tavi {

Json PlanRecord::toJson() const {
  return JsonObject{
      {"id", id},
      {"planText", planText},
      {"planType", planType},
      {"status", kPlanStatuses.id(status)},
      {"createdAt", createdAt},
      {"effectiveDate", effectiveDate},
      {"transitionReason", omitIfNull(transitionReason)},
      {"previousPlanId", omitIfNull(previousPlanId)},
      {"supersededByPlanId", omitIfNull(supersededByPlanId)},
      {"adoptedInitiativeId", omitIfNull(adoptedInitiativeId)},
      {"lastReviewedAt", omitIfNull(lastReviewedAt)},
  };
}

std::optional<PlanRecord> PlanRecord::fromJson(const Json& json) {
  const auto id = json.get<QString>("id");
  const auto text = json.get<QString>("planText");
  const auto status = kPlanStatuses.fromId(json.get<QString>("status"));
  const auto effective = json.get<DateTime>("effectiveDate");
  if (!id || !text || !status || !effective) return std::nullopt;
  return PlanRecord{
      .id = *id,
      .planText = *text,
      .planType = json.get("planType", PlanRecord().planType),
      .status = *status,
      .createdAt = json.get("createdAt", *effective),
      .effectiveDate = *effective,
      .transitionReason = json.get<QString>("transitionReason"),
      .previousPlanId = json.get<QString>("previousPlanId"),
      .supersededByPlanId = json.get<QString>("supersededByPlanId"),
      .adoptedInitiativeId = json.get<QString>("adoptedInitiativeId"),
      .lastReviewedAt = json.get<DateTime>("lastReviewedAt"),
  };
}

}  // namespace tavi
