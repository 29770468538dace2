#pragma once

#include <optional>
#include <vector>

#include "app/import/imported_history.h"
#include "app/model/profile_finding.h"

namespace tavi {

// The answers to the onboarding questions that the imported history proposes, each with its evidence.
struct HistoryProfileSummary {
  std::vector<DerailerFinding> derailerFindings;
  std::optional<ProfileFinding<ProtectionTarget>> protectionFinding;
  std::optional<ProfileFinding<TaviIntention>> intentionFinding;
  UnobservedDerailers notObservable;
  QString storesText;
  QString windowText;
};

// Empty for a history too thin to read.
HistoryProfileSummary buildHistoryProfileSummary(const ImportedHistory& history);

}  // namespace tavi
