#include "app/screens/onboarding/history_steps.h"

#include "app/design/charts/today_dial.h"
#include "app/design/design.h"
#include "app/design/widgets/choice_card.h"
#include "app/import/store_locations.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/import_status/import_status_views.h"
#include "app/state/history_state.h"
#include "base/clock.h"
#include "base/lists.h"
#include "base/wording.h"

namespace tavi {
namespace {

Widget promise(Icon icon, const QString& text, const Theme& theme) {
  return Row{.gap = 12, .cross = Cross::start}({
      Glyph{icon, 16, theme.accent} | padding({.top = 2}),
      Text{text} | expanded(),
  });
}

Widget progressCard(const HistoryState& history, const Theme& theme) {
  const auto row = [&theme](const StoreReadProgress& progress) {
    const Widget words = Column{.gap = 2, .cross = Cross::stretch}({
        Text{historyStoreLabel(progress.store), theme.text.titleSmall},
        ProgressRow{progress},
    });
    return Row{.gap = 12}({
        AgentMark{.agentId = progress.store, .size = 24, .decorative = true},
        words | expanded(),
    });
  };
  const auto rows = [&history, row]() -> Widget {
    const std::vector<StoreReadProgress>& progress = history.importProgress().value();
    if (progress.empty()) return ProgressBar{.height = 2};
    return Column{.gap = 14, .children = each(progress, row)};
  };
  return ImportInfoCard{
      Icon::hourglass,
      "Reading your history",
      {Text{"You can go on. This finishes in the background."}, Gap{14}, Watch{history.importProgress(), rows}}};
}

struct SessionsByDay {
  explicit SessionsByDay(const ImportedHistory& history) {
    for (const HistoricalSession& session : history.sessions()) ++counts[session.at.localDate()];
  }
  std::map<Date, int> counts;
};

Widget historyDial(const HistoryState& state, Date today) {
  const ImportedHistory& history = state.importedHistory();
  const auto oldest = history.oldestWindowEdge();
  if (!history.isLoaded() || !oldest) return {};
  return TodayDial{oldest->localDate(), today, history.memo<SessionsByDay>().counts, state.importRunning()} |
         padding(18) | SurfaceCard{};
}

Widget failuresCard(HistoryState& history) {
  if (history.lastImportErrors().isEmpty()) return {};
  const Widget retry =
      TextButton{.label = "Try again", .onPressed = [&history] { history.runHistoryImport(); }, .compact = true};
  return ImportInfoCard{Icon::warning,
                        "Not everything could be read",
                        {Text{history.lastImportErrors().join('\n')}, Gap{8}, Row{}({retry})}};
}

}  // namespace

StoreIds foundStores() {
  StoreIds found;
  for (const auto& [store, isHere] : StoreLocations::standard().detectStores()) {
    if (isHere) found.insert(store);
  }
  return found;
}

Widget HistorySourcesStep::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const auto card = [&](HistoryStore store) -> Widget {
    const QString id = storeIdOf(store);
    if (!found.contains(id)) return {};
    StoreIds toggled = ticked;
    if (!toggled.erase(id)) toggled.insert(id);
    return ChoiceCard{.label = historyStoreLabel(id),
                      .chosen = ticked.contains(id),
                      .onTap = std::bind_front(onChanged, toggled),
                      .multiple = true,
                      .trailing = AgentMark{.agentId = id, .size = 22, .decorative = true}};
  };
  const QString agents =
      listWithAnd(mapped(kImportableStores, [](HistoryStore store) { return kHistoryStores.label(store); }));
  const Widget nothingFound = ImportInfoCard{
      Icon::inbox,
      "No agent history here yet",
      {Text{fmt("Tavi reads the histories of {}, and found none on this computer. Your record starts with your first "
                "check-in, and you can read a history later from Connections.",
                agents)}}};
  return Column{.gap = 8, .cross = Cross::stretch}({
      when(found.empty(), nothingFound,
           Widgets{Eyebrow{"HISTORIES FOUND ON THIS COMPUTER"}, each(kImportableStores, card)}),
      Gap{8},
      when(!found.empty(),
           promise(Icon::show,
                   "Nothing is read until you continue, and only what is ticked. Your agents’ files are never changed.",
                   theme)),
      when(found.empty(),
           Widgets{
               promise(Icon::checkIn, "A check-in takes 30 seconds. A week of them starts to show what helps.", theme),
               promise(Icon::agent,
                       "Pair an agent in Connections, and it can read the parts of your record that you allow.",
                       theme)}),
      promise(Icon::lock, "Your record stays on this computer unless you choose to share it.", theme),
  });
}

Widget OnboardingImportStep::build(Context& context) const {
  StateAreas& controller = TaviControllerScope::read(context);
  HistoryState& history = controller.history();
  context.watch(history);
  context.watch(controller.clockDay());
  const bool running = history.importRunning();
  return Column{.gap = 12, .cross = Cross::stretch}({
      when(running, progressCard(history, Theme::of(context))),
      when(!running || history.importedHistory().isLoaded(),
           ImportStatusPanel{.history = history.shared(), .storesStillReading = history.unloadedHistoryStores()}),
      historyDial(history, controller.clock().today()),
      failuresCard(history),
      when(!storesAtRisk.empty(), RetentionWarningPanel{storesAtRisk}),
  });
}

}  // namespace tavi
