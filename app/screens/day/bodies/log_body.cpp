#include "app/design/design.h"
#include "app/model/history_store.h"
#include "app/screens/day/bodies/day_bodies.h"
#include "base/lists.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr std::size_t kShownEvents = 6;
constexpr double kEveryEventWidth = 620;
constexpr double kTimeWidth = 44;
constexpr double kMarkWidth = 22;
constexpr double kMarkSize = 14;

struct DayEvent {
  DateTime at;
  QString timeText;
  Widget leading;
  QString mainText;
  QString secondaryText;
  QString spokenLabel;
};

bool madeDuring(const DayFactsCommit& commit, const DayFactsSession& session) {
  return session.repository == commit.repository && session.start <= commit.at && commit.at <= session.end;
}

DayEvent sessionEvent(const DayFactsSession& session, const DayFacts& facts) {
  QStringList subjects;
  for (const DayFactsCommit& commit : facts.commits) {
    if (madeDuring(commit, session)) subjects << commit.subject;
  }
  const QString agentId = kDayFactsAgents.id(session.agent);
  const QString agent = session.agent == DayFactsAgent::other ? "Another agent" : historyStoreLabel(agentId);
  const bool carriedOver = session.start == facts.day.midnight();
  const QString time = carriedOver ? QString() : formatHourMinute(session.start);
  // Says which it counts, as the agent working time elsewhere on the day is a third figure.
  const QString length = session.activeTime
                             ? formatMinutes(*session.activeTime, MinutesStyle::compact) + " active"
                             : formatMinutes(session.end - session.start, MinutesStyle::compact) + " elapsed";
  const QString commits =
      subjects.empty() ? QString() : fmt("{}: {}", formatCount(subjects.size(), "commit"), subjects.join(", "));
  QStringList details{session.repository.value_or(""), commits};
  details.removeAll(QString());
  return {session.start,
          time,
          AgentMark{agentId, kMarkSize, agent},
          length,
          details.join(" · "),
          trim(fmt("{} {} session, {}. {}", time, agent, length, commits))};
}

DayEvent commitEvent(const DayFactsCommit& commit, const Theme& theme) {
  const QString time = formatHourMinute(commit.at);
  const QString title = "Commit in " + commit.repository;
  return {commit.at, time,           Glyph{Icon::commit, kMarkSize, theme.inkSecondary},
          title,     commit.subject, fmt("{} {}: {}", time, title, commit.subject)};
}

DayEvent runEvent(const DayFactsRun& run, const Theme& theme) {
  const QString time = formatHourMinute(run.at);
  QString outcome = run.ok ? "green" : "failing";
  if (run.testCount) outcome += ", " + formatCount(*run.testCount, "test");
  return {run.at,
          time,
          Glyph{run.ok ? Icon::check : Icon::close, kMarkSize, theme.inkSecondary},
          "Verification run",
          outcome,
          fmt("{} Verification run, {}", time, outcome)};
}

std::vector<DayEvent> dayEvents(const DayFacts& facts, const Theme& theme) {
  const auto sessions =
      filtered(facts.sessions, [](const DayFactsSession& session) { return session.activeTime != Duration(0); });
  std::vector<DayEvent> events = mapped(sessions, [&](const auto& session) { return sessionEvent(session, facts); });
  for (const DayFactsCommit& commit : facts.commits) {
    const bool claimed = firstWhere(sessions, [&](const auto& session) { return madeDuring(commit, session); });
    if (!claimed) events.push_back(commitEvent(commit, theme));
  }
  for (const DayFactsRun& run : facts.runs) events.push_back(runEvent(run, theme));
  sortBy(events, &DayEvent::at);
  if (!facts.commits.empty()) {
    const int pushed = countWhere(facts.commits, &DayFactsCommit::pushed);
    events.push_back({.mainText = pushed == 0 ? "Nothing pushed." : formatCount(pushed, "commit") + " pushed."});
  }
  return events;
}

Padding underEventTexts() { return padding({.left = kTimeWidth + kMarkWidth}); }

Widget eventLine(const DayEvent& event, const Theme& theme) {
  if (!event.leading) return oneLine(event.mainText, theme.text.bodyMedium) | underEventTexts();
  std::vector<Span> spans{{event.mainText, {.color = theme.ink}}};
  if (!event.secondaryText.isEmpty()) spans.push_back({" · " + event.secondaryText});
  return Row{}({
             oneLine(event.timeText, theme.mono()) | width(kTimeWidth),
             event.leading | aligned(Alignment::left) | width(kMarkWidth),
             RichText{spans, theme.text.bodyMedium, 1} | expanded(),
         }) |
         announcedAs(event.spokenLabel);
}

QString headerOf(Date day, const DayFacts& facts, const std::optional<DayAssociation>& association) {
  const QString date = formatWeekdayDayMonth(day);
  if (!association) return date;
  const auto branch = association->branch ? association->branch : firstSessionBranch(facts, association->repository);
  return branch ? fmt("{} · {}", date, *branch) : date;
}

Widget matchLine(const FirstThingMatch& match, bool hasFirstThing, Callback onEdit, const Theme& theme) {
  const TextStyle& style = theme.text.bodySmall;
  if (!hasFirstThing) return oneLine("Nothing set that day, so nothing to match.", style);
  if (!match.association) return when(match.isWorkedOut, oneLine("No repository matched to your first thing.", style));
  const bool chosen = match.association->source == LineAssociationSource::edited;
  return Row{}({
      oneLine(chosen ? "Matched to your first thing by your choice" : "Matched to your first thing by repository",
              style) |
          flexible(),
      TextButton{
          .label = "edit", .onPressed = onEdit, .color = theme.accent, .compact = true, .padding = Insets{8, 0}} |
          key("association-edit"),
  });
}

}  // namespace

std::optional<QString> firstSessionBranch(const DayFacts& facts, const QString& repository) {
  const DayFactsSession* found = firstWhere(
      facts.sessions, [&](const auto& session) { return session.repository == repository && session.branch; });
  return found ? found->branch : std::nullopt;
}

Widget dayLogBody(const DayDetailPanel& panel, const DayFacts& facts, const FirstThingMatch& match,
                  Callback onEditMatch, const Theme& theme) {
  const QString header = headerOf(panel.day, facts, match.association);
  if (facts.isEmpty() && panel.isToday) return stillGatheringTodayNote(theme, header);
  const std::vector<DayEvent> events = dayEvents(facts, theme);
  return Column{}({
      metaLabelText(theme, header),
      Gap{8},
      when(facts.isEmpty(), Text{"Nothing was recorded this day.", theme.text.bodyMedium}),
      RowsWithMore{
          .rows = each(events, [&](const DayEvent& event) { return eventLine(event, theme) | padding({.bottom = 3}); }),
          .shown = kShownEvents,
          .title = formatWeekdayDayMonth(panel.day) + " · every event",
          .width = kEveryEventWidth},
      spacer(),
      matchLine(match, panel.dayDetail.has_value(), std::move(onEditMatch), theme),
  });
}

}  // namespace tavi
