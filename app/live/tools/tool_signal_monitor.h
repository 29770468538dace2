#pragma once

#include <map>
#include <optional>
#include <vector>

#include "app/account/api_result.h"
#include "app/model/connected_tool.h"
#include "base/clock.h"
#include "base/enum_table.h"

namespace tavi {

class ModelStoreFile;

enum class ToolSignalState { unknown, notSetUp, nothingYet, quiet, receiving };
inline constexpr auto kToolSignalStates = enumTable<ToolSignalState>({
    {ToolSignalState::unknown, "unknown"},
    {ToolSignalState::notSetUp, "not_set_up"},
    {ToolSignalState::nothingYet, "nothing_yet"},
    {ToolSignalState::quiet, "quiet"},
    {ToolSignalState::receiving, "receiving"},
});

// Whether the user's coding tools reach the app, going by what was heard here and by what the account has seen.
// Notifies when the state, the label or the notice's visibility changes.
class ToolSignalMonitor : public ChangeNotifier {
 public:
  using FetchConnectedTools = std::function<Task<ApiResult<std::vector<ConnectedTool>>>()>;

  ToolSignalMonitor(FetchConnectedTools fetchConnectedTools, ModelStoreFile& settings, Clock& clock);

  // Refreshes now and every half hour.
  void start();
  // Asks the account again, unless a request is under way. A failure keeps the list from before.
  void refresh();
  void heard(const QString& toolId, DateTime at);
  // Hides today's notice that the tools are quiet.
  void dismissQuiet();

  ToolSignalState state() const { return published_.state; }
  const std::optional<QString>& sinceLabel() const { return published_.sinceLabel; }
  std::optional<DateTime> lastRefreshAt() const { return lastRefreshAt_; }
  // For the notice on Today.
  bool lineVisible() const { return isVisible(state()); }
  // For the menu, where a dismissal does not count. Nothing while all is well or unknown.
  std::optional<QString> menuLine() const;

 private:
  struct ToolLine {
    ToolSignalState state = ToolSignalState::unknown;
    std::optional<QString> sinceLabel;
    bool visible = false;

    bool operator==(const ToolLine&) const = default;
  };

  Task<> fetch();
  void recompute();
  std::optional<DateTime> lastHeard() const;
  ToolSignalState stateFor(std::optional<DateTime> lastHeard) const;
  bool isVisible(ToolSignalState state) const;

  FetchConnectedTools fetchConnectedTools_;
  ModelStoreFile& settings_;
  Clock& clock_;
  std::map<QString, DateTime> heardHere_;
  std::map<QString, DateTime> heardSavedAt_;
  std::optional<std::vector<ConnectedTool>> connectedTools_;
  std::optional<DateTime> lastRefreshAt_;
  ToolLine published_;
  Timer refreshTimer_{clock_};
  TaskScope refreshing_;
};

}  // namespace tavi
