#pragma once

#include "app/import/history_send.h"
#include "app/import/run/import_staging.h"
#include "app/live/upload/tool_event_client.h"
#include "app/model/tool_event_send_summary.h"
#include "app/state/state_area.h"
#include "app/studies/sharing_switches.h"

namespace tavi {

class HistoryState;

// Sends the events of import runs to the account. That takes the account's consent for every imported store and a tool
// that is paired on this machine; without either nothing is staged or sent.
class HistoryUpload final : public StateArea {
 public:
  HistoryUpload(const StateServices& services, HistoryState& history);

  HistoryCoverage coverage() const;
  HistorySendGrant& sendGrant() { return grant_; }
  // Reads the account's active consents: the history sources they cover, and whether friction signals may be
  // collected. A failed read leaves both as they were, so a consent that the account holds stays shown and revocable.
  // False then.
  Task<bool> fetchActiveConsents();
  // Whether the account lets a study collect friction signals; nothing before the first read.
  std::optional<bool> workSignalsActive() const { return workSignalsActive_; }
  // Stops a send at once and takes the consent back. True when the account covers no store afterwards.
  Task<bool> updateConsent(bool strict = false);
  // The same, in a scope of this area's own: once the user has confirmed, every revoke goes out even when the view
  // that asked is closed.
  Future<bool> withdrawHistorySend() { return withdrawals_.share(updateConsent()); }

  // Finishes a send that the last run of the app left open.
  void resumeStagedUpload();

  bool isSending() const { return !sending_.isIdle(); }
  struct SendProgress {
    int sent = 0;
    int total = 0;  // 0 until it is known.
  };
  // While events go out.
  const std::optional<SendProgress>& sendProgress() const { return progress_; }
  // Whether a tool paired with the account is this machine's, as last read; nothing until then.
  std::optional<bool> toolPairedHere() const { return pairedHere_; }
  Task<> readPairedTool();
  const std::optional<ToolEventSendSummary>& lastSummary() const { return lastSummary_; }

 private:
  HistorySendGrant::Services grantServices();
  bool mayAskAccount() const;
  Task<std::optional<ToolEventEndpoint>> uploadClient();
  Task<> stageAndUpload(ImportEvents events);
  Task<> resume();
  Task<> uploadStagedBatch(ImportStaging batch, ToolEventEndpoint endpoint);

  HistoryState& history_;
  HistorySendGrant grant_{grantServices()};
  std::optional<ToolEventSendSummary> lastSummary_;
  std::optional<bool> workSignalsActive_;
  std::optional<SendProgress> progress_;
  std::optional<bool> pairedHere_;
  Subscription runs_;
  TaskScope sending_;
  TaskScope withdrawals_;
};

}  // namespace tavi
