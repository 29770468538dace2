#pragma once

#include "app/model/history_store.h"
#include "app/model/import_event.h"
#include "base/json_writer.h"

namespace tavi {

// Whether the agent recorded the event itself, or the import worked it out.
enum class EventProvenance : bool { direct, derived };

inline constexpr auto kEventProvenances = enumTable<EventProvenance>(
    {{EventProvenance::direct, "historical_direct"}, {EventProvenance::derived, "historical_derived"}});

// The tool events of one session. A year holds a quarter of a million and most runs upload none, so they stay in this
// compact form until they are staged: the entries in one list and all their texts in one buffer, so that freeing them
// wherever they go takes little.
class SessionEvents {
 public:
  struct Origin {
    HistoryStore store = HistoryStore::unknown;
    std::optional<QString> sessionRef;
    std::optional<QString> repoRef;
    std::optional<QString> sourceVersion;
  };

  SessionEvents() = default;
  explicit SessionEvents(const Origin& origin);

  void addPrompts(const std::vector<DateTime>& times);
  void addToolCall(DateTime at, const QString& toolName, EventProvenance provenance = EventProvenance::direct);
  // `kind` must be a literal.
  void add(const char* kind, DateTime at, JsonObject metrics, EventProvenance provenance = EventProvenance::derived);
  // The same, with the members of the metrics written by `write(JsonWriter&)` as the text of an object, which is read
  // only when the events are expanded.
  template <class Write>
  void addWritten(const char* kind, DateTime at, const Write& write,
                  EventProvenance provenance = EventProvenance::derived) {
    const std::uint32_t text = beginText();
    JsonWriter out(texts_);
    out.beginObject();
    write(out);
    out.endObject();
    endText(text);
    entries_.push_back({at, kind, text, provenance, Metrics::written});
  }

  void reserve(std::size_t entries) { entries_.reserve(entries); }
  // Once all are added: gives back the room that the texts kept for more, and what was kept only to find the tools'
  // names again.
  void compact();
  std::size_t size() const { return entries_.size(); }
  void appendTo(std::vector<ImportEvent>& events) const;

 private:
  // Where an entry's metrics are kept.
  enum class Metrics : std::uint8_t { none, object, written, tool };

  struct Entry {
    DateTime at;
    const char* kind;
    std::uint32_t metrics;  // In `metrics_`, or where its text lies in `texts_`, as `from` says.
    EventProvenance provenance;
    Metrics from;
  };

  // Where a text lies in `texts_`, if there is one.
  using TextAt = std::optional<std::uint32_t>;

  // Where a text begins, whose bytes are then appended to `texts_`, and its end.
  std::uint32_t beginText();
  void endText(std::uint32_t at);
  std::uint32_t keepUtf8(std::string_view text);
  std::uint32_t keepUtf16(QStringView text);
  TextAt keepUtf16(const std::optional<QString>& text);
  std::string_view utf8At(std::uint32_t at) const;
  QString utf16At(std::uint32_t at) const;
  std::optional<QString> utf16At(TextAt at) const;

  HistoryStore store_ = HistoryStore::unknown;
  TextAt sessionRef_;
  TextAt repoRef_;
  TextAt sourceVersion_;
  std::vector<Entry> entries_;
  // Each text after its length: tools' names and the origin's texts in UTF-16, written metrics in UTF-8.
  std::string texts_;
  std::vector<JsonObject> metrics_;
  // While adding: the names of the session's tools, in the order first called, and their places by name. A call's
  // metrics are made of its tool's name only once the events are expanded.
  struct Tool {
    QString name;
    std::uint32_t at;  // In `texts_`.
  };
  std::vector<Tool> tools_;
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
