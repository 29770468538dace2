#pragma once

#include "app/import/readers/read_context.h"
#include "app/import/session_figures.h"
#include "base/ordered_map.h"

namespace tavi {

// What one session adds to its project.
struct ProjectRollupInput {
  std::optional<QString> label;
  std::optional<QString> projectHash;
  int promptCount = 0;
  Moments promptTimes;
  ActiveSpans spans;

  // What tells projects apart.
  QString key() const { return projectHash.value_or("label:" + label.value_or(QString())); }
};

// The `projects` and `interleave` of one store's document. Projects with the most agent time come first. With a
// context, the projects are measured on its threads.
JsonArray rollUpProjects(const std::vector<ProjectRollupInput>& sessions, const ReadContext* context = nullptr);
Json interleaveOfSessions(const std::vector<ProjectRollupInput>& sessions);

// Work given to a rollup to be shared out on the same threads; `lane` as with `ReadContext::inParallel`.
using RollupLaneJob = std::function<void(std::size_t index, std::size_t lane)>;

// Both at once, with the work of each project and of the interleave shared out on the context's threads, and
// `more` for each index below `count` beside them.
struct StoreRollup {
  JsonArray projects;
  Json interleave;
};
StoreRollup rollUpStore(const std::vector<ProjectRollupInput>& sessions, const ReadContext* context = nullptr,
                        std::size_t count = 0, const RollupLaneJob& more = {});

// A run's activity over all stores, in which an hour spent with two agents counts once.
class CrossStoreActivity {
 public:
  void record(const QString& store, const std::vector<ProjectRollupInput>& sessions);

  // The stores that gave any active time.
  StoreIds stores() const;
  Json interleave() const { return interleaveToJson(activeSpans_, promptMoments_); }
  // The interleave and the projects, shared out on the context's threads.
  std::pair<Json, JsonArray> interleaveAndProjects(const ReadContext* context = nullptr) const;

 private:
  struct ProjectBucket {
    std::optional<QString> projectDigest;
    std::optional<QString> label;
    StoreIds stores;
    ActiveSpans activeSpans;
  };

  OrderedMap<QString, ProjectBucket> buckets_;
  ActiveSpans activeSpans_;
  Moments promptMoments_;
};

}  // namespace tavi
