#pragma once

#include "base/task.h"
#include "ui/core/widget.h"

namespace tavi {

inline constexpr double kShareImageWidth = 1200;
inline constexpr double kShareImageHeight = 630;

// A pattern sentence as a 1200 × 630 picture to share, under the wordmark and over the product's address.
struct PatternShareImage {
  QString text;
  QString address;  // The product's site, by its host name; nothing when it is not set.

  Widget build(Context& context) const;
};

// What a share sheet shows: a picture drawn at 1200 × 630 in the current theme, and what its usage event says.
struct ShareSheetContent {
  QString title = "Share this pattern";
  Widget picture;
  QString insightType;
  QString surface;
  QString fileName = "tavi-pattern.png";
};

// Shows the picture with "Copy image", "Save image…" and, when the product's site is set, "Copy link". Sends
// "share_opened" as it opens.
Task<> showShareSheet(Context& context, ShareSheetContent content);

// The sheet for a pattern sentence; `surface` is where it was opened from, such as "full_dialog".
Task<> showSharePatternSheet(Context& context, QString sentence, QString insightType, QString surface);

// The product's site with "s" naming where the link was shared from; nothing while the site is not set.
std::optional<QString> shareLink(const QString& webAppHost, const QString& source);

}  // namespace tavi
