#include "app/shell/window/navigation_rail.h"

#include "app/account/account_services.h"
#include "app/design/design.h"
#include "app/design/widgets/brand.h"
#include "app/live/live_services.h"
#include "app/mcp/mcp_connection_store.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/common/screen_services.h"
#include "app/screens/connections/tool_signal_hint.h"
#include "app/state/notice_state.h"

namespace tavi {
namespace {

constexpr double kExtendsFromWidth = 1100;
constexpr double kExtendedWidth = 196;
constexpr double kCollapsedWidth = 80;
// Spacing by the window's height. The compact one fits ten entries, the backend's badge and Profile into the smallest
// window; the rail scrolls only where a window is lower still.
struct RailSpacing {
  double leastHeight;
  double logoMargin;
  double belowCheckIn;
  double itemHeight;
  double itemGap;
};
constexpr RailSpacing kRoomy{.leastHeight = 700, .logoMargin = 16, .belowCheckIn = 20, .itemHeight = 44, .itemGap = 4};
constexpr RailSpacing kCompact{.leastHeight = 580, .logoMargin = 8, .belowCheckIn = 12, .itemHeight = 38, .itemGap = 2};

struct Destination {
  Pane pane;
  const char* label;
  Icon icon;
};

// In the panes' order.
constexpr Destination kDestinations[] = {
    {Pane::today, "Today", Icon::today},
    {Pane::dashboard, "Dashboard", Icon::dashboard},
    {Pane::notices, "Noticed", Icon::noticed},
    {Pane::conversation, "Conversation", Icon::conversation},
    {Pane::timeline, "Timeline", Icon::timeline},
    {Pane::context, "Context", Icon::context},
    {Pane::organisation, "Organisation", Icon::organisation},
    {Pane::connectors, "Connections", Icon::connections},
    {Pane::settings, "Settings", Icon::settings},
};
constexpr Destination kProfile{Pane::profile, "Profile", Icon::profile};

double logoSizeFor(double windowWidth) { return std::clamp(28 + 28 * (windowWidth - 950) / 450, 28.0, 56.0); }

Widget withUnreadCount(const Widget& icon, Context& context) {
  const NoticeState& notices = TaviControllerScope::read(context).notices();
  context.watch(notices);
  const int unread = notices.unreadNoticeCount();
  return icon | Badge{.label = unread > 0 ? QString::number(unread) : QString()};
}

Widget withToolSignal(const Widget& icon, Context& context) {
  const ScreenServices& services = ScreenServicesScope::of(context);
  context.watch(services.mcpConnections);
  context.watch(services.live.toolSignal());
  const ToolSignalHint hint{services.mcpConnections.status(), services.live.toolSignal().state()};
  return Stack{.children = {icon, hint | Positioned{.right = -3, .bottom = -3}}};
}

// A destination's icon with whatever it has to tell.
struct DestinationIcon {
  Destination destination;
  Color color;

  Widget build(Context& context) const {
    const Widget icon = Glyph{destination.icon, 20, color};
    if (destination.pane == Pane::notices) return withUnreadCount(icon, context);
    if (destination.pane == Pane::connectors) return withToolSignal(icon, context);
    return icon;
  }
};

struct RailItem {
  Destination destination;
  bool selected = false;
  bool extended = false;
  double height = kRoomy.itemHeight;
  Callback onPressed;

  Widget build(Context& context) const {
    constexpr double kRadius = 10;
    const Theme& theme = Theme::of(context);
    const Widget icon = DestinationIcon{destination, selected ? theme.accent : theme.inkSecondary};
    const TextStyle style{
        .size = 14, .weight = selected ? 600 : 500, .color = selected ? theme.ink : theme.inkSecondary};
    const Widget content =
        extended ? Row{.gap = 14}({icon, oneLine(destination.label, style) | expanded()}) | padding(14, 0) : icon;
    const Widget item = content |
                        Box{.height = height,
                            .color = selected ? theme.accentSoft : Color(),
                            .radius = kRadius,
                            .alignment = Alignment::center} |
                        Pressable{.onPressed = onPressed,
                                  .radius = kRadius,
                                  .label = destination.label,
                                  .role = Role::tab,
                                  .checked = selected};
    return (extended ? item : item | tooltip(destination.label)) |
           key(fmt("rail-{}", kTelemetryPanes.id(destination.pane)));
  }
};

Widget checkInButton(const Theme& theme, Callback onPressed) {
  constexpr double kRadius = 16;
  return Glyph{Icon::checkIn, 28, theme.onAccent} |
         Box{.width = 56,
             .height = 56,
             .color = theme.accentStrong,
             .radius = kRadius,
             .alignment = Alignment::center} |
         Pressable{.onPressed = std::move(onPressed), .radius = kRadius} | tooltip("Check in now") |
         key("rail-check-in");
}

// Which backend the program talks to, unless it is the product's own. The collapsed rail leaves its text 48 points: an
// address there stands host over port, unspaced and a size down, so that a loopback one fits whole. Whatever is still
// cut short can be read in full from its tooltip.
Widget releaseBadge(const Theme& theme, const QString& label, bool extended) {
  QString text = label;
  if (const qsizetype port = label.lastIndexOf(':'); !extended && port > 0) text.insert(port, u'\n');
  const TextStyle style =
      extended ? theme.monoLabel({.size = 9}) : theme.monoLabel({.size = 8.5}).with({.letterSpacing = 0});
  return Text{.text = text, .style = style, .maxLines = extended ? 2 : 3, .align = TextAlign::center} | padding(4, 3) |
         Box{.radius = 5, .border = Border{theme.line}} | tooltip(label);
}

}  // namespace

Widget NavigationRail::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const QSizeF window = context.windowSize();
  const bool extended = window.width() >= kExtendsFromWidth;
  const RailSpacing& spacing = window.height() < kRoomy.leastHeight ? kCompact : kRoomy;
  const auto item = [&](const Destination& destination, Callback onPressed) {
    return RailItem{destination, destination.pane == selected, extended, spacing.itemHeight, std::move(onPressed)} |
           fullWidth();
  };
  const auto destinationItem = [&](const Destination& destination) {
    if (destination.pane == Pane::organisation && !showsOrganisation) return Widget{};
    return item(destination, std::bind_front(onSelect, destination.pane));
  };

  return Column{.cross = Cross::center}({
             Logo{.size = logoSizeFor(window.width())} | key("rail-logo") | padding(0, spacing.logoMargin),
             checkInButton(theme, onCheckIn),
             Gap{spacing.belowCheckIn},
             Column{.gap = spacing.itemGap, .children = each(kDestinations, destinationItem)},
             spacer(),
             when(backendLabel(TaviControllerScope::read(context).account().config.apiBaseUrl),
                  [&](const QString& label) {
                    return releaseBadge(theme, label, extended) | key("rail-backend") | padding({.bottom = 10});
                  }),
             item(kProfile, onOpenProfile),
         }) |
         padding(12, 12) | height(std::max(window.height(), spacing.leastHeight)) | ScrollView{.scrollbar = false} |
         width(extended ? kExtendedWidth : kCollapsedWidth) | background(theme.glass);
}

}  // namespace tavi
