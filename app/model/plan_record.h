#pragma once

#include <QString>

#include <optional>

#include "base/enum_table.h"
#include "base/json.h"

namespace tavi {

enum class PlanStatus { proposed, active, superseded };

inline constexpr auto kPlanStatuses = enumTable<PlanStatus>({
    {PlanStatus::proposed, "Proposed"},
    {PlanStatus::active, "Active"},
    {PlanStatus::superseded, "Superseded"},
});

// One line of plan that the user holds, or held, from a day on.
struct PlanRecord {
  QString id;
  QString planText;
  QString planType = "SelfManaged";
  PlanStatus status = PlanStatus::proposed;
  DateTime createdAt;
  DateTime effectiveDate;
  std::optional<QString> transitionReason;  // What changed.
  std::optional<QString> previousPlanId;
  std::optional<QString> supersededByPlanId;
  std::optional<QString> adoptedInitiativeId;
  std::optional<DateTime> lastReviewedAt;

  bool wasInForce() const { return status != PlanStatus::proposed; }

  Json toJson() const;
  // Nothing without an id, a text, a known status and an effective date.
  static std::optional<PlanRecord> fromJson(const Json& json);

  bool operator==(const PlanRecord&) const = default;
};

}  // namespace tavi
