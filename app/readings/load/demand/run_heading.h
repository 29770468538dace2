#pragma once

#include <QString>

#include <optional>

#include "app/metrics/trends/daily_baseline.h"
#include "app/model/declared_push.h"

// The texts around a run of days heavier than any in the record: what the log shows, the finish line that the user may
// name for it, and how that is quoted back.
namespace tavi {

namespace runHeadingText {
inline constexpr const char* kLabel = "YOUR RECORD";
inline constexpr const char* kQuestion = "Is this heading somewhere?";
inline constexpr const char* kOffer =
    "Tavi can show what's in the log. It can't tell where this run is heading. If you name the finish line, it can "
    "hold you to it.";
inline constexpr const char* kNameFinishLine = "Name the finish line";
inline constexpr const char* kDontAsk = "Don't ask";
inline constexpr const char* kShipped = "It shipped";
}  // namespace runHeadingText

QString runHeadline(const UnprecedentedStretch& run);
QString runBody(const UnprecedentedStretch& run);

QString demandMultiplierPhrase(double ratio);  // half again, twice, three times, 12 times

QString declaredPushLine(const DeclaredPush& push);
// Once an open push is three days past its date.
std::optional<QString> pushOverdueLine(const DeclaredPush& push, Date today);

}  // namespace tavi
