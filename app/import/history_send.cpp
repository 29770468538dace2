#include "app/import/history_send.h"

#include "base/log.h"

namespace tavi {

ImportSendState importSendState(std::optional<int> unsentByLastSend) {
  if (!unsentByLastSend) return ImportSendState::nothingSent;
  return *unsentByLastSend > 0 ? ImportSendState::sentPartly : ImportSendState::sent;
}

Task<bool> HistorySendGrant::requestHistorySendGrant(QString screenContext, int durationDays) {
  lastGrantFailure_.reset();
  Result<StoreIds> consents = StoreIds();
  try {
    consents = co_await grantAndReadBack(screenContext, durationDays);
  } catch (const std::exception& error) {
    consents = Error{fmt("grant failed: {}", error.what())};
  }
  // A failed read back says nothing about what the account holds, so what was known stays.
  if (consents) {
    setAccountConsents(*consents);
  } else {
    logLine("[history-import] {}", consents.error().message);
    services_.onChanged();
  }
  co_return consents && !lastGrantFailure_ && uncoveredImportSources().empty();
}

Task<Result<StoreIds>> HistorySendGrant::grantAndReadBack(QString screenContext, int durationDays) {
  const auto userId = co_await services_.userId();
  if (!userId) {
    // No session to ask under, so the request could not be made: a failure without an answer.
    lastGrantFailure_ = HistoryGrantFailure{.message = "no user id resolved"};
    co_return Error{"grant skipped: no user id resolved"};
  }

  const StoreIds sources = services_.importSources();
  if (sources.empty()) {
    lastGrantFailure_ = HistoryGrantFailure::noSources();
  } else {
    lastGrantFailure_ =
        co_await services_.grant({*userId, screenContext, {sources.begin(), sources.end()}, durationDays});
  }
  if (!lastGrantFailure_ && !services_.hasChosenSources()) services_.saveHistoryImportSources(sources);

  const auto consents = co_await services_.activeSources(*userId);
  if (!consents) co_return Error{"grant failed: " + consents.error().message};
  co_return consents;
}

void HistorySendGrant::setAccountConsents(std::optional<StoreIds> consents) {
  accountConsents_ = std::move(consents);
  services_.onChanged();
}

StoreIds HistorySendGrant::uncoveredImportSources() const {
  if (!accountConsents_) return {};
  StoreIds sources = services_.importSources();
  std::erase_if(sources, [&](const QString& store) { return accountConsents_->contains(store); });
  return sources;
}

HistorySendConsentState HistorySendGrant::consentState(bool isGranting, bool lastAttemptFailed) const {
  using enum HistorySendConsentState;
  if (isGranting) return granting;
  if (accountConsents_ && !accountConsents_->empty())
    return uncoveredImportSources().empty() ? granted : partiallyGranted;
  if (services_.importSources().empty()) return nothingToSend;
  return lastAttemptFailed ? failed : askable;
}

}  // namespace tavi
