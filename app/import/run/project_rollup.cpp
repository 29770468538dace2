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

std::size_t spansOf(const std::vector<const ProjectRollupInput*>& sessions) {
  return std::size_t(sumOf(sessions, [](const ProjectRollupInput* session) { return session->spans.size(); }));
}

template <class T>
void appendAll(std::vector<T>& to, const std::vector<T>& items) {
  to.insert(to.end(), items.begin(), items.end());
}

struct ProjectRollup {
  std::optional<QString> projectHash;
  std::optional<QString> projectLabel;
  int sessions = 0;
  std::int64_t promptCount = 0;
  std::int64_t handsOnMinutes = 0;
  std::int64_t agentSupervisingMinutes = 0;
  std::set<Date> activeDays;  // Those with a prompt.
  ActiveSpans spans;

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
    appendAll(spans, session.spans);
  }

  auto rank() const { return std::pair(-(handsOnMinutes + agentSupervisingMinutes), projectLabel.value_or(QString())); }

  Json toJson(Json elapsed) const {
    return JsonObject{{"projectHash", projectHash},
                      {"projectLabel", projectLabel},
                      {"sessions", sessions},
                      {"promptCount", promptCount},
                      {"handsOnMinutes", handsOnMinutes},
                      {"agentSupervisingMinutes", agentSupervisingMinutes},
                      {"activeDays", activeDays.size()},
                      {"elapsed", spans.empty() ? Json::absent() : std::move(elapsed)}};
  }
};

}  // namespace

JsonArray rollUpProjects(const std::vector<ProjectRollupInput>& sessions, const ReadContext* context) {
  return rollUpStore(sessions, context).projects;
}

StoreRollup rollUpStore(const std::vector<ProjectRollupInput>& sessions, const ReadContext* context,
                        std::vector<RollupJob> alongside) {
  // Each project's sessions in order, then each project added up and measured as one job, beside the interleave.
  OrderedMap<QString, std::vector<const ProjectRollupInput*>> sessionsOf;
  for (const ProjectRollupInput& session : sessions) sessionsOf[session.key()].push_back(&session);
  std::vector<ProjectRollup> projects(sessionsOf.size());
  std::vector<Json> elapsed(projects.size());
  StoreRollup rollup;
  std::vector<RollupJob> jobs = std::move(alongside);
  jobs.push_back({std::size_t(sumOf(sessions,
                                    [](const ProjectRollupInput& session) {
                                      return session.spans.size() + session.promptTimes.size();
                                    })),
                  [&] { rollup.interleave = interleaveOfSessions(sessions); }});
  for (std::size_t place = 0; const auto& [key, its] : sessionsOf) {
    // Its spans are gone through once as they are added, and twice as they are measured.
    jobs.push_back({3 * spansOf(its), [&, place, its = &its] {
                      ProjectRollup& project = projects[place];
                      project.spans.reserve(spansOf(*its));
                      for (const ProjectRollupInput* session : *its) project.add(*session);
                      if (!project.spans.empty()) elapsed[place] = buildProjectElapsed(project.spans);
                    }});
    ++place;
  }
  runAll(std::move(jobs), context);
  std::vector<std::size_t> ranked(projects.size());
  std::iota(ranked.begin(), ranked.end(), std::size_t(0));
  sortBy(ranked, [&](std::size_t place) { return projects[place].rank(); });
  for (const std::size_t place : ranked) rollup.projects.push_back(projects[place].toJson(std::move(elapsed[place])));
  return rollup;
}

Json interleaveOfSessions(const std::vector<ProjectRollupInput>& sessions) {
  ActiveSpans spans;
  Moments prompts;
  spans.reserve(sumOf(sessions, [](const ProjectRollupInput& session) { return session.spans.size(); }));
  prompts.reserve(sumOf(sessions, [](const ProjectRollupInput& session) { return session.promptTimes.size(); }));
  for (const ProjectRollupInput& session : sessions) {
    appendAll(spans, session.spans);
    appendAll(prompts, session.promptTimes);
  }
  return interleaveToJson(spans, prompts);
}

void CrossStoreActivity::record(const QString& store, const std::vector<ProjectRollupInput>& sessions) {
  if (sessions.empty()) return;
  workedOut_.reset();
  activeSpans_.reserve(activeSpans_.size() +
                       sumOf(sessions, [](const ProjectRollupInput& session) { return session.spans.size(); }));
  promptMoments_.reserve(promptMoments_.size() +
                         sumOf(sessions, [](const ProjectRollupInput& session) { return session.promptTimes.size(); }));
  for (const ProjectRollupInput& session : sessions) {
    appendAll(promptMoments_, session.promptTimes);
    if (session.spans.empty()) continue;
    appendAll(activeSpans_, session.spans);
    ProjectBucket& bucket = buckets_[session.key()];
    if (bucket.stores.empty()) bucket = {session.projectHash, session.label};
    bucket.stores.insert(store);
    appendAll(bucket.activeSpans, session.spans);
  }
}

StoreIds CrossStoreActivity::stores() const {
  StoreIds stores;
  for (const auto& [key, bucket] : buckets_) stores.insert(bucket.stores.begin(), bucket.stores.end());
  return stores;
}

// The interleave, then each project's days and its figures as two jobs.
std::vector<RollupJob> CrossStoreActivity::jobsFor(Figures& figures) const {
  figures.figures.resize(buckets_.size());
  figures.days.resize(buckets_.size());
  std::vector<RollupJob> jobs{
      {activeSpans_.size() + promptMoments_.size(), [this, &figures] { figures.interleave = interleave(); }}};
  for (std::size_t index = 0; const auto& [key, bucket] : buckets_) {
    if (!bucket.activeSpans.empty()) {
      const std::size_t spans = bucket.activeSpans.size();
      jobs.push_back({spans, [&, index] { figures.days[index] = projectElapsedDays(bucket.activeSpans); }});
      jobs.push_back({spans, [&, index] { figures.figures[index] = projectElapsedFigures(bucket.activeSpans); }});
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
    Json elapsed = bucket.activeSpans.empty()
                       ? buildProjectElapsed({})
                       : Json(std::move(figures->figures[index].append("days", std::move(figures->days[index]))));
    projects.push_back(JsonObject{{"projectHash", bucket.projectDigest},
                                  {"projectLabel", bucket.label},
                                  {"stores", jsonArrayOf(bucket.stores, std::identity())},
                                  {"elapsed", std::move(elapsed)}});
    ++index;
  }
  return {std::move(figures->interleave), std::move(projects)};
}

}  // namespace tavi
