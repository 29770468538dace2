#include "app/store/model_store_file.h"

#include "base/files.h"
#include "base/log.h"

namespace tavi {

Result<ModelStoreFile> ModelStoreFile::read(const QString& path) {
  std::ignore = setFileMode(parentFolder(path), kPrivateFolderMode);
  const auto bytes = readFile(path);
  if (!bytes && bytes.error().code == ENOENT) return ModelStoreFile(path, {});
  TAVI_TRY(bytes);
  std::ignore = setFileMode(path, kPrivateFileMode);
  const auto parsed = Json::parse(*bytes);
  if (!parsed && !bytes->isEmpty()) {
    // The next change writes over it, and one stray character would cost everything else in it.
    const Result<> kept = writeFileAtomically(path + ".unreadable", *bytes);
    logLine("[store] the settings are not JSON: {}", kept ? "a copy was kept" : kept.error().message);
  }
  return ModelStoreFile(path, parsed.valueOr({}).members());
}

bool ModelStoreFile::setValue(const QString& key, Json value) { return setValues({{key, std::move(value)}}); }

bool ModelStoreFile::remove(QAnyStringView key) {
  values_.remove(key);
  return persist();
}

bool ModelStoreFile::setValues(std::initializer_list<JsonObject::Member> changes) {
  for (const auto& [key, value] : changes) values_.set(key, value);
  return persist();
}

bool ModelStoreFile::mergeValues(const JsonObject& values) {
  values_.merge(values);
  return persist();
}

bool ModelStoreFile::persist() const {
  std::ignore = setFileMode(parentFolder(path_), kPrivateFolderMode);
  const Result<> written = writeFileAtomically(path_, Json(values_).dump());
  if (!written) logLine("[store] settings not saved: {}", written.error().message);
  return written.ok();
}

}  // namespace tavi
