#include "app/screens/dashboard/dashboard_cards.h"

#include "app/account/account_services.h"
#include "app/design/design.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/common/screen_services.h"
#include "app/screens/dashboard/cards/assistance_request_card.h"
#include "app/screens/dashboard/cards/care_cards.h"
#include "app/screens/dashboard/cards/check_in_surface.h"
#include "app/screens/dashboard/cards/day_so_far.h"
#include "app/screens/dashboard/cards/update_offer_card.h"
#include "app/screens/dashboard/cards/week_notice_card.h"
#include "app/screens/dashboard/cards/whats_new_card.h"
#include "app/state/tavi_controller.h"

namespace tavi {
namespace {

constexpr std::size_t kWeekNoticeItems = 2;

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
  TaviController& controller = build.controller;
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
  TaviController& controller = build.controller;
  if (dashboardCheckInSurface(build) != CheckInSurface::card) return {};
  return DaySoFarCheck{[&controller](int confidence, int clarity) {
                         static_cast<void>(controller.days().saveWorkSelfReport(confidence, clarity));
                       },
                       [&controller] { static_cast<void>(controller.days().skipWorkSelfReportToday()); }} |
         key("day-so-far");
}

Widget weekNoticeCard(const DashboardBuild& build) {
  std::vector<Notice> unread;
  for (const Notice& notice : build.controller.notices().noticesByTime()) {
    if (!notice.read && unread.size() < kWeekNoticeItems) unread.push_back(notice);
  }
  if (unread.empty()) return {};
  TaviController& controller = build.controller;
  const auto showPane = build.actions.showPane;
  return WeekNoticeCard{.items = std::move(unread),
                        .onOpenNotice =
                            [&controller, showPane](const Notice& notice) {
                              static_cast<void>(controller.notices().markNoticeRead(notice.id));
                              if (showPane) showPane(TelemetryPane::notices);
                            }} |
         key("week-notice");
}

Widget careRequestCard(const DashboardBuild& build) {
  return AssistanceRequestCard{build.controller.account().care} | key("care-request");
}

}  // namespace tavi
