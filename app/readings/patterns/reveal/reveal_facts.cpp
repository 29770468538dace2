#include "app/readings/patterns/reveal/reveal_facts.h"

#include "app/import/history_readings.h"
#include "app/readings/patterns/reveal/days_placed.h"
#include "app/readings/patterns/reveal/fact_wording.h"
#include "app/readings/patterns/reveal/weekday_shape.h"
#include "app/readings/patterns/reveal/weeks_climb.h"
#include "base/lists.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

using Fact = std::optional<RevealFactLine>;
using Moment = TelemetryRevealMoment;
using Loads = std::vector<const HistoryExtraction*>;

constexpr int kLeastActiveMinutes = 60;
constexpr double kLeastAfterHoursShare = 0.1;
constexpr int kLeastArrivalSessions = 5;

// One figure over the sessions that carry it.
struct Measured {
  std::int64_t sum = 0;
  int sessions = 0;

  void add(std::optional<int> figure) {
    sum += figure.value_or(0);
    sessions += figure.has_value();
  }
};

struct ProjectTally {
  int sessions = 0;
  Date firstDay;  // Of its first session's last activity, which may be after the day that session began.
  Date firstWorkedDay;
};

struct SessionTally {
  Measured prompts, activeMinutes, afterHoursPrompts;
  int sessions = 0;
  int eveningSessions = 0;  // The words say "past 7 pm", so these count from 19:00 on any day.
  std::map<Date, int> sessionsByDay;
  OrderedMap<Date, std::int64_t> promptsByDay;
  OrderedMap<QString, ProjectTally> projects;

  void add(const HistoricalSession& session) {
    ++sessions;
    eveningSessions += session.reachedEvening();
    prompts.add(session.promptCount);
    activeMinutes.add(session.activeMinutes);
    afterHoursPrompts.add(session.afterHoursPrompts);
    for (const SessionDay& entry : session.dayEntries()) {
      ++sessionsByDay[entry.day];
      if (entry.prompts > 0) promptsByDay[entry.day] += entry.prompts;
    }
    if (!session.hasProject()) return;
    ProjectTally& project = projects[*session.projectLabel];
    if (project.sessions++ == 0) project.firstWorkedDay = project.firstDay = session.at.localDate();
    for (const SessionDay& entry : session.dayEntries()) {
      project.firstWorkedDay = std::min(project.firstWorkedDay, entry.day);
    }
  }
};

// Projects as the reveal may speak of them: by name, or by a stand-in while names are hidden.
struct ProjectNames {
  const ProjectConstellation& constellation;
  bool shown;

  QString orElse(const std::optional<QString>& name, const QString& standIn) const {
    return shown && name ? *name : standIn;
  }

  QString ofLabel(const QString& label, const QString& standIn) const {
    const auto key = constellation.keyByLabel.find(label);
    const ProjectStar* star = firstWhere(constellation.stars, [&](const ProjectStar& each) {
      return key != constellation.keyByLabel.end() && each.key == key->second;
    });
    return orElse(star && star->name ? *star->name : label, standIn);
  }
};

Loads oldestFirst(const ImportedHistory& history, Loads loads) {
  sortBy(loads, [&](const HistoryExtraction* load) {
    const auto sessions = history.sessionsOf(*load);
    const auto since = load->windowOldest || sessions.empty() ? load->windowOldest : sessions.front().at;
    return std::tuple(!since, since, since ? QString() : load->storeLabel());
  });
  return loads;
}

QStringList labelsOf(const Loads& loads) {
  QStringList labels;
  for (const HistoryExtraction* load : loads) labels << load->storeLabel();
  return labels;
}

// From the first day of any session, not its last, so that the days worked never outnumber the window's.
DayRun windowOf(const ImportedHistory& history) {
  DayRun window{*history.activeDays().begin(),
                std::max(*history.activeDays().rbegin(), history.sessions().back().at.localDate())};
  if (history.editDays().empty()) return window;
  return {std::min(window.start, history.editDays().front().date),
          std::max(window.end, history.editDays().back().date)};
}

RevealReceipt receiptFor(const ImportedHistory& history, const HistoryExtraction* load) {
  const auto sessions = history.sessionsOf(*load);
  RevealReceipt receipt{.store = load->store,
                        .label = load->storeLabel(),
                        .sessionCount = int(sessions.size()),
                        .editDayCount = int(load->editDays.size())};
  const auto began = [](const HistoricalSession& session) { return session.startedAt.value_or(session.at); };
  if (const HistoricalSession* first = minBy(sessions, began)) receipt.firstDay = began(*first).localDate();
  if (const HistoricalEditDay* first = minBy(load->editDays, &HistoricalEditDay::date)) {
    receipt.firstDay = std::min(receipt.firstDay.value_or(first->date), first->date);
  }
  receipt.line = fmt("{} {}", receipt.label, formatCount(receipt.sessionCount, "session", CountStyle::grouped));
  if (receipt.editDayCount > 0)
    receipt.line += " + " + formatCount(receipt.editDayCount, "edit day", CountStyle::grouped);
  if (receipt.firstDay) receipt.line += " from " + formatDayMonth(*receipt.firstDay);
  return receipt;
}

