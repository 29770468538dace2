#include "app/account/support/integration_requests.h"

#include <QStringList>

#include "app/account/support/support_requests.h"
#include "base/log.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr char kIntegrationsLabel[] = "/v1/support/integrations";

constexpr KnownConnector kCatalogue[] = {
    {"slack", "Slack", ConnectorStatus::available, "com.tinyspeck.slackmacgap"},
    {"jira", "Jira", ConnectorStatus::available, "com.atlassian.jira,com.atlassian.acli"},
    {"trello", "Trello", ConnectorStatus::available, "com.atlassian.trello"},
    {"github", "GitHub", ConnectorStatus::available, "com.github.githubclient,com.github.desktop"},
    {"figma", "Figma", ConnectorStatus::available, "com.figma.desktop"},
    {"vscode", "VS Code", ConnectorStatus::pairable, "com.microsoft.vscode"},
    {"cursor", "Cursor", ConnectorStatus::pairable, "com.todesktop.230313mzl4w4u92"},
    {"linear", "Linear", ConnectorStatus::planned, "com.linear"},
    {"notion", "Notion", ConnectorStatus::planned, "notion.id,com.notion"},
    {"xcode", "Xcode", ConnectorStatus::planned, "com.apple.dt.xcode"},
    {"jetbrains", "JetBrains IDEs", ConnectorStatus::planned, "com.jetbrains"},
    {"zoom", "Zoom", ConnectorStatus::planned, "us.zoom.xos"},
    {"teams", "Microsoft Teams", ConnectorStatus::planned, "com.microsoft.teams"},
    {"discord", "Discord", ConnectorStatus::planned, "com.hnc.discord"},
    {"obsidian", "Obsidian", ConnectorStatus::planned, "md.obsidian"},
    {"gitlab", "GitLab", ConnectorStatus::planned, "com.gitlab"},
    {"terminal", "Terminal / iTerm", ConnectorStatus::planned, "com.apple.terminal,com.googlecode.iterm2"},
};

const std::vector<QStringList>& cataloguePrefixes() {
  static const std::vector<QStringList> prefixes = [] {
    std::vector<QStringList> lists;
    for (const KnownConnector& connector : kCatalogue) lists.push_back(QString(connector.bundlePrefixes).split(','));
    return lists;
  }();
  return prefixes;
}

std::optional<std::size_t> indexOf(const QString& connectorId) {
  for (std::size_t i = 0; i < std::size(kCatalogue); ++i) {
    if (connectorId == QLatin1StringView(kCatalogue[i].id)) return i;
  }
  return std::nullopt;
}

// The first present member of `keys` as a T, or nothing; one of another type throws JsonError.
template <class T>
std::optional<T> firstOf(const Json& json, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (auto value = json.nullable<T>(key)) return value;
  }
  return std::nullopt;
}

VoteAllowance allowanceOf(const Json& json) {
  return {.maxActiveVotes = json.nullable<int>("maxActiveVotes").value_or(3),
          .activeVotesUsed = json.nullable<int>("activeVotesUsed")};
}

}  // namespace

IntegrationRequest IntegrationRequest::fromJson(const Json& json) {
  const QString id = firstOf<QString>(json, {"integrationId", "id"}).value_or("");
  return {.integrationId = id,
          .title = firstOf<QString>(json, {"title", "name"}).value_or(id),
          .description = firstOf<QString>(json, {"description", "summary"}).value_or(""),
          .status = json.nullable<QString>("status").value_or("backlog"),
          .voteCount = json.nullable<int>("voteCount").value_or(0),
          .hasVoted = json.nullable<bool>("hasVoted")};
}

Json IntegrationRequest::toJson() const {
  return JsonObject{{"integrationId", integrationId}, {"title", title},
                    {"description", description},     {"status", status},
                    {"voteCount", voteCount},         {"hasVoted", omitIfNull(hasVoted)}};
}

