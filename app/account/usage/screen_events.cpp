#include "app/account/usage/screen_events.h"

#include <utility>

#include "app/store/model_store_file.h"

namespace tavi {
namespace {

QString surfacedKey(const QString& type) { return "insight_surfaced_tracked_" + type; }

}  // namespace

bool isFirstInsightSurfacing(const ModelStoreFile& settings, const QString& type) {
  return !settings.valueOf(surfacedKey(type)).isTrue();
}

bool trackInsightSurfaced(UsageAnalytics& usage, ModelStoreFile& settings, const InsightSurfacing& insight) {
  const bool isFirst = isFirstInsightSurfacing(settings, insight.type);
  usage.track(TelemetryEvent::insightSurfaced, {{"insight_type", insight.type},
                                                {"surface", insight.surface},
                                                {"is_first", isFirst},
                                                {"asked", omitIfNull(insight.asked)},
                                                {"hours_since_install", omitIfNull(insight.hoursSinceInstall)},
                                                {"tier", omitIfNull(insight.tier)}});
  if (isFirst) settings.setValue(surfacedKey(insight.type), true);
  return isFirst;
}

void trackOnboardingCompleted(UsageAnalytics& usage) {
  usage.track(TelemetryEvent::onboardingCompleted, {{"flow", "desktop"}});
}

void trackSustainTeaserShown(UsageAnalytics& usage, int liveAxes) {
  usage.track(TelemetryEvent::sustainTeaserShown, {{"axes_live", liveAxes}});
}

void trackIdentityBackupOffered(UsageAnalytics& usage) {
  usage.track(TelemetryEvent::identityBackupOffered, {{"reason", "baseline_met"}});
}

void trackPanelFeedback(UsageAnalytics& usage, DashboardPanel panel, PanelReaction reaction, DashboardRange range) {
  usage.track(TelemetryEvent::panelFeedback, {{"panel", kDashboardPanels.id(panel)},
                                              {"reaction", kPanelReactions.id(reaction)},
                                              {"range", kDashboardRanges.id(range)}});
}

void PaneViewLog::logPaneView(TelemetryPane pane) {
  if (std::exchange(lastPane_, pane) == pane) return;
  const TelemetryTrigger trigger = std::exchange(nextTrigger_, TelemetryTrigger::deepLink);
  usage_.track(TelemetryEvent::paneViewed,
               {{"pane", kTelemetryPanes.id(pane)}, {"trigger", kTelemetryTriggers.id(trigger)}});
}

}  // namespace tavi
