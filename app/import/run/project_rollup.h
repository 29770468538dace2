#pragma once

#include <atomic>
#include <deque>
#include <mutex>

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
  std::size_t lane = 0;  // Of the threads that made it, whose heap holds its lists.

  // What tells projects apart.
  QString key() const { return projectHash.value_or("label:" + label.value_or(QString())); }
};

// The `projects` and `interleave` of one store's document. Projects with the most agent time come first. With a
// context, the projects are measured on its threads.
JsonArray rollUpProjects(const std::vector<ProjectRollupInput>& sessions, const ReadContext* context = nullptr);
Json interleaveOfSessions(const std::vector<ProjectRollupInput>& sessions);

// A piece of the rollup's work, with the number of spans and prompts it goes through, by which the longest are
// started first.
struct RollupJob {
  std::size_t size = 0;
  std::function<void()> work;

  void operator()() const { work(); }
};

// Both at once, with the work of each project and of the interleave shared out on the context's threads, with the
// jobs `alongside` in the same round.
struct StoreRollup {
  JsonArray projects;
  Json interleave;
};
StoreRollup rollUpStore(const std::vector<ProjectRollupInput>& sessions, const ReadContext* context = nullptr,
                        std::vector<RollupJob> alongside = {});

// The interleave of some sessions as jobs work it out: each merges a part and joins it with any that waits, beside the
// jobs still at work rather than after all of them, and the job that joins the last two makes the interleave.
struct InterleaveWork {
  std::mutex lock;
  // Of the parts merged and not yet joined, one that waits for another to be joined with, and how many there are in
  // all, made or to be made.
  std::optional<InterleavePart> waiting;
  std::size_t pieces = 0;
  Json interleave;
};

// A run's activity over all stores, in which an hour spent with two agents counts once.
class CrossStoreActivity {
 public:
  // The sessions are kept while the activity lives, in the list given back.
  const std::vector<ProjectRollupInput>& record(const QString& store, std::vector<ProjectRollupInput> sessions);
  // As if the store's sessions had not been recorded.
  void forget(const QString& store);
  // As if nothing had been recorded. With a context, the sessions' lists are freed in pieces on its threads.
  void clear(const ReadContext* context = nullptr);

  // The stores that gave any active time.
  StoreIds stores() const;
  // The interleave and the projects, shared out on the context's threads.
  std::pair<Json, JsonArray> interleaveAndProjects(const ReadContext* context = nullptr) const;

  // The same work as jobs to be run on any threads beside other work, with the activity left as it is until they are
  // done; `interleaveAndProjects` then takes what they made, unless more is recorded meanwhile. None for fewer than two
  // stores, which have no cross-store figures.
  std::vector<RollupJob> jobsToWorkOut();

 private:
  struct ProjectBucket {
    std::optional<QString> projectDigest;
    std::optional<QString> label;
    StoreIds stores;
    std::vector<const ProjectRollupInput*> sessions;  // Those with active time, in the order recorded.
  };
  // What the jobs work out: the interleave, and each bucket's figures and days.
  struct Figures {
    std::vector<const ProjectRollupInput*> sessions;  // All of them, in the order recorded.
    InterleaveWork interleave;
    std::vector<JsonObject> figures;
    std::vector<JsonArray> days;
  };

  void index(const QString& store, const std::vector<ProjectRollupInput>& sessions);
  std::vector<RollupJob> jobsFor(Figures& figures) const;

  std::deque<std::pair<QString, std::vector<ProjectRollupInput>>> recorded_;  // So that the buckets' places stay.
  OrderedMap<QString, ProjectBucket> buckets_;
  mutable std::unique_ptr<Figures> workedOut_;  // By the jobs given last, until taken or until more is recorded.
};

}  // namespace tavi
