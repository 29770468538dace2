#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "app/model/focus_vocabulary.h"
#include "base/date_time.h"
#include "base/enum_table.h"
#include "base/json.h"
#include "base/result.h"

namespace tavi {

enum class CheckInKind { daily, micro, weekly };
inline constexpr auto kCheckInKinds = enumTable<CheckInKind>(
    {{CheckInKind::daily, "daily"}, {CheckInKind::micro, "micro"}, {CheckInKind::weekly, "weekly"}});

enum class StressPerception { threat, challenge };
inline constexpr auto kStressPerceptions =
    enumTable<StressPerception>({{StressPerception::threat, "threat"}, {StressPerception::challenge, "challenge"}});

// Whether an answer was given, kept away by a rule, or never collected.
enum class CheckInItemProvenance { reported, suppressedByRule, notCollected };
using ProtectedTargetProvenance = CheckInItemProvenance;
using AppraisalProvenance = CheckInItemProvenance;
inline constexpr auto kItemProvenances = enumTable<CheckInItemProvenance>({
    {CheckInItemProvenance::reported, "reported"},
    {CheckInItemProvenance::suppressedByRule, "suppressed_by_rule"},
    {CheckInItemProvenance::notCollected, "not_collected"},
});

enum class Absorption { absorbed, present, distracted };
inline constexpr auto kAbsorptions = enumTable<Absorption>(
    {{Absorption::absorbed, "absorbed"}, {Absorption::present, "present"}, {Absorption::distracted, "distracted"}});

enum class AbsorptionProvenance { reported, suppressedByRule, suppressedByCalibration, notCollected };
inline constexpr auto kAbsorptionProvenances = enumTable<AbsorptionProvenance>({
    {AbsorptionProvenance::reported, "reported"},
    {AbsorptionProvenance::suppressedByRule, "suppressed_by_rule"},
    {AbsorptionProvenance::suppressedByCalibration, "suppressed_by_calibration"},
    {AbsorptionProvenance::notCollected, "not_collected"},
});

// Why the absorption question was put.
enum class AbsorptionAskBasis { rule, calibration, exploration };
inline constexpr auto kAbsorptionAskBases = enumTable<AbsorptionAskBasis>({
    {AbsorptionAskBasis::rule, "rule"},
    {AbsorptionAskBasis::calibration, "calibration"},
    {AbsorptionAskBasis::exploration, "exploration"},
});

enum class EmotionLabelProvenance { reported, derived };
inline constexpr auto kEmotionLabelProvenances = enumTable<EmotionLabelProvenance>(
    {{EmotionLabelProvenance::reported, "reported"}, {EmotionLabelProvenance::derived, "derived"}});

enum class CheckInRecordProvenance { sameDay, retrospective };
inline constexpr auto kRecordProvenances = enumTable<CheckInRecordProvenance>(
    {{CheckInRecordProvenance::sameDay, "same_day"}, {CheckInRecordProvenance::retrospective, "retrospective"}});

// Said where the time of a check-in would stand when it has no hour of its own.
inline constexpr auto kRecordedLater = "recorded later";

// A cell of the 32 × 32 mood map. Left is strained and right clear; the top is energised and the bottom drained.
struct MoodPoint {
  int x = 0;
  int y = 0;  // Row 0 is the top row.

  // 0..1, to the right and upward.
  double across() const;
  double up() const;

  // −10..10. The middle column and row are at zero, and count as left and as lower.
  double valence() const { return (across() - 0.5) * 20; }
  double arousal() const { return (up() - 0.5) * 20; }
  bool isUpperRight() const { return valence() > 0 && arousal() > 0; }

  bool operator==(const MoodPoint&) const = default;
};

// The user's own short account of a stretch of work. Every answer has a provenance, so that no reading takes a missing
// answer for a low one. Numbers are as they were stored, which may be outside their ranges.
struct CheckIn {
  QString id;
  DateTime at;
  CheckInKind kind = CheckInKind::daily;
  int rating = 3;                          // 1 is rough, 5 best work.
  bool ratingIsDerived = false;            // From the mood point, not answered.
  std::vector<TaviDerailer> derailersHit;  // No repeats.
  CheckInItemProvenance derailersProvenance = CheckInItemProvenance::notCollected;
  std::optional<bool> protectedTarget;  // Whether it held.
  ProtectedTargetProvenance protectedTargetProvenance = ProtectedTargetProvenance::notCollected;
  std::optional<int> workClarity;  // 1..5
  CheckInItemProvenance workClarityProvenance = CheckInItemProvenance::notCollected;
  std::optional<int> decisionLatitude;  // 1..5
  CheckInItemProvenance decisionLatitudeProvenance = CheckInItemProvenance::notCollected;
  std::optional<QString> note;
  std::optional<int> moodX;
  std::optional<int> moodY;
  std::optional<QString> emotionLabel;
  EmotionLabelProvenance emotionLabelProvenance = EmotionLabelProvenance::derived;
  std::optional<StressPerception> stressPerception;
  AppraisalProvenance appraisalProvenance = AppraisalProvenance::notCollected;
  std::optional<Absorption> absorption;
  AbsorptionProvenance absorptionProvenance = AbsorptionProvenance::notCollected;
  std::optional<AbsorptionAskBasis> absorptionAskBasis;
  std::optional<QString> conversationId;
  CheckInRecordProvenance recordProvenance = CheckInRecordProvenance::sameDay;
  std::optional<DateTime> reportedAt;  // When a retrospective check-in was entered.

  // The id of a check-in made in this app.
  static QString idFor(DateTime at);

  Date day() const { return at.localDate(); }
  // A check-in recorded later for a past day stands for that day: its time is the day's start, not an hour that the
  // user named, so nothing that reads the time of day may take it.
  bool hasHour() const { return recordProvenance != CheckInRecordProvenance::retrospective; }
  bool hit(TaviDerailer derailer) const;
  // How many of the derailers hit are those that weigh on attention: chat, meetings, switching and prompt churn.
  int loadSignals() const;
  // Only when both coordinates are there. Always on the map.
  std::optional<MoodPoint> moodPoint() const;

  // Each fills a gap only: an earlier conversation stays, as does an appraisal that was given or suppressed.
  CheckIn withConversationId(const QString& conversation) const;
  CheckIn withStressPerception(StressPerception perception) const;

  Json toJson() const;
  // Missing keys get defaults. Throws JsonError for a wrongly typed value or an unknown stress perception.
  static CheckIn fromJson(const Json& json);

  bool operator==(const CheckIn&) const = default;
};

Result<CheckIn> parseCheckIn(const Json& json);

// In any letter case; nothing for no text or an empty one. Throws JsonError for any other text.
std::optional<StressPerception> parseStressPerceptionOrNull(const std::optional<QString>& text);

// A stored provenance in any letter case. A missing or unknown one follows from whether there is an answer.
CheckInItemProvenance parseItemProvenance(const std::optional<QString>& text, bool isAnswered = false);

// The derailers named exactly in a list, each once. Anything else is passed over.
std::vector<TaviDerailer> parseDerailerSet(const Json& names);

}  // namespace tavi
