#pragma once

#include <memory>

#include "app/import/imported_history.h"
#include "app/import/projects/work_contexts.h"
#include "app/import/run/history_import_runner.h"
#include "app/import/weekly_record_read.h"
#include "app/metrics/dayfacts/day_facts_builder.h"
#include "app/state/state_area.h"

namespace tavi {

// The history imported from the coding agents, and the runs that read it.
class HistoryState final : public StateArea {
 public:
  explicit HistoryState(const StateServices& services);

  // Empty until the documents are first read. It is replaced whole; `shared` keeps one alive across a wait.
  const ImportedHistory& importedHistory() const { return *history_; }
  std::shared_ptr<const ImportedHistory> shared() const { return history_; }
  bool hasRead() const { return hasRead_; }
  Future<> refreshImportedHistory();
  void show(std::shared_ptr<const ImportedHistory> history);

  // The stores that the user chose or, while there is no choice, those whose history loaded.
  StoreIds importSources() const;
  StoreIds chosenSources() const;
  Result<> saveHistoryImportSources(const StoreIds& sources);

  bool importRunning() const { return importRunning_; }
  bool importRunAllowed() const { return !importRunning_ && !importSources().empty(); }
  // Reads the import sources and reads the documents again. While a run is under way, this gives that one.
  Future<> runHistoryImport();
  // The labels of the run's stores that have not loaded yet; empty without a run.
  QStringList unloadedHistoryStores() const;
  // What went wrong in the last run, one line for each store that failed, or for the run as a whole.
  const QStringList& lastImportErrors() const { return lastImportErrors_; }

  // The latest progress of each store in this run. It has a notifier of its own, so that only its rows rebuild.
  const ValueNotifier<std::vector<StoreReadProgress>>& importProgress() const { return progress_; }

  WeeklyReadFacts weeklyRead() const;
  Result<> setWeeklyReadEnabled(bool enabled);
  // Runs an import when this week's read is due.
  void maybeRefreshHistory();

  // Names for projects. Its revision is this area's.
  const WorkContextDirectory& workContexts() const { return workContexts_; }
  Result<> nameWorkContext(const QString& digest, const QString& name);

  DayFactsBuilder& dayFactsBuilder() { return dayFacts_; }

  // The events of each run that had some, for whoever may send them on.
  Signal<ImportEvents> imported;

 private:
  Task<> reread();
  Task<> import();
  void onImportProgress(const StoreReadProgress& progress);
  void recordWeeklyRead();
  void recordProjectDaysWhenRead();

  std::shared_ptr<const ImportedHistory> history_ = std::make_shared<const ImportedHistory>();
  bool hasRead_ = false;
  std::uint64_t readsStarted_ = 0;
  std::uint64_t readShown_ = 0;
  bool importRunning_ = false;
  StoreIds runSources_;
  Future<> run_;
  QStringList lastImportErrors_;
  ValueNotifier<std::vector<StoreReadProgress>> progress_;
  WorkContextDirectory workContexts_;
  DayFactsBuilder dayFacts_;
  TaskScope tasks_;
};

}  // namespace tavi
