#include "app/account/context/context_sources.h"

#include <QRegularExpression>

#include <cmath>

#include "base/lists.h"
#include "base/log.h"
#include "base/numbers.h"
#include "base/text.h"
#include "base/worker.h"

namespace tavi {
namespace {

constexpr int kTitleLength = 140;
constexpr int kSlackPageSize = 20;
constexpr char kTrelloActionFilter[] = "createCard,commentCard,updateCard,addMemberToCard,copyCard";

// One request of a read: its items, or why it gave none.
using TargetAnswer = Result<Json>;

// What an answer of so many items may take, and beyond which a body is parsed on a worker.
constexpr qsizetype kBytesAnItem = 16 << 10;
constexpr qsizetype kBytesBesideTheItems = 64 << 10;
constexpr qsizetype kParsedInPlace = 64 << 10;

Task<TargetAnswer> getJson(HttpClient& http, QString url, HttpHeaders headers, Duration timeout, int items) {
  auto response = co_await http.send({.url = url,
                                      .headers = std::move(headers),
                                      .timeout = timeout,
                                      .largestBody = kBytesBesideTheItems + items * kBytesAnItem});
  if (!response) co_return Error{response.error().message};
  if (response->status != 200) co_return Error{fmt("status {}", response->status), response->status};
  const QByteArray bytes = std::move(response->body);
  auto body = bytes.size() <= kParsedInPlace
                  ? Json::parse(bytes)
                  : co_await runInBackground([bytes](const WorkerLink&) { return Json::parse(bytes); });
  if (!body) co_return Error{"the body is not JSON"};
  co_return std::move(*body);
}

// The first items alone, as many as were asked for.
Result<std::vector<ContextItem>> firstOf(Result<std::vector<ContextItem>> items, int asked) {
  if (items && items->size() > std::size_t(asked)) items->resize(std::size_t(asked));
  return items;
}

// Reads the targets one after another, keeping what each gave; fails only when every one failed.
class TargetTally {
 public:
  explicit TargetTally(QString sourceId) : sourceId_(std::move(sourceId)) {}

  void add(const Result<std::vector<ContextItem>>& answer) {
    ++targets_;
    if (!answer) {
      lastError_ = answer.error();
      return;
    }
    ++answered_;
    items_.insert(items_.end(), answer->begin(), answer->end());
  }

  Result<std::vector<ContextItem>> result() && {
    if (targets_ > 0 && answered_ == 0) {
      return Error{fmt("{}: none of {} requests was answered ({})", sourceId_, targets_, lastError_.message),
                   lastError_.code};
    }
    return std::move(items_);
  }

