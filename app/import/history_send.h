#pragma once

#include <functional>

#include "app/model/history_grant_failure.h"
#include "app/model/history_store.h"
#include "base/task.h"

// Imported history stays on this machine until the account service has recorded the user's consent to send it.
namespace tavi {

inline constexpr int kHistoryConsentDays = 1825;

enum class HistorySendConsentState {
  askable,
  granting,
  granted,
  partiallyGranted,
  failed,
  needsAccount,
  nothingToSend
};

enum class ImportSendState { nothingSent, sent, sentPartly };

// From the number of events that the last send left unsent, if there was a send.
ImportSendState importSendState(std::optional<int> unsentByLastSend);

// The tools named in the connected-tools panel.
enum class IngestTool { vscode, cursor, claudeCode, codex, gemini, windsurf, github };

inline constexpr auto kIngestTools = enumTable<IngestTool>({
    {IngestTool::vscode, "vscode", "VS Code"},
    {IngestTool::cursor, "cursor", "Cursor"},
    {IngestTool::claudeCode, "claude_code", "Claude Code"},
    {IngestTool::codex, "codex", "Codex"},
    {IngestTool::gemini, "gemini_cli", "Gemini CLI"},
    {IngestTool::windsurf, "windsurf", "Windsurf"},
    {IngestTool::github, "github", "GitHub"},
});

// Which stores the account's consent covers, and the step that asks for it. Main thread only; it must outlive its
// tasks.
class HistorySendGrant {
 public:
  struct Request {
    QString userId;
    QString screenContext;
    QStringList sources;  // Sorted.
    int durationDays;
  };

  // What its owner provides.
  struct Services {
    std::function<Task<std::optional<QString>>()> userId;
    // Nothing when it went through.
    std::function<Task<std::optional<HistoryGrantFailure>>(Request)> grant;
    std::function<Task<Result<StoreIds>>(QString userId)> activeSources;
    // The stores chosen for import, or while none are, those whose history loaded.
    std::function<StoreIds()> importSources;
    std::function<bool()> hasChosenSources;
    std::function<void(const StoreIds&)> saveHistoryImportSources;
    Callback onChanged;
  };

  explicit HistorySendGrant(Services services) : services_(std::move(services)) {}

  // True when the grant went through and left no import source uncovered. Never fails.
  Task<bool> requestHistorySendGrant(QString screenContext, int durationDays = kHistoryConsentDays);

  // Why the last request did not go through: refused, or not made for want of a session. Nothing after one that did.
  const std::optional<HistoryGrantFailure>& lastGrantFailure() const { return lastGrantFailure_; }

  // Nothing until they have been read.
  const std::optional<StoreIds>& accountConsents() const { return accountConsents_; }
  void setAccountConsents(std::optional<StoreIds> consents);
  StoreIds uncoveredImportSources() const;

  // For a card, which knows whether its own attempt is under way or has failed.
  HistorySendConsentState consentState(bool isGranting, bool lastAttemptFailed) const;

 private:
  Task<Result<StoreIds>> grantAndReadBack(QString screenContext, int durationDays);

  Services services_;
  std::optional<HistoryGrantFailure> lastGrantFailure_;
  std::optional<StoreIds> accountConsents_;
};

}  // namespace tavi