QString weekdayAndDate(Date day) { return weekdayName(day) + ' ' + formatDayMonth(day); }

QString measuredMinutes(std::int64_t minutes, int measured, int sessions) {
  return fmt("{} active minutes across the {} of {} sessions that measure it", groupThousands(minutes),
             groupThousands(measured), groupThousands(sessions));
}

Fact windowFact(const SessionTally& tally, DayRun window) {
  const QString counted = tally.prompts.sessions == tally.sessions
                              ? QString()
                              : fmt(" from the {} that count them", groupThousands(tally.prompts.sessions));
  return RevealFactLine{
      Moment::factWindow, fmt("You've got {} of work on this Mac.", lowercaseFirst(spanInWords(window.dayCount()))),
      fmt("{} sessions · {} prompts{} · {}", groupThousands(tally.sessions), groupThousands(tally.prompts.sum), counted,
          formatDayRange(window.start, window.end, {.eachMonth = true})),
      "DERIVED FROM THE STORES' OWN TIMESTAMPS"};
}

Fact storesFact(const std::vector<RevealReceipt>& receipts) {
  if (receipts.size() < 2) return std::nullopt;
  QStringList lines;
  for (const RevealReceipt& receipt : receipts) lines << receipt.line;
  return RevealFactLine{.moment = Moment::factStores,
                        .headline = capitalizeFirst(numberInWords(std::ssize(receipts))) + " of your tools kept a log.",
                        .detail = lines.join(" · "),
                        .method = "EACH ONE READ ON ITS OWN, THEN PUT TOGETHER",
                        .receipts = receipts};
}

Fact cadenceFact(const SessionTally& tally, DayRun window) {
  const int worked = int(tally.sessionsByDay.size());
  const int span = window.dayCount();
  return RevealFactLine{Moment::factCadence,
                        worked == span
                            ? fmt("You worked on every one of the {} days.", numberInWords(span))
                            : fmt("You worked on {} of the {} days.", groupThousands(worked), groupThousands(span)),
                        fmt("{} of {} days hold at least one session", groupThousands(worked), groupThousands(span)),
                        "DERIVED · A COUNT OF DAYS"};
}

Fact editDaysFact(const RevealFacts& reveal, const Loads& loads) {
  const auto days = std::ssize(reveal.editOnlyDays);
  if (days == 0) return std::nullopt;
  const Loads editors = filtered(loads, [](const HistoryExtraction* load) { return !load->editDays.empty(); });
  return RevealFactLine{Moment::factEditDays,
                        fmt("On {} more days the editor logged edits, and no session at all.", numberInWords(days)),
                        fmt("{} days · {} day-and-project tallies · {}", groupThousands(days),
                            groupThousands(reveal.editDayCount), listWithAnd(labelsOf(editors))),
                        "EDIT DAYS CARRY NO CLOCK TIME AND NO PROMPT COUNT"};
}

Fact activeHoursFact(const ImportedHistory& history, const SessionTally& tally, const Loads& loads) {
  const Measured& active = tally.activeMinutes;
  if (active.sum < kLeastActiveMinutes) return std::nullopt;
  RevealFactLine fact{
      Moment::factActiveHours, fmt("About {} hours of active work.", hoursPhrase(active.sum)),
      fmt("{} active minutes across {} sessions", groupThousands(active.sum), groupThousands(tally.sessions)),
      "ACTIVE = EVENTS UNDER 5 MIN APART"};
  if (active.sessions != tally.sessions) {
    const Loads measuring = filtered(loads, [&](const HistoryExtraction* load) {
      return firstWhere(history.sessionsOf(*load), &HistoricalSession::activeMinutes);
    });
    fact.detail = measuredMinutes(active.sum, active.sessions, tally.sessions);
    fact.method += fmt(" · MEASURED BY {} ONLY", listWithAnd(labelsOf(measuring)).toUpper());
  }
  return fact;
}

Fact afterHoursFact(const SessionTally& tally) {
  const double share = tally.sessions == 0 ? 0 : double(tally.eveningSessions) / tally.sessions;
  if (share < kLeastAfterHoursShare) return std::nullopt;
  return RevealFactLine{Moment::factAfterHours, fractionPhrase(share) + " ran past 7 pm.",
                        fmt("{} of {} sessions · {} prompts after hours", groupThousands(tally.eveningSessions),
                            groupThousands(tally.sessions), groupThousands(tally.afterHoursPrompts.sum)),
                        "AFTER-HOURS = PAST 7 PM, LOCAL TIME"};
}

