#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "base/date_time.h"
#include "base/enum_table.h"
#include "base/json.h"

// What the account of a user in a care programme offers. Each `fromJson` throws JsonError for a wrongly typed field.
namespace tavi {

// A request that a person at the user's practice get in touch.
struct CareAssistanceRequest {
  std::optional<QString> id;
  std::optional<QString> status;

  bool isOpen() const { return status == "open"; }
  static CareAssistanceRequest fromJson(const Json& json);
};

// Whether the programme has nominated a practice, and which.
struct CarePathway {
  bool available = false;
  std::optional<QString> handlingLabName;

  static CarePathway fromJson(const Json& json);
};

// One thing the user said.
struct QuotedLine {
  QString text;
  DateTime saidAt;

  // Nothing without words or a time.
  static std::optional<QuotedLine> fromJson(const Json& json);
};

// Made when something has stayed outside the user's usual range. One without an id is never shown or answered.
struct CareBridgeOffer {
  std::optional<QString> offerId;
  QString kind = "bridge";
  QStringList evidenceLines;
  QString supportRoute = "external";
  std::vector<QuotedLine> quotedLines;
  QStringList shared;  // What would go to the people behind the support route.
  QStringList neverShared;

  bool isDisclosureCheck() const { return kind == "disclosure_check"; }
  bool isShowable() const;

  static CareBridgeOffer fromJson(const Json& json);
};

// The labels are those of the care card's three doors; only a disclosure check is affirmed.
enum class CareBridgeAnswer { acceptedConversation, acceptedSupport, declined, affirmed };
inline constexpr auto kCareBridgeAnswers = enumTable<CareBridgeAnswer>({
    {CareBridgeAnswer::acceptedConversation, "accepted_conversation", "Help me frame a workload conversation"},
    {CareBridgeAnswer::acceptedSupport, "accepted_support", "Talk to someone through my programme"},
    {CareBridgeAnswer::declined, "declined", "Not now"},
    {CareBridgeAnswer::affirmed, "affirmed"},
});

struct CrisisLine {
  const char* name;
  const char* number;
  const char* hours;
};

// Lines that answer around the clock, without the app or its services.
inline constexpr CrisisLine kCrisisLines[] = {
    {"Lifeline", "13 11 14", "24/7"},
    {"Beyond Blue", "1300 22 4636", "24/7"},
    {"Suicide Call Back Service", "1300 659 467", "24/7"},
};

namespace careBridgeText {
inline constexpr const char* kEyebrow = "CARE";
inline constexpr const char* kLead =
    "Something has stayed outside your usual range for a while, and the changes you tried didn’t shift it.";
inline constexpr const char* kQuotesLead = "You told me:";
inline constexpr const char* kDoors =
    "You don’t have to do anything with this. If you want to, here are the doors — all three stay open later.";
}  // namespace careBridgeText

}  // namespace tavi
