#pragma once

#include <map>

#include "app/import/projects/work_contexts.h"
#include "app/model/import_event.h"

namespace tavi {

// Turns the staged events of one upload into what is sent: names of folders and branches leave only as salted
// digests, and the registry learns what each digest stands for.
class WireEventBuilder {
 public:
  WireEventBuilder(QString toolInstallationId, QString extractionId, const QString& home, const Clock& clock);

  Json wireEvent(const ImportEvent& event, const QString& importKey);

 private:
  struct PlaceDigests {
    std::optional<QString> workspace;
    std::optional<QString> project;
  };

  JsonObject metadataOf(const ImportEvent& event, const QString& importKey);
  std::optional<QString> branchDigest(const QString& ref);
  PlaceDigests resolvePlace(const QString& workingDirectory);
  std::optional<QString> digestOf(const std::optional<QString>& text);

  QString toolInstallationId_;
  QString extractionId_;
  ProjectHasher hasher_;
  WorkContextRegistry registry_;
  std::map<QString, PlaceDigests> places_;  // By working directory.
};

}  // namespace tavi
