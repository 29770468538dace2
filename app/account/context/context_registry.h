#pragma once

#include <deque>

#include "app/account/context/context_connection.h"
#include "app/account/context/context_sources.h"

namespace tavi {

enum class ContextReadOutcome { served, failed };

inline constexpr auto kContextReadOutcomes = enumTable<ContextReadOutcome>({
    {ContextReadOutcome::served, "served"},
    {ContextReadOutcome::failed, "failed"},
});

// That a source was read, and what came of it: a count, never the items.
struct ContextReadRecord {
  QString sourceId;
  int itemCount = 0;
  ContextReadOutcome outcome = ContextReadOutcome::served;
  DateTime at;

  bool operator==(const ContextReadRecord&) const = default;
};

// The reads of this run, newest first, at most `kCapacity`.
class ContextReadLog final : public ChangeNotifier {
 public:
  static constexpr std::size_t kCapacity = 100;

  void record(ContextReadRecord record);
  const std::deque<ContextReadRecord>& records() const { return records_; }

 private:
  std::deque<ContextReadRecord> records_;
};

// The sources of one opening of the Context pane, read together. It and what it is given outlive its tasks.
class ContextSourceRegistry {
 public:
  static constexpr int kReadLimit = 20;

  ContextSourceRegistry(std::vector<std::unique_ptr<WorkContextSource>> sources, ContextReadLog& log, Clock& clock)
      : sources_(std::move(sources)), log_(log), clock_(clock) {}

  const std::vector<std::unique_ptr<WorkContextSource>>& sources() const { return sources_; }

  // Reads every connected source at once and records each read; a source that fails gives no items and stops no
  // other. The items of all, newest first.
  Task<std::vector<ContextItem>> fetchAll();

 private:
  std::vector<std::unique_ptr<WorkContextSource>> sources_;
  ContextReadLog& log_;
  Clock& clock_;
};

// The calendar when one is given, then Slack, Jira, Trello, GitHub and Figma, with a provider for each stored account
// that has its tokens.
ContextSourceRegistry buildContextSourceRegistry(const ContextConnectionStore& store, const WorkContextConfig& config,
                                                 ContextReadLog& log, Clock& clock,
                                                 CalendarEventReader* calendar = nullptr);

}  // namespace tavi