Fact heaviestDayFact(const SessionTally& tally) {
  const auto* heaviest = maxBy(tally.promptsByDay, [](const auto& day) { return day.second; });
  if (!heaviest || tally.prompts.sum <= 0) return std::nullopt;
  const auto& [day, prompts] = *heaviest;
  return RevealFactLine{Moment::factHeaviestDay, fmt("Your heaviest day: {} prompts.", groupThousands(prompts)),
                        fmt("{} · {} prompts across {} sessions", weekdayAndDate(day), groupThousands(prompts),
                            groupThousands(tally.sessionsByDay.at(day))),
                        "HEAVIEST = MOST PROMPTS IN ONE LOCAL DAY"};
}

Fact projectsFact(const SessionTally& tally, const ProjectNames& names) {
  if (tally.projects.size() < 2) return std::nullopt;
  const auto& [label, top] = *maxBy(tally.projects, [](const auto& project) { return project.second.sessions; });
  const QString count = capitalizeFirst(numberInWords(std::ssize(tally.projects)));
  const auto share = shareWord(double(top.sessions) / tally.sessions);
  return RevealFactLine{Moment::factProjects,
                        share
                            ? fmt("{} projects. {} of your work was in one of them.", count, *share)
                            : fmt("{} projects across {} days.", count, numberInWords(std::ssize(tally.sessionsByDay))),
                        fmt("{} of {} sessions in {}", groupThousands(top.sessions), groupThousands(tally.sessions),
                            names.ofLabel(label, "one of them")),
                        "PROJECT = THE WORKING FOLDER THE STORE NAMED"};
}

Fact longestStretchFact(const ImportedHistory& history, const ProjectNames& names) {
  const auto stretch = buildSessionFacts(history);
  if (!stretch) return std::nullopt;
  QString detail = fmt("{} unbroken minutes · began {}", groupThousands(stretch->longestRunMinutes),
                       weekdayAndDate(stretch->startedOn));
  if (stretch->projectElapsedMinutes >= stretch->longestRunMinutes) {
    detail += fmt(" · of {} elapsed active minutes in the project", groupThousands(stretch->projectElapsedMinutes));
  }
  return RevealFactLine{
      Moment::factLongestStretch,
      fmt("The longest unbroken stretch in {} ran {}.", names.ofLabel(stretch->projectLabel, "one project"),
          stretchPhrase(stretch->longestRunMinutes)),
      detail,
      "UNBROKEN = NO GAP OVER 5 MINUTES · ONE PROJECT, ITS SESSIONS UNIONED · TYPING AND AGENT WORK BOTH COUNT"};
}

QString eraPeriod(const ProjectEra& era) {
  const QString first = shortMonthName(era.firstMonth.month());
  if (monthSpan(era.firstMonth, era.lastMonth) == 1) return first;
  // Across a new year each month takes its year, or an era of a year and more would read as a month or two.
  if (era.firstMonth.year() != era.lastMonth.year())
    return fmt("{} {} to {} {}", first, era.firstMonth.year(), shortMonthName(era.lastMonth.month()),
               era.lastMonth.year());
  return first + " to " + shortMonthName(era.lastMonth.month());
}

// Of several eras, only the first and the last are told.
Fact erasFact(const ProjectNames& names) {
  const std::vector<ProjectEra>& eras = names.constellation.eras;
  if (eras.empty()) return std::nullopt;
  const auto sentence = [&](const ProjectEra& era, const char* standIn) {
    return fmt("{} held {}.", names.orElse(era.name, standIn), eraPeriod(era));
  };
  const auto detail = [](const ProjectEra& era) {
    return fmt("{} of {} sessions {}", groupThousands(era.leaderSessions), groupThousands(era.totalSessions),
               eraPeriod(era));
  };
  RevealFactLine fact{Moment::factEras, sentence(eras.front(), "One project"), detail(eras.front()),
                      "ERA = MOST OF A MONTH, HELD BY ONE PROJECT"};
  if (eras.size() > 1) {
    fact.headline += ' ' + sentence(eras.back(), "Another");
    fact.detail += " · " + detail(eras.back());
    fact.method += " · A HANDOVER IS NOT A REASON";
  }
  return fact;
}

