#pragma once

#include <set>
#include <span>
#include <vector>

#include "app/account/api_client.h"
#include "app/account/usage/usage_analytics.h"
#include "app/model/activity_event.h"
#include "app/store/model_store_file.h"
#include "base/enum_table.h"
#include "base/notifier.h"

// The public wish list of integrations with this account's votes, and the connectors suggested by the apps that the
// user switches to. The matching happens here: an app that the catalogue does not know is never counted or kept.
namespace tavi {

struct IntegrationRequest {
  QString integrationId;
  QString title;
  QString description;
  QString status = "backlog";  // "available", "planned" and "in_progress" are read.
  int voteCount = 0;
  std::optional<bool> hasVoted;

  // Throws JsonError when a member is there with another type.
  static IntegrationRequest fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const IntegrationRequest&) const = default;
};

struct VoteAllowance {
  int maxActiveVotes = 3;
  std::optional<int> activeVotesUsed;

  bool operator==(const VoteAllowance&) const = default;
};

struct IntegrationRequestList {
  std::vector<IntegrationRequest> integrations;
  VoteAllowance votes;

  // An element that is no object, has no id or cannot be read is skipped and logged; a count of the wrong type
  // throws JsonError.
  static IntegrationRequestList fromJson(const Json& json);
  Json toJson() const;
};

enum class IntegrationVoteError { signInRequired, limitReached, notFound, failed };

inline constexpr auto kIntegrationVoteErrors = enumTable<IntegrationVoteError>({
    {IntegrationVoteError::signInRequired, "signInRequired",
     "Voting needs an account. It keeps your votes yours across devices."},
    {IntegrationVoteError::limitReached, "limitReached",
     "You've used all your votes. Withdraw one to move it elsewhere."},
    {IntegrationVoteError::notFound, "notFound", "That integration is no longer listed."},
    {IntegrationVoteError::failed, "failed", "Couldn't record that vote. It hasn't counted. Try again."},
});

struct IntegrationVoteOutcome {
  std::optional<IntegrationRequest> integration;
  std::optional<VoteAllowance> votes;
  std::optional<IntegrationVoteError> error;
};

IntegrationVoteError voteErrorFor(const ApiError& error);

class SupportIntegrationsApi {
 public:
  explicit SupportIntegrationsApi(ApiClient& api) : api_(api) {}

  Task<ApiResult<IntegrationRequestList>> list();
  // Neither throws; a refusal is the outcome's error.
  Task<IntegrationVoteOutcome> vote(QString integrationId);
  Task<IntegrationVoteOutcome> withdrawVote(QString integrationId);

 private:
  Task<IntegrationVoteOutcome> castOrWithdraw(QString integrationId, bool cast);

  ApiClient& api_;
};

enum class ConnectorStatus { available, pairable, planned };

inline constexpr auto kConnectorStatuses = enumTable<ConnectorStatus>({
    {ConnectorStatus::available, "available", "Ready to connect"},
    {ConnectorStatus::pairable, "pairable", "Supported, pairs from Connections"},
    {ConnectorStatus::planned, "planned", "Not supported yet"},
});

struct KnownConnector {
  const char* id;
  const char* displayName;
  ConnectorStatus status;
  const char* bundlePrefixes;  // Lower case, separated by commas.
};

// In match order, which is also the order of equal counts.
std::span<const KnownConnector> knownConnectors();
// The first connector with a prefix that the identifier starts with, in any letter case.
const KnownConnector* matchConnector(const QString& bundleId);

inline constexpr char kConnectorSuggestionsResolvedKey[] = "connector_suggestions_resolved";
inline constexpr char kSupportIntegrationsCacheKey[] = "support_integrations_cache";

std::set<QString> loadResolvedConnectorSuggestions(const ModelStoreFile& settings);
void saveResolvedConnectorSuggestion(ModelStoreFile& settings, const QString& connectorId);

// How often each known app came to the front in this run, and which connectors the user has dealt with.
class ConnectorSuggestions {
 public:
  static constexpr int kThreshold = 3;

  explicit ConnectorSuggestions(std::set<QString> resolved = {}) : resolvedIds_(std::move(resolved)) {}

  // The connector that an activation with a bundle id counted for.
  const KnownConnector* recordActivation(const ActivityEvent& event);
  void markResolved(const QString& connectorId) { resolvedIds_.insert(connectorId); }
  bool isResolved(const QString& connectorId) const { return resolvedIds_.contains(connectorId); }
  int countOf(const QString& connectorId) const;

  // Unresolved and counted at least three times, most counted first.
  std::vector<const KnownConnector*> suggestions() const;

 private:
  std::vector<int> counts_ = std::vector<int>(knownConnectors().size(), 0);
  std::set<QString> resolvedIds_;
};

struct SuggestedConnector {
  const KnownConnector* connector = nullptr;
  std::optional<IntegrationRequest> request;

  bool canVote() const;
  bool hasVoted() const { return request && request->hasVoted == true; }
  QString title() const { return request ? request->title : QString(connector->displayName); }
};

QString suggestionStatusLine(const SuggestedConnector& row);

// The wish list, kept in the settings file so that it shows before the backend answers, the votes, and the connector
// suggestions. It and what it is given outlive its tasks.
class IntegrationRequests final : public ChangeNotifier {
 public:
  IntegrationRequests(ModelStoreFile& settings, SupportIntegrationsApi& api, UsageAnalytics& usage);

  const std::vector<IntegrationRequest>& integrations() const { return integrations_; }
  const IntegrationRequest* integration(const QString& id) const;
  const VoteAllowance& votes() const { return votes_; }
  std::optional<IntegrationVoteError> lastVoteError() const { return lastVoteError_; }
  const ConnectorSuggestions& suggestions() const { return suggestions_; }

  // A failure keeps what was there.
  Task<> refresh();
  Task<bool> castVote(QString integrationId);
  Task<bool> withdrawVote(QString integrationId);

  // The activity feed's listener. Notifies only when the suggestions change.
  void refreshFromActivity(const ActivityEvent& event);
  // The suggestions with their wish-list entries, and every connector that this account voted for, even once
  // resolved, so that its vote can be withdrawn.
  std::vector<SuggestedConnector> suggestedConnectorRows() const;
  void dismissConnectorSuggestion(const QString& connectorId);
  // After the user took up the suggestion to connect it.
  void resolveConnectorSuggestion(const QString& connectorId);
  // Tells usage analytics once a run of each row that is shown.
  void reportShown(const SuggestedConnector& row);

 private:
  void loadCachedIntegrations();
  void merge(const IntegrationVoteOutcome& outcome);
  void writeCache();
  void resolve(const QString& connectorId);

  ModelStoreFile& settings_;
  SupportIntegrationsApi& api_;
  UsageAnalytics& usage_;
  ConnectorSuggestions suggestions_;
  std::vector<IntegrationRequest> integrations_;
  VoteAllowance votes_;
  std::optional<IntegrationVoteError> lastVoteError_;
  std::set<QString> shown_;
};

}  // namespace tavi
