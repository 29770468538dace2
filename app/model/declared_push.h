#pragma once

#include <QString>

#include <optional>

#include "base/date_time.h"
#include "base/json.h"

namespace tavi {

inline constexpr int kLongestPushDays = 90;

// True when `due` is from 0 to 90 calendar days after `today`.
constexpr bool withinNinetyDays(Date due, Date today) { return due >= today && due - today <= kLongestPushDays; }

// The user's own word that a stretch of heavier work is under way, toward what and until when.
struct DeclaredPush {
  QString what;
  Date expectedEnd;
  DateTime declaredAt;
  std::optional<DateTime> closedAt;

  // Nothing for a blank text or a day that is not within ninety days.
  static std::optional<DeclaredPush> declare(const QString& what, Date due, DateTime now);

  bool isOpen() const { return !closedAt; }
  // Calendar days, never negative, and 0 once the push is closed.
  int daysOverdue(Date today) const;
  int daysLeft(Date today) const;

  Json toJson() const;
  static std::optional<DeclaredPush> fromJson(const Json& json);
  bool operator==(const DeclaredPush&) const = default;
};

}  // namespace tavi
