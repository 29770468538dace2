#pragma once

#include <map>
#include <set>

#include "app/import/projects/project_hasher.h"
#include "app/import/projects/worktree_resolver.h"
#include "base/clock.h"
#include "base/json.h"

// The places where the user works with agents, kept by digest in `.korvia/work-contexts.json`, so that digests can be
// shown as names again. A file that is missing or damaged reads as empty, and keys unknown here survive every write.
// Main thread only.
namespace tavi {

// One sighting of a context.
struct WorkContextKey {
  QString key;
  QString kind;  // "project", "workspace" or "alias".
  QString label;
  std::optional<QString> path;
};

// Reads the file afresh for every call. Each writer says whether it rewrote the file.
class WorkContextRegistry {
 public:
  explicit WorkContextRegistry(const QString& home = userHomeDirectory(), const Clock& clock = systemClock())
      : path_(home + "/.korvia/work-contexts.json"), clock_(&clock) {}

  Json read() const;

  // Key to display name, for every context that has one, or for those of the given keys.
  std::map<QString, QString> contexts() const;
  std::map<QString, QString> labelsFor(const std::set<QString>& keys) const;
  // The name that the user gave it, else its label.
  static std::optional<QString> displayNameOf(const Json& context);

  bool record(const std::vector<WorkContextKey>& sightings);
  // These two record each alias, and each checkout, once for the life of this object.
  bool recordAlias(const QString& name, const QString& label, const std::optional<QString>& path = {});
  bool recordProject(const ResolvedProject& project, const QString& projectHash, const QString& workspaceHash);

  // Creates a project when the key is new.
  bool nameContext(const QString& key, const QString& displayName);

 private:
  QString path_;
  const Clock* clock_;
  std::set<QString> recorded_;
};

struct WorkContextEntry {
  QString label;
  std::optional<QString> displayName;
};

// Names for screens and readings: it reads the file once, and again after each naming.
class WorkContextDirectory {
 public:
  explicit WorkContextDirectory(const QString& home = userHomeDirectory(), const Clock& clock = systemClock())
      : hasher_(home), registry_(home, clock) {}

  // The digest of the trimmed label. Nothing for a blank one, or when there is no salt to be had.
  std::optional<QString> digestFor(const QString& label) const;
  // The name that the user gave the context, else its label.
  std::optional<QString> nameFor(const QString& digest) const;
  // Both steps: from a session's project label to the name to show.
  std::optional<QString> workContextLabelFor(const QString& label) const;
  const std::map<QString, WorkContextEntry>& entries() const;

  // True once the trimmed name has been read back from the file.
  bool setDisplayName(const QString& digest, const QString& name);

 private:
  mutable ProjectHasher hasher_;
  WorkContextRegistry registry_;
  mutable std::map<QString, std::optional<QString>> digests_;
  mutable std::optional<std::map<QString, WorkContextEntry>> entries_;
};

}  // namespace tavi
