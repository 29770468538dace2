#include "app/model/history_extraction.h"

#include "base/lists.h"

namespace tavi {
namespace {

// The entries that read, in order of their day. Unlike a lenient list, it lets a JsonError through.
template <class Day>
std::vector<Day> sortedDays(const Json& list) {
  std::vector<Day> days;
  for (const Json& item : list.items()) {
    if (auto day = Day::fromJson(item)) days.push_back(*day);
  }
  sortBy(days, &Day::day);
  return days;
}

// A document's sessions or edit days, as they are read.
template <class Entry>
struct PlacedEntries {
  QString store;
  std::vector<Entry> entries;
  int unplaceable = 0;

  void add(const Json& item) {
    auto entry = Entry::fromJson(item, store);
    unplaceable += !entry;
    if (entry) entries.push_back(std::move(*entry));
  }

  void addAll(const Json& list) {
    if (!list.isNull() && !list.isArray()) throw JsonError("The entries are not a list");
    for (const Json& item : list.items()) add(item);
  }

  std::vector<Entry> takeSortedBy(auto when) {
    if (!std::ranges::is_sorted(entries, {}, when)) sortBy(entries, when);
    return std::move(entries);
  }
};

std::vector<HistoricalProject> projectsOf(const Json& document) {
  std::vector<HistoricalProject> projects;
  for (const Json& item : document.nullable<JsonArray>("projects").value_or(JsonArray())) {
    if (!item.isObject()) continue;
    if (const Json& hash = item["projectHash"]; !hash.isNull() && !hash.isString()) {
      throw JsonError("A project's hash is not text");
    }
    projects.push_back({item.nullable<QString>("projectLabel"), ProjectElapsed::fromJson(item["elapsed"])});
  }
  return projects;
}

std::optional<QString> nonEmptyText(const Json& json) {
  auto text = json.as<QString>();
  return text && !text->isEmpty() ? text : std::nullopt;
}

HistoryExtraction readExtraction(std::string_view utf8, const QString& store) {
  PlacedEntries<HistoricalSession> sessions{store};
  PlacedEntries<HistoricalEditDay> editDays{store};
  const Json json = Json::parseStreaming(utf8, "sessions", [&](const Json& item) { sessions.add(item); }).valueOr({});

  const int schema = json.require<int>("schema");
  if (schema < 1 || schema > kHistorySchema) throw JsonError("Unknown schema");
  const Json& sessionList = json["sessions"].isNull() ? json["chatSessions"] : json["sessions"];
  if (sessionList.isNull() && json["editDays"].isNull()) throw JsonError("Neither sessions nor edit days");
  sessions.addAll(sessionList);
  editDays.addAll(json["editDays"]);

  // Codex's document counts its own under a name of its own.
  const auto unreadableFiles =
      json.get<int>("unreadableFiles").value_or(json.get<int>(kUnreadableRolloutFiles).value_or(0));
  HistoryExtraction extraction{.status = HistoricalImportStatus::loaded,
                               .store = store,
                               .extractionId = json.nullable<QString>("extractionId").value_or(QString()),
                               .schema = schema,
                               .sessions = sessions.takeSortedBy(&HistoricalSession::at),
                               .editDays = editDays.takeSortedBy(&HistoricalEditDay::date),
                               .projects = projectsOf(json),
                               .windowOldest = nullableLocalTime(json, "windowOldest"),
                               .windowNewest = nullableLocalTime(json, "windowNewest"),
                               .activeGapMinutes = json.nullable<int>("activeGapMinutes"),
                               .handsOnBoundary = json.get<QString>("handsOnBoundary"),
                               .promptBasis = json.get<QString>("promptBasis"),
                               .minutesBasis = json.get<QString>("minutesBasis"),
                               .interruptedRunsCounted = json["interruptedRunsCounted"].isTrue(),
                               .failureHoursCounted = json["failureHoursCounted"].isTrue(),
                               .compactionHoursCounted = json["compactionHoursCounted"].isTrue(),
                               .timezone = nonEmptyText(json["timezone"]),
                               .interleave = InterleaveSeries::fromJson(json["interleave"]),
                               .unplaceableEntries = sessions.unplaceable + editDays.unplaceable,
                               .unreadableFiles = unreadableFiles,
                               .unreadableFolders = json.get<int>("unreadableFolders").value_or(0),
                               .partial = json["partial"].isTrue(),
                               .generatedAt = nullableLocalTime(json, "generatedAt")};
  for (const auto& [path, quantity] : json["activeTimeQuantities"].members()) {
    if (quantity.isString()) extraction.activeTimeQuantities[path] = quantity.toText();
  }
  return extraction;
}

}  // namespace

std::optional<ElapsedDay> ElapsedDay::fromJson(const Json& json) {
  const auto day = json.get<Date>("day");
  const auto handsOn = json.get<int>("handsOnMinutes");
  const auto supervising = json.get<int>("agentSupervisingMinutes");
  if (!day || !handsOn || !supervising) return std::nullopt;
  return ElapsedDay{*day, *handsOn, *supervising};
}

std::optional<ProjectElapsed> ProjectElapsed::fromJson(const Json& json) {
  const auto handsOn = json.get<int>("handsOnMinutes");
  const auto supervising = json.get<int>("agentSupervisingMinutes");
  if (!handsOn || !supervising) return std::nullopt;
  return ProjectElapsed{.handsOnMinutes = *handsOn,
                        .agentSupervisingMinutes = *supervising,
                        .days = sortedDays<ElapsedDay>(json["days"]),
                        .longestActiveRunMinutes = json.get<int>("longestActiveRunMinutes"),
                        .longestActiveRunStartedOn = json.get<Date>("longestActiveRunStartedOn")};
}

Json InterleaveDay::toJson() const {
  return JsonObject{{"day", day}, {"activeMs", activeMs}, {"nearPromptMs", nearPromptMs}};
}

std::optional<InterleaveDay> InterleaveDay::fromJson(const Json& json) {
  const auto day = Date::parse(json.nullable<QString>("day").value_or(QString()));
  const auto active = json.get<std::int64_t>("activeMs");
  const auto nearPrompt = json.get<std::int64_t>("nearPromptMs");
  if (!day || !active || !nearPrompt || *active <= 0) return std::nullopt;
  return InterleaveDay{*day, *active, clampTo(*nearPrompt, 0, *active)};
}

std::optional<InterleaveSeries> InterleaveSeries::fromJson(const Json& json) {
  const auto window = nonEmptyText(json["window"]);
  if (!window) return std::nullopt;
  auto days = sortedDays<InterleaveDay>(json["days"]);
  if (days.empty()) return std::nullopt;
  return InterleaveSeries{*window, std::move(days)};
}

bool HistoryExtraction::countsOwnedLines() const {
  return minutesBasis == kOwnedLinesAndSubagentsBasis || minutesBasis == kOwnedLinesBasis;
}

bool HistoryExtraction::hasElapsedProjects() const { return firstWhere(projects, &HistoricalProject::elapsed); }

HistoryExtraction HistoryExtraction::parse(std::string_view utf8, const QString& store) {
  try {
    return readExtraction(utf8, store);
  } catch (const JsonError&) {
    return {.status = HistoricalImportStatus::unreadable, .store = store};
  }
}

std::optional<CrossStoreProjects> CrossStoreProjects::fromJson(const Json& json) {
  const auto extractionId = nonEmptyText(json["extractionId"]);
  if (!extractionId || json["stores"].items().empty()) return std::nullopt;
  const QStringList stores = *json.get<QStringList>("stores");
  try {
    return CrossStoreProjects{.extractionId = *extractionId,
                              .stores = {stores.begin(), stores.end()},
                              .projects = projectsOf(json),
                              .interleave = InterleaveSeries::fromJson(json["interleave"])};
  } catch (const JsonError&) {
    return std::nullopt;
  }
}

}  // namespace tavi
