#include "app/mcp/tools/reveal_read.h"

#include "app/readings/patterns/reveal/crossings.h"
#include "app/readings/patterns/reveal/reveal_facts.h"
#include "app/readings/patterns/rhythm/chronotype_reading.h"
#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr std::size_t kDaysAtEachEnd = 5;

template <class Figure>
const RevealFactLine* factWith(const RevealFacts& facts) {
  return firstWhere(facts.facts,
                    [](const RevealFactLine& fact) { return std::holds_alternative<Figure>(fact.figure); });
}

Json placedDayRow(const PlacedDay& day) {
  return JsonObject{
      {"date", day.day}, {"demand", roundTo(*day.score, 2)}, {"prompts", day.prompts}, {"ranPast7pm", day.late}};
}

Json daysSection(const RevealFacts& facts) {
  const RevealFactLine* fact = factWith<DaysPlacedFigure>(facts);
  if (!fact) return Json::absent();
  std::vector<PlacedDay> days = std::get<DaysPlacedFigure>(fact->figure).scoredDays();
  const std::size_t shown = std::min(kDaysAtEachEnd, days.size() / 2);
  sortByDescending(days, &PlacedDay::score);
  const JsonArray heaviest = jsonArrayOf(firstN(days, shown), placedDayRow);
  std::ranges::reverse(days);
  return JsonObject{{"basis", fact->detail},
                    {"daysWithSessions", days.size()},
                    {"heaviest", heaviest},
                    {"lightest", jsonArrayOf(firstN(days, shown), placedDayRow)}};
}

Json revealPeriodRow(const ClimbWeek& week) {
  return JsonObject{{"start", week.monday},
                    {"label", week.label},
                    {"demand", week.demandShare},
                    {"lateNights", week.lateNights},
                    {"projects", week.projects},
                    {"activeHoursPerDay", omitIfNull(week.activeHoursPerDay)},
                    {"interleave", omitIfNull(week.interleave)},
                    {"daysSoFar", omitIfNull(week.daysSoFar)}};
}

Json weeksSection(const RevealFacts& facts) {
  const RevealFactLine* fact = factWith<ClimbFigure>(facts);
  if (!fact) return Json::absent();
  const auto& climb = std::get<ClimbFigure>(fact->figure);
  JsonArray rows = jsonArrayOf(climb.weeks, revealPeriodRow);
  if (climb.partialWeek) rows.push_back(revealPeriodRow(*climb.partialWeek));
  return JsonObject{{"basis", fact->detail}, {"shape", fact->headline}, {"rows", rows}};
}

Json hourBandSection(const ImportedHistory& history) {
  const std::optional<ChronotypeReading> reading = readChronotype(history);
  if (!reading) return Json::absent();
  struct Band {
    const char* hours;
    double share;
  };
  const Band bands[] = {{"before 10:00", reading->morningShare},
                        {"13:00 to 17:00", reading->afternoonShare},
                        {"from 19:00", reading->eveningShare}};
  JsonObject shares;
  for (const Band& band : bands) shares.append(band.hours, roundTo(band.share, 2));
  const Band* leading = maxBy(bands, &Band::share);
  return JsonObject{{"leansTo", onlyIf(leading->share > 0, leading->hours)},
                    {"shareOfActivity", shares},
                    {"medianFirstPromptHour", roundTo(reading->medianFirstPrompt, 2)},
                    {"daysRead", reading->daysRead}};
}

Json promptRateRow(const CrossingSide& side) {
  return JsonObject{{"days", side.days}, {"prompts", side.prompts}, {"count", side.count}, {"per100", side.rate()}};
}

Json crossingSection(const ImportedHistory& history) {
  const std::optional<CrossingComparison> found = pickRevealCrossing(history);
  if (!found) return Json::absent();
  const std::optional<CrossingResearch>& research = found->crossing.research;
  return JsonObject{{"headline", found->headline},
                    {"detail", found->detail},
                    {"onThoseDays", promptRateRow(found->withCondition)},
                    {"onOtherDays", promptRateRow(found->withoutCondition)},
                    {"literatureName", research ? research->name : Json::absent()},
                    {"citation", research ? omitIfNull(research->citation) : Json::absent()}};
}

Result<JsonObject, McpToolError> sectionsOf(const ImportedHistory& history) {
  const std::optional<RevealFacts> facts = RevealFacts::build(history);
  if (!facts) {
    return McpToolError{
        fmt("The imported history is below the Reveal's floors of 20 sessions on 7 different days: it holds {} on {}.",
            history.sessions().size(), history.activeDayCount())};
  }
  const JsonObject receipt{{"from", facts->window.start},       {"to", facts->window.end},
                           {"tools", facts->storeLabels},       {"sessions", facts->sessionCount},
                           {"prompts", history.totalPrompts()}, {"projects", facts->projectCount}};
  return JsonObject{{"days", daysSection(*facts)},
                    {"weeks", weeksSection(*facts)},
                    {"hourBand", hourBandSection(history)},
                    {"crossing", crossingSection(history)},
                    {"receipt", receipt}};
}

}  // namespace

RevealRead::RevealRead(const ImportedHistory& history) : sections_(sectionsOf(history)) {
  for (const HistoricalSession& session : history.sessions())
    if (session.hasProject()) ++sessionsByProject_[*session.projectLabel];
}

McpToolResult RevealRead::answer(const ProjectDigestOf& digestOf, const ThisProject& thisProject) const {
  TAVI_TRY(sections_);
  JsonArray projects;
  for (const auto& [label, sessions] : sessionsByProject_)
    if (const auto digest = digestOf(label))
      projects.emplace_back(JsonObject{{"projectDigest", digest}, {"sessions", sessions}});
  sortByDescending(projects, [](const Json& project) { return project.require<int>("sessions"); });

  QStringList notCollected = thisProject.notCollected;
  for (const char* section : {"days", "weeks", "hourBand", "crossing"})
    if (!sections_->contains(section)) notCollected.append(section);
  return JsonObject(*sections_)
      .set("thisProject", omitIfNull(thisProject.digest))
      .set("projects", projects)
      .set("notCollected", notCollected);
}

}  // namespace tavi
