#include "app/screens/context/context_pane.h"

#include "app/account/account_services.h"
#include "app/design/design.h"
#include "app/design/widgets/settings_page.h"
#include "app/screens/common/controller_scope.h"

namespace tavi {
namespace {

QString calendarLine(const CalendarEventReader& reader, const CalendarShape& week) {
  switch (reader.authorization()) {
    case CalendarAuth::fullAccess:
      return week.meetingCount == 0 ? QString("Connected. No meetings in the last seven days.")
                                    : fmt("Connected. {} in the last seven days, read as times only.",
                                          formatCount(week.meetingCount, "meeting"));
    case CalendarAuth::denied: return "This desktop did not let Tavi read the calendar.";
    case CalendarAuth::notDetermined: break;
  }
  return "Not connected. With it, Tavi can tell a day of meetings from a day of work, by their times alone.";
}

class ContextPaneState final : public State<ContextPane> {
  Widget build(Context& context) override {
    TaviController& controller = TaviControllerScope::read(context);
    context.watch(controller.calendar());
    const CalendarEventReader& reader = controller.account().calendar;
    const bool connected = reader.isConnected();
    return SettingsPage{
        "Context",
        "What Tavi reads beside your check-ins and your coding tools",
        {
            SettingsSection{
                .icon = Icon::calendar,
                .title = "Calendar",
                .subtitle = calendarLine(reader, controller.calendar().weekShape()),
                .trailing = OutlinedButton{.label = connecting_ ? "Connecting…"
                                                    : connected ? "Read again"
                                                                : "Connect",
                                           .onPressed = [this] { tasks().start(connectCalendarSource()); },
                                           .enabled = !connecting_} |
                            key("context-calendar"),
            },
            when(widget().onOpenConnections,
                 [&] {
                   return SettingsSection{
                       .icon = Icon::connections,
                       .title = "Coding tools and agents",
                       .subtitle = "Their histories, live signals and agent access are in Connections.",
                       .trailing = TextButton{.label = "Open Connections", .onPressed = widget().onOpenConnections}};
                 }),
            SettingsSection{
                .icon = Icon::compass,
                .title = "Getting around",
                .subtitle = "See the window's tour again, or answer the first questions afresh.",
                .children = {Wrap{.gap = 8, .runGap = 8}({
                    when(widget().replayTour,
                         [&] {
                           return OutlinedButton{
                               .label = "Replay the tour", .icon = Icon::replay, .onPressed = widget().replayTour};
                         }),
                    when(widget().onRerunOnboarding,
                         [&] {
                           return TextButton{.label = "Run onboarding again", .onPressed = widget().onRerunOnboarding};
                         }),
                })}},
        }};
  }

  Task<> connectCalendarSource() {
    set(connecting_, true);
    co_await TaviControllerScope::read(context()).calendar().connectCalendarSource();
    set(connecting_, false);
  }

  bool connecting_ = false;
};

}  // namespace

StatePtr ContextPane::createState() { return std::make_unique<ContextPaneState>(); }

}  // namespace tavi
