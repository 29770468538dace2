#pragma once

#include <memory>
#include <vector>

#include "app/account/account_config.h"
#include "app/account/calendar/calendar_event_reader.h"
#include "base/http_client.h"

// The tools that work context is read from, each behind one interface. The web sources read the public APIs of
// GitHub, Slack and Trello with the user's own tokens, and send nothing anywhere else.
namespace tavi {

class WorkContextSource {
 public:
  virtual ~WorkContextSource() = default;

  virtual QString id() const = 0;
  virtual QString displayName() const = 0;
  virtual bool isConnected() const = 0;
  virtual std::vector<ContextAccountRef> accounts() const = 0;

  // Unsorted. Fails when the source is connected and none of its requests was answered as it should be; one that was
  // keeps its items even when the others failed.
  virtual Task<Result<std::vector<ContextItem>>> read(int limit, std::optional<DateTime> since) = 0;
};

struct SlackContextProvider {
  QString id;
  QString label;
  QString token;
  QStringList channels;
};

struct GitHubContextProvider {
  QString id;
  QString label;
  QString token;  // A classic personal access token.
  QStringList repos;
};

struct TrelloContextProvider {
  QString id;
  QString label;
  QString apiKey;
  QString token;
  QStringList boards;
};

// What one answer holds, or nothing when it has not the shape that its API gives.
std::optional<std::vector<ContextItem>> gitHubItemsOf(const Json& body, const GitHubContextProvider& provider,
                                                      DateTime now);
std::optional<std::vector<ContextItem>> slackItemsOf(const Json& body, const SlackContextProvider& provider,
                                                     const QString& channel);
std::optional<std::vector<ContextItem>> trelloItemsOf(const Json& body, const TrelloContextProvider& provider,
                                                      const QString& webUrl, DateTime now);

// The first line, trimmed, and cut to 140 characters and "…".
QString contextTitleOf(QStringView text);

class GitHubNotificationsSource final : public WorkContextSource {
 public:
  GitHubNotificationsSource(WorkContextConfig config, std::vector<GitHubContextProvider> providers, Clock& clock)
      : config_(std::move(config)), providers_(std::move(providers)), clock_(clock) {}

  QString id() const override { return "github"; }
  QString displayName() const override { return "GitHub"; }
  bool isConnected() const override { return !providers_.empty(); }
  std::vector<ContextAccountRef> accounts() const override;
  Task<Result<std::vector<ContextItem>>> read(int limit, std::optional<DateTime> since) override;

 private:
  WorkContextConfig config_;
  std::vector<GitHubContextProvider> providers_;
  Clock& clock_;
};

class SlackHistorySource final : public WorkContextSource {
 public:
  SlackHistorySource(WorkContextConfig config, std::vector<SlackContextProvider> providers)
      : config_(std::move(config)), providers_(std::move(providers)) {}

  QString id() const override { return "slack"; }
  QString displayName() const override { return "Slack"; }
  bool isConnected() const override { return !providers_.empty(); }
  std::vector<ContextAccountRef> accounts() const override;
  // Twenty messages a channel, whatever the limit.
  Task<Result<std::vector<ContextItem>>> read(int limit, std::optional<DateTime> since) override;

 private:
  WorkContextConfig config_;
  std::vector<SlackContextProvider> providers_;
};

class TrelloActionsSource final : public WorkContextSource {
 public:
  TrelloActionsSource(WorkContextConfig config, std::vector<TrelloContextProvider> providers, Clock& clock)
      : config_(std::move(config)), providers_(std::move(providers)), clock_(clock) {}

  QString id() const override { return "trello"; }
  QString displayName() const override { return "Trello"; }
  bool isConnected() const override { return !providers_.empty(); }
  std::vector<ContextAccountRef> accounts() const override;
  // A board's actions, or the member's own when the account names no board.
  Task<Result<std::vector<ContextItem>>> read(int limit, std::optional<DateTime> since) override;

 private:
  WorkContextConfig config_;
  std::vector<TrelloContextProvider> providers_;
  Clock& clock_;
};

// Tools that can be named but not yet read: never connected, and their read is empty.
class UnreadContextSource : public WorkContextSource {
 public:
  UnreadContextSource(QString id, QString displayName) : id_(std::move(id)), displayName_(std::move(displayName)) {}

  QString id() const override { return id_; }
  QString displayName() const override { return displayName_; }
  bool isConnected() const override { return false; }
  std::vector<ContextAccountRef> accounts() const override { return {}; }
  Task<Result<std::vector<ContextItem>>> read(int, std::optional<DateTime>) override;

 private:
  QString id_;
  QString displayName_;
};

class JiraContextSource final : public UnreadContextSource {
 public:
  JiraContextSource() : UnreadContextSource("jira", "Jira") {}
};

class FigmaContextSource final : public UnreadContextSource {
 public:
  FigmaContextSource() : UnreadContextSource("figma", "Figma") {}
};

// The calendar that the host reads. It outlives the source.
class CalendarContextSource final : public WorkContextSource {
 public:
  explicit CalendarContextSource(CalendarEventReader& reader) : reader_(reader) {}

  QString id() const override { return CalendarEventReader::kId; }
  QString displayName() const override { return CalendarEventReader::kDisplayName; }
  bool isConnected() const override { return reader_.isConnected(); }
  std::vector<ContextAccountRef> accounts() const override { return reader_.accounts(); }
  Task<Result<std::vector<ContextItem>>> read(int limit, std::optional<DateTime> since) override {
    return reader_.read(limit, since);
  }

 private:
  CalendarEventReader& reader_;
};

}  // namespace tavi
