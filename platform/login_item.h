#pragma once

#include <QString>

#include <memory>

#include "base/enum_table.h"
#include "base/result.h"

namespace tavi::platform {

enum class LoginItemStatus {
  enabled,
  disabled,
  requiresApproval,  // Registered, but switched off in the desktop's own settings.
  notFound,          // Registered for a copy of the program that is no longer there.
  unavailable,
};

inline constexpr auto kLoginItemStatuses = enumTable<LoginItemStatus>({
    {LoginItemStatus::enabled, "enabled"},
    {LoginItemStatus::disabled, "disabled"},
    {LoginItemStatus::requiresApproval, "requiresApproval"},
    {LoginItemStatus::notFound, "notFound"},
    {LoginItemStatus::unavailable, "unavailable"},
});

// Starting the program when the user logs in.
class LoginItem {
 public:
  virtual ~LoginItem() = default;

  virtual LoginItemStatus status() const = 0;
  virtual Result<> setEnabled(bool enabled) = 0;
};

std::unique_ptr<LoginItem> systemLoginItem(const QString& programPath);

}  // namespace tavi::platform
