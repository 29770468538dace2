#pragma once

#include <QString>

#include <optional>

#include "base/json.h"

namespace tavi {

enum class ContextSource { slack, trello, github, calendar };
enum class ContextKind { message, mention, issue, card, pullRequest, comment, meeting, focusBlock };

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
  JsonObject metadata;
};

// One account that a source reads.
struct ContextAccountRef {
  QString id;
  QString label;
};

}  // namespace tavi
