#pragma once

#include <QString>

#include <optional>
#include <span>
#include <vector>

#include "app/model/check_in.h"
#include "base/json.h"
#include "base/result.h"

// Check-ins as the account carries them. One that went up comes back under its own id, so it is never held twice.
namespace tavi {

// Absent for an entry without a usable time (or, for a bare mood entry, value); an error for a wrongly typed field or
// an unknown stress perception.
Result<std::optional<CheckIn>> parseSyncedCheckIn(const Json& entry);
Result<std::optional<CheckIn>> parseSyncedMoodEntry(const Json& entry);

struct MoodHistoryPage {
  std::vector<CheckIn> checkIns;
  std::optional<QString> nextCursor;
};

// Never fails: an unreadable entry is logged and skipped, since it would stall the download on this page for good.
MoodHistoryPage parseMoodHistoryPage(const Json& body);

// Those of `fetched` whose id is neither held nor earlier in `fetched`. A local check-in is never replaced.
std::vector<CheckIn> checkInsNotHeld(std::span<const CheckIn> fetched, std::span<const CheckIn> held);

// Drops the account's bare copy ("mood-" and an id) of a check-in that is also there under that id.
std::vector<CheckIn> dropSyncedDuplicates(std::vector<CheckIn> checkIns);

// The body that sends a check-in to the account.
Json checkInUploadBody(const CheckIn& checkIn);

}  // namespace tavi
