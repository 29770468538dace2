#include "app/live/tools/hook_setup.h"

#include "app/store/preferences.h"
#include "base/lists.h"

namespace tavi {
namespace {

constexpr char kPluginUpdateCommand[] = "claude plugin update korvia@korvia-one";
constexpr Duration kSessionMemory = 1h;

struct HookPackage {
  QLatin1StringView tool;
  int expectedHookSet;
  const char* setupCommand;
};

constexpr HookPackage kPackages[] = {
    {QLatin1StringView("claude_code"), 2, "npx -y @korvia-one/claude-code-hooks setup --scope user"},
    {QLatin1StringView("gemini_cli"), 2, "npx -y @korvia-one/gemini-hooks setup --scope user"},
};

const HookPackage* packageOf(const QString& tool) {
  return firstWhere(kPackages, [&](const HookPackage& package) { return package.tool == tool; });
}

}  // namespace

HookSetup::HookSetup(ModelStoreFile& settings)
    : settings_(settings), dismissals_(Preferences(settings).readHookSetDismissals()) {
  std::erase_if(dismissals_, [](const auto& entry) { return !packageOf(entry.first) || entry.second < 1; });
}

void HookSetup::observe(const LiveSignal& signal, DateTime now) {
  const HookPackage* package = packageOf(signal.tool);
  if (!package) return;
  const QString key = liveSessionKey(signal);
  const bool isBehind = signal.hookSet.value_or(1) < package->expectedHookSet;
  const auto known = sessions_.find(key);
  const bool wasBehind = known != sessions_.end() && now - known->second.lastSeen <= kSessionMemory;
  if (isBehind && wasBehind) {
    bySilence_.erase({known->second.lastSeen, key});
    bySilence_.emplace(now, key);
    known->second.lastSeen = now;
    known->second.viaPlugin = signal.viaPlugin;
  }
  if (isBehind == wasBehind) return;

  const std::size_t offersBefore = outdated(now).size();
  forgetSilentBefore(now - kSessionMemory);
  forget(key);
  if (isBehind) {
    if (const auto& ofTool = byArrival_[signal.tool]; ofTool.size() >= kMostSessions) forget(ofTool.begin()->second);
    sessions_[key] = {signal.tool, now, signal.viaPlugin, ++arrivals_};
    bySilence_.emplace(now, key);
    byArrival_[signal.tool][arrivals_] = key;
  }
  if (outdated(now).size() != offersBefore) notifyListeners();
}

void HookSetup::forget(const QString& key) {
  const auto known = sessions_.find(key);
  if (known == sessions_.end()) return;
  bySilence_.erase({known->second.lastSeen, key});
  byArrival_[known->second.tool].erase(known->second.arrival);
  sessions_.erase(known);
}

void HookSetup::forgetSilentBefore(DateTime cutoff) {
  while (!bySilence_.empty() && bySilence_.begin()->first < cutoff) forget(bySilence_.begin()->second);
}

// The session that came last of those still heard. Sessions that fell silent since the last event are passed over;
// the next event forgets them.
const HookSetup::OutdatedSession* HookSetup::latestOf(QLatin1StringView tool, DateTime now) const {
  const auto ofTool = byArrival_.find(QString(tool));
  if (ofTool == byArrival_.end()) return nullptr;
  for (auto entry = ofTool->second.rbegin(); entry != ofTool->second.rend(); ++entry) {
    const OutdatedSession& session = sessions_.at(entry->second);
    if (now - session.lastSeen <= kSessionMemory) return &session;
  }
  return nullptr;
}

std::vector<HookUpdateNeed> HookSetup::outdated(DateTime now) const {
  std::vector<HookUpdateNeed> offers;
  for (const HookPackage& package : kPackages) {
    const auto dismissed = dismissals_.find(package.tool);
    if (dismissed != dismissals_.end() && dismissed->second == package.expectedHookSet) continue;
    if (const OutdatedSession* latest = latestOf(package.tool, now))
      offers.push_back(
          {latest->tool, latest->viaPlugin ? kPluginUpdateCommand : package.setupCommand, latest->viaPlugin});
  }
  return offers;
}

bool HookSetup::dismiss(const QString& tool) {
  const HookPackage* package = packageOf(tool);
  if (!package) return true;
  dismissals_[tool] = package->expectedHookSet;
  const bool saved = Preferences(settings_).writeHookSetDismissals(dismissals_);
  notifyListeners();
  return saved;
}

}  // namespace tavi
