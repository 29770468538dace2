#pragma once

#include "app/import/readers/read_context.h"
#include "app/import/session_events.h"
#include "app/import/session_figures.h"
#include "base/ordered_map.h"

// VS Code, its Insiders build and VSCodium, which share one layout. A file that cannot be read, or a folder below the
// user's folder that cannot be listed, costs only itself, and is counted.
namespace tavi {

struct VsCodeUserFolder {
  QString path;
  std::map<QString, QString> workspaceFolders;  // By the name of the workspace's storage folder.
};

// The saved states of one project's files on one day.
struct EditDayTally {
  Date date;
  std::optional<QString> project;
  std::optional<QString> projectLabel;
  int chatEditCount = 0;
  int totalEntryCount = 0;
  DateTime lastEntryAt;

  Json toJson() const;
  SessionEvents toEvents() const;
};

struct VsCodeEditHistory {
  std::vector<EditDayTally> days;  // By date.
  std::vector<VsCodeUserFolder> userFolders;
  int unreadableFolders = 0;  // Of the workspaces' storage and the edit history.
};

struct VsCodeChatSession {
  struct ToolCall {
    std::optional<DateTime> at;
    QString name;
  };

  std::optional<QString> sessionId;
  std::optional<QString> workspaceFolder;
  std::optional<QString> projectLabel;
  std::optional<DateTime> creationDate;
  std::optional<DateTime> lastMessageDate;
  int requestCount = 0;
  Moments requestTimes;
  int canceledCount = 0;
  int errorCount = 0;
  OrderedMap<QString, int> modelCounts;
  OrderedMap<QString, ToolCall> toolCalls;  // By id.

  std::optional<DateTime> endedAt() const { return lastMessageDate ? lastMessageDate : creationDate; }
  Json toJson() const;
  SessionEvents toEvents() const;
};

Result<VsCodeEditHistory> readEditHistory(const QStringList& userFolders, ReadContext& context);

// By id. A session that was moved out of a workspace, or has none, is left out when its id is already there.
Result<std::vector<VsCodeChatSession>> collectChatSessions(const std::vector<VsCodeUserFolder>& userFolders,
                                                           ReadContext& context);

}  // namespace tavi
