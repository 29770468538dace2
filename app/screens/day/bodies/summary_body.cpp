#include "app/design/design.h"
#include "app/metrics/dayfacts/day_narrative.h"
#include "app/model/check_in.h"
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

Widget narrative(DayFacts facts, const DayDetailPanel& panel, const Theme& theme) {
  if (panel.agentSessionRow) {
    facts.sessions.clear();
    facts.own.clear();
  }
  if (facts.isEmpty()) return {};
  // With a first thing and all notes, the block has no room for a third line.
  const bool isCrowded = panel.dayDetail && panel.checkInNotes.size() >= kShownNotes;
  return Text{describeDay(facts), theme.text.bodyMedium.withColor(theme.ink), isCrowded ? 2 : 3};
}

Widget firstThingLine(const std::optional<DayDetail>& detail, bool rebuilt, const Theme& theme) {
  const TextStyle& body = theme.text.bodyMedium;
  if (!detail) {
    return Text{"Nothing set that day", body} |
           announcedAs(rebuilt ? "No first thing and no answer. This day was rebuilt from your history."
                               : "No first thing set.");
  }
  const auto outcome = [&](const DayLanding& landing) {
    return Text{landingOutcomeText(landing), body, 2} | flexible() | key("day-answer");
  };
  return Row{.gap = 16, .cross = Cross::start}({
      Text{detail->firstThing, body.withColor(theme.ink), 2} | flexible(),
      when(detail->landing, outcome),
  });
}

Widget readingMarksLine(std::vector<CheckInMood> marks, const Theme& theme) {
  if (marks.empty()) return {};
  sortBy(marks, readingOrder);
  std::vector<Span> spans;
  for (const CheckInMood& mark : marks) {
    if (!spans.empty()) spans.push_back({"  ·  ", {.color = theme.inkSecondary}});
    spans.push_back({.widget = moodDot(mark.colour) | padding({.right = 7})});
    if (mark.hasHour) spans.push_back({formatHourMinute(mark.at) + " ", theme.mono()});
    spans.push_back({mark.label});
    if (!mark.hasHour) spans.push_back({fmt(", {}", kRecordedLater), {.color = theme.inkSecondary}});
  }
  return RichText{spans, theme.text.bodySmall.withColor(theme.ink), 1} | key("day-readings");
}

}  // namespace

Widget daySummaryBody(const DayDetailPanel& panel, const DayFacts& facts, const Theme& theme) {
  const bool rebuilt = facts.retro || panel.rebuiltFromImport;
  const auto noteLine = [&](const CheckInNote& note) {
    return Row{.gap = 10, .cross = Cross::baseline}({
        oneLine(collapseWhitespace(note.note), theme.text.bodySmall) | flexible(),
        Text{"Note, " + (note.hasHour ? formatHourMinute(note.at) : QString(kRecordedLater)),
             theme.mono({.size = theme.type.monoDetail})},
    });
  };
  return Column{.gap = 6}({
      metaLabelText(theme, fmt("{} · {}", formatWeekdayDayMonth(panel.day),
                               rebuilt ? "reconstructed from import" : "from this Mac")),
      narrative(facts, panel, theme),
      firstThingLine(panel.dayDetail, rebuilt, theme) | padding({.top = 2}),
      readingMarksLine(panel.readingMarks, theme),
      each(firstN(panel.checkInNotes, kShownNotes), noteLine),
  });
}

}  // namespace tavi
