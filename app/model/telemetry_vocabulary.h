#pragma once

#include "base/enum_table.h"

// The values that usage events carry.
namespace tavi {

enum class TelemetryTrigger { menuBar, navigation, deepLink, restored, scheduled, appActivation };
inline constexpr auto kTelemetryTriggers = enumTable<TelemetryTrigger>({
    {TelemetryTrigger::menuBar, "menu_bar"},
    {TelemetryTrigger::navigation, "navigation"},
    {TelemetryTrigger::deepLink, "deep_link"},
    {TelemetryTrigger::restored, "restored"},
    {TelemetryTrigger::scheduled, "scheduled"},
    {TelemetryTrigger::appActivation, "app_activation"},
});

// Where a check-in was made.
enum class TelemetrySurface { fullDialog, floatingPane, shell };
inline constexpr auto kTelemetrySurfaces = enumTable<TelemetrySurface>({
    {TelemetrySurface::fullDialog, "full_dialog"},
    {TelemetrySurface::floatingPane, "floating_pane"},
    {TelemetrySurface::shell, "shell"},
});

enum class TelemetryPane {
  dashboard,
  notices,
  conversation,
  timeline,
  context,
  connectors,
  settings,
  profile,
  today,
  organisation
};
inline constexpr auto kTelemetryPanes = enumTable<TelemetryPane>({
    {TelemetryPane::dashboard, "dashboard"},
    {TelemetryPane::notices, "notices"},
    {TelemetryPane::conversation, "conversation"},
    {TelemetryPane::timeline, "timeline"},
    {TelemetryPane::context, "context"},
    {TelemetryPane::connectors, "connectors"},
    {TelemetryPane::settings, "settings"},
    {TelemetryPane::profile, "profile"},
    {TelemetryPane::today, "today"},
    {TelemetryPane::organisation, "organisation"},
});

enum class TelemetryRevealEntry {
  onboardingHinge,
  endDoor,
  timeline,
  connectedTools,
  noRecordDeclaration,
  settings,
  notification
};
inline constexpr auto kTelemetryRevealEntries = enumTable<TelemetryRevealEntry>({
    {TelemetryRevealEntry::onboardingHinge, "onboarding_hinge"},
    {TelemetryRevealEntry::endDoor, "end_door"},
    {TelemetryRevealEntry::timeline, "timeline"},
    {TelemetryRevealEntry::connectedTools, "connected_tools"},
    {TelemetryRevealEntry::noRecordDeclaration, "no_record_declaration"},
    {TelemetryRevealEntry::settings, "settings"},
    {TelemetryRevealEntry::notification, "notification"},
});

enum class TelemetryRevealExit { advanced, clickedThrough, playedOut, steppedBack, skipped, esc, declined, abandoned };
inline constexpr auto kTelemetryRevealExits = enumTable<TelemetryRevealExit>({
    {TelemetryRevealExit::advanced, "advanced"},
    {TelemetryRevealExit::clickedThrough, "clicked_through"},
    {TelemetryRevealExit::playedOut, "played_out"},
    {TelemetryRevealExit::steppedBack, "stepped_back"},
    {TelemetryRevealExit::skipped, "skipped"},
    {TelemetryRevealExit::esc, "esc"},
    {TelemetryRevealExit::declined, "declined"},
    {TelemetryRevealExit::abandoned, "abandoned"},
});

enum class ArrivalJourney { engineer, eapMember, prescribedPatient, unknown };
inline constexpr auto kArrivalJourneys = enumTable<ArrivalJourney>({
    {ArrivalJourney::engineer, "engineer"},
    {ArrivalJourney::eapMember, "eap_member"},
    {ArrivalJourney::prescribedPatient, "prescribed_patient"},
    {ArrivalJourney::unknown, "unknown"},
});

enum class DistributionCohort { previewRing, none };
inline constexpr auto kDistributionCohorts = enumTable<DistributionCohort>({
    {DistributionCohort::previewRing, "preview_ring"},
    {DistributionCohort::none, "none"},
});

// How the user heard of the app.
enum class AttributionSource {
  someoneRecommended,
  xTwitter,
  hackerNews,
  reddit,
  aiAssistant,
  googleSearch,
  productHunt,
  newsletterOrBlog,
  other
};
inline constexpr auto kAttributionSources = enumTable<AttributionSource>({
    {AttributionSource::someoneRecommended, "someone_recommended", "Someone recommended it"},
    {AttributionSource::xTwitter, "x_twitter", "X / Twitter"},
    {AttributionSource::hackerNews, "hacker_news", "Hacker News"},
    {AttributionSource::reddit, "reddit", "Reddit"},
    {AttributionSource::aiAssistant, "chatgpt_claude_perplexity", "ChatGPT / Claude / Perplexity"},
    {AttributionSource::googleSearch, "google_search", "Google search"},
    {AttributionSource::productHunt, "product_hunt", "Product Hunt"},
    {AttributionSource::newsletterOrBlog, "newsletter_or_blog", "A newsletter / blog"},
    {AttributionSource::other, "other", "Other"},
});

}  // namespace tavi
