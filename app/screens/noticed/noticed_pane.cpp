#include "app/screens/noticed/noticed_pane.h"

#include "app/design/design.h"
#include "app/design/widgets/settings_page.h"
#include "app/desktop/notification_client.h"
#include "app/readings/patterns/check_ins/weekly_synthesis.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/common/screen_services.h"
#include "app/screens/noticed/notice_row.h"
#include "app/state/calendar_state.h"
#include "app/state/check_in_state.h"
#include "app/state/history_state.h"
#include "app/state/notice_state.h"
#include "app/state/profile_state.h"
#include "app/state/readings.h"
#include "app/state/settings_state.h"
#include "base/clock.h"
#include "base/lists.h"

namespace tavi {
namespace {

constexpr double kColumnWidth = kPaneColumnWidth;
constexpr double kMargin = 24;

// The list spans the pane, for the wheel and the scrollbar; what it holds keeps a readable width.
Widget inColumn(Widget child) {
  return std::move(child) | fullWidth() | maxWidth(kColumnWidth) | Align{.heightFactor = 1} | padding(kMargin, 0);
}

Widget heading(Context& context, NoticeState& notices) {
  const Callback markAll = [&context, &notices] { reportIfFailed(context, notices.markAllNoticesRead()); };
  return PaneHeading{"Noticed", "What Tavi has observed, phrased as observations, never corrections",
                     when(notices.unreadNoticeCount() > 0, TextButton{.label = "Mark all read", .onPressed = markAll})};
}

Widget notificationsCard(Context& context, SettingsState& settings) {
  const auto enable = [&context, &settings](bool on) {
    reportIfFailed(context, ScreenServicesScope::of(context).notifications.enableSystemNotifications(settings, on));
  };
  return SettingsToggleRow{.title = "macOS notifications",
                           .explanation =
                               "Your weekly summary and your end-of-day summary go to Notification Center. "
                               "Everything else stays in the inbox.",
                           .icon = Icon::noticed,
                           .value = settings.isOn(AppFlag::systemNotificationsEnabled),
                           .onChanged = enable} |
         padding(16) | SurfaceCard{};
}

struct NoticeList {
  std::function<void(const WeekIntent&)> onUnpackWeek;
  Callback onCheckIn;

  Widget build(Context& context) const {
    StateAreas& controller = TaviControllerScope::read(context);
    // The notices, the day that dates them, and what the weekly synthesis reads.
    for (const ChangeNotifier* area : std::initializer_list<const ChangeNotifier*>{
             &controller.notices(), &controller.clockDay(), &controller.profile(), &controller.checkIns(),
             &controller.history(), &controller.calendar()}) {
      context.watch(*area);
    }
    const std::vector<Notice>& notices = controller.notices().noticesByTime();
    const Notice* const synthesis =
        firstWhere(notices, [](const Notice& n) { return n.kind == NoticeKind::synthesis; });
    const Callback unpack = synthesis ? unpackAction(controller) : nullptr;
    const auto row = [&context, &controller, &notices, synthesis, unpack, onCheckIn = onCheckIn](Context&,
                                                                                                 int index) -> Widget {
      const Notice& notice = notices.at(index);
      const Callback markRead = [&context, &controller, id = notice.id] {
        reportIfFailed(context, controller.notices().markNoticeRead(id));
      };
      // A prompt leads to the check-in it asks for; the check-in, once made, marks it read.
      const Callback checkIn =
          onCheckIn && notice.kind == NoticeKind::prompt && !notice.read ? onCheckIn : Callback(nullptr);
      return inColumn(
          NoticeRow{notice, controller.clock().today(), markRead, &notice == synthesis ? unpack : nullptr, checkIn});
    };
    return LazyList{.count = static_cast<int>(notices.size()),
                    .builder = row,
                    .estimatedExtent = 96,
                    .gap = 8,
                    .padding = Sides{.bottom = kMargin}};
  }

  Callback unpackAction(const StateAreas& controller) const {
    if (!onUnpackWeek) return nullptr;
    const auto& week = controller.readings().weeklySynthesis();
    if (!week || !week->hasEnoughSignal()) return nullptr;
    return std::bind_front(onUnpackWeek, WeekIntent{*week});
  }
};

}  // namespace

Widget NoticedPane::build(Context& context) const {
  StateAreas& controller = TaviControllerScope::read(context);
  context.watch(controller.notices());
  context.watch(controller.settings());
  const Widget nothingYet =
      EmptyPane{.message = "Nothing yet. The first noticing usually lands within a day of normal work."};
  return Column{.gap = 16, .cross = Cross::stretch}({
             inColumn(heading(context, controller.notices())),
             inColumn(notificationsCard(context, controller.settings())),
             when(controller.notices().noticesByTime().empty(), nothingYet, NoticeList{onUnpackWeek, onCheckIn}) |
                 expanded(),
         }) |
         padding({.top = 28});
}

}  // namespace tavi
