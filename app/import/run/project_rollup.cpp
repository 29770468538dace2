#include "app/import/run/project_rollup.h"

#include <numeric>
#include <ranges>

#include "base/lists.h"

namespace tavi {
namespace {

// Runs the jobs on the context's threads, the longest first, so that no thread is left with a long one at the end; or
// one after another on this one without a context.
void runAll(std::vector<RollupJob> jobs, const ReadContext* context) {
  if (context) {
    std::ranges::stable_sort(jobs, std::ranges::greater(), &RollupJob::size);
    context->inParallel(jobs.size(), [&](std::size_t index, std::size_t) { jobs[index](); });
  } else {
    for (const RollupJob& job : jobs) job();
  }
}

std::size_t spanCount(const std::vector<const ProjectRollupInput*>& sessions) {
  return std::size_t(sumOf(sessions, [](const ProjectRollupInput* session) { return session->spans.size(); }));
}

// The spans of the sessions in order of their starts, which saves the sorts of the figures and days worked out from
// them; those do not depend on the spans' order. Each session's spans are in order already, and are merged.
ActiveSpans spansOf(const std::vector<const ProjectRollupInput*>& sessions) {
  const auto byStart = [](const ActiveSpan& a, const ActiveSpan& b) { return a.start < b.start; };
  ActiveSpans spans;
  spans.reserve(spanCount(sessions));
  std::vector<std::size_t> ends{0};
  bool isEachInOrder = true;
  for (const ProjectRollupInput* session : sessions) {
    if (session->spans.empty()) continue;
    spans.insert(spans.end(), session->spans.begin(), session->spans.end());
    ends.push_back(spans.size());
    isEachInOrder = isEachInOrder && std::ranges::is_sorted(session->spans, byStart);
  }
  if (!isEachInOrder) {
    std::ranges::sort(spans, byStart);
    return spans;
  }
  mergeRuns(spans, ends, byStart);
  return spans;
}

// The sessions' interleave is made of parts of about this many spans and prompts, each merged by a job of its own.
constexpr std::size_t kInterleavePart = 4096;

// The jobs of the sessions' interleave, into `work`, which is made ready for them here; without sessions it is worked
// out at once. The sessions and `work` must stay until the jobs are done.
std::vector<RollupJob> interleaveJobs(const std::vector<const ProjectRollupInput*>& sessions, InterleaveWork& work) {
  std::vector<std::pair<std::size_t, std::size_t>> ranges;  // Of sessions, with the size of each.
  std::vector<std::size_t> sizes;
  for (std::size_t begin = 0, end = 0; begin < sessions.size(); begin = end) {
    std::size_t size = 0;
    while (end < sessions.size() && size < kInterleavePart) {
      size += sessions[end]->spans.size() + sessions[end]->promptTimes.size();
      ++end;
    }
    ranges.emplace_back(begin, end);
    sizes.push_back(size);
  }
  work.pieces = ranges.size();
  if (ranges.empty()) work.interleave = interleaveToJson(InterleavePart());
  // Each part, once merged, is joined with any other that waits, and the two go on as one, until one is left: most of
  // the joining is done as the parts are, rather than all of it by the last part's job once the others are done.
  const auto join = [&work](InterleavePart piece) {
    std::unique_lock lock(work.lock);
    while (work.pieces > 1) {
      if (!work.waiting) {
        work.waiting = std::move(piece);
        return;
      }
      std::vector<InterleavePart> two;
      two.push_back(*std::exchange(work.waiting, std::nullopt));
      --work.pieces;
      lock.unlock();
      two.push_back(std::move(piece));
      piece = InterleavePart::joined(std::move(two));
      lock.lock();
    }
    lock.unlock();
    work.interleave = interleaveToJson(piece);
  };
  std::vector<RollupJob> jobs;
  for (std::size_t place = 0; place < ranges.size(); ++place) {
    jobs.push_back({sizes[place], [&sessions, join, range = ranges[place]] {
                      InterleavePart part;
                      for (std::size_t index = range.first; index < range.second; ++index) {
                        part.add(sessions[index]->spans, sessions[index]->promptTimes);
                      }
                      join(std::move(part).merged());
                    }});
  }
  return jobs;
}

struct ProjectRollup {
  std::optional<QString> projectHash;
  std::optional<QString> projectLabel;
  int sessions = 0;
  std::int64_t promptCount = 0;
  std::int64_t handsOnMinutes = 0;
  std::int64_t agentSupervisingMinutes = 0;
  std::set<Date> activeDays;  // Those with a prompt.
  bool hasSpans = false;
  // Its `elapsed`, of which the figures and the days are worked out apart.
  JsonObject elapsedFigures;
  JsonArray elapsedDays;

