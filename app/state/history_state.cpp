#include "app/state/history_state.h"

#include "app/import/imported_history_reader.h"
#include "app/import/run/import_journal.h"
#include "app/readings/patterns/history/busy_days.h"
#include "app/store/work_record_repository.h"
#include "base/memory.h"
#include "base/worker.h"

namespace tavi {
namespace {

constexpr char kImportSourcesKey[] = "history_import_sources";

QStringList errorsOf(const Result<ImportRunResult>& result) {
  if (!result) return {result.error().message};
  QStringList errors;
  for (const StoreRunResult& store : result->stores) {
    if (store.error) errors << fmt("{}: {}", historyStoreLabel(store.store), *store.error);
  }
  return errors;
}

}  // namespace

HistoryState::HistoryState(const StateServices& services)
    : StateArea(services), workContexts_(userHomeDirectory(), clock()), dayFacts_(repository(), clock()) {}

Future<> HistoryState::refreshImportedHistory() { return tasks_.share(reread()); }

Task<> HistoryState::reread() {
  const std::uint64_t read = ++readsStarted_;
  // Before the read, so that documents rewritten during it make the days' facts read them again.
  QString documents = dayFacts_.documentsStamp();
  auto fresh = co_await ImportedHistoryReader().read();
  if (read < readShown_) co_return;  // Overtaken by one that read newer documents.
  readShown_ = read;
  const bool isSame =
      fresh->status() == history_->status() && partialSynthesisKey(*fresh) == partialSynthesisKey(*history_);
  if (!hasRead_ || !isSame) {
    show(fresh);
    recordProjectDaysWhenRead();
  }
  // The days' facts are built on the history shown, not on a second copy of it.
  dayFacts_.useHistory(history_, std::move(documents));
  fresh.reset();  // A copy that is not shown goes before the memory is handed back.
  releaseFreedMemory();
}

// Agents delete old transcripts, so each day's count is kept in the journal while it can still be read.
void HistoryState::recordProjectDaysWhenRead() {
  std::vector<ProjectDayFigure> figures;
  for (const BusyDayPoint& point : fitBusyDayModelIfLoaded(*history_)) {
    if (point.date <= today()) figures.push_back({point.date, point.projects});
  }
  if (const auto saved = repository().writeRecordedProjectDays(figures, now()); !saved)
    logLine("recordedProjectDays:{}", saved.error().message);
}

void HistoryState::show(std::shared_ptr<const ImportedHistory> history) {
  history_ = std::move(history);
  hasRead_ = true;
  workContexts_ = WorkContextDirectory(userHomeDirectory(), clock());
  notifyListeners();
}

StoreIds HistoryState::chosenSources() const {
  const QStringList chosen = setting(kImportSourcesKey).as<QStringList>().value_or(QStringList());
  return {chosen.begin(), chosen.end()};
}

StoreIds HistoryState::importSources() const {
  const StoreIds chosen = chosenSources();
  return chosen.empty() ? history_->loadedStoreIds() : chosen;
}

Result<> HistoryState::saveHistoryImportSources(const StoreIds& sources) {
  return changeSetting(kImportSourcesKey, QStringList(sources.begin(), sources.end()));
}

Future<> HistoryState::runHistoryImport() {
  if (importRunning_) return run_;
  return run_ = tasks_.share([this]() -> Task<> {
    co_await import();
    releaseFreedMemory();
  });
}

Task<> HistoryState::import() {
  importRunning_ = true;
  runSources_ = importSources();
  lastImportErrors_.clear();
  progress_.set({});
  notifyListeners();

  const HistoryImportRunner runner{.sources = runSources_, .clock = &clock()};
  auto result = co_await runner.run([this](const StoreReadProgress& progress) { onImportProgress(progress); });
  co_await reread();
  lastImportErrors_ = errorsOf(result);
  recordWeeklyRead();
  importRunning_ = false;
  runSources_.clear();
  notifyListeners();
  if (!result) co_return;
  // The run's events are taken over, not copied on this thread, and freed on a thread of their own once the listeners
  // have them: a year holds a quarter of a million.
  auto events = std::make_shared<ImportEvents>(collectImportEvents(std::move(*result)));
  imported.emit(*events);
  tasks_.start(runOnThread([events = std::move(events)](const WorkerLink&) mutable {
    events.reset();
    releaseFreedMemory();
  }));
}

void HistoryState::onImportProgress(const StoreReadProgress& progress) {
  auto rows = progress_.value();
  const auto row = std::ranges::find(rows, progress.store, &StoreReadProgress::store);
  if (row == rows.end()) {
    rows.push_back(progress);
  } else {
    *row = progress;
  }
  progress_.set(std::move(rows));
}

void HistoryState::recordWeeklyRead() {
  const Date week = weeklyRead().lastWeekStart();
  const bool failed = !lastImportErrors_.isEmpty();
  const ImportJournal journal(userHomeDirectory(), historyImportDirectory(), clock());
  journal.append("weekly_read",
                 {{"week", week.midnight()},
                  {"outcome", failed ? "failed" : "read"},
                  {"errorType", onlyIf(failed, "ImportError")},
                  {"error", onlyIf(failed, journal.redactSecretsAndEmails(lastImportErrors_.join("; ")))}});
  recordWeeklyReadOutcome(settingsFile(), week, failed);
}

QStringList HistoryState::unloadedHistoryStores() const {
  const StoreIds loaded = history_->loadedStoreIds();
  QStringList labels;
  for (const QString& store : runSources_) {
    if (!loaded.contains(store)) labels << historyStoreLabel(store);
  }
  return labels;
}

WeeklyReadFacts HistoryState::weeklyRead() const {
  const StoreIds sources = importSources();
  StoreIds leftOut = history_->loadedStoreIds();
  std::erase_if(leftOut, [&](const QString& store) { return sources.contains(store); });
  return WeeklyReadFacts{.today = today(),
                         .historyLoaded = history_->isLoaded(),
                         .importWalkDay = history_->earliestCompleteGeneratedAt(leftOut),
                         .importRunning = importRunning_,
                         .hasImportSources = !sources.empty()}
      .withSettings(settingsFile());
}

Result<> HistoryState::setWeeklyReadEnabled(bool enabled) {
  return changeSetting(kImporterWeeklyReadEnabledKey, enabled);
}

void HistoryState::maybeRefreshHistory() {
  if (hasRead_ && weeklyRead().isDue()) runHistoryImport();
}

Result<> HistoryState::nameWorkContext(const QString& digest, const QString& name) {
  if (!workContexts_.setDisplayName(digest, name)) return Error{"The name could not be saved."};
  notifyListeners();
  return {};
}

}  // namespace tavi
