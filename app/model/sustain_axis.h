#pragma once

#include <QStringList>

#include <optional>

#include "base/enum_table.h"
#include "base/json.h"

namespace tavi {

// The five readings that together say whether a way of working can be kept up.
enum class SustainAxis { workClarity, flowState, cogBalance, autonomy, recovery };

// Computed here, or filled from the user's phone through the account.
enum class SustainAxisPath { local, pairedDevice };

struct SustainAxisRow {
  SustainAxis value;
  const char* id;
  const char* label;
  const char* name;  // In logs and receipts.
  SustainAxisPath path = SustainAxisPath::local;
};
inline constexpr auto kSustainAxes = enumTable<SustainAxis, SustainAxisRow>({
    {SustainAxis::workClarity, "work_clarity", "Work Clarity", "workClarity"},
    {SustainAxis::flowState, "flow_state", "Flow State", "flowState"},
    {SustainAxis::cogBalance, "cognitive_balance", "Cognitive Balance", "cogBalance"},
    {SustainAxis::autonomy, "autonomy", "Autonomy", "autonomy"},
    {SustainAxis::recovery, "recovery", "Recovery", "recovery", SustainAxisPath::pairedDevice},
});

// One axis as it is exchanged with the account.
struct SustainAxisPayload {
  SustainAxis axis = SustainAxis::workClarity;
  std::optional<double> value;
  std::optional<double> baseline;
  QStringList notCollected;  // Why there is no value.

  Json toJson() const;
  // Nothing for an unknown axis. Throws JsonError for a wrongly typed field.
  static std::optional<SustainAxisPayload> fromJson(const Json& json);
  bool operator==(const SustainAxisPayload&) const = default;
};

}  // namespace tavi
