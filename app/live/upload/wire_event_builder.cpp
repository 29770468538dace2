#include "app/live/upload/wire_event_builder.h"

#include "app/import/model_family.h"
#include "app/import/projects/git_runner.h"

namespace tavi {
namespace {

QString sourceOf(const QString& store) {
  if (store == u"codex") return "cli_agent";
  if (store == u"cursor") return "cursor_mcp";
  if (store == u"vscode") return "vscode_extension";
  return store;
}

}  // namespace

WireEventBuilder::WireEventBuilder(QString toolInstallationId, QString extractionId, const QString& home,
                                   const Clock& clock)
    : toolInstallationId_(std::move(toolInstallationId)),
      extractionId_(std::move(extractionId)),
      hasher_(home),
      registry_(home, clock) {}

Json WireEventBuilder::wireEvent(const ImportEvent& event, const QString& importKey) {
  const JsonObject metadata = metadataOf(event, importKey);
  const auto [place, isNewPlace] = places_.try_emplace(event.repoRef.value_or(QString()));
  if (isNewPlace && event.repoRef) place->second = resolvePlace(*event.repoRef);
  const auto occurredAt = DateTime::parse(event.occurredAt);
  return JsonObject{{"toolInstallationId", toolInstallationId_},
                    {"source", sourceOf(event.store)},
                    {"eventType", event.eventKind},
                    {"occurredAt", event.occurredAt},
                    {"utcOffsetMinutes", occurredAt ? inMinutes(occurredAt->toLocal().utcOffset()) : Json::absent()},
                    {"severity", "low"},
                    {"sessionId", event.sessionRef},
                    {"workspaceHash", place->second.workspace},
                    {"projectHash", place->second.project},
                    {"consentScope", "historical_import"},
                    {"provenance", event.provenance},
                    {"privacyMode", "metadata_only"},
                    {"metadata", metadata}};
}

JsonObject WireEventBuilder::metadataOf(const ImportEvent& event, const QString& importKey) {
  JsonObject metadata{{"importKey", importKey},
                      {"extractionId", extractionId_},
                      {"importSchema", 1},
                      {"sourceVersion", omitIfNull(event.sourceVersion)},
                      {"host", onlyIf(event.store == u"codex", "codex")}};
  metadata.merge(event.metrics);
  if (const auto family = classifyModelFamily(event.metrics["primaryModel"])) metadata.set("modelClass", *family);
  if (const auto branch = event.metrics["gitBranch"].as<QString>()) {
    metadata.remove("gitBranch");
    metadata.set("branchHash", omitIfNull(branchDigest(*branch)));
  }
  return metadata;
}

std::optional<QString> WireEventBuilder::branchDigest(const QString& ref) {
  const auto digest = digestOf(branchNameFromRef(ref));
  if (const auto alias = digest ? digestOf(ref) : std::nullopt; alias && alias != digest)
    registry_.recordAlias(*alias, ref);
  return digest;
}

WireEventBuilder::PlaceDigests WireEventBuilder::resolvePlace(const QString& workingDirectory) {
  const std::optional<ResolvedProject> project = resolveProject(workingDirectory);
  if (!project) return {};
  const PlaceDigests digests{digestOf(project->workspaceLabel), digestOf(project->projectLabel)};
  if (digests.workspace && digests.project) registry_.recordProject(*project, *digests.project, *digests.workspace);
  if (const auto alias = digestOf(workingDirectory); alias && alias != digests.workspace && alias != digests.project)
    registry_.recordAlias(*alias, project->workspaceLabel, project->root);
  return digests;
}

std::optional<QString> WireEventBuilder::digestOf(const std::optional<QString>& text) {
  return hasher_.hashPath(text).valueOr(std::nullopt);
}

}  // namespace tavi
