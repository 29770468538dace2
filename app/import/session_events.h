#pragma once

#include "app/model/history_store.h"
#include "app/model/import_event.h"

namespace tavi {

// Whether the agent recorded the event itself, or the import worked it out.
enum class EventProvenance : bool { direct, derived };

inline constexpr auto kEventProvenances = enumTable<EventProvenance>(
    {{EventProvenance::direct, "historical_direct"}, {EventProvenance::derived, "historical_derived"}});

// The tool events of one session. A year holds a quarter of a million and most runs upload none, so they stay in this
// compact form until they are staged.
class SessionEvents {
 public:
  struct Origin {
    HistoryStore store = HistoryStore::unknown;
    std::optional<QString> sessionRef;
    std::optional<QString> repoRef;
    std::optional<QString> sourceVersion;
  };

  SessionEvents() = default;
  explicit SessionEvents(Origin origin) : origin_(std::move(origin)) {}

  void addPrompts(const std::vector<DateTime>& times);
  void addToolCall(DateTime at, const QString& toolName, EventProvenance provenance = EventProvenance::direct);
  // `kind` must be a literal.
  void add(const char* kind, DateTime at, JsonObject metrics, EventProvenance provenance = EventProvenance::derived);
  // The same, with the metrics given as the text of an object, which is read only when the events are expanded.
  void addWritten(const char* kind, DateTime at, std::string metrics,
                  EventProvenance provenance = EventProvenance::derived);

  void reserve(std::size_t entries) { entries_.reserve(entries); }
  std::size_t size() const { return entries_.size(); }
  void appendTo(std::vector<ImportEvent>& events) const;

 private:
  // Where an entry's metrics are kept.
  enum class Metrics : std::uint8_t { none, object, written, tool };

  struct Entry {
    DateTime at;
    const char* kind;
    std::uint32_t metrics;  // In `metrics_`, `writtenMetrics_` or `toolNames_`, as `from` says.
    EventProvenance provenance;
    Metrics from;
  };

  Origin origin_;
  std::vector<Entry> entries_;
  std::vector<JsonObject> metrics_;
  std::vector<std::string> writtenMetrics_;
  // The names of the session's tools, in the order first called, and their places by name. A call's metrics are made
  // of its tool's name only once the events are expanded.
  std::vector<QString> toolNames_;
  std::vector<std::uint32_t> toolsByName_;
};

// The events of a store or of a whole run.
struct ImportEvents {
  std::vector<SessionEvents> sessions;

  std::size_t size() const;
  bool empty() const { return size() == 0; }
  std::vector<ImportEvent> expanded() const;
};

}  // namespace tavi
