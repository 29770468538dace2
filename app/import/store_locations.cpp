#include "app/import/store_locations.h"

#include "base/files.h"
#include "base/paths.h"
#include "base/text.h"

namespace tavi {
namespace {

QStringList projectRootsIn(const QString& configFolders) {
  QStringList roots;
  for (const QString& entry : configFolders.split(',')) {
    QString folder = trim(entry);
    if (folder.isEmpty()) continue;
    while (folder.endsWith('/')) folder.chop(1);
    roots.append(folder.endsWith(u"/projects") ? folder : folder + "/projects");
  }
  return roots;
}

}  // namespace

StoreLocations StoreLocations::standard() {
  const QString home = userHomeDirectory();
  return {.home = home,
          .claudeProjectRoots = {home + "/.claude/projects"},
          .codexHome = home + "/.codex",
          .editorsDirectory = librarySupportDirectory()};
}

StoreLocations StoreLocations::fromEnvironment() {
  StoreLocations locations = standard();
  if (isHomeOverridden()) return locations;
  if (const QStringList roots = projectRootsIn(qEnvironmentVariable("CLAUDE_CONFIG_DIR")); !roots.isEmpty()) {
    locations.claudeProjectRoots = roots;
  }
  locations.codexHome = nonBlank(qEnvironmentVariable("CODEX_HOME")).value_or(locations.codexHome);
  return locations;
}

QStringList StoreLocations::storeRoots(HistoryStore store) const {
  switch (store) {
    case HistoryStore::claudeCode: return claudeProjectRoots;
    case HistoryStore::codex: return {codexSessionsDirectory(), codexArchivedSessionsDirectory()};
    case HistoryStore::cursor: return {cursorStateDatabase()};
    case HistoryStore::vsCode:
      return {editorsDirectory + "/Code/User", editorsDirectory + "/Code - Insiders/User",
              editorsDirectory + "/VSCodium/User"};
    default: return {};
  }
}

QStringList StoreLocations::existingRoots(HistoryStore store) const {
  QStringList roots = storeRoots(store);
  roots.removeIf(std::not_fn(store == HistoryStore::cursor ? fileExists : folderExists));
  return roots;
}

OrderedMap<QString, bool> StoreLocations::detectStores() const {
  OrderedMap<QString, bool> found;
  for (const HistoryStore store : kImportableStores) found[storeIdOf(store)] = !existingRoots(store).isEmpty();
  return found;
}

}  // namespace tavi
