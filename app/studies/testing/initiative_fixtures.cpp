#include "app/studies/testing/initiative_fixtures.h"

namespace tavi {

JsonObject quietFridaysInitiative(const QString& id, const QString& status) {
  return {{"id", id},
          {"organisationName", "Acme"},
          {"title", "Quiet Friday afternoons"},
          {"change", "No meetings after 1pm on Fridays."},
          {"summaryForCohort", "We want Fridays back for finishing work."},
          {"orgReason", "Friday afternoons ran late."},
          {"measureKey", "late_day_share"},
          {"measureUnit", "late-day share of active time"},
          {"direction", "down"},
          {"effectiveFromUtc", "2025-02-03T00:00:00"},
          {"scoringStartUtc", "2025-02-03T00:00:00Z"},
          {"scoringEndUtc", "2025-03-31T00:00:00Z"},
          {"status", status},
          {"result", JsonObject{{"scoredAtUtc", "2025-04-01T00:00:00Z"},
                                {"value", 0.12},
                                {"baselineValue", 0.18},
                                {"delta", -0.06},
                                {"outcome", "moved_as_declared"},
                                {"basis", "Across 41 people."}}}};
}

}  // namespace tavi
