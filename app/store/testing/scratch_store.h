#pragma once

#include <QStringList>

#include <memory>

#include "app/store/store_paths.h"
#include "app/store/work_record_repository.h"
#include "base/testing/scratch.h"

namespace tavi {

inline const QString kScratchCipherKey = QString("0123456789abcdef").repeated(4);

// A real, encrypted journal and its settings file in a folder of their own. Throws when they do not open.
class ScratchStore {
 public:
  ScratchStore() { reopen(); }

  WorkRecordRepository& repository() { return *repository_; }
  TaviStore& store() { return repository_->store(); }
  ModelStoreFile& settings() { return repository_->settings(); }
  StorePaths paths() const { return {folder_.path("korvia_tavi")}; }

  // As a restart of the app does. Every reference given out before is dead.
  void reopen();

 private:
  ScratchFolder folder_;
  std::unique_ptr<WorkRecordRepository> repository_;
};

// The first column of a query: selectColumn(db, "SELECT id || ':' || kind FROM entries"). Throws on an error.
QStringList selectColumn(Database& db, std::string_view sql);

}  // namespace tavi