Fact eveningsFact(const ProjectNames& names) {
  const auto& standout = names.constellation.eveningStandout;
  if (!standout) return std::nullopt;
  const QString month = shortMonthName(standout->month.month());
  const int othersPercent = standout->othersSessions == 0
                                ? 0
                                : roundToInt(100.0 * standout->othersEveningSessions / standout->othersSessions);
  return RevealFactLine{
      Moment::factEvenings, fmt("{} took your evenings in {}.", names.orElse(standout->name, "One of them"), month),
      fmt("{} of its {} {} sessions ran past 7 pm · everything else that month: {}%",
          groupThousands(standout->eveningSessions), groupThousands(standout->sessions), month, othersPercent),
      "EVENINGS = PAST 7 PM, LOCAL TIME · ONLY THE HOUR IS LOGGED"};
}

Fact firstStarFact(const ProjectNames& names) {
  const std::vector<ProjectStar>& stars = names.constellation.stars;
  if (stars.size() < 2 || stars.front().measuredSessions == 0 || stars.front().activeMinutes < kLeastActiveMinutes)
    return std::nullopt;
  const ProjectStar& star = stars.front();
  return RevealFactLine{Moment::factConstellationHours,
                        fmt("{} holds about {} hours of active time.",
                            capitalizeFirst(names.orElse(star.name, "one of them")), hoursPhrase(star.activeMinutes)),
                        measuredMinutes(star.activeMinutes, star.measuredSessions, star.sessions),
                        "ACTIVE = EVENTS UNDER 5 MIN APART · ONLY SOME STORES MEASURE IT AT ALL"};
}

std::vector<RevealMilestone> milestoneCandidates(const SessionTally& tally, const std::vector<RevealReceipt>& receipts,
                                                 const ProjectNames& names, Date start) {
  using enum RevealMilestoneKind;
  std::vector<RevealMilestone> candidates;
  for (const RevealReceipt& receipt : receipts) {
    if (receipts.size() > 1 && receipt.firstDay > start)
      candidates.push_back({*receipt.firstDay, receipt.label + " appears", storeArrival});
  }
  const std::vector<ProjectEra>& eras = names.constellation.eras;
  for (std::size_t i = 1; i < eras.size(); ++i) {
    candidates.push_back(
        {eras[i].firstMonth, names.orElse(eras[i].name, "a project") + " takes over", constellationEra});
  }
  for (const auto& [label, project] : tally.projects) {
    if (project.sessions >= kLeastArrivalSessions && project.firstWorkedDay > start) {
      candidates.push_back({project.firstDay, names.ofLabel(label, "a project") + " appears", repoArrival});
    }
  }
  return candidates;
}

}  // namespace

std::optional<RevealFacts> RevealFacts::build(const ImportedHistory& history,
                                              std::optional<ProjectConstellation> constellation,
                                              bool showProjectNames) {
  if (!history.isSubstantial()) return std::nullopt;
  SessionTally tally;
  for (const HistoricalSession& session : history.sessions()) tally.add(session);
  const Loads loads = oldestFirst(history, history.loadedExtractions());
  const std::vector<RevealReceipt> receipts =
      mapped(loads, [&](const HistoryExtraction* load) { return receiptFor(history, load); });
  const std::vector<BusyDayPoint> points = fitBusyDayModel(history.sessions());

  RevealFacts reveal{
      .sessionsByDay = tally.sessionsByDay,
      .promptsByDay = {tally.promptsByDay.begin(), tally.promptsByDay.end()},
      .window = windowOf(history),
      .sessionCount = tally.sessions,
      .editDayCount = int(history.editDays().size()),
      .projectCount = int(tally.projects.size()),
      .storeLabels = labelsOf(loads),
      .constellation = constellation ? std::move(*constellation) : buildProjectConstellation(history.sessions()),
      .unreadableStoreLabels = labelsOf(history.unreadableExtractions())};
  for (const HistoricalEditDay& edit : history.editDays()) {
    if (!tally.sessionsByDay.contains(edit.date)) reveal.editOnlyDays.insert(edit.date);
  }

  const ProjectNames names{reveal.constellation, showProjectNames};
  for (const Fact& fact :
       {windowFact(tally, reveal.window), storesFact(receipts), cadenceFact(tally, reveal.window),
        editDaysFact(reveal, loads), activeHoursFact(history, tally, loads), afterHoursFact(tally),
        heaviestDayFact(tally), projectsFact(tally, names), longestStretchFact(history, names), erasFact(names),
        eveningsFact(names), firstStarFact(names), buildDaysPlacedFact(history, points),
        buildWeekdayShapeFact(history, points), buildWeeksClimbFact(history, points)}) {
    if (fact) reveal.facts.push_back(*fact);
  }
  reveal.milestones = chooseMilestones(reveal.window, milestoneCandidates(tally, receipts, names, reveal.window.start));
  return reveal;
}

}  // namespace tavi
