#include "app/import/testing/agent_home.h"

#include <zstd.h>

#include "app/store/sqlite.h"
#include "base/files.h"
#include "base/paths.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr int kSampleTurns = 3;
constexpr Duration kSampleTurnLength = 4min;

void require(const auto& result) {
  if (!result) throw std::runtime_error(result.error().message.toStdString());
}

StoreLocations scratchLocations() {
  if (!isHomeOverridden()) throw std::logic_error("Agents' files are only ever written into a scratch home");
  return StoreLocations::standard();
}

QString write(const QString& path, const QByteArray& bytes) {
  require(createFolder(parentFolder(path)));
  require(removeFile(path));
  require(appendToFile(path, bytes));
  return path;
}

QByteArray compressed(const QByteArray& bytes) {
  QByteArray packed(qsizetype(ZSTD_compressBound(bytes.size())), Qt::Uninitialized);
  packed.resize(qsizetype(ZSTD_compress(packed.data(), packed.size(), bytes.data(), bytes.size(), 1)));
  return packed;
}

void forEachTurn(DateTime start, const std::function<void(DateTime at, const QString& id)>& add,
                 int turns = kSampleTurns) {
  for (int turn = 0; turn < turns; ++turn) {
    const DateTime at = (start + kSampleTurnLength * turn).toUtc();
    add(at, QString::number(at.millisecondsSinceEpoch()));
  }
}

void writeClaudeSample(Date day, DateTime start, int turns = kSampleTurns) {
  const QString session = "claude-" + day.key();
  JsonArray lines;
  const auto add = [&](const char* type, DateTime at, const JsonObject& message) {
    lines.push_back(JsonObject{{"type", type},
                               {"sessionId", session},
                               {"uuid", fmt("{}-{}", session, lines.size())},
                               {"timestamp", at},
                               {"cwd", "/home/dev/ledger-api"},
                               {"message", message}});
  };
  forEachTurn(
      start,
      [&](DateTime at, const QString& id) {
        add("user", at, {{"content", "Mend the failing test " + id}});
        add("assistant", at + 1min,
            {{"id", id},
             {"model", "claude-sonnet-4-5"},
             {"stop_reason", "tool_use"},
             {"usage", JsonObject{{"input_tokens", 100}, {"output_tokens", 20}}},
             {"content", JsonArray{JsonObject{{"type", "tool_use"}, {"name", "Bash"}}}}});
        add("user", at + 2min, {{"content", JsonArray{JsonObject{{"type", "tool_result"}}}}});
      },
      turns);
  writeClaudeFile(fmt("-home-dev-ledger-api/{}.jsonl", session), jsonLines(lines));
}

void writeCodexSample(Date day) {
  JsonArray lines;
  const auto add = [&](const char* type, DateTime at, const JsonObject& payload) {
    lines.push_back(JsonObject{{"timestamp", at}, {"type", type}, {"payload", payload}});
  };
  add("session_meta", day.at(11).toUtc(), {{"id", "codex-" + day.key()}, {"cwd", "/home/dev/storefront"}});
  forEachTurn(day.at(11), [&](DateTime at, const QString&) {
    add("event_msg", at, {{"type", "user_message"}});
    add("turn_context", at, {{"model", "gpt-5-codex"}});
    add("response_item", at + 1min, {{"type", "function_call"}, {"name", "shell"}});
    add("response_item", at + 2min, {{"type", "function_call_output"}, {"output", "Exit code: 0"}});
  });
  writeCodexFile(fmt("sessions/rollout-{}.jsonl{}", day.key(), day.day() % 2 ? ".zst" : ""), jsonLines(lines));
}

void addCursorSample(Date day, JsonArray& headers, JsonObject& bubbles) {
  const QString composer = "cursor-" + day.key();
  headers.push_back(
      JsonObject{{"composerId", composer},
                 {"createdAt", day.at(14).millisecondsSinceEpoch()},
                 {"value", JsonObject{{"trackedGitRepos", JsonArray{JsonObject{{"repoPath", "/home/dev/infra"}}}}}}});
  forEachTurn(day.at(14), [&](DateTime at, const QString& id) {
    bubbles.append(fmt("bubbleId:{}:prompt-{}", composer, id), JsonObject{{"type", 1}, {"createdAt", at}});
    bubbles.append(fmt("bubbleId:{}:reply-{}", composer, id),
                   JsonObject{{"type", 2},
                              {"createdAt", at + 1min},
                              {"toolFormerData", JsonObject{{"toolCallId", id}, {"name", "edit_file"}}}});
  });
}

