#include "app/screens/connections/daily_tools/imported_history_section.h"

#include "app/design/design.h"
#include "app/import/import_status_texts.h"
#include "app/import/store_locations.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/connections/status_line.h"
#include "app/screens/import_status/import_status_views.h"
#include "app/state/history_state.h"

namespace tavi {
namespace {

ConnectionStatusLine historyStatus(const HistoryState& history, bool foundAny) {
  const ImportedHistory& imported = history.importedHistory();
  const QString line = importedHistoryStatusLine(imported);
  if (imported.isLoaded()) return {StatusTone::good, line};
  if (imported.status() == HistoricalImportStatus::unreadable)
    return {StatusTone::attention, line, "Read it again, or update Tavi."};
  if (!foundAny)
    return {StatusTone::idle, line, "Once you have worked with one of the agents below, it can be read here."};
  return {StatusTone::idle, line, "Tick the agents to read. Their past sessions then fill your Timeline."};
}

QString weeklyReadLine(const WeeklyRecordReadResult& read) {
  const QString lastRead = read.importWalkDay ? fmt(" Last read {}.", formatWeekdayDayMonth(*read.importWalkDay)) : "";
  switch (read.state) {
    case WeeklyRecordReadState::reading: return "This week's read is under way.";
    case WeeklyRecordReadState::read: return "Up to date for this week." + lastRead;
    case WeeklyRecordReadState::notReRead: return "Not read in full this week." + lastRead;
    case WeeklyRecordReadState::off: break;
  }
  return "Off: new days arrive only when you read again." + lastRead;
}

// Apart from the section, so that a run's many reports rebuild only these rows.
struct RunProgress {
  const HistoryState& history;

  Widget build(Context& context) const {
    context.watch(history.importProgress());
    const auto row = [](const StoreReadProgress& progress) { return ProgressRow{progress}; };
    return Column{.gap = 10, .cross = Cross::stretch, .children = each(history.importProgress().value(), row)};
  }
};

class ImportedHistorySectionState final : public State<ImportedHistorySection> {
  void init() override { found_ = StoreLocations::standard().detectStores(); }

  Widget build(Context& context) override {
    context.watch(history());
    const bool wasImported = history().importedHistory().status() != HistoricalImportStatus::notImported;
    const bool running = history().importRunning();
    const Widget read = OutlinedButton{.label = running       ? "Reading…"
                                                : wasImported ? "Read it again"
                                                              : "Read it now",
                                       .icon = Icon::refresh,
                                       .onPressed = [this] { history().runHistoryImport(); },
                                       .enabled = history().importRunAllowed()};
    return SettingsSection{
        Icon::history,
        "Imported history",
        "Past sessions, read from your agents' own files",
        read,
        {
            historyStatus(history(), std::ranges::any_of(found_, [](const auto& store) { return store.second; })),
            when(running, RunProgress{history()}),
            each(history().lastImportErrors(), [](const QString& error) { return ErrorLine{error}; }),
            Divider{},
            sources(),
            when(weeklyRecordReadState(history().weeklyRead()), [&](const auto& state) { return weeklyRead(state); }),
        }};
  }

  Widget sources() {
    const StoreIds ticked = history().importSources();
    const StoreIds loaded = history().importedHistory().loadedStoreIds();
    const auto source = [&](HistoryStore store) -> Widget {
      const QString id = storeIdOf(store);
      const QString state = !found_[id] ? "Not found here" : loaded.contains(id) ? "Imported" : "Found, not read yet";
      CheckboxRow row{historyStoreLabel(id), state, ticked.contains(id)};
      if (found_[id] || row.value) row.onChanged = [this, id](bool on) { tick(id, on); };
      return row | expanded();
    };
    return Column{.gap = 6}({
        Eyebrow{"SOURCES"},
        Row{.gap = 8, .cross = Cross::start, .children = each(kImportableStores, source)},
    });
  }

  void tick(const QString& store, bool on) {
    StoreIds sources = history().importSources();
    if (on) {
      sources.insert(store);
    } else {
      sources.erase(store);
    }
    // An empty choice stands for every store that was imported, which is the opposite of what was asked.
    if (sources.empty() && history().importedHistory().isLoaded()) {
      showSnackMessage(context(), "One source stays ticked. To stop reading, switch off the weekly read.");
      return;
    }
    reportIfFailed(context(), history().saveHistoryImportSources(sources));
  }

  Widget weeklyRead(const WeeklyRecordReadResult& read) {
    const Widget toggle = SettingsToggleRow{.title = "Read it every week",
                                            .explanation = weeklyReadLine(read),
                                            .value = read.state != WeeklyRecordReadState::off,
                                            .onChanged = [this](bool on) {
                                              reportIfFailed(context(), history().setWeeklyReadEnabled(on));
                                              history().maybeRefreshHistory();
                                            }};
    return Column{.gap = 10, .cross = Cross::stretch}({Divider{}, toggle});
  }

  HistoryState& history() const { return TaviControllerScope::read(context()).history(); }

  OrderedMap<QString, bool> found_;
};

}  // namespace

StatePtr ImportedHistorySection::createState() { return std::make_unique<ImportedHistorySectionState>(); }

}  // namespace tavi