  void add(const ProjectRollupInput& session) {
    if (sessions++ == 0) {
      projectHash = session.projectHash;
      projectLabel = session.label;
    }
    const ActiveSplit split = activeSplit(session.spans);
    promptCount += session.promptCount;
    handsOnMinutes += split.handsOnMinutes();
    agentSupervisingMinutes += split.agentSupervisingMinutes();
    for (const DateTime prompt : session.promptTimes) activeDays.insert(prompt.localDate());
    hasSpans |= !session.spans.empty();
  }

  auto rank() const { return std::pair(-(handsOnMinutes + agentSupervisingMinutes), projectLabel.value_or(QString())); }

  Json toJson() {
    return JsonObject{{"projectHash", projectHash},
                      {"projectLabel", projectLabel},
                      {"sessions", sessions},
                      {"promptCount", promptCount},
                      {"handsOnMinutes", handsOnMinutes},
                      {"agentSupervisingMinutes", agentSupervisingMinutes},
                      {"activeDays", activeDays.size()},
                      {"elapsed", hasSpans ? Json(std::move(elapsedFigures).append("days", std::move(elapsedDays)))
                                           : Json::absent()}};
  }
};

}  // namespace

JsonArray rollUpProjects(const std::vector<ProjectRollupInput>& sessions, const ReadContext* context) {
  return rollUpStore(sessions, context).projects;
}

StoreRollup rollUpStore(const std::vector<ProjectRollupInput>& sessions, const ReadContext* context,
                        std::vector<RollupJob> alongside) {
  // Each project's sessions in order. Its figures are worked out by one job, and its days with its sums by another;
  // the interleave is worked out in parts beside them, which the job of the last part joins.
  const auto all = mapped(sessions, [](const ProjectRollupInput& session) { return &session; });
  OrderedMap<QString, std::vector<const ProjectRollupInput*>> sessionsOf;
  for (const ProjectRollupInput& session : sessions) sessionsOf[session.key()].push_back(&session);
  std::vector<ProjectRollup> projects(sessionsOf.size());
  InterleaveWork interleave;
  std::vector<RollupJob> jobs = std::move(alongside);
  std::ranges::move(interleaveJobs(all, interleave), std::back_inserter(jobs));
  for (std::size_t place = 0; const auto& [key, its] : sessionsOf) {
    // Each of the two gathers the project's spans, then goes through them about once more.
    const std::size_t size = 2 * spanCount(its);
    jobs.push_back({size, [&, place, its = &its] {
                      ProjectRollup& project = projects[place];
                      for (const ProjectRollupInput* session : *its) project.add(*session);
                      if (project.hasSpans) project.elapsedDays = projectElapsedDays(spansOf(*its));
                    }});
    jobs.push_back({size, [&, place, its = &its] {
                      if (spanCount(*its) > 0) projects[place].elapsedFigures = projectElapsedFigures(spansOf(*its));
                    }});
    ++place;
  }
  runAll(std::move(jobs), context);
  std::vector<std::size_t> ranked(projects.size());
  std::iota(ranked.begin(), ranked.end(), std::size_t(0));
  sortBy(ranked, [&](std::size_t place) { return projects[place].rank(); });
  StoreRollup rollup{.interleave = std::move(interleave.interleave)};
  for (const std::size_t place : ranked) rollup.projects.push_back(projects[place].toJson());
  return rollup;
}

Json interleaveOfSessions(const std::vector<ProjectRollupInput>& sessions) {
  InterleavePart part;
  for (const ProjectRollupInput& session : sessions) part.add(session.spans, session.promptTimes);
  return interleaveToJson(std::move(part).merged());
}

const std::vector<ProjectRollupInput>& CrossStoreActivity::record(const QString& store,
                                                                  std::vector<ProjectRollupInput> sessions) {
  if (!sessions.empty()) workedOut_.reset();
  const auto& [_, kept] = recorded_.emplace_back(store, std::move(sessions));
  index(store, kept);
  return kept;
}

void CrossStoreActivity::forget(const QString& store) {
  workedOut_.reset();
  std::erase_if(recorded_, [&](const auto& recorded) { return recorded.first == store; });
  buckets_.clear();
  for (const auto& [recordedStore, sessions] : recorded_) index(recordedStore, sessions);
}

void CrossStoreActivity::clear(const ReadContext* context) {
  workedOut_.reset();
  buckets_.clear();
  if (context) {
    std::vector<ProjectRollupInput*> sessions;
    for (auto& [store, recorded] : recorded_) {
      for (ProjectRollupInput& session : recorded) sessions.push_back(&session);
    }
    // Each on the lane that made it, whose heap takes back its lists without waiting on another lane's; a lane that
    // freed another's lists would wait on it all the way.
    std::vector<std::vector<std::size_t>> sessionsOfLane(context->limits().threads);
    for (std::size_t index = 0; index < sessions.size(); ++index) {
      sessionsOfLane[sessions[index]->lane % sessionsOfLane.size()].push_back(index);
    }
    try {
      context->inLanes(
          sessionsOfLane, [&](std::size_t index, std::size_t) { *sessions[index] = {}; }, ReadContext::Helping::none);
    } catch (const ImportStopped&) {
      // A run asked to stop frees all the same what it held, the rest on this thread.
    }
  }
  recorded_.clear();
}

void CrossStoreActivity::index(const QString& store, const std::vector<ProjectRollupInput>& sessions) {
  for (const ProjectRollupInput& session : sessions) {
    if (session.spans.empty()) continue;
    ProjectBucket& bucket = buckets_[session.key()];
    if (bucket.stores.empty()) bucket = {session.projectHash, session.label};
    bucket.stores.insert(store);
    bucket.sessions.push_back(&session);
  }
}

StoreIds CrossStoreActivity::stores() const {
  StoreIds stores;
  for (const auto& [key, bucket] : buckets_) stores.insert(bucket.stores.begin(), bucket.stores.end());
  return stores;
}

// The interleave in parts, then each project's days and its figures as two jobs.
std::vector<RollupJob> CrossStoreActivity::jobsFor(Figures& figures) const {
  for (const auto& [store, sessions] : recorded_) {
    for (const ProjectRollupInput& session : sessions) figures.sessions.push_back(&session);
  }
  figures.figures.resize(buckets_.size());
  figures.days.resize(buckets_.size());
  std::vector<RollupJob> jobs = interleaveJobs(figures.sessions, figures.interleave);
  for (std::size_t index = 0; const auto& [key, bucket] : buckets_) {
    if (!bucket.sessions.empty()) {
      // As a project's jobs in its store's rollup, which may run beside these.
      const std::size_t spans = 2 * spanCount(bucket.sessions);
      jobs.push_back({spans, [&, index] { figures.days[index] = projectElapsedDays(spansOf(bucket.sessions)); }});
      jobs.push_back({spans, [&, index] { figures.figures[index] = projectElapsedFigures(spansOf(bucket.sessions)); }});
    }
    ++index;
  }
  return jobs;
}

std::vector<RollupJob> CrossStoreActivity::jobsToWorkOut() {
  if (stores().size() < 2) return {};
  workedOut_ = std::make_unique<Figures>();
  return jobsFor(*workedOut_);
}

std::pair<Json, JsonArray> CrossStoreActivity::interleaveAndProjects(const ReadContext* context) const {
  std::unique_ptr<Figures> figures = std::move(workedOut_);
  if (!figures) {
    figures = std::make_unique<Figures>();
    runAll(jobsFor(*figures), context);
  }
  JsonArray projects;
  for (std::size_t index = 0; const auto& [key, bucket] : buckets_) {
    Json elapsed = bucket.sessions.empty()
                       ? buildProjectElapsed({})
                       : Json(std::move(figures->figures[index].append("days", std::move(figures->days[index]))));
    projects.push_back(JsonObject{{"projectHash", bucket.projectDigest},
                                  {"projectLabel", bucket.label},
                                  {"stores", jsonArrayOf(bucket.stores, std::identity())},
                                  {"elapsed", std::move(elapsed)}});
    ++index;
  }
  return {std::move(figures->interleave.interleave), std::move(projects)};
}

}  // namespace tavi
