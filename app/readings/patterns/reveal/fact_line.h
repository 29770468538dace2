#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "app/model/reveal_moment.h"
#include "base/date_time.h"

// One fact of the first-run reveal, with the chart data that its scene may draw.
namespace tavi {

// One calendar day of the record.
struct PlacedDay {
  Date day;
  std::optional<double> score;  // Its demand, when it had a session.
  int prompts = 0;
  bool late = false;   // Ran past 7 pm.
  bool edits = false;  // Had edits and no session.
  double lateShare = 0;
  std::optional<QString> beatLabel;
};

// Which late days are marked: all, or where most days ran late, those in the top quarter by after-hours share.
enum class DaysPlacedAmber { presence, heaviestQuarter };

struct DaysPlacedFigure {
  std::vector<PlacedDay> cells;  // Every day from the first to the last.
  DaysPlacedAmber amber = DaysPlacedAmber::presence;
  double threshold = 0;  // The after-hours share that an amber day needs.

  std::vector<PlacedDay> scoredDays() const;
  bool isAmber(const PlacedDay& cell) const { return cell.late && cell.lateShare >= threshold; }
  int amberCount() const;
};

enum class ClimbColumn { demand, lateNights, projects, activeHours, interleave };

inline constexpr auto kClimbColumns = enumTable<ClimbColumn>({
    {ClimbColumn::demand, "demand", "How much"},
    {ClimbColumn::lateNights, "lateNights", "Late nights"},
    {ClimbColumn::projects, "projects", "Projects"},
    {ClimbColumn::activeHours, "activeHours", "Hours a day"},
    {ClimbColumn::interleave, "interleave", "Interleave"},
});

struct ClimbWeek {
  Date monday;
  QString label;
  double demandShare = 0;  // Of the heaviest whole week's.
  int lateNights = 0;
  int projects = 0;
  std::optional<double> activeHoursPerDay;
  std::optional<double> interleave;
  std::optional<int> daysSoFar;  // Only for an unfinished last week.
};

struct ClimbFigure {
  std::vector<ClimbWeek> weeks;  // The whole weeks that hold a session.
  std::vector<ClimbColumn> columns;
  std::optional<ClimbWeek> partialWeek;
  std::optional<QString> partialNote;
};

using RevealFigure = std::variant<std::monostate, DaysPlacedFigure, ClimbFigure>;

// What was read from one store.
struct RevealReceipt {
  QString store;
  QString line;  // "Claude Code 1,204 sessions + 12 edit days from 3 Mar"
  QString label;
  int sessionCount = 0;
  int editDayCount = 0;
  std::optional<Date> firstDay;
};

struct RevealFactLine {
  TelemetryRevealMoment moment;
  QString headline;
  QString detail;  // The figures behind it.
  QString method;  // How they were counted, in capitals.
  std::optional<QString> note;
  RevealFigure figure;
  std::vector<RevealReceipt> receipts;  // Only for the fact about the stores.
};

}  // namespace tavi
