#include "app/import/session_events.h"

#include <cstring>

#include "base/lists.h"

namespace tavi {

SessionEvents::SessionEvents(const Origin& origin) : store_(origin.store) {
  sessionRef_ = keepUtf16(origin.sessionRef);
  repoRef_ = keepUtf16(origin.repoRef);
  sourceVersion_ = keepUtf16(origin.sourceVersion);
}

std::uint32_t SessionEvents::beginText() {
  const auto at = std::uint32_t(texts_.size());
  texts_.append(sizeof(std::uint32_t), '\0');
  return at;
}

void SessionEvents::endText(std::uint32_t at) {
  const auto length = std::uint32_t(texts_.size() - at - sizeof(std::uint32_t));
  std::memcpy(texts_.data() + at, &length, sizeof length);
}

std::uint32_t SessionEvents::keepUtf8(std::string_view text) {
  const std::uint32_t at = beginText();
  texts_.append(text);
  endText(at);
  return at;
}

std::uint32_t SessionEvents::keepUtf16(QStringView text) {
  return keepUtf8({reinterpret_cast<const char*>(text.utf16()), std::size_t(text.size()) * sizeof(char16_t)});
}

SessionEvents::TextAt SessionEvents::keepUtf16(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  return keepUtf16(QStringView(*text));
}

std::string_view SessionEvents::utf8At(std::uint32_t at) const {
  std::uint32_t length = 0;
  std::memcpy(&length, texts_.data() + at, sizeof length);
  return {texts_.data() + at + sizeof length, length};
}

QString SessionEvents::utf16At(std::uint32_t at) const {
  const std::string_view bytes = utf8At(at);
  QString text(qsizetype(bytes.size() / sizeof(char16_t)), Qt::Uninitialized);
  std::memcpy(text.data(), bytes.data(), bytes.size());
  return text;
}

std::optional<QString> SessionEvents::utf16At(TextAt at) const {
  if (!at) return std::nullopt;
  return utf16At(*at);
}

void SessionEvents::addPrompts(const std::vector<DateTime>& times) {
  for (const DateTime at : times)
    entries_.push_back({at, "ai_prompt_submitted", 0, EventProvenance::direct, Metrics::none});
}

void SessionEvents::addToolCall(DateTime at, const QString& toolName, EventProvenance provenance) {
  // A session's calls mostly share the texts of their names, which the names kept here share too: a tool is looked for
  // by where its name lies first, then by the name.
  const auto isSame = [&](const Tool& tool) {
    return tool.name.constData() == toolName.constData() && tool.name.size() == toolName.size();
  };
  auto known = std::ranges::find_if(tools_, isSame);
  if (known == tools_.end()) {
    const auto byName = std::ranges::lower_bound(
        toolsByName_, toolName, {}, [&](std::uint32_t tool) -> const QString& { return tools_[tool].name; });
    if (byName != toolsByName_.end() && tools_[*byName].name == toolName) {
      known = tools_.begin() + *byName;
    } else {
      toolsByName_.insert(byName, std::uint32_t(tools_.size()));
      tools_.push_back({toolName, keepUtf16(QStringView(toolName))});
      known = tools_.end() - 1;
    }
  }
  entries_.push_back({at, "ai_tool_call_started", known->at, provenance, Metrics::tool});
}

void SessionEvents::add(const char* kind, DateTime at, JsonObject metrics, EventProvenance provenance) {
  entries_.push_back({at, kind, std::uint32_t(metrics_.size()), provenance, Metrics::object});
  metrics_.push_back(std::move(metrics));
}

void SessionEvents::compact() {
  tools_ = {};
  toolsByName_ = {};
  texts_.shrink_to_fit();
}

void SessionEvents::appendTo(std::vector<ImportEvent>& events) const {
  // Events of one kind follow each other, and so can share their texts; the calls of one tool share its name.
  ImportEvent event{.store = storeIdOf(store_),
                    .sessionRef = utf16At(sessionRef_),
                    .repoRef = utf16At(repoRef_),
                    .sourceVersion = utf16At(sourceVersion_)};
  std::vector<std::pair<std::uint32_t, QString>> toolNames;
  const auto toolNameAt = [&](std::uint32_t at) -> const QString& {
    const auto known = std::ranges::find(toolNames, at, &std::pair<std::uint32_t, QString>::first);
    return known != toolNames.end() ? known->second : toolNames.emplace_back(at, utf16At(at)).second;
  };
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
      case Metrics::written: event.metrics = Json::parse(utf8At(entry.metrics)).valueOr({}).members(); break;
      case Metrics::tool: event.metrics = {{"toolName", toolNameAt(entry.metrics)}}; break;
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
