#include "app/account/context/context_registry.h"

#include "base/log.h"

namespace tavi {

void ContextReadLog::record(ContextReadRecord record) {
  records_.push_front(std::move(record));
  if (records_.size() > kCapacity) records_.resize(kCapacity);
  notifyListeners();
}

Task<std::vector<ContextItem>> ContextSourceRegistry::fetchAll() {
  std::vector<WorkContextSource*> connected;
  std::vector<Task<Result<std::vector<ContextItem>>>> reads;
  for (const auto& source : sources_) {
    if (!source->isConnected()) continue;
    connected.push_back(source.get());
    reads.push_back(source->read(kReadLimit, std::nullopt));
  }
  const auto answers = co_await whenAll(std::move(reads));
  std::vector<ContextItem> items;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const auto& answer = answers[i];
    if (!answer) logLine("[context] {} could not be read: {}", connected[i]->id(), answer.error().message);
    log_.record({.sourceId = connected[i]->id(),
                 .itemCount = answer ? int(answer->size()) : 0,
                 .outcome = answer ? ContextReadOutcome::served : ContextReadOutcome::failed,
                 .at = clock_.now()});
    if (answer) items.insert(items.end(), answer->begin(), answer->end());
  }
  std::ranges::stable_sort(items, std::ranges::greater(), &ContextItem::occurredAt);
  co_return items;
}

ContextSourceRegistry buildContextSourceRegistry(const ContextConnectionStore& store, const WorkContextConfig& config,
                                                 ContextReadLog& log, Clock& clock, CalendarEventReader* calendar) {
  std::vector<SlackContextProvider> slack;
  for (const ContextConnection& account : store.accounts("slack")) {
    if (!account.token.isEmpty()) slack.push_back({account.id, account.label, account.token, account.scopeItems});
  }
  std::vector<TrelloContextProvider> trello;
  for (const ContextConnection& account : store.accounts("trello")) {
    if (!account.token.isEmpty() && !account.secondToken.isEmpty())
      trello.push_back({account.id, account.label, account.secondToken, account.token, account.scopeItems});
  }
  std::vector<GitHubContextProvider> github;
  for (const ContextConnection& account : store.accounts("github")) {
    if (!account.token.isEmpty()) github.push_back({account.id, account.label, account.token, account.scopeItems});
  }

  std::vector<std::unique_ptr<WorkContextSource>> sources;
  if (calendar) sources.push_back(std::make_unique<CalendarContextSource>(*calendar));
  sources.push_back(std::make_unique<SlackHistorySource>(config, std::move(slack)));
  sources.push_back(std::make_unique<JiraContextSource>());
  sources.push_back(std::make_unique<TrelloActionsSource>(config, std::move(trello), clock));
  sources.push_back(std::make_unique<GitHubNotificationsSource>(config, std::move(github), clock));
  sources.push_back(std::make_unique<FigmaContextSource>());
  return {std::move(sources), log, clock};
}

}  // namespace tavi
