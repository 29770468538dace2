#include "app/import/readers/cursor_reader.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include "app/import/readers/reading_rules.h"
#include "app/store/sqlite.h"
#include "base/files.h"
#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr qint64 kCopyBlockBytes = 4 << 20;

// One value that is not JSON would fail a whole query, and so every later import. The flags 6 admit all that
// json_extract can read.
constexpr std::string_view kHeadersQuery = R"(SELECT
  composerId,
  createdAt,
  lastUpdatedAt,
  isSubagent,
  json_extract(value,'$.trackedGitRepos') AS trackedGitReposJson,
  json_extract(value,'$.workspaceIdentifier.uri.fsPath') AS workspaceFsPath,
  json_extract(value,'$.subagentInfo.parentComposerId') AS parentComposerId
FROM (SELECT composerId, createdAt, lastUpdatedAt, isSubagent, iif(json_valid(value, 6), value, NULL) AS value
      FROM composerHeaders);
)";

struct Header {
  enum Column { composerId, createdAt, lastUpdatedAt, isSubagent, trackedGitRepos, workspaceFsPath, parentComposerId };
};

constexpr std::string_view kBubblesQuery = R"(SELECT
  key,
  json_extract(value,'$.type') AS btype,
  json_extract(value,'$.createdAt') AS createdAt,
  json_extract(value,'$.modelInfo.modelName') AS modelName,
  json_extract(value,'$.toolFormerData.toolCallId') AS toolCallId,
  json_extract(value,'$.toolFormerData.name') AS toolName,
  json_extract(value,'$.tokenCount.inputTokens') AS inputTokens,
  json_extract(value,'$.tokenCount.outputTokens') AS outputTokens
FROM cursorDiskKV WHERE key LIKE 'bubbleId:%' AND (value IS NULL OR json_valid(value, 6));
)";

struct Bubble {
  enum Column { key, type, createdAt, modelName, toolCallId, toolName, inputTokens, outputTokens };
};

std::optional<QString> nonEmptyText(const SqlRow& row, int column) {
  if (!row.isText(column) || row.bytes(column).empty()) return std::nullopt;
  return row.text(column);
}

bool isOne(const SqlRow& row, int column) { return row.isNumber(column) && row.real(column) == 1; }

std::optional<DateTime> timeOf(const SqlRow& row, int column) {
  return parseHistoryTimestamp(row.isNumber(column) ? Json(row.integer(column)) : Json(nonEmptyText(row, column)));
}

std::int64_t tokensOf(const SqlRow& row, int column) {
  return row.isNumber(column) ? boundedTokenCount(row.real(column)) : 0;
}

std::optional<DateTime> earlierOf(std::optional<DateTime> a, std::optional<DateTime> b) {
  return a && b ? std::min(a, b) : std::max(a, b);
}

std::optional<QString> projectOf(const SqlRow& header) {
  const Json repositories = Json::parse(header.bytes(Header::trackedGitRepos)).valueOr({});
  const auto path = repositories.items().empty() ? std::nullopt : repositories.items()[0].get<QString>("repoPath");
  return path ? path : nonEmptyText(header, Header::workspaceFsPath);
}

struct Composer {
  CursorComposerSession session;
  std::optional<DateTime> createdAt;
  std::optional<DateTime> lastUpdatedAt;
  std::optional<DateTime> firstBubbleAt;
  std::optional<DateTime> lastBubbleAt;
  bool hasBubbles = false;

  void addBubble(const SqlRow& row, bool ofSubagent) {
    hasBubbles = true;
    const auto at = timeOf(row, Bubble::createdAt);
    if (const auto id = nonEmptyText(row, Bubble::toolCallId)) {
      CursorComposerSession::ToolCall& call = session.toolCalls[*id];
      call.at = earlierOf(call.at, at);
      if (!call.name) call.name = nonEmptyText(row, Bubble::toolName);
    }

    const std::int64_t input = tokensOf(row, Bubble::inputTokens);
    const std::int64_t output = tokensOf(row, Bubble::outputTokens);
    session.tokensSeen |= input + output > 0;
    if (ofSubagent) {
      if (row.isNumber(Bubble::inputTokens) || row.isNumber(Bubble::outputTokens)) {
        session.subagentTokensTotal = session.subagentTokensTotal.value_or(0) + input + output;
      }
      return;
    }

    session.inputTokens += input;
    session.outputTokens += output;
    firstBubbleAt = earlierOf(firstBubbleAt, at);
    lastBubbleAt = std::max(lastBubbleAt, at);
    if (const auto model = nonEmptyText(row, Bubble::modelName)) ++session.modelCounts[*model];
    if (isOne(row, Bubble::type)) {
      ++session.promptCount;
      if (at) session.promptTimes.push_back(*at);
    }
  }

  // From the first message to the last update, as far as those are known and in order.
  std::optional<TimeInterval> extent() const {
    const auto earliest = earlierOf(createdAt, firstBubbleAt);
    const auto end = lastUpdatedAt >= earliest ? lastUpdatedAt : lastBubbleAt;
    if (!earliest || end < earliest) return std::nullopt;
    return TimeInterval{firstBubbleAt && firstBubbleAt <= end ? *firstBubbleAt : *earliest, *end};
  }
};

class ComposerBook {
 public:
  void addHeader(const SqlRow& row) {
    const auto id = nonEmptyText(row, Header::composerId);
    if (!id) return;
    if (isOne(row, Header::isSubagent)) {
      if (const auto parent = nonEmptyText(row, Header::parentComposerId)) parents_[*id] = *parent;
      return;
    }
    Composer& composer = composers_[*id];
    composer.session.composerId = *id;
    composer.session.project = projectOf(row);
    composer.createdAt = timeOf(row, Header::createdAt);
    composer.lastUpdatedAt = timeOf(row, Header::lastUpdatedAt);
  }

