#include "app/metrics/dayfacts/day_facts_builder.h"

#include "app/import/imported_history_reader.h"
#include "app/import/projects/work_contexts.h"
#include "app/metrics/dayfacts/day_facts_cache.h"
#include "app/metrics/dayfacts/line_association.h"
#include "app/metrics/history_index.h"
#include "app/store/work_record_repository.h"
#include "base/files.h"
#include "base/lists.h"
#include "base/log.h"

namespace tavi {
namespace {

constexpr Duration kOpenDayLifetime = 60s;
constexpr int kWarmedDays = 7;
// So far back, a stored day is checked again, since its commits may have been pushed meanwhile.
constexpr int kRefreshedDays = 7;

DayFactsSession clippedSession(const SessionOnDay& on) {
  const HistoricalSession& session = *on.session;
  const auto activeMinutes = on.entry->activeMinutes;
  return {.start = std::max(session.startedAt.value_or(session.at), on.day.midnight()),
          .end = std::min(session.at, on.day.plusDays(1).midnight()),
          .agent = kDayFactsAgents.fromId(session.store).value_or(DayFactsAgent::other),
          .repository = session.hasProject() ? session.projectLabel : std::nullopt,
          .agentTime = minutes(on.entry->agentSupervisingMinutes.value_or(0)),
          .activeTime = activeMinutes ? std::optional(minutes(*activeMinutes)) : std::nullopt};
}

std::vector<DayFactsSession> collectSessions(const ImportedHistory& history, Date day) {
  std::vector<DayFactsSession> sessions;
  const HistoricalSession* previous = nullptr;
  for (const SessionOnDay& on : HistoryIndex::of(history).entriesOn(day)) {
    if (std::exchange(previous, on.session) != on.session) sessions.push_back(clippedSession(on));
  }
  sortBy(sessions, &DayFactsSession::start);
  return sessions;
}

// A folder of the label that still exists: a project's, else the first of any kind of context.
std::optional<QString> resolveContextPath(const Json& registry, const QString& label) {
  std::optional<QString> fallback;
  for (const auto& [_, context] : registry["contexts"].members()) {
    if (context.get<QString>("label") != label) continue;
    for (const QString& path : context.get<QStringList>("paths", {})) {
      if (!folderExists(path)) continue;
      if (context.get<QString>("kind") == "project") return path;
      if (!fallback) fallback = path;
    }
  }
  return fallback;
}

QStringList repositoriesOf(const std::vector<DayFactsSession>& sessions) {
  QStringList labels;
  for (const DayFactsSession& session : sessions) {
    if (session.repository && !labels.contains(*session.repository)) labels << *session.repository;
  }
  return labels;
}

}  // namespace

DayFactsBuilder::DayFactsBuilder(WorkRecordRepository& repository, const Clock& clock, QString home)
    : repository_(repository), clock_(clock), home_(std::move(home)) {}

Future<DayFacts> DayFactsBuilder::factsForDay(Date day) {
  const QString stamp = dayFactsInputStamp(home_);
  const auto known = days_.find(day);
  if (known != days_.end() && isFresh(known->second, day, stamp)) return known->second.facts;
  const Future<DayFacts> facts = scope_.share(loadOrBuild(day, stamp));
  days_[day] = {facts, clock_.now(), stamp};
  return facts;
}

Task<std::optional<DayAssociation>> DayFactsBuilder::associateLine(Date day, QString line, DateTime since) {
  const auto chosen = repository_.readDayAssociation(day);
  if (!chosen) logLine("[day-facts] association not read: {}", chosen.error().message);
  if (chosen && *chosen) co_return *chosen;
  co_return inferLineAssociation(co_await factsForDay(day), line, since);
}

void DayFactsBuilder::warmRecentDays() {
  scope_.start([this]() -> Task<> {
    const Date today = clock_.today();
    for (int back = 0; back < kWarmedDays; ++back) co_await factsForDay(today.plusDays(-back));
  });
}

bool DayFactsBuilder::isFresh(const Remembered& entry, Date day, const QString& stamp) const {
  if (entry.stamp != stamp) return false;
  if (day < clock_.today()) return day < entry.madeAt.localDate();
  return clock_.now() - entry.madeAt <= kOpenDayLifetime;
}

Task<DayFacts> DayFactsBuilder::loadOrBuild(Date day, QString stamp) try {
  const int age = clock_.today() - day;
  if (age <= 0) co_return (co_await build(day)).facts;

  const auto cached = repository_.readDayFactsCacheEntry(day).as<DayFactsCacheEntry>();
  if (!cached || cached->stamp != stamp) co_return (co_await buildAndStore(day, stamp)).facts;
  if (age <= kRefreshedDays) scope_.start(refresh(day, stamp));
  co_return cached->facts;
} catch (const std::exception& error) {
  logLine("[day-facts] {} not built: {}", day.key(), error.what());
  co_return DayFacts{.day = day};
}

Task<> DayFactsBuilder::refresh(Date day, QString stamp) {
  co_await yieldToEventLoop();  // Lets the stored answer, which this one replaces, be given first.
  const Built built = co_await buildAndStore(day, stamp);
  Remembered& entry = days_.at(day);
  if (built.complete && entry.stamp == stamp) entry.facts = scope_.share(readyTask(built.facts));
}

Task<DayFactsBuilder::Built> DayFactsBuilder::buildAndStore(Date day, QString stamp) {
  Built built = co_await build(day);
  if (built.complete) {
    const auto stored = repository_.writeDayFactsCacheEntry(day, DayFactsCacheEntry{built.facts, stamp, clock_.now()});
    if (!stored) logLine("[day-facts] {} not stored: {}", day.key(), stored.error().message);
  }
  co_return built;
}

Task<DayFactsBuilder::Built> DayFactsBuilder::build(Date day) {
  const History history = co_await currentHistory();
  Built built{{.day = day, .sessions = collectSessions(*history, day)}};
  DayFacts& facts = built.facts;

  const Json registry = WorkContextRegistry(home_, clock_).read();
  for (const QString& label : repositoriesOf(facts.sessions)) {
    const auto directory = resolveContextPath(registry, label);
    if (!directory) continue;
    const RepositoryCommits read = co_await commits_.commitsForRepository(label, *directory, day);
    facts.commits.insert(facts.commits.end(), read.commits.begin(), read.commits.end());
    built.complete &= read.complete;
  }
  sortBy(facts.commits, &DayFactsCommit::at);
  for (DayFactsSession& session : facts.sessions) {
    if (session.repository) session.branch = facts.dominantBranch(*session.repository);
  }
  co_return built;
}

void DayFactsBuilder::useHistory(std::shared_ptr<const ImportedHistory> history, QString documents) {
  historyDocuments_ = std::move(documents);
  history_ = scope_.share(readyTask(std::move(history)));
}

QString DayFactsBuilder::documentsStamp() const { return importDocumentsStamp(home_); }

Future<DayFactsBuilder::History> DayFactsBuilder::currentHistory() {
  if (QString documents = documentsStamp(); historyDocuments_ != documents) {
    historyDocuments_ = std::move(documents);
    history_ = scope_.share(ImportedHistoryReader(home_ + "/.korvia/history-import").read());
  }
  return history_;
}

}  // namespace tavi
