#pragma once

#include <QString>

#include <optional>

#include "base/enum_table.h"
#include "base/json.h"

namespace tavi {

enum class ContextSource { slack, trello, github, calendar };
enum class ContextKind { message, mention, issue, card, pullRequest, comment, meeting, focusBlock };

inline constexpr auto kContextSources = enumTable<ContextSource>({
    {ContextSource::slack, "slack", "Slack"},
    {ContextSource::trello, "trello", "Trello"},
    {ContextSource::github, "github", "GitHub"},
    {ContextSource::calendar, "calendar", "Calendar"},
});

inline constexpr auto kContextKinds = enumTable<ContextKind>({
    {ContextKind::message, "message", "Message"},
    {ContextKind::mention, "mention", "Mention"},
    {ContextKind::issue, "issue", "Issue"},
    {ContextKind::card, "card", "Card"},
    {ContextKind::pullRequest, "pullRequest", "Pull request"},
    {ContextKind::comment, "comment", "Comment"},
    {ContextKind::meeting, "meeting", "Meeting"},
    {ContextKind::focusBlock, "focusBlock", "Focus block"},
});

// Something that happened in a tool the user works in.
struct ContextItem {
  ContextSource source = ContextSource::calendar;
  ContextKind kind = ContextKind::meeting;
  std::optional<QString> accountId;
  std::optional<QString> accountLabel;
  QString title;
  DateTime occurredAt;
  std::optional<QString> body;
  std::optional<QString> url;
  std::optional<QString> author;
  JsonObject metadata;  // Texts, whole numbers and booleans.

  // Written only: nothing reads it back.
  Json toJson() const;
};

// One account that a source reads.
struct ContextAccountRef {
  QString id;
  QString label;

  bool operator==(const ContextAccountRef&) const = default;
};

}  // namespace tavi
