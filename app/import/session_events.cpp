#include "app/import/session_events.h"

#include "base/lists.h"

namespace tavi {

void SessionEvents::addPrompts(const std::vector<DateTime>& times) {
  for (const DateTime at : times)
    entries_.push_back({at, "ai_prompt_submitted", 0, EventProvenance::direct, Metrics::none});
}

void SessionEvents::addToolCall(DateTime at, const QString& toolName, EventProvenance provenance) {
  // A session's calls mostly share the texts of their names, which the names kept here share too: a tool is looked for
  // by where its name lies first, then by the name.
  const auto isSame = [&](const QString& name) {
    return name.constData() == toolName.constData() && name.size() == toolName.size();
  };
  auto known = std::ranges::find_if(toolNames_, isSame);
  if (known == toolNames_.end()) {
    const auto byName = std::ranges::lower_bound(
        toolsByName_, toolName, {}, [&](std::uint32_t tool) -> const QString& { return toolNames_[tool]; });
    if (byName != toolsByName_.end() && toolNames_[*byName] == toolName) {
      known = toolNames_.begin() + *byName;
    } else {
      toolsByName_.insert(byName, std::uint32_t(toolNames_.size()));
      toolNames_.push_back(toolName);
      known = toolNames_.end() - 1;
    }
  }
  entries_.push_back(
      {at, "ai_tool_call_started", std::uint32_t(known - toolNames_.begin()), provenance, Metrics::tool});
}

void SessionEvents::add(const char* kind, DateTime at, JsonObject metrics, EventProvenance provenance) {
  entries_.push_back({at, kind, std::uint32_t(metrics_.size()), provenance, Metrics::object});
  metrics_.push_back(std::move(metrics));
}

void SessionEvents::addWritten(const char* kind, DateTime at, std::string metrics, EventProvenance provenance) {
  entries_.push_back({at, kind, std::uint32_t(writtenMetrics_.size()), provenance, Metrics::written});
  writtenMetrics_.push_back(std::move(metrics));
}

void SessionEvents::appendTo(std::vector<ImportEvent>& events) const {
  // Events of one kind follow each other, and so can share their texts.
  ImportEvent event{.store = storeIdOf(origin_.store),
                    .sessionRef = origin_.sessionRef,
                    .repoRef = origin_.repoRef,
                    .sourceVersion = origin_.sourceVersion};
  const Entry* previous = nullptr;
  for (const Entry& entry : entries_) {
    if (!previous || previous->kind != entry.kind || previous->provenance != entry.provenance) {
      event.eventKind = entry.kind;
      event.provenance = kEventProvenances.id(entry.provenance);
    }
    event.occurredAt = entry.at.toUtc().toIso();
    switch (entry.from) {
      case Metrics::none: event.metrics = {}; break;
      case Metrics::object: event.metrics = metrics_[entry.metrics]; break;
      case Metrics::written: event.metrics = Json::parse(writtenMetrics_[entry.metrics]).valueOr({}).members(); break;
      case Metrics::tool: event.metrics = {{"toolName", toolNames_[entry.metrics]}}; break;
    }
    events.push_back(event);
    previous = &entry;
  }
}

std::size_t ImportEvents::size() const { return std::size_t(sumOf(sessions, &SessionEvents::size)); }

std::vector<ImportEvent> ImportEvents::expanded() const {
  std::vector<ImportEvent> events;
  events.reserve(size());
  for (const SessionEvents& session : sessions) session.appendTo(events);
  return events;
}

}  // namespace tavi
