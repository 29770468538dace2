#include "app/metrics/dayfacts/day_facts_cache.h"

#include "base/files.h"
#include "base/text.h"

namespace tavi {
namespace {

void addFingerprint(QStringList& parts, const QString& path) {
  const auto status = fileStatus(path);
  if (!status || status->kind != FileStatus::Kind::file) return;
  parts << fmt("{}|{}|{}", path, status->size, status->modified.millisecondsSinceEpoch());
}

QStringList documentFingerprints(const QString& home) {
  QStringList parts;
  const QString documents = home + "/.korvia/history-import";
  const auto names = listFolder(documents);
  if (!names) parts << documents + "|gone";
  for (const QString& name : names.valueOr({})) {
    if (name.endsWith(".json")) addFingerprint(parts, documents + '/' + name);
  }
  return parts;
}

}  // namespace

Json DayFactsCacheEntry::toJson() const { return JsonObject{{"facts", facts}, {"stamp", stamp}, {"builtAt", builtAt}}; }

DayFactsCacheEntry DayFactsCacheEntry::fromJson(const Json& json) {
  return {json.require<DayFacts>("facts"), json.require<QString>("stamp"), json.require<DateTime>("builtAt")};
}

QString importDocumentsStamp(const QString& home) { return documentFingerprints(home).join(';'); }

QString dayFactsInputStamp(const QString& home) {
  QStringList parts = documentFingerprints(home);
  addFingerprint(parts, home + "/.korvia/work-contexts.json");
  return parts.isEmpty() ? QString() : "f3:" + parts.join(';');
}

}  // namespace tavi
