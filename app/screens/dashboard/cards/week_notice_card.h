#pragma once

#include <functional>
#include <vector>

#include "app/model/notice.h"
#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

// The THIS WEEK entry: the week's synthesis headline.
struct WeekSynthesisEntry {
  QString headline;
  QString unpackLabel = "Unpack my week";
  Callback onUnpack;
  Callback onReview;  // Optional: there is a Monday Review to read.
  Callback onDismiss;
};

// The REVIEW entry: last week's Monday Review.
struct WeekReviewEntry {
  QString weekLabel;  // 3–9 Mar
  bool unopened = false;
  Callback onOpen;
};

// The Noticed inbox in short on the Dashboard: the week's synthesis, its review and at most two unread notices.
// Nothing when it has none of them.
struct WeekNoticeCard {
  std::vector<Notice> items;
  std::function<void(const Notice&)> onOpenNotice;
  std::optional<WeekSynthesisEntry> thisWeek;
  std::optional<WeekReviewEntry> review;

  Widget build(Context& context) const;
};

}  // namespace tavi
