#pragma once

#include <optional>
#include <set>
#include <span>
#include <vector>

#include "app/model/dashboard_range.h"
#include "app/model/focus_vocabulary.h"
#include "app/readings/patterns/asks/experiment_ask.h"

// Which cards the dashboard's stack asks the user with, for a range at a moment.
namespace tavi {

enum class AskPresentation { card, line };

// In display order.
enum class DashboardAskKind {
  experimentDebrief,
  intention,
  experimentProposal,
  experimentProgress,
  declaredAndRecorded,
  importRefresh,
  synthesis,
};

struct DashboardAskKindRow {
  DashboardAskKind value;
  const char* id;
  const char* label;  // The eyebrow tag.
  bool onToday;
  bool onWeek;
  bool isLabour;  // Asks the user for work.
  AskPresentation presentation = AskPresentation::card;
};

inline constexpr auto kDashboardAskKinds = enumTable<DashboardAskKind, DashboardAskKindRow>({
    {.value = DashboardAskKind::experimentDebrief,
     .id = "experimentDebrief",
     .label = "DEBRIEF",
     .onToday = true,
     .onWeek = true,
     .isLabour = true},
    {.value = DashboardAskKind::intention,
     .id = "intention",
     .label = "TODAY",
     .onToday = true,
     .onWeek = false,
     .isLabour = true},
    {.value = DashboardAskKind::experimentProposal,
     .id = "experimentProposal",
     .label = "EXPERIMENT",
     .onToday = true,
     .onWeek = true,
     .isLabour = true},
    {.value = DashboardAskKind::experimentProgress,
     .id = "experimentProgress",
     .label = "RUNNING",
     .onToday = true,
     .onWeek = true,
     .isLabour = false},
    {.value = DashboardAskKind::declaredAndRecorded,
     .id = "declaredAndRecorded",
     .label = "BOTH RECORDS",
     .onToday = false,
     .onWeek = true,
     .isLabour = true},
    {.value = DashboardAskKind::importRefresh,
     .id = "importRefresh",
     .label = "IMPORT",
     .onToday = false,
     .onWeek = true,
     .isLabour = true},
    {.value = DashboardAskKind::synthesis,
     .id = "synthesis",
     .label = "THIS WEEK",
     .onToday = false,
     .onWeek = true,
     .isLabour = false,
     .presentation = AskPresentation::line},
});

struct DashboardAsk {
  DashboardAskKind kind = DashboardAskKind::intention;
  QString title;
  std::optional<QString> subtitle;
  std::optional<QString> targetId;  // What the ask is about; recorded with a dismissal.
  std::optional<ExperimentCardModel> experiment;
};

// One dismissal of an ask.
struct AskEvent {
  static constexpr auto kSettingsKey = "tavi_ask_dismissals";

  DashboardAskKind kind = DashboardAskKind::intention;
  DateTime at;
  std::optional<QString> targetId;
  std::optional<QString> title;
  int checkInCount = 0;

  Json toJson() const;
  // Nothing for an unknown kind or an unreadable time. Throws JsonError for a value of the wrong type.
  static std::optional<AskEvent> fromJson(const Json& json);

  bool operator==(const AskEvent&) const = default;
};

// The caller leaves out the intention, the two records and the import while the line is at `reflect`.
struct DashboardAskInputs {
  std::optional<ExperimentCardModel> experiment;
  bool intentionDue = false;
  std::optional<QString> declaredAndRecorded;  // The first line of the week's comparison.
  std::optional<QString> synthesisHeadline;
  bool importBehind = false;
  std::optional<QString> importGap;  // Names what the importer has collected since.
  std::vector<AskEvent> askEvents;
  std::optional<ProtectedHours> protectedHours;
  std::set<DashboardAskKind> shownKinds;  // Those of the previous build, which stay when the protected window opens.
};

std::vector<DashboardAsk> buildDashboardAsk(const DashboardAskInputs& inputs, DateTime now, DashboardRange range);

std::set<DashboardRange> rangesWithLabourAsks(const DashboardAskInputs& inputs, DateTime now);

}  // namespace tavi