 private:
  QString sourceId_;
  int targets_ = 0;
  int answered_ = 0;
  Error lastError_;
  std::vector<ContextItem> items_;
};

Result<std::vector<ContextItem>> itemsOr(std::optional<std::vector<ContextItem>> items, const char* what) {
  if (!items) return Error{fmt("the answer is not {}", what)};
  return std::move(*items);
}

DateTime localTimeOr(const Json& text, DateTime fallback) { return text.as<DateTime>().value_or(fallback).toLocal(); }

bool isLettersAndDigits(const QString& text) {
  static const QRegularExpression pattern("\\A[A-Za-z0-9]+\\z");
  return pattern.match(text).hasMatch();
}

}  // namespace

QString contextTitleOf(QStringView text) {
  const QString line = trim(text.left(text.indexOf('\n')));
  return line.size() > kTitleLength ? cutTo(line, kTitleLength) + "…" : line;
}

std::optional<std::vector<ContextItem>> gitHubItemsOf(const Json& body, const GitHubContextProvider& provider,
                                                      DateTime now) {
  if (!body.isArray()) return std::nullopt;
  QStringList filter;
  for (const QString& repo : provider.repos) filter.append(repo.toLower());
  std::vector<ContextItem> items;
  for (const Json& notification : body.items()) {
    if (!notification.isObject()) continue;
    const auto repo = notification["repository"].get<QString>("full_name");
    if (!filter.isEmpty() && !(repo && filter.contains(repo->toLower()))) continue;
    const Json& subject = notification["subject"];
    const QString type = subject.get<QString>("type", "");
    JsonObject metadata;
    if (repo) metadata.append("repo", *repo);
    if (const auto reason = notification.get<QString>("reason")) metadata.append("reason", *reason);
    items.push_back({.source = ContextSource::github,
                     .kind = type == "PullRequest" ? ContextKind::pullRequest
                             : type == "Issue"     ? ContextKind::issue
                                                   : ContextKind::comment,
                     .accountId = provider.id,
                     .accountLabel = provider.label,
                     .title = subject.get<QString>("title", "(notification)"),
                     .occurredAt = localTimeOr(notification["updated_at"], now),
                     .url = subject.get<QString>("url"),
                     .metadata = std::move(metadata)});
  }
  return items;
}

std::optional<std::vector<ContextItem>> slackItemsOf(const Json& body, const SlackContextProvider& provider,
                                                     const QString& channel) {
  if (!body.isObject() || !body["ok"].isTrue()) return std::nullopt;
  std::vector<ContextItem> items;
  for (const Json& message : body["messages"].items()) {
    if (!message.isObject() || !message["subtype"].isAbsent()) continue;
    const QString text = message.get<QString>("text", "");
    const QString title = contextTitleOf(text);
    const double seconds = parseDouble(message.get<QString>("ts", "")).value_or(0);
    const auto millis = std::isfinite(seconds) ? roundToInt64(seconds * 1000) : 0;
    items.push_back({.source = ContextSource::slack,
                     .kind = text.contains("<@") ? ContextKind::mention : ContextKind::message,
                     .accountId = provider.id,
                     .accountLabel = provider.label,
                     .title = title.isEmpty() ? QString("(no text)") : title,
                     .occurredAt = DateTime::tryFromMilliseconds(millis).value_or(DateTime::fromMilliseconds(0)),
                     .author = message.get<QString>("user"),
                     .metadata = {{"channel", channel}}});
  }
  return items;
}

std::optional<std::vector<ContextItem>> trelloItemsOf(const Json& body, const TrelloContextProvider& provider,
                                                      const QString& webUrl, DateTime now) {
  if (!body.isArray()) return std::nullopt;
  std::vector<ContextItem> items;
  for (const Json& action : body.items()) {
    const Json& data = action["data"];
    const Json& card = data["card"];
    const QString name = card.get<QString>("name", "");
    if (name.isEmpty()) continue;
    const QString type = action.get<QString>("type", "");
    std::optional<QString> url;
    // A link is made only of a code that cannot lead anywhere but to the card.
    if (const auto shortLink = card.get<QString>("shortLink"); shortLink && isLettersAndDigits(*shortLink))
      url = webUrl + "/c/" + *shortLink;
    const Json& creator = action["memberCreator"];
    JsonObject metadata;
    if (action["type"].isString()) metadata.append("action", type);
    if (const auto board = data["board"].get<QString>("name")) metadata.append("board", *board);
    const Json& list = data["listAfter"].isObject() ? data["listAfter"] : data["list"];
    if (const auto listName = list.get<QString>("name")) metadata.append("list", *listName);
    items.push_back({.source = ContextSource::trello,
                     .kind = type == "commentCard" ? ContextKind::comment : ContextKind::card,
                     .accountId = provider.id,
                     .accountLabel = provider.label,
                     .title = contextTitleOf(name),
                     .occurredAt = localTimeOr(action["date"], now),
                     .body = data.get<QString>("text"),
                     .url = url,
                     .author = creator.get<QString>("fullName") ? creator.get<QString>("fullName")
                                                                : creator.get<QString>("username"),
                     .metadata = std::move(metadata)});
  }
  return items;
}

std::vector<ContextAccountRef> GitHubNotificationsSource::accounts() const {
  return mapped(providers_, [](const auto& provider) { return ContextAccountRef{provider.id, provider.label}; });
}

std::vector<ContextAccountRef> SlackHistorySource::accounts() const {
  return mapped(providers_, [](const auto& provider) { return ContextAccountRef{provider.id, provider.label}; });
}

std::vector<ContextAccountRef> TrelloActionsSource::accounts() const {
  return mapped(providers_, [](const auto& provider) { return ContextAccountRef{provider.id, provider.label}; });
}

Task<Result<std::vector<ContextItem>>> GitHubNotificationsSource::read(int limit, std::optional<DateTime>) {
  HttpClient http;
  TargetTally tally(id());
  const int perPage = clampTo(limit, 1, 50);
  const QString url =
      withQuery(config_.githubApiUrl + "/notifications", {{"per_page", QString::number(perPage)}, {"all", "true"}});
  for (const GitHubContextProvider& provider : providers_) {
    const auto body = co_await getJson(http, url,
                                       {{"Authorization", "Bearer " + provider.token},
                                        {"Accept", "application/vnd.github+json"},
                                        {"X-GitHub-Api-Version", "2022-11-28"}},
                                       config_.requestTimeout, perPage);
    tally.add(body ? firstOf(itemsOr(gitHubItemsOf(*body, provider, clock_.now()), "a list of notifications"), perPage)
                   : Result<std::vector<ContextItem>>(body.error()));
  }
  co_return std::move(tally).result();
}

Task<Result<std::vector<ContextItem>>> SlackHistorySource::read(int, std::optional<DateTime>) {
  HttpClient http;
  TargetTally tally(id());
  for (const SlackContextProvider& provider : providers_) {
    for (const QString& channel : provider.channels) {
      const QString url = withQuery(config_.slackApiUrl + "/api/conversations.history",
                                    {{"channel", channel}, {"limit", QString::number(kSlackPageSize)}});
      const auto body = co_await getJson(http, url, {{"Authorization", "Bearer " + provider.token}},
                                         config_.requestTimeout, kSlackPageSize);
      tally.add(body ? firstOf(itemsOr(slackItemsOf(*body, provider, channel), "a channel's history that is ok"),
                               kSlackPageSize)
                     : Result<std::vector<ContextItem>>(body.error()));
    }
  }
  co_return std::move(tally).result();
}

Task<Result<std::vector<ContextItem>>> TrelloActionsSource::read(int limit, std::optional<DateTime>) {
  HttpClient http;
  TargetTally tally(id());
  const int asked = clampTo(limit, 1, 1000);
  const QueryParameters query{{"limit", QString::number(asked)}, {"filter", kTrelloActionFilter}};
  for (const TrelloContextProvider& provider : providers_) {
    std::vector<std::optional<QString>> paths;
    for (const QString& board : provider.boards) paths.push_back(urlPath({"boards", board, "actions"}));
    if (provider.boards.isEmpty()) paths.push_back(urlPath({"members", "me", "actions"}));
    const HttpHeaders headers{
        {"Authorization", fmt("OAuth oauth_consumer_key=\"{}\", oauth_token=\"{}\"", provider.apiKey, provider.token)}};
    for (const auto& path : paths) {
      if (!path) {
        tally.add(Error{"a board id that names no board"});
        continue;
      }
      const auto body = co_await getJson(http, withQuery(config_.trelloApiUrl + *path, query), headers,
                                         config_.requestTimeout, asked);
      tally.add(body ? firstOf(itemsOr(trelloItemsOf(*body, provider, config_.trelloWebUrl, clock_.now()),
                                       "a list of actions"),
                               asked)
                     : Result<std::vector<ContextItem>>(body.error()));
    }
  }
  co_return std::move(tally).result();
}

Task<Result<std::vector<ContextItem>>> UnreadContextSource::read(int, std::optional<DateTime>) {
  co_return std::vector<ContextItem>();
}

}  // namespace tavi
