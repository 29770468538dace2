#pragma once

#include <optional>

#include "app/account/usage/usage_analytics.h"
#include "app/model/dashboard_panel.h"
#include "app/model/dashboard_range.h"

// The usage events that screens send as they show things.
namespace tavi {

struct InsightSurfacing {
  QString type;
  QString surface;
  std::optional<bool> asked;
  std::optional<double> hoursSinceInstall;
  std::optional<QString> tier;  // "guest" before an account is linked.
};

bool isFirstInsightSurfacing(const ModelStoreFile& settings, const QString& type);

// Reports it, and remembers the type even while analytics are off, so that no later showing passes for the first.
// True when this was the first.
bool trackInsightSurfaced(UsageAnalytics& usage, ModelStoreFile& settings, const InsightSurfacing& insight);

void trackOnboardingCompleted(UsageAnalytics& usage);
void trackSustainTeaserShown(UsageAnalytics& usage, int liveAxes);
void trackIdentityBackupOffered(UsageAnalytics& usage);
void trackPanelFeedback(UsageAnalytics& usage, DashboardPanel panel, PanelReaction reaction, DashboardRange range);

// Reports each change of the main window's pane with its cause, which is a deep link unless one was named beforehand.
class PaneViewLog {
 public:
  explicit PaneViewLog(UsageAnalytics& usage) : usage_(usage) {}

  void setNextTrigger(TelemetryTrigger trigger) { nextTrigger_ = trigger; }
  void logPaneView(TelemetryPane pane);

 private:
  UsageAnalytics& usage_;
  std::optional<TelemetryPane> lastPane_;
  TelemetryTrigger nextTrigger_ = TelemetryTrigger::deepLink;
};

}  // namespace tavi
