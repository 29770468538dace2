#pragma once

#include <QString>

#include "base/ordered_map.h"

namespace tavi {

// How one upload of staged tool events ended.
struct ToolEventSendSummary {
  int sent = 0;
  int accepted = 0;
  int duplicate = 0;
  int rejected = 0;
  int httpFailures = 0;  // 0 or 1: the first failure ends the upload.
  OrderedMap<QString, int> rejectionReasons;
  bool attributionComplete = true;  // Every verdict could be matched to its event.
  bool stoppedOnConsent = false;
  int unsent = 0;

  bool operator==(const ToolEventSendSummary&) const = default;
};

}  // namespace tavi