IntegrationRequestList IntegrationRequestList::fromJson(const Json& json) {
  IntegrationRequestList list{.votes = allowanceOf(json)};
  int skipped = 0;
  for (const Json& element : json["integrations"].items()) {
    if (!element.isObject()) continue;
    auto entry = tryRead<IntegrationRequest>(element);
    if (!entry) {
      ++skipped;
    } else if (!entry->integrationId.isEmpty()) {
      list.integrations.push_back(std::move(*entry));
    }
  }
  if (skipped > 0) logLine("[integrations] skipped {} entries that could not be read", skipped);
  return list;
}

Json IntegrationRequestList::toJson() const {
  return JsonObject{{"maxActiveVotes", votes.maxActiveVotes},
                    {"activeVotesUsed", omitIfNull(votes.activeVotesUsed)},
                    {"integrations", jsonArrayOf(integrations, &IntegrationRequest::toJson)}};
}

IntegrationVoteError voteErrorFor(const ApiError& error) {
  if (error.kind != ApiError::Kind::http) return IntegrationVoteError::failed;
  if (error.status == 404) return IntegrationVoteError::notFound;
  if (error.status == 409) {
    // Case as it came: the backend's codes are lower case.
    QString text;
    if (error.body.isString()) {
      text = *error.body.as<QString>();
    } else {
      for (const char* key : {"error", "code", "errorCode", "title", "detail"}) {
        if (const auto value = error.body.get<QString>(key); value && !value->isEmpty()) {
          text = *value;
          break;
        }
      }
    }
    if (text.contains("sign_in")) return IntegrationVoteError::signInRequired;
    if (text.contains("vote_limit")) return IntegrationVoteError::limitReached;
    return IntegrationVoteError::failed;
  }
  if (error.status == 401 || error.status == 403) return IntegrationVoteError::signInRequired;
  return IntegrationVoteError::failed;
}

Task<ApiResult<IntegrationRequestList>> SupportIntegrationsApi::list() {
  const auto answer =
      asJsonObject(co_await api_.get(kIntegrationsLabel, {{"frontendId", kSupportFrontendId}}), kIntegrationsLabel);
  co_return readAnswer(answer, [](const Json& json) { return IntegrationRequestList::fromJson(json); });
}

Task<IntegrationVoteOutcome> SupportIntegrationsApi::vote(QString integrationId) {
  return castOrWithdraw(std::move(integrationId), true);
}

Task<IntegrationVoteOutcome> SupportIntegrationsApi::withdrawVote(QString integrationId) {
  return castOrWithdraw(std::move(integrationId), false);
}

Task<IntegrationVoteOutcome> SupportIntegrationsApi::castOrWithdraw(QString integrationId, bool cast) {
  const ApiPath path{"v1", "support", "integrations", integrationId, "vote"};
  const Json body = JsonObject{{"frontendId", kSupportFrontendId}};
  const auto answer = cast ? co_await api_.post(path, body, ApiAuthMode::bearerToken)
                           : co_await api_.remove(path, ApiAuthMode::bearerToken, body);
  if (!answer) co_return {.error = voteErrorFor(answer.error())};
  if (!answer->isObject()) co_return {.error = IntegrationVoteError::failed};
  const Json& json = *answer;
  const QString id = json.get<QString>("integrationId").value_or(json.get<QString>("id").value_or(""));
  co_return {.integration = IntegrationRequest{.integrationId = id,
                                               .title = id,
                                               .status = "",
                                               .voteCount = json.get<int>("voteCount", 0),
                                               .hasVoted = json.get<bool>("hasVoted")},
             .votes = VoteAllowance{.maxActiveVotes = json.get<int>("maxActiveVotes", 3),
                                    .activeVotesUsed = json.get<int>("activeVotesUsed")}};
}

std::span<const KnownConnector> knownConnectors() { return kCatalogue; }

const KnownConnector* matchConnector(const QString& bundleId) {
  const QString lower = bundleId.toLower();
  const auto& prefixes = cataloguePrefixes();
  for (std::size_t i = 0; i < prefixes.size(); ++i) {
    for (const QString& prefix : prefixes[i]) {
      if (lower.startsWith(prefix)) return &kCatalogue[i];
    }
  }
  return nullptr;
}

