#include "app/state/history_upload.h"

#include "app/account/account_services.h"
#include "app/live/upload/tool_event_uploader.h"
#include "app/state/history_state.h"
#include "app/studies/consent_services.h"

namespace tavi {

HistoryUpload::HistoryUpload(const StateServices& services, HistoryState& history)
    : StateArea(services), history_(history) {
  runs_ = history_.imported.listen([this](const ImportEvents& events) {
    if (!mayAskAccount()) return;
    sending_.cancelAll();  // A new batch replaces the staged one.
    progress_.reset();
    sending_.start(stageAndUpload(events));
  });
}

HistorySendGrant::Services HistoryUpload::grantServices() {
  return {
      .userId = [this] { return account().session.readUserId(); },
      .grant =
          [this](const HistorySendGrant::Request& request) {
            const StoreIds sources(request.sources.begin(), request.sources.end());
            return consents().historicalImport.grant(request.userId, request.screenContext, sources,
                                                     request.durationDays);
          },
      .activeSources = [this](QString) -> Task<Result<StoreIds>> {
        auto sources = co_await consents().historicalImport.activeSources();
        if (!sources) co_return Error{"the active consents could not be read"};
        co_return std::move(*sources);
      },
      .importSources = [this] { return history_.importSources(); },
      .hasChosenSources = [this] { return !history_.chosenSources().empty(); },
      .saveHistoryImportSources =
          [this](const StoreIds& sources) { std::ignore = history_.saveHistoryImportSources(sources); },
      .onChanged = [this] { notifyListeners(); },
  };
}

HistoryCoverage HistoryUpload::coverage() const { return {history_.importSources(), grant_.accountConsents()}; }

bool HistoryUpload::mayAskAccount() const { return account().apiClient.hasBackend(); }

Task<bool> HistoryUpload::fetchActiveConsents() {
  auto active = co_await readActiveConsents(account().apiClient);
  if (!active) co_return false;
  workSignalsActive_ = active->workSignals;
  grant_.setAccountConsents(std::move(active->historySources));
  co_return true;
}

Task<bool> HistoryUpload::updateConsent(bool strict) {
  sending_.cancelAll();
  progress_.reset();
  const bool revoked = co_await consents().historicalImport.revoke(strict);
  notifyListeners();
  if (!revoked) co_return false;
  co_return co_await fetchActiveConsents() && !coverage().coversAny();
}

void HistoryUpload::resumeStagedUpload() {
  if (mayAskAccount() && !history_.importRunning() && !isSending()) sending_.start(resume());
}

Task<std::optional<ToolEventEndpoint>> HistoryUpload::uploadClient() {
  if (!co_await fetchActiveConsents() || !coverage().historySendIsOn()) co_return std::nullopt;
  const auto tools = co_await account().connectedTools.list();
  if (!tools) co_return std::nullopt;
  auto endpoint = ToolEventClient().endpointFor(account().config.apiBaseUrl, *tools);
  pairedHere_ = endpoint.has_value();
  co_return endpoint;
}

Task<> HistoryUpload::readPairedTool() {
  if (!mayAskAccount()) co_return;
  const auto tools = co_await account().connectedTools.list();
  if (!tools) co_return;
  pairedHere_ = ToolEventClient().endpointFor(account().config.apiBaseUrl, *tools).has_value();
  notifyListeners();
}

Task<> HistoryUpload::stageAndUpload(ImportEvents events) {
  const auto endpoint = co_await uploadClient();
  if (!endpoint) co_return;
  auto batch = co_await ImportStagingStore().stage(std::move(events), now().toUtc().toIso());
  if (!batch) co_return logLine("[history-import] staging failed: {}", batch.error().message);
  co_await uploadStagedBatch(*std::move(batch), *endpoint);
}

Task<> HistoryUpload::resume() {
  auto batch = co_await ImportStagingStore().loadPending();
  if (!batch || history_.importRunning()) co_return;
  if (const auto endpoint = co_await uploadClient()) co_await uploadStagedBatch(*std::move(batch), *endpoint);
}

Task<> HistoryUpload::uploadStagedBatch(ImportStaging batch, ToolEventEndpoint endpoint) {
  if (!batch.events.empty()) {
    ToolEventUploader uploader(endpoint, batch.extractionId, clock());
    progress_ = SendProgress{};
    notifyListeners();
    lastSummary_ = co_await uploader.send(batch, [this](int done, int total) {
      progress_ = SendProgress{done, total};
      notifyListeners();
    });
    progress_.reset();
  }
  if (batch.isComplete()) ImportStagingStore::discard(batch);
  notifyListeners();
}

}  // namespace tavi
