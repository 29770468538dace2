#include "app/store/testing/scratch_store.h"

#include <stdexcept>

#include "app/store/open_journal_store.h"

namespace tavi {

void ScratchStore::reopen() {
  repository_.reset();
  StoreOpenResult opened = openRepository(paths(), kScratchCipherKey, systemClock().now());
  if (!opened) throw std::runtime_error(opened.error().error.message.toStdString());
  repository_ = std::move(*opened);
}

QStringList selectColumn(Database& db, std::string_view sql) {
  const auto texts = db.selectTexts(sql);
  if (!texts) throw std::runtime_error(texts.error().message.toStdString());
  return {texts->begin(), texts->end()};
}

}  // namespace tavi