  void addBubble(const SqlRow& row) {
    const QStringList key = nonEmptyText(row, Bubble::key).value_or(QString()).split(':');
    if (key.size() < 3) return;
    const auto composer = composers_.find(parents_.value(key[1], key[1]));
    if (composer != composers_.end()) composer->second.addBubble(row, parents_.contains(key[1]));
  }

  std::vector<CursorComposerSession> takeSessions(ReadContext& context) {
    std::vector<CursorComposerSession> sessions;
    for (auto& [id, composer] : composers_) {
      const auto extent = composer.extent();
      if (!extent || !composer.hasBubbles) continue;
      composer.session.extent = *extent;
      composer.session.projectLabel = context.projectLabelFor(composer.session.project);
      sessions.push_back(std::move(composer.session));
    }
    return sessions;
  }

 private:
  std::map<QString, Composer> composers_;
  QHash<QString, QString> parents_;
};

// In blocks, so that a database of gigabytes does not hold up quitting.
Result<> copyFile(const QString& from, const QString& to, const ReadContext& context) {
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) return lastFileError("open", from);
  QByteArray block(kCopyBlockBytes, Qt::Uninitialized);
  for (;;) {
    context.throwIfStopped();
    const qint64 count = source.read(block.data(), block.size());
    if (count < 0) return lastFileError("read", from);
    TAVI_TRY(appendToFile(to, QByteArrayView(block).first(count)));
    if (count == 0) return {};
  }
}

Result<> queryComposers(const QString& copy, ComposerBook& book, const ReadContext& context) {
  auto database = Database::open(copy);
  TAVI_TRY(database);
  database->leaveFilesOnClose();
  TAVI_TRY(database->forEachRow(kHeadersQuery, {}, [&](const SqlRow& row) { book.addHeader(row); }));
  return database->forEachRow(kBubblesQuery, {}, [&](const SqlRow& row) {
    context.throwIfStopped();
    book.addBubble(row);
  });
}

JsonObject toolCallMetrics(const CursorComposerSession& session) {
  return {{"toolCallCount", session.toolCalls.size()},
          {"toolCallsUndated", countWhere(session.toolCalls, [](const auto& call) { return !call.second.at; })}};
}

JsonObject tokenMetrics(const CursorComposerSession& session) {
  if (!session.tokensSeen) return {{"tokensNotCollected", true}};
  return {{"inputTokens", session.inputTokens},
          {"outputTokens", session.outputTokens},
          {"subagentTokensTotal", omitIfNull(session.subagentTokensTotal)}};
}

}  // namespace

Json CursorComposerSession::toJson() const {
  return JsonObject{{"at", extent.end.toUtc()},
                    {"startedAt", extent.start.toUtc()},
                    {"sessionRef", composerId},
                    {"projectLabel", projectLabel},
                    {"days", buildSessionDays({.prompts = promptTimes})},
                    {"promptCount", promptCount},
                    {"durationBucket", durationBucket(extent.length())},
                    {"repromptsWithin60s", countRepromptsWithin60s(promptTimes)},
                    {"afterHoursPrompts", countWhere(promptTimes, isAfterHours)},
                    {"primaryModel", firstMostUsed(modelCounts)}}
      .merge(toolCallMetrics(*this))
      .merge(tokenMetrics(*this))
      .append("provenance", kEventProvenances.id(EventProvenance::derived));
}

SessionEvents CursorComposerSession::toEvents() const {
  SessionEvents events({HistoryStore::cursor, composerId, project});
  events.addPrompts(promptTimes);
  for (const auto& [id, call] : toolCalls) {
    if (call.at) events.addToolCall(*call.at, sanitizeToolName(call.name));
  }
  const int afterHours = countWhere(promptTimes, isAfterHours);
  events.add("create_focus_session", extent.end,
             JsonObject{{"promptCount", promptCount},
                        {"durationBucket", durationBucket(extent.length())},
                        {"afterHoursPrompts", afterHours}}
                 .merge(toolCallMetrics(*this))
                 .set("primaryModel", omitIfNull(firstMostUsed(modelCounts)))
                 .merge(tokenMetrics(*this))
                 .append("startedAt", extent.start.toUtc()));
  if (afterHours > 0) events.add("after_hours_ai_session", extent.end, {{"afterHoursPrompts", afterHours}});
  return events;
}

Result<std::vector<CursorComposerSession>> readCursorHistory(const QString& database, const QString& stagingFolder,
                                                             ReadContext& context) {
  // A log left by a run that was killed would be applied to the new copy.
  if (!QDir(stagingFolder).removeRecursively()) return Error{fmt("Cannot empty {}", stagingFolder)};
  const auto cleanUp = qScopeGuard([&] { QDir(stagingFolder).removeRecursively(); });

  const QString copy = stagingFolder + "/state.vscdb";
  TAVI_TRY(createFolder(stagingFolder));
  TAVI_TRY(copyFile(database, copy, context));
  for (const char* suffix : {"-wal", "-shm"}) {
    if (fileExists(database + suffix)) TAVI_TRY(copyFile(database + suffix, copy + suffix, context));
  }

  ComposerBook book;
  const Result<> queried = queryComposers(copy, book, context);
  if (!queried && !queried.error().message.contains(u"no such table")) return queried.error();
  return book.takeSessions(context);
}

}  // namespace tavi
