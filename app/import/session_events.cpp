#include "app/import/session_events.h"

#include "base/lists.h"

namespace tavi {

void SessionEvents::addPrompts(const std::vector<DateTime>& times) {
  const auto none = std::uint32_t(metrics_.size());
  metrics_.emplace_back();
  for (const DateTime at : times) entries_.push_back({at, "ai_prompt_submitted", none, EventProvenance::direct});
}

void SessionEvents::addToolCall(DateTime at, const QString& toolName, EventProvenance provenance) {
  // A session's calls mostly share the texts of their names, which the tools kept here share too: a tool is looked
  // for by where its name lies first, then by the name.
  auto known = std::ranges::find_if(metricsOfTool_, [&](const auto& tool) {
    return tool.first.constData() == toolName.constData() && tool.first.size() == toolName.size();
  });
  if (known == metricsOfTool_.end()) {
    known = std::ranges::lower_bound(metricsOfTool_, toolName, {}, &std::pair<QString, std::uint32_t>::first);
    if (known == metricsOfTool_.end() || known->first != toolName) {
      known = metricsOfTool_.insert(known, {toolName, std::uint32_t(metrics_.size())});
      metrics_.push_back({{"toolName", toolName}});
    }
  }
  entries_.push_back({at, "ai_tool_call_started", known->second, provenance});
}

void SessionEvents::add(const char* kind, DateTime at, JsonObject metrics, EventProvenance provenance) {
  entries_.push_back({at, kind, std::uint32_t(metrics_.size()), provenance});
  metrics_.push_back(std::move(metrics));
}

void SessionEvents::addWritten(const char* kind, DateTime at, std::string metrics, EventProvenance provenance) {
  entries_.push_back({at, kind, std::uint32_t(writtenMetrics_.size()), provenance, true});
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
    event.metrics =
        entry.isWritten ? Json::parse(writtenMetrics_[entry.metrics]).valueOr({}).members() : metrics_[entry.metrics];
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