void writeVsCodeSample(Date day) {
  JsonArray requests;
  forEachTurn(day.at(16), [&](DateTime at, const QString& id) {
    const JsonObject call{{"kind", "toolInvocationSerialized"}, {"toolCallId", id}, {"toolId", "readFile"}};
    requests.push_back(JsonObject{{"timestamp", at.millisecondsSinceEpoch()}, {"response", JsonArray{call}}});
  });
  const Json chat = JsonObject{{"sessionId", "vscode-" + day.key()},
                               {"creationDate", day.at(16).millisecondsSinceEpoch()},
                               {"lastMessageDate", day.at(16, 10).millisecondsSinceEpoch()},
                               {"requests", requests}};
  const JsonObject edit{{"timestamp", day.at(16, 5).millisecondsSinceEpoch()}, {"source", "Chat Edit: 'tidy'"}};
  const Json history =
      JsonObject{{"version", 1}, {"resource", "file:///home/dev/docs-site/index.md"}, {"entries", JsonArray{edit}}};
  writeVsCodeFile("workspaceStorage/docs/workspace.json", R"({"folder":"file:///home/dev/docs-site"})");
  writeVsCodeFile(fmt("workspaceStorage/docs/chatSessions/{}.json", day.key()), chat.dump());
  writeVsCodeFile(fmt("History/{}/entries.json", day.key()), history.dump());
}

}  // namespace

QByteArray jsonLines(const JsonArray& lines) {
  QByteArray bytes;
  for (const Json& line : lines) bytes.append(line.dump()).append('\n');
  return bytes;
}

QString writeClaudeFile(const QString& relative, const QByteArray& bytes) {
  return write(scratchLocations().claudeProjectRoots.first() + '/' + relative, bytes);
}

QString writeCodexFile(const QString& relative, const QByteArray& bytes) {
  return write(scratchLocations().codexHome + '/' + relative, relative.endsWith(u".zst") ? compressed(bytes) : bytes);
}

QString writeVsCodeFile(const QString& relative, const QByteArray& bytes) {
  return write(scratchLocations().storeRoots(HistoryStore::vsCode).first() + '/' + relative, bytes);
}

QString writeCursorDatabase(const JsonArray& headers, const JsonObject& bubbles) {
  const QString path = scratchLocations().cursorStateDatabase();
  for (const char* suffix : {"-wal", "-shm"}) require(removeFile(path + suffix));
  auto database = Database::open(write(path, {}));
  require(database);
  database->leaveFilesOnClose();
  require(database->executeScript(R"(
    PRAGMA synchronous = OFF;
    PRAGMA journal_mode = WAL;
    CREATE TABLE composerHeaders (composerId TEXT, createdAt, lastUpdatedAt, isSubagent INTEGER, value TEXT);
    CREATE TABLE cursorDiskKV (key TEXT UNIQUE ON CONFLICT REPLACE, value BLOB);
  )"));
  for (const Json& header : headers) {
    require(database->execute(
        "INSERT INTO composerHeaders SELECT ?1 ->> 'composerId', ?1 ->> 'createdAt', ?1 ->> 'lastUpdatedAt', "
        "?1 ->> 'isSubagent', ?1 ->> 'value'",
        {header.dump()}));
  }
  for (const auto& [key, value] : bubbles) {
    require(database->execute("INSERT INTO cursorDiskKV VALUES (?, ?)", {key, value.dump()}));
  }
  return path;
}

void writeSampleHistories(Date lastDay, int days) {
  JsonArray headers;
  JsonObject bubbles;
  for (Date day = lastDay.plusDays(1 - days); day <= lastDay; ++day) {
    writeClaudeSample(day, day.at(9));
    writeCodexSample(day);
    addCursorSample(day, headers, bubbles);
    writeVsCodeSample(day);
  }
  writeCursorDatabase(headers, bubbles);
}

void writeYearOfClaudeSessions(Date lastDay, int days) {
  unsigned seed = 1;
  const auto next = [&](unsigned below) { return int((seed = seed * 1103515245U + 12345U) / 65536U % below); };
  for (Date day = lastDay.plusDays(1 - days); day <= lastDay; ++day) {
    const bool works = day.weekday() <= 5 ? next(8) != 0 : next(6) == 0;
    if (works) writeClaudeSample(day, day.at(8 + next(10), next(60)), 1 + next(12));
  }
}

HistoryImportRunner runnerForAllStores() {
  const QStringList stores = kHistoryStores.ids(kImportableStores);
  return {.sources = {stores.begin(), stores.end()}, .locations = scratchLocations()};
}

Json importDocument(HistoryStore store, std::vector<ImportEvent>* events) {
  const auto result = HistoryImportRunner{.sources = {storeIdOf(store)}, .locations = scratchLocations()}.runStores();
  require(result);
  if (events) *events = collectImportEvents(*result).expanded();
  return readJsonFile(storeDocumentPath(historyImportDirectory(), storeIdOf(store))).valueOr({});
}

Json membersLike(const Json& object, const Json& like) {
  JsonObject members;
  for (const auto& [key, value] : like.members()) members.append(key, object[key].isAbsent() ? Json() : object[key]);
  return members;
}

}  // namespace tavi