std::set<QString> loadResolvedConnectorSuggestions(const ModelStoreFile& settings) {
  std::set<QString> ids;
  for (const Json& element : settings.valueOf(kConnectorSuggestionsResolvedKey).items()) {
    if (const auto id = element.as<QString>()) ids.insert(*id);
  }
  return ids;
}

void saveResolvedConnectorSuggestion(ModelStoreFile& settings, const QString& connectorId) {
  std::set<QString> ids = loadResolvedConnectorSuggestions(settings);
  ids.insert(connectorId);
  if (!settings.setValue(kConnectorSuggestionsResolvedKey, JsonArray(ids.begin(), ids.end())))
    logLine("[integrations] the dismissed connectors could not be kept");
}

const KnownConnector* ConnectorSuggestions::recordActivation(const ActivityEvent& event) {
  if (event.kind != ActivityEventKind::activation || !event.bundleId) return nullptr;
  const KnownConnector* connector = matchConnector(*event.bundleId);
  if (connector) ++counts_[connector - kCatalogue];
  return connector;
}

int ConnectorSuggestions::countOf(const QString& connectorId) const {
  const auto index = indexOf(connectorId);
  return index ? counts_[*index] : 0;
}

std::vector<const KnownConnector*> ConnectorSuggestions::suggestions() const {
  std::vector<const KnownConnector*> list;
  for (std::size_t i = 0; i < std::size(kCatalogue); ++i) {
    if (counts_[i] >= kThreshold && !resolvedIds_.contains(kCatalogue[i].id)) list.push_back(&kCatalogue[i]);
  }
  std::ranges::stable_sort(list, std::greater{}, [this](const KnownConnector* c) { return counts_[c - kCatalogue]; });
  return list;
}

bool SuggestedConnector::canVote() const {
  if (connector->status != ConnectorStatus::planned || !request) return false;
  return request->status != "available";
}

QString suggestionStatusLine(const SuggestedConnector& row) {
  if (row.connector->status != ConnectorStatus::planned || !row.canVote())
    return kConnectorStatuses.label(row.connector->status);
  const int votes = row.request->voteCount;
  const QString people = formatCount(votes, "person", "people") + forCount(votes, " wants this", " want this");
  const QString& status = row.request->status;
  const char* prefix = status == "planned"       ? "Planned · "
                       : status == "in_progress" ? "Being built · "
                                                 : "Not supported yet · ";
  return prefix + people;
}

IntegrationRequests::IntegrationRequests(ModelStoreFile& settings, SupportIntegrationsApi& api, UsageAnalytics& usage)
    : settings_(settings), api_(api), usage_(usage), suggestions_(loadResolvedConnectorSuggestions(settings)) {
  loadCachedIntegrations();
}

const IntegrationRequest* IntegrationRequests::integration(const QString& id) const {
  const auto found = std::ranges::find(integrations_, id, &IntegrationRequest::integrationId);
  return found == integrations_.end() ? nullptr : &*found;
}

void IntegrationRequests::loadCachedIntegrations() {
  const Json cached = settings_.valueOf(kSupportIntegrationsCacheKey);
  if (!cached.isObject()) return;
  auto list = catchJsonError([&] { return IntegrationRequestList::fromJson(cached); });
  if (!list) {
    logLine("[integrations] the kept wish list could not be read: {}", list.error().message);
    return;
  }
  integrations_.clear();
  for (IntegrationRequest& entry : list->integrations) {
    if (IntegrationRequest* known = const_cast<IntegrationRequest*>(integration(entry.integrationId))) {
      *known = std::move(entry);
    } else {
      integrations_.push_back(std::move(entry));
    }
  }
  votes_ = list->votes;
}

Task<> IntegrationRequests::refresh() {
  auto list = co_await api_.list();
  if (!list) {
    logLine("[integrations] the wish list was not read: {}", describeErrorKind(list.error()));
    co_return;
  }
  std::vector<IntegrationRequest> entries;
  for (IntegrationRequest& entry : list->integrations) {
    auto same = std::ranges::find(entries, entry.integrationId, &IntegrationRequest::integrationId);
    if (same != entries.end()) {
      *same = std::move(entry);
    } else {
      entries.push_back(std::move(entry));
    }
  }
  integrations_ = std::move(entries);
  votes_ = list->votes;
  writeCache();
  notifyListeners();
}

