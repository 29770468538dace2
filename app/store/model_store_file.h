#pragma once

#include <QString>

#include "base/json.h"
#include "base/result.h"

namespace tavi {

// The settings file: one JSON object, read once and replaced atomically on every change. Main thread only.
class ModelStoreFile {
 public:
  // A missing file, or one that holds no JSON object, reads as empty. Fails only when the file cannot be read.
  static Result<ModelStoreFile> read(const QString& path);

  ModelStoreFile(ModelStoreFile&&) = default;

  const QString& path() const { return path_; }
  const JsonObject& values() const { return values_; }

  // Absent when the key is not set: settings.valueOf("mcp_local_port").as<int>().
  Json valueOf(QAnyStringView key) const { return values_[key]; }

  // False, and logged, when the file could not be written. The change then stays in memory, and the next write that
  // succeeds stores it too.
  bool setValue(const QString& key, Json value);
  bool remove(QAnyStringView key);
  // Several changes in one write; `Json::absent()` removes its key.
  bool setValues(std::initializer_list<JsonObject::Member> changes);
  bool mergeValues(const JsonObject& values);

 private:
  ModelStoreFile(QString path, JsonObject values) : path_(std::move(path)), values_(std::move(values)) {}

  bool persist() const;

  QString path_;
  JsonObject values_;
};

}  // namespace tavi
