#include "app/live/tools/tool_signal_monitor.h"

#include "app/store/model_store_file.h"
#include "app/store/preferences.h"
#include "base/text.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr Duration kRefreshInterval = 30min;
constexpr Duration kSaveInterval = 1h;
constexpr int kQuietAfterWeekdays = 2;
constexpr std::size_t kMostToolsKept = 64;
constexpr int kLongestToolId = 64;

// The days from Monday to Friday strictly between the two, counted no further than matters.
int weekdaysBetween(Date first, Date last) {
  constexpr int kFriday = 5;
  int count = 0;
  for (Date day = first.plusDays(1); day < last && count < kQuietAfterWeekdays; ++day)
    count += day.weekday() <= kFriday;
  return count;
}

}  // namespace

ToolSignalMonitor::ToolSignalMonitor(FetchConnectedTools fetchConnectedTools, ModelStoreFile& settings, Clock& clock)
    : fetchConnectedTools_(std::move(fetchConnectedTools)), settings_(settings), clock_(clock) {
  const Json stored = settings.valueOf(kToolSignalHeardHereKey);
  for (const auto& [tool, value] : stored.members())
    if (const auto at = value.as<DateTime>()) heardHere_[tool] = *at;
}

void ToolSignalMonitor::start() {
  recompute();
  refresh();
  refreshTimer_.every(kRefreshInterval, [this] { refresh(); });
}

void ToolSignalMonitor::refresh() {
  if (refreshing_.isIdle()) refreshing_.start(fetch());
}

Task<> ToolSignalMonitor::fetch() {
  if (auto tools = co_await fetchConnectedTools_()) connectedTools_ = *std::move(tools);
  lastRefreshAt_ = clock_.now();
  recompute();
}

void ToolSignalMonitor::heard(const QString& toolId, DateTime at) {
  // The id comes from the socket and stays in the settings for good, so the surplus shares one entry.
  const bool fits = toolId.size() <= kLongestToolId && heardHere_.size() < kMostToolsKept;
  const QString tool = fits || heardHere_.contains(toolId) ? toolId : "other";
  heardHere_[tool] = at;
  if (const auto [savedAt, isFirst] = heardSavedAt_.try_emplace(tool, at);
      isFirst || at - savedAt->second >= kSaveInterval) {
    savedAt->second = at;
    JsonObject stored;
    for (const auto& [id, heardAt] : heardHere_) stored.append(id, heardAt);
    settings_.setValue(kToolSignalHeardHereKey, stored);
  }
  recompute();
}

void ToolSignalMonitor::dismissQuiet() {
  settings_.setValue(kToolSignalQuietDismissedKey, clock_.today());
  published_.visible = lineVisible();
  notifyListeners();
}

std::optional<QString> ToolSignalMonitor::menuLine() const {
  switch (state()) {
    case ToolSignalState::notSetUp: return "Connect your coding tools…";
    case ToolSignalState::nothingYet: return "Nothing from your tools yet…";
    case ToolSignalState::quiet:
      return sinceLabel() ? fmt("Nothing from your tools since {}…", *sinceLabel()) : "Nothing from your tools lately…";
    case ToolSignalState::unknown:
    case ToolSignalState::receiving: break;
  }
  return std::nullopt;
}

void ToolSignalMonitor::recompute() {
  const std::optional<DateTime> heardAt = lastHeard();
  ToolLine line{.state = stateFor(heardAt)};
  if (heardAt) line.sinceLabel = dayLabelSince(*heardAt, clock_.today());
  line.visible = isVisible(line.state);
  if (std::exchange(published_, line) != line) notifyListeners();
}

std::optional<DateTime> ToolSignalMonitor::lastHeard() const {
  std::optional<DateTime> latest;
  for (const auto& [tool, at] : heardHere_) latest = std::max(latest, std::optional(at));
  if (connectedTools_)
    for (const ConnectedTool& tool : *connectedTools_) latest = std::max(latest, tool.lastSeenAt);
  return latest;
}

ToolSignalState ToolSignalMonitor::stateFor(std::optional<DateTime> lastHeard) const {
  if (lastHeard) {
    const bool isRecent = weekdaysBetween(lastHeard->localDate(), clock_.today()) < kQuietAfterWeekdays;
    return isRecent ? ToolSignalState::receiving : ToolSignalState::quiet;
  }
  if (!connectedTools_) return ToolSignalState::unknown;
  return connectedTools_->empty() ? ToolSignalState::notSetUp : ToolSignalState::nothingYet;
}

bool ToolSignalMonitor::isVisible(ToolSignalState state) const {
  if (state == ToolSignalState::quiet) return settings_.valueOf(kToolSignalQuietDismissedKey) != Json(clock_.today());
  return state == ToolSignalState::notSetUp || state == ToolSignalState::nothingYet;
}

}  // namespace tavi
