#include "app/shell/start/sandbox_data.h"

#include "app/import/imported_history_reader.h"
#include "app/store/opening/sandbox_migration.h"
#include "base/log.h"
#include "base/paths.h"

namespace tavi {
namespace {

void logMigration(const char* what, const auto& result) {
  logLine("sandbox migration ({}): {}{}", what, result.outcomeText(),
          result.message.isEmpty() ? QString() : " — " + result.message);
}

}  // namespace

void migrateSandboxData() {
  const QString home = userHomeDirectory();
  if (home.isEmpty()) return;
  logMigration("journal", migrateSandboxJournal(storeDirectory(), sandboxContainerJournalFolder(home, kApplicationId)));
  logMigration("handoffs",
               migrateSandboxHandoffs(historyImportDirectory(), sandboxContainerHandoffFolder(home, kApplicationId)));
}

}  // namespace tavi
