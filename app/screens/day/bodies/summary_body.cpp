#include "app/design/design.h"
#include "app/metrics/dayfacts/day_narrative.h"
#include "app/screens/day/bodies/day_bodies.h"
#include "base/lists.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr std::size_t kShownNotes = 2;

QString landingOutcomeText(const DayLanding& landing) {
  QStringList parts{kDayLandingAnswers.label(landing.answer)};
  if (landing.answer != DayLandingAnswer::changed) {
    for (const TookItCause cause : landing.causes) parts << kTookItCauses.label(cause);
  } else if (landing.changedTo) {
    parts << *landing.changedTo;
  }
  return parts.join(" · ");
}

Widget narrative(DayFacts facts, bool sessionsShownBelow, const Theme& theme) {
  if (sessionsShownBelow) {
    facts.sessions.clear();
    facts.own.clear();
  }
  if (facts.isEmpty()) return {};
  return Text{describeDay(facts), theme.text.bodyMedium.withColor(theme.ink), 3};
}

Widget firstThingLine(const std::optional<DayDetail>& detail, bool rebuilt, const Theme& theme) {
  const TextStyle& body = theme.text.bodyMedium;
  if (!detail) {
    return Text{"Nothing set that day", body} |
           announcedAs(rebuilt ? "No first thing and no answer. This day was rebuilt from your history."
                               : "No first thing set.");
  }
  const auto outcome = [&](const DayLanding& landing) {
    return Text{landingOutcomeText(landing), body, 2, TextAlign::end} | expanded() | key("day-answer");
  };
  return Row{.gap = 16,
             .cross = Cross::start,
             .children = {Text{detail->firstThing, body.withColor(theme.ink), 2} | expanded(),
                          when(detail->landing, outcome)}};
}

Widget readingMarksLine(std::vector<CheckInMood> marks, const Theme& theme) {
  if (marks.empty()) return {};
  sortBy(marks, &CheckInMood::at);
  std::vector<Span> spans;
  for (const CheckInMood& mark : marks) {
    if (!spans.empty()) spans.push_back({"  ·  ", {.color = theme.inkSecondary}});
    spans.push_back({.widget = moodDot(mark.colour) | padding({.right = 7})});
    spans.push_back({formatHourMinute(mark.at) + " ", theme.mono()});
    spans.push_back({mark.label});
  }
  return RichText{spans, theme.text.bodySmall.withColor(theme.ink), 1} | key("day-readings");
}

}  // namespace

Widget daySummaryBody(const DayDetailPanel& panel, const DayFacts& facts, const Theme& theme) {
  const bool rebuilt = facts.retro || panel.rebuiltFromImport;
  const auto noteLine = [&](const CheckInNote& note) {
    return oneLine(fmt("{}  Note, {}", collapseWhitespace(note.note), formatHourMinute(note.at)), theme.text.bodySmall);
  };
  return Column{.gap = 6,
                .children = {
                    metaLabelText(theme, fmt("{} · {}", formatWeekdayDayMonth(panel.day),
                                             rebuilt ? "reconstructed from import" : "from this Mac")),
                    narrative(facts, bool(panel.agentSessionRow), theme),
                    firstThingLine(panel.dayDetail, rebuilt, theme) | padding({.top = 2}),
                    readingMarksLine(panel.readingMarks, theme),
                    each(firstN(panel.checkInNotes, kShownNotes), noteLine),
                }};
}

}  // namespace tavi
