#include "app/import/projects/work_contexts.h"

#include "base/files.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr int kVersion = 1;
constexpr qsizetype kMaxPaths = 8;
constexpr int kNamingAttempts = 2;
constexpr int kIndent = 2;

JsonObject newContext(const WorkContextKey& sighting, DateTime now) {
  return {{"kind", sighting.kind},
          {"label", sighting.label},
          {"paths", sighting.path ? JsonArray{*sighting.path} : JsonArray()},
          {"firstSeenAt", now},
          {"lastSeenAt", now}};
}

JsonObject seenAgain(const Json& known, const WorkContextKey& sighting, DateTime now) {
  JsonObject context = known.members();
  QStringList paths;
  for (const Json& path : known["paths"].items()) paths.append(path.toText());
  if (sighting.path && !paths.contains(*sighting.path) && paths.size() < kMaxPaths) {
    context.set("paths", paths << *sighting.path);
  }
  if (!known.get("lastSeenAt", QString()).startsWith(now.date().key())) context.set("lastSeenAt", now);
  return context;
}

QByteArray withContexts(const Json& document, const JsonObject& contexts) {
  return Json(JsonObject(document.members()).set("contexts", contexts)).dump(kIndent);
}

std::optional<QString> labelOf(const Json& context) {
  const QString label = context.get("label", QString());
  return label.isEmpty() ? std::nullopt : std::optional(label);
}

}  // namespace

Json WorkContextRegistry::read() const {
  const Json document = readJsonFile(path_).valueOr({});
  if (document["version"] == Json(kVersion) && document["contexts"].isObject()) return document;
  return JsonObject{{"version", kVersion}, {"contexts", JsonObject()}};
}

std::map<QString, QString> WorkContextRegistry::contexts() const {
  const Json document = read();
  std::map<QString, QString> names;
  for (const auto& [key, context] : document["contexts"].members()) {
    if (const auto name = displayNameOf(context)) names[key] = *name;
  }
  return names;
}

std::map<QString, QString> WorkContextRegistry::labelsFor(const std::set<QString>& keys) const {
  if (keys.empty()) return {};
  auto names = contexts();
  std::erase_if(names, [&](const auto& entry) { return !keys.contains(entry.first); });
  return names;
}

std::optional<QString> WorkContextRegistry::displayNameOf(const Json& context) {
  const auto displayName = nonBlank(context.get<QString>("displayName"));
  return displayName ? displayName : labelOf(context);
}

bool WorkContextRegistry::record(const std::vector<WorkContextKey>& sightings) {
  const DateTime now = clock_->now().toUtc();
  const Json document = read();
  JsonObject contexts = document["contexts"].members();
  for (const WorkContextKey& sighting : sightings) {
    const Json known = contexts[sighting.key];
    contexts.set(sighting.key, known.isObject() ? seenAgain(known, sighting, now) : newContext(sighting, now));
  }
  if (contexts == document["contexts"].members()) return false;
  return writeFileAtomically(path_, withContexts(document, contexts)).ok();
}

bool WorkContextRegistry::recordAlias(const QString& name, const QString& label, const std::optional<QString>& path) {
  if (name.isEmpty() || label.isEmpty() || !recorded_.insert("alias:" + name).second) return false;
  return record({{name, "alias", label, path}});
}

bool WorkContextRegistry::recordProject(const ResolvedProject& project, const QString& projectHash,
                                        const QString& workspaceHash) {
  if (!recorded_.insert("ctx:" + project.root).second) return false;
  std::vector<WorkContextKey> sightings{
      {projectHash, "project", project.projectLabel, project.mainRoot.value_or(project.root)}};
  if (workspaceHash != projectHash) {
    sightings.push_back({workspaceHash, "workspace", project.workspaceLabel, project.root});
  }
  return record(sightings);
}

bool WorkContextRegistry::nameContext(const QString& key, const QString& displayName) {
  const DateTime now = clock_->now().toUtc();
  const Json document = read();
  JsonObject contexts = document["contexts"].members();
  JsonObject context = contexts[key].as<JsonObject>().value_or(newContext({key, "project", displayName}, now));
  contexts.set(key, context.set("displayName", displayName).set("namedAt", now));
  return writeFileAtomically(path_, withContexts(document, contexts).append('\n')).ok();
}

std::optional<QString> WorkContextDirectory::digestFor(const QString& label) const {
  const auto [entry, isNew] = digests_.try_emplace(trim(label));
  if (isNew) entry->second = hasher_.hashPath(entry->first).valueOr(std::nullopt);
  return entry->second;
}

std::optional<QString> WorkContextDirectory::nameFor(const QString& digest) const {
  const auto entry = entries().find(digest);
  if (entry == entries().end()) return std::nullopt;
  return entry->second.displayName.value_or(entry->second.label);
}

std::optional<QString> WorkContextDirectory::workContextLabelFor(const QString& label) const {
  const auto digest = digestFor(label);
  return digest ? nameFor(*digest) : std::nullopt;
}

const std::map<QString, WorkContextEntry>& WorkContextDirectory::entries() const {
  if (entries_) return *entries_;
  const Json document = registry_.read();
  entries_.emplace();
  for (const auto& [key, context] : document["contexts"].members()) {
    if (const auto label = labelOf(context)) (*entries_)[key] = {*label, nonBlank(context.get<QString>("displayName"))};
  }
  return *entries_;
}

bool WorkContextDirectory::setDisplayName(const QString& digest, const QString& name) {
  const QString wanted = trim(name);
  if (digest.isEmpty() || wanted.isEmpty()) return false;
  // Another program may replace the file between our write and our read.
  for (int attempt = 0; attempt < kNamingAttempts && registry_.nameContext(digest, wanted); ++attempt) {
    entries_.reset();
    const auto entry = entries().find(digest);
    if (entry != entries().end() && entry->second.displayName == wanted) return true;
  }
  return false;
}

}  // namespace tavi
