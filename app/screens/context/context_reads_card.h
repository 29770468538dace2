#pragma once

#include <deque>

#include "app/account/context/context_registry.h"
#include "ui/core/widget.h"

namespace tavi {

// The reads of work context in this run, so that the user sees that only their counts are kept.
struct ContextReadsCard {
  static constexpr std::size_t kRows = 6;

  const std::deque<ContextReadRecord>& reads;
  // Id and label of each source, to name a read by.
  std::vector<ContextAccountRef> sources;

  Widget build(Context& context) const;
};

// "1 item", "14 items", "read failed".
QString contextReadOutcomeText(const ContextReadRecord& read);

}  // namespace tavi
