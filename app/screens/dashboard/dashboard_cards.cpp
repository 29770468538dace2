#include "app/screens/dashboard/dashboard_cards.h"

#include "app/account/account_services.h"
#include "app/design/design.h"
#include "app/readings/patterns/check_ins/weekly_synthesis.h"
#include "app/readings/patterns/notices/weekly_notices.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/common/screen_services.h"
#include "app/screens/dashboard/cards/assistance_request_card.h"
#include "app/screens/dashboard/cards/care_cards.h"
#include "app/screens/dashboard/cards/check_in_surface.h"
#include "app/screens/dashboard/cards/day_so_far.h"
#include "app/screens/dashboard/cards/update_offer_card.h"
#include "app/screens/dashboard/cards/week_notice_card.h"
#include "app/screens/dashboard/cards/whats_new_card.h"
#include "app/state/account_readings.h"
#include "app/state/check_in_state.h"
#include "app/state/dashboard_state.h"
#include "app/state/day_state.h"
#include "app/state/notice_state.h"
#include "app/state/profile_state.h"
#include "app/state/readings.h"
#include "app/state/settings_state.h"
#include "app/state/state_areas.h"
#include "app/state/week_state.h"
#include "base/clock.h"
#include "base/lists.h"
#include "base/wording.h"
#include "platform/launcher.h"

namespace tavi {
namespace {

constexpr std::size_t kWeekNoticeItems = 2;

// A failed write leaves the card as it was; it is only logged.
void reportFailure(const Result<>& stored) {
  if (!stored) logLine("[dashboard] not stored: {}", stored.error().message);
}

// Watches the updater, which is not an area of the central state.
struct UpdateOffer {
  Widget build(Context& context) const {
    AppUpdater& updater = TaviControllerScope::read(context).account().updater;
    context.watch(updater);
    if (!updater.available()) return {};
    const QString link = updater.available()->link;
    platform::Launcher& launcher = ScreenServicesScope::of(context).launcher;
    return UpdateOfferCard{*updater.available(),
                           link.isEmpty() ? Callback() : Callback([&launcher, link] { launcher.openUrl(link); })};
  }
};

}  // namespace

Widget whatsNewCards(const DashboardBuild& build) {
  SettingsState& settings = build.controller.settings();
  const Widget release = when(settings.pendingReleaseNote(), [&](const ReleaseNote& note) {
    return WhatsNewCard{note, [&settings] { settings.dismissReleaseNote(); }} | key("whats-new");
  });
  return Column{.gap = 12, .cross = Cross::stretch}({release, UpdateOffer{}});
}

Widget careOfferCard(const DashboardBuild& build) {
  const auto& offer = build.controller.accountReadings().careBridgeOffer();
  if (!offer || !offer->isShowable()) return {};
  return CareOfferCard{} | key("care-offer");
}

std::optional<CheckInSurface> dashboardCheckInSurface(const DashboardBuild& build) {
  StateAreas& controller = build.controller;
  return checkInSurfaceFor({
      .range = build.range,
      .checkedInToday = controller.checkIns().hasCheckInOnDay(controller.clock().today()),
      .suggestionsAllowed = controller.profile().interferenceLine().notch >= InterferenceNotch::suggest,
      .promptDue = controller.days().workSelfReportDue(),
      .otherAskPending = !controller.dashboard().asks(build.range).empty(),
  });
}

bool checkInSitsWithTheMap(const DashboardBuild& build) {
  return build.range == DashboardRange::today && dashboardCheckInSurface(build) == CheckInSurface::headerNudge;
}

Widget daySoFarCard(const DashboardBuild& build) {
  StateAreas& controller = build.controller;
  if (dashboardCheckInSurface(build) != CheckInSurface::card) return {};
  return DaySoFarCheck{[&controller](int confidence, int clarity) {
                         return controller.days().saveWorkSelfReport(confidence, clarity);
                       },
                       [&controller] { return controller.days().skipWorkSelfReportToday(); }} |
         key("day-so-far");
}

Widget weekNoticeCard(const DashboardBuild& build) {
  StateAreas& controller = build.controller;
  DashboardState& dashboard = controller.dashboard();
  const std::optional<WeeklySynthesis>& synthesis = controller.readings().weeklySynthesis();
  const bool synthesisAsked = std::ranges::any_of(
      dashboard.asks(build.range), [](const DashboardAsk& ask) { return ask.kind == DashboardAskKind::synthesis; });
  const std::optional<MondayReview>& review = controller.weeks().mondayReview();
  Callback openReview;
  if (review && build.actions.openWeeklyReview) {
    openReview = [&dashboard, open = build.actions.openWeeklyReview] {
      reportFailure(dashboard.markMondayReviewOpened());
      open();
    };
  }

  std::optional<WeekSynthesisEntry> thisWeek;
  if (synthesis && synthesisAsked) {
    Callback unpack;
    if (const AskCoach& askCoach = build.actions.askCoach)
      unpack = [askCoach, intent = WeekIntent{*synthesis}] { askCoach(intent); };
    thisWeek = WeekSynthesisEntry{
        .headline = synthesis->headline,
        .onUnpack = std::move(unpack),
        .onReview = openReview,
        .onDismiss = [&dashboard] { reportFailure(dashboard.dismissAsk({.kind = DashboardAskKind::synthesis})); }};
  }
  std::optional<WeekReviewEntry> reviewEntry;
  if (openReview) {
    reviewEntry = WeekReviewEntry{.weekLabel = formatDayRange(review->weekStart, review->weekEnd),
                                  .unopened = dashboard.mondayReviewUnopened(),
                                  .onOpen = openReview};
  }

  // The THIS WEEK entry already tells the newest synthesis, and the first day's notice says what a seeded headline
  // says.
  const Notice* newestSynthesis = firstWhere(controller.notices().noticesByTime(),
                                             [](const Notice& notice) { return notice.kind == NoticeKind::synthesis; });
  const auto& model = dashboard.dashboardModel(build.range);
  const bool seeded = !model || model->headline.source == HeadlineSource::seeded;
  std::vector<Notice> unread;
  for (const Notice& notice : controller.notices().noticesByTime()) {
    if (notice.read || unread.size() == kWeekNoticeItems) continue;
    if (thisWeek && newestSynthesis && notice.id == newestSynthesis->id) continue;
    if (seeded && notice.id == kDayOneNoticeId) continue;
    // A prompt not yet answered comes again each day in the same words: the newest stands for the others.
    const auto repeats = [&](const Notice& listed) {
      return listed.kind == notice.kind && listed.title == notice.title;
    };
    if (std::ranges::any_of(unread, repeats)) continue;
    unread.push_back(notice);
  }
  const auto showPane = build.actions.showPane;
  return WeekNoticeCard{.items = std::move(unread),
                        .onOpenNotice =
                            [&controller, showPane](const Notice& notice) {
                              static_cast<void>(controller.notices().markNoticeRead(notice.id));
                              if (showPane) showPane(TelemetryPane::notices);
                            },
                        .thisWeek = std::move(thisWeek),
                        .review = std::move(reviewEntry)} |
         key("week-notice");
}

Widget careRequestCard(const DashboardBuild& build) {
  return AssistanceRequestCard{build.controller.account().care} | key("care-request");
}

}  // namespace tavi
