#include "app/import/history_send.h"

#include "base/testing/testing.h"

namespace tavi {
namespace {

class HistorySend : public testing::Test {
 protected:
  bool request() { return waitFor(grant.requestHistorySendGrant("card")); }

  const CapturedLog log;
  std::optional<QString> userId = "user";
  StoreIds sources{"codex", "claude_code"};
  std::optional<StoreIds> chosen;
  std::optional<HistoryGrantFailure> refusal;
  Result<StoreIds> covered = sources;
  std::vector<HistorySendGrant::Request> requests;
  HistorySendGrant grant{{.userId = [this] { return readyTask(userId); },
                          .grant =
                              [this](HistorySendGrant::Request request) {
                                requests.push_back(request);
                                return readyTask(refusal);
                              },
                          .activeSources = [this](const QString&) { return readyTask(covered); },
                          .importSources = [this] { return sources; },
                          .hasChosenSources = [this] { return chosen.has_value(); },
                          .saveHistoryImportSources = [this](const StoreIds& stores) { chosen = stores; },
                          .onChanged = [] {}}};
};

TEST_F(HistorySend, AGrantMakesItsStoresTheChosenOnes) {
  EXPECT_TRUE(request());
  EXPECT_EQ(requests.at(0).sources, (QStringList{"claude_code", "codex"}));
  EXPECT_EQ(requests.at(0).durationDays, 1825);
  EXPECT_EQ(chosen, sources);
  EXPECT_EQ(grant.consentState(false, false), HistorySendConsentState::granted);

  covered = StoreIds{"codex"};
  EXPECT_FALSE(request());
  EXPECT_EQ(grant.consentState(false, true), HistorySendConsentState::partiallyGranted);
}

TEST_F(HistorySend, ARefusalIsKeptAndChoosesNothing) {
  refusal = HistoryGrantFailure{.status = 400};
  EXPECT_FALSE(request());
  EXPECT_EQ(grant.lastGrantFailure(), refusal);
  EXPECT_EQ(chosen, std::nullopt);
}

TEST_F(HistorySend, AFailedReadBackKeepsWhatTheAccountWasKnownToHold) {
  covered = Error{"offline"};
  EXPECT_FALSE(request());
  EXPECT_EQ(grant.accountConsents(), std::nullopt);
  EXPECT_TRUE(log.contains("[history-import] grant failed: offline"));

  covered = StoreIds{"codex"};
  EXPECT_FALSE(request());
  covered = Error{"offline"};
  EXPECT_FALSE(request());
  EXPECT_EQ(grant.accountConsents(), StoreIds{"codex"});
}

TEST_F(HistorySend, AsksNothingWithoutSourcesOrAUser) {
  sources.clear();
  EXPECT_FALSE(request());
  EXPECT_EQ(grant.lastGrantFailure(), HistoryGrantFailure::noSources());
  userId.reset();
  EXPECT_FALSE(request());
  EXPECT_TRUE(log.contains("[history-import] grant skipped: no user id resolved"));
  EXPECT_EQ(grant.lastGrantFailure(), (HistoryGrantFailure{.message = "no user id resolved"}));  // Not made.
  EXPECT_TRUE(requests.empty());
}

}  // namespace
}  // namespace tavi
