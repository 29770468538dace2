#include "app/import/run/project_rollup.h"

#include "base/lists.h"

namespace tavi {
namespace {

// Makes each item on the context's threads, or on this one without a context.
template <class Make>
JsonArray makeAll(std::size_t count, const ReadContext* context, Make make) {
  JsonArray items(count);
  const auto makeOne = [&](std::size_t index, std::size_t) { items[index] = make(index); };
  if (context) {
    context->inParallel(count, makeOne);
  } else {
    for (std::size_t index = 0; index < count; ++index) makeOne(index, 0);
  }
  return items;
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

  Json toJson() const {
    return JsonObject{{"projectHash", projectHash},
                      {"projectLabel", projectLabel},
                      {"sessions", sessions},
                      {"promptCount", promptCount},
                      {"handsOnMinutes", handsOnMinutes},
                      {"agentSupervisingMinutes", agentSupervisingMinutes},
                      {"activeDays", activeDays.size()},
                      {"elapsed", spans.empty() ? Json::absent() : buildProjectElapsed(spans)}};
  }
};

}  // namespace

JsonArray rollUpProjects(const std::vector<ProjectRollupInput>& sessions, const ReadContext* context) {
  OrderedMap<QString, ProjectRollup> projects;
  for (const ProjectRollupInput& session : sessions) projects[session.key()].add(session);
  auto ranked = mapped(projects, [](const auto& entry) { return &entry.second; });
  sortBy(ranked, &ProjectRollup::rank);
  return makeAll(ranked.size(), context, [&](std::size_t index) { return ranked[index]->toJson(); });
}

Json interleaveOfSessions(const std::vector<ProjectRollupInput>& sessions) {
  ActiveSpans spans;
  Moments prompts;
  for (const ProjectRollupInput& session : sessions) {
    appendAll(spans, session.spans);
    appendAll(prompts, session.promptTimes);
  }
  return interleaveToJson(spans, prompts);
}

void CrossStoreActivity::record(const QString& store, const std::vector<ProjectRollupInput>& sessions) {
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

JsonArray CrossStoreActivity::projects(const ReadContext* context) const {
  const auto buckets = mapped(buckets_, [](const auto& entry) { return &entry.second; });
  return makeAll(buckets.size(), context, [&](std::size_t index) {
    const ProjectBucket& bucket = *buckets[index];
    return JsonObject{{"projectHash", bucket.projectDigest},
                      {"projectLabel", bucket.label},
                      {"stores", jsonArrayOf(bucket.stores, std::identity())},
                      {"elapsed", buildProjectElapsed(bucket.activeSpans)}};
  });
}

}  // namespace tavi