void IntegrationRequests::merge(const IntegrationVoteOutcome& outcome) {
  if (outcome.integration) {
    IntegrationRequest merged = *outcome.integration;
    auto stored = std::ranges::find(integrations_, merged.integrationId, &IntegrationRequest::integrationId);
    if (stored != integrations_.end()) {
      merged.title = stored->title;
      merged.description = stored->description;
      if (merged.status.isEmpty()) merged.status = stored->status;
    }
    if (merged.status.isEmpty()) merged.status = "backlog";
    if (stored != integrations_.end()) {
      *stored = std::move(merged);
    } else {
      integrations_.push_back(std::move(merged));
    }
  }
  if (outcome.votes) votes_ = *outcome.votes;
}

void IntegrationRequests::writeCache() {
  if (!settings_.setValue(kSupportIntegrationsCacheKey, IntegrationRequestList{integrations_, votes_}.toJson()))
    logLine("[integrations] the wish list could not be kept");
}

Task<bool> IntegrationRequests::castVote(QString integrationId) {
  const IntegrationVoteOutcome outcome = co_await api_.vote(integrationId);
  if (outcome.error) {
    lastVoteError_ = outcome.error;
    notifyListeners();
    co_return false;
  }
  lastVoteError_.reset();
  merge(outcome);
  suggestions_.markResolved(integrationId);
  notifyListeners();
  saveResolvedConnectorSuggestion(settings_, integrationId);
  writeCache();
  usage_.track(TelemetryEvent::connectorVoteCast, {{"connector", integrationId}});
  co_return true;
}

Task<bool> IntegrationRequests::withdrawVote(QString integrationId) {
  const IntegrationVoteOutcome outcome = co_await api_.withdrawVote(integrationId);
  if (outcome.error) {
    lastVoteError_ = outcome.error;
    notifyListeners();
    co_return false;
  }
  lastVoteError_.reset();
  merge(outcome);
  notifyListeners();
  writeCache();
  co_return true;
}

void IntegrationRequests::refreshFromActivity(const ActivityEvent& event) {
  const std::size_t before = suggestions_.suggestions().size();
  if (!suggestions_.recordActivation(event)) return;
  if (suggestions_.suggestions().size() != before) notifyListeners();
}

std::vector<SuggestedConnector> IntegrationRequests::suggestedConnectorRows() const {
  std::vector<SuggestedConnector> rows;
  const auto requestFor = [this](const KnownConnector& connector) -> std::optional<IntegrationRequest> {
    if (const IntegrationRequest* request = integration(connector.id)) return *request;
    return std::nullopt;
  };
  for (const KnownConnector* connector : suggestions_.suggestions())
    rows.push_back({connector, requestFor(*connector)});
  // A vote resolves its suggestion, but the row stays while the vote stands, or it could never be withdrawn.
  for (const KnownConnector& connector : kCatalogue) {
    SuggestedConnector row{&connector, requestFor(connector)};
    if (suggestions_.isResolved(connector.id) && row.canVote() && row.hasVoted()) rows.push_back(std::move(row));
  }
  return rows;
}

void IntegrationRequests::resolve(const QString& connectorId) {
  suggestions_.markResolved(connectorId);
  notifyListeners();
  saveResolvedConnectorSuggestion(settings_, connectorId);
}

void IntegrationRequests::dismissConnectorSuggestion(const QString& connectorId) {
  resolve(connectorId);
  usage_.track(TelemetryEvent::connectorSuggestionDismissed, {{"connector", connectorId}});
}

void IntegrationRequests::resolveConnectorSuggestion(const QString& connectorId) { resolve(connectorId); }

void IntegrationRequests::reportShown(const SuggestedConnector& row) {
  if (!shown_.insert(row.connector->id).second) return;
  usage_.track(TelemetryEvent::connectorSuggestionShown,
               {{"connector", row.connector->id}, {"status", kConnectorStatuses.id(row.connector->status)}});
}

}  // namespace tavi
