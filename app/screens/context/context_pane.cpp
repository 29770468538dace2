#include "app/screens/context/context_pane.h"

#include "app/account/account_services.h"
#include "app/design/design.h"
#include "app/design/widgets/settings_page.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/context/connected_accounts_dialog.h"
#include "app/screens/context/context_reads_card.h"
#include "app/screens/context/tools_you_switch_to.h"
#include "app/state/calendar_state.h"
#include "base/clock.h"
#include "base/lists.h"

namespace tavi {
namespace {

constexpr std::size_t kItemsAtFirst = 12;

struct WorkTool {
  const char* id;
  const char* name;
  Icon icon;
  const char* unconnected;
};

constexpr std::array kWorkTools{
    WorkTool{"github", "GitHub", Icon::pullRequest,
             "Not connected. With a token of yours, Tavi lists your notifications here."},
    WorkTool{"slack", "Slack", Icon::channel,
             "Not connected. With a token of yours, Tavi lists the latest messages of the channels you name."},
    WorkTool{"trello", "Trello", Icon::board,
             "Not connected. With a key and a token of yours, Tavi lists the latest activity on your cards."},
};

QString accountsLine(const std::vector<ContextConnection>& accounts, const char* unconnected) {
  if (accounts.empty()) return unconnected;
  QStringList labels;
  for (const ContextConnection& account : accounts) labels.append(account.label);
  return fmt("{}: {}. Read with your own token, from this Mac only.", formatCount(accounts.size(), "account"),
             labels.join(", "));
}

QString whenText(DateTime at, Date today) {
  const DateTime local = at.toLocal();
  const Date date = local.date();
  const QString day = date == today                 ? QString("Today")
                      : date.year() == today.year() ? formatDayMonth(date)
                                                    : formatShortDate(date);
  return fmt("{} {}", day, formatHourMinute(local));
}

Widget itemRow(const ContextItem& item, Date today, const Theme& theme) {
  QStringList details;
  if (item.accountLabel) details.append(*item.accountLabel);
  if (item.author) details.append(*item.author);
  details.append(whenText(item.occurredAt, today));
  return Row{.gap = 12, .cross = Cross::start}({
      oneLine(kContextSources.label(item.source).toUpper(), theme.monoLabel()) | width(72) | padding({.top = 2}),
      Column{.gap = 2}({
          Text{item.title, {.size = theme.type.compactBody, .color = theme.ink}, 2},
          oneLine(fmt("{} · {}", kContextKinds.label(item.kind), details.join(" · ")),
                  {.size = theme.type.small, .color = theme.inkTertiary}),
      }) | expanded(),
  });
}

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
  void init() override {
    listen(account().contextConnections, [this] { readAgain(); });
    readAgain();
  }

  Widget build(Context& context) override {
    StateAreas& controller = TaviControllerScope::read(context);
    context.watch(controller.calendar());
    context.watch(controller.account().contextConnections);
    context.watch(controller.account().contextReads);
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
            each(kWorkTools, [&](const WorkTool& tool) { return toolSection(tool); }),
            ToolsYouSwitchTo{.requests = controller.account().integrations,
                             .onConnect = [this](const SuggestedConnector& row) { connect(row); },
                             .onSetUp = widget().onOpenConnections},
            when(registry_ && hasConnectedSource(), [&] { return itemsSection(context); }),
            ContextReadsCard{controller.account().contextReads.records(), sourceNames()},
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

  AccountServices& account() { return TaviControllerScope::read(context()).account(); }

  Widget toolSection(const WorkTool& tool) {
    ContextConnectionStore& store = account().contextConnections;
    const std::vector<ContextConnection> accounts = store.accounts(tool.id);
    return SettingsSection{
        .icon = tool.icon,
        .title = tool.name,
        .subtitle = accountsLine(accounts, tool.unconnected),
        .trailing = OutlinedButton{.label = accounts.empty() ? "Connect" : "Manage",
                                   .onPressed =
                                       [this, &store, id = QString(tool.id), name = QString(tool.name)] {
                                         (void)openConnectedAccountsDialog(context(), store, id, name);
                                       },
                                   .enabled = store.loaded()} |
                    key(fmt("context-{}", tool.id)),
    };
  }

  // Only the tools with a source of work context can be connected here.
  void connect(const SuggestedConnector& row) {
    const QString id = row.connector->id;
    account().integrations.resolveConnectorSuggestion(id);
    const auto tool =
        std::ranges::find_if(kWorkTools, [&](const WorkTool& t) { return id == QLatin1StringView(t.id); });
    if (tool != kWorkTools.end())
      (void)openConnectedAccountsDialog(context(), account().contextConnections, id, tool->name);
  }

  Widget itemsSection(Context& context) {
    const Theme& theme = Theme::of(context);
    const Date today = context.clock().today();
    const auto row = [&](const ContextItem& item) { return itemRow(item, today, theme); };
    const Widget more = TextButton{.label = showsAll_ ? "Show fewer" : fmt("Show all {}", items_.size()),
                                   .onPressed = [this] { set(showsAll_, !showsAll_); },
                                   .compact = true};
    const Widget nothing = Text{reading_ ? "Reading…" : "Nothing came back from the tools you connected.",
                                {.size = theme.type.compactBody}};
    return SettingsSection{
        .icon = Icon::inbox,
        .title = "Recent from your tools",
        .subtitle = "Newest first, read when this pane opens. Only the counts below are kept.",
        .trailing = OutlinedButton{.label = reading_ ? "Reading…" : "Read again",
                                   .icon = Icon::refresh,
                                   .onPressed = [this] { readAgain(); },
                                   .enabled = !reading_} |
                    key("context-read-again"),
        .children = {items_.empty() ? nothing
                                    : Column{.gap = 12, .cross = Cross::stretch}({
                                          each(firstN(items_, showsAll_ ? items_.size() : kItemsAtFirst), row),
                                          when(items_.size() > kItemsAtFirst, more),
                                      })},
    };
  }

  bool hasConnectedSource() const {
    return std::ranges::any_of(registry_->sources(), [](const auto& source) { return source->isConnected(); });
  }

  std::vector<ContextAccountRef> sourceNames() const {
    std::vector<ContextAccountRef> names;
    if (registry_) {
      for (const auto& source : registry_->sources()) names.push_back({source->id(), source->displayName()});
    }
    return names;
  }

  // Builds the sources anew, so that changed accounts take effect, and reads them.
  void readAgain() {
    AccountServices& services = account();
    if (!services.contextConnections.loaded()) return;
    reads_.cancelAll();
    registry_ = std::make_unique<ContextSourceRegistry>(
        buildContextSourceRegistry(services.contextConnections, services.config.workContext, services.contextReads,
                                   context().clock(), &services.calendar));
    if (!hasConnectedSource()) {
      items_.clear();
      setState();
      return;
    }
    set(reading_, true);
    reads_.start([this]() -> Task<> {
      items_ = co_await registry_->fetchAll();
      set(reading_, false);
    });
  }

  Task<> connectCalendarSource() {
    set(connecting_, true);
    co_await TaviControllerScope::read(context()).calendar().connectCalendarSource();
    set(connecting_, false);
    readAgain();
  }

  bool connecting_ = false;
  bool reading_ = false;
  bool showsAll_ = false;
  std::vector<ContextItem> items_;
  std::unique_ptr<ContextSourceRegistry> registry_;
  TaskScope reads_;  // Ends before the registry that its task reads.
};

}  // namespace

StatePtr ContextPane::createState() { return std::make_unique<ContextPaneState>(); }

}  // namespace tavi
