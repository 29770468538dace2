#include "app/import/readers/vscode_reader.h"

#include <QRegularExpression>
#include <QUrl>

#include "app/import/readers/json_scanner.h"
#include "app/import/readers/reading_rules.h"
#include "app/import/readers/vscode_chat_file.h"
#include "base/files.h"
#include "base/lists.h"

namespace tavi {
namespace {

using EditDays = std::map<std::pair<Date, std::optional<QString>>, EditDayTally>;

struct ChatSource {
  std::optional<QString> workspaceFolder;
  bool isGlobal = false;
};

struct ChatFiles {
  HistoryFiles files;
  std::vector<ChatSource> sources;  // One for each file.
};

std::optional<QString> fileUriToPath(const Json& uri) {
  static const QRegularExpression malformedEscape("%(?![0-9A-Fa-f]{2})");
  const QString text = uri.as<QString>().value_or(QString());
  if (!text.startsWith(u"file://") || text.contains(malformedEscape)) return std::nullopt;
  const QUrl url(text);
  if (!url.isValid()) return std::nullopt;
  return url.path();
}

VsCodeUserFolder readUserFolder(const QString& path, int& unreadableFolders) {
  VsCodeUserFolder user{path};
  const auto storage = listChildren(path + "/workspaceStorage");
  if (!storage) {
    ++unreadableFolders;
    return user;
  }
  for (const QString& workspace : storage->folders) {
    const Json json = readJsonFile(workspace + "/workspace.json").valueOr({});
    if (const auto folder = fileUriToPath(json["folder"])) user.workspaceFolders[baseName(workspace)] = *folder;
  }
  return user;
}

// The innermost workspace that holds the file, else the file's own folder.
std::optional<QString> projectFolderFor(const QString& file, const VsCodeUserFolder& user) {
  std::optional<QString> project;
  for (const auto& [key, folder] : user.workspaceFolders) {
    const bool holdsFile = file.startsWith(folder) && (file.size() == folder.size() || file[folder.size()] == '/');
    if (holdsFile && (!project || folder.size() > project->size())) project = folder;
  }
  const qsizetype lastSlash = file.lastIndexOf('/');
  return project || lastSlash <= 0 ? project : file.left(lastSlash);
}

void tallyEdits(const Json& history, const VsCodeUserFolder& user, EditDays& days) {
  const auto file = fileUriToPath(history["resource"]);
  if (history["version"] != Json(1) || !file) return;
  const auto project = projectFolderFor(*file, user);
  for (const Json& entry : history["entries"].items()) {
    const auto at = entry["timestamp"].isNumber() ? parseHistoryTimestamp(entry["timestamp"]) : std::nullopt;
    if (!at) continue;
    const EditDayTally fresh{.date = at->localDate(), .project = project, .lastEntryAt = *at};
    EditDayTally& day = days.try_emplace({fresh.date, project}, fresh).first->second;
    ++day.totalEntryCount;
    day.chatEditCount += entry.get("source", QString()).startsWith(u"Chat Edit:");
    day.lastEntryAt = std::max(day.lastEntryAt, *at);
  }
}

// Those of workspaces first. The storage of workspaces that cannot be listed was counted with the edit history.
ChatFiles listChatFiles(const std::vector<VsCodeUserFolder>& userFolders, const ReadContext& context) {
  ChatFiles chats;
  const auto add = [&](const QString& folder, const ChatSource& source) {
    const auto contents = listChildren(folder, {".json", ".jsonl"});
    if (!contents) return context.noteUnreadableFolders(1);
    std::ranges::copy(contents->files, std::back_inserter(chats.files));
    chats.sources.resize(chats.files.size(), source);
  };
  for (const VsCodeUserFolder& user : userFolders) {
    const auto storage = listChildren(user.path + "/workspaceStorage");
    for (const QString& workspace : storage.valueOr({}).folders) {
      const auto known = user.workspaceFolders.find(baseName(workspace));
      add(workspace + "/chatSessions", known == user.workspaceFolders.end() ? ChatSource() : ChatSource{known->second});
    }
  }
  for (const VsCodeUserFolder& user : userFolders) {
    for (const char* folder : {"/globalStorage/emptyWindowChatSessions", "/globalStorage/transferredChatSessions"})
      add(user.path + folder, {.isGlobal = true});
  }
  return chats;
}

void tallyRequest(const Json& request, VsCodeChatSession& session) {
  ++session.requestCount;
  const auto at = parseHistoryTimestamp(request["timestamp"]);
  if (at) session.requestTimes.push_back(*at);
  for (const Json& part : request["response"].items()) {
    const QString id = part.get("toolCallId", QString());
    if (part.get("kind", QString()) == u"toolInvocationSerialized" && !id.isEmpty() &&
        !session.toolCalls.contains(id)) {
      session.toolCalls[id] = {at, sanitizeToolName(part.get<QString>("toolId"))};
    }
  }
  if (const QString model = request.get("modelId", QString()); !model.isEmpty()) ++session.modelCounts[model];
  session.canceledCount += request["isCanceled"].isTrue();
  session.errorCount += !request["result"]["errorDetails"].isNull();
}

std::optional<VsCodeChatSession> chatSessionOf(const Json& outline) {
  if (outline["requests"].items().empty()) return std::nullopt;
  VsCodeChatSession session{.sessionId = outline.get<QString>("sessionId"),
                            .creationDate = parseHistoryTimestamp(outline["creationDate"]),
                            .lastMessageDate = parseHistoryTimestamp(outline["lastMessageDate"])};
  for (const Json& request : outline["requests"].items()) {
    if (request.isObject()) tallyRequest(request, session);
  }
  return session;
}

std::vector<std::optional<VsCodeChatSession>> readChatFiles(const HistoryFiles& files, const ReadContext& context) {
  StoreReadProgressReporter reporter(progressBefore(HistoryStore::vsCode, "chat sessions", files),
                                     context.onProgress());
  std::vector<std::optional<VsCodeChatSession>> sessions(files.size());
  context.inParallel(files.size(), [&](std::size_t index, std::size_t) {
    JsonScanner scanner(context);
    sessions[index] = chatSessionOf(readChatSessionOutline(files[index].path, scanner));
    reporter.advance(files[index].size);
  });
  return sessions;
}

JsonObject requestMetrics(const VsCodeChatSession& session) {
  const bool hasSpan = session.creationDate && session.lastMessageDate;
  const auto span = hasSpan ? std::optional(*session.lastMessageDate - *session.creationDate) : std::nullopt;
  return {{"requestCount", session.requestCount},
          {"durationBucket", durationBucket(span)},
          {"afterHoursRequests", countWhere(session.requestTimes, isAfterHours)}};
}

JsonObject outcomeMetrics(const VsCodeChatSession& session) {
  return {{"canceledCount", session.canceledCount},
          {"errorCount", session.errorCount},
          {"toolCallCount", session.toolCalls.size()}};
}

}  // namespace

Json EditDayTally::toJson() const {
  return JsonObject{{"date", date},
                    {"projectLabel", projectLabel},
                    {"chatEditCount", chatEditCount},
                    {"totalEntryCount", totalEntryCount},
                    {"provenance", kEventProvenances.id(EventProvenance::derived)}};
}

SessionEvents EditDayTally::toEvents() const {
  SessionEvents events({.store = HistoryStore::vsCode, .repoRef = project});
  events.add("editor_activity", lastEntryAt,
             {{"date", date}, {"chatEditCount", chatEditCount}, {"totalEntryCount", totalEntryCount}});
  return events;
}

Json VsCodeChatSession::toJson() const {
  return JsonObject{{"at", utcJson(endedAt())},
                    {"startedAt", utcJson(creationDate)},
                    {"sessionRef", sessionId},
                    {"projectLabel", projectLabel},
                    {"days", buildSessionDays({.prompts = requestTimes})}}
      .merge(requestMetrics(*this))
      .append("primaryModel", firstMostUsed(modelCounts))
      .merge(outcomeMetrics(*this))
      .append("provenance", kEventProvenances.id(EventProvenance::derived));
}

SessionEvents VsCodeChatSession::toEvents() const {
  SessionEvents events({HistoryStore::vsCode, sessionId, workspaceFolder});
  const auto end = endedAt();
  if (!end) return events;
  events.addPrompts(requestTimes);
  for (const auto& [id, call] : toolCalls) {
    if (call.at) events.addToolCall(*call.at, call.name, EventProvenance::derived);
  }
  events.add("create_focus_session", *end,
             requestMetrics(*this)
                 .merge(outcomeMetrics(*this))
                 .set("primaryModel", omitIfNull(firstMostUsed(modelCounts)))
                 .set("startedAt", omitIfNull(utcJson(creationDate))));
  if (const int afterHours = countWhere(requestTimes, isAfterHours)) {
    events.add("after_hours_ai_session", *end, {{"afterHoursRequests", afterHours}});
  }
  if (errorCount > 0) events.add("tool_failure", *end, {{"toolFailureCount", errorCount}});
  return events;
}

Result<VsCodeEditHistory> readEditHistory(const QStringList& userFolders, ReadContext& context) {
  VsCodeEditHistory history;
  EditDays days;
  for (const QString& path : userFolders) {
    VsCodeUserFolder user = readUserFolder(path, history.unreadableFolders);
    const auto editedFiles = listChildren(path + "/History");
    if (!editedFiles) ++history.unreadableFolders;
    for (const QString& folder : editedFiles.valueOr({}).folders) {
      context.throwIfStopped();
      tallyEdits(readJsonFile(folder + "/entries.json").valueOr({}), user, days);
    }
    history.userFolders.push_back(std::move(user));
  }
  for (auto& [key, day] : days) {
    day.projectLabel = context.projectLabelFor(day.project);
    history.days.push_back(std::move(day));
  }
  return history;
}

Result<std::vector<VsCodeChatSession>> collectChatSessions(const std::vector<VsCodeUserFolder>& userFolders,
                                                           ReadContext& context) {
  const ChatFiles chats = listChatFiles(userFolders, context);
  auto found = readChatFiles(chats.files, context);

  std::vector<VsCodeChatSession> sessions;
  std::set<QString> seenIds;
  for (std::size_t index = 0; index < found.size(); ++index) {
    if (!found[index]) continue;
    VsCodeChatSession& session = *found[index];
    const ChatSource& source = chats.sources[index];
    const bool isRepeat = session.sessionId && !seenIds.insert(*session.sessionId).second;
    if (isRepeat && source.isGlobal) continue;
    session.workspaceFolder = source.workspaceFolder;
    session.projectLabel = context.projectLabelFor(source.workspaceFolder);
    sessions.push_back(std::move(session));
  }
  sortBy(sessions, [](const VsCodeChatSession& session) { return session.sessionId.value_or(QString()); });
  return sessions;
}

}  // namespace tavi
