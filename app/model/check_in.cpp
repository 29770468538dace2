#include "app/model/check_in.h"

#include <bit>

#include "base/json_fields.h"
#include "base/lists.h"
#include "base/mood_color.h"
#include "base/text.h"

namespace tavi {

double MoodPoint::across() const { return static_cast<double>(x) / kMoodGridSize; }
double MoodPoint::up() const { return (static_cast<double>(kMoodGridLast) - y) / kMoodGridSize; }

QString CheckIn::idFor(DateTime at) { return fmt("checkin-{}", at.microsecondsSinceEpoch()); }

bool CheckIn::hit(TaviDerailer derailer) const { return containsValue(derailersHit, derailer); }

int CheckIn::loadSignals() const {
  // One pass over those hit, each counted once.
  constexpr auto bit = [](TaviDerailer derailer) {
    return static_cast<unsigned>(derailer) < 32 ? 1u << static_cast<unsigned>(derailer) : 0u;
  };
  constexpr unsigned kLoad = bit(TaviDerailer::chatInterruptions) | bit(TaviDerailer::tooManyMeetings) |
                             bit(TaviDerailer::contextSwitching) | bit(TaviDerailer::promptChurn);
  unsigned hits = 0;
  for (const TaviDerailer derailer : derailersHit) hits |= bit(derailer);
  return std::popcount(hits & kLoad);
}

std::optional<MoodPoint> CheckIn::moodPoint() const {
  if (!moodX || !moodY) return std::nullopt;
  return MoodPoint{clampTo(*moodX, 0, kMoodGridLast), clampTo(*moodY, 0, kMoodGridLast)};
}

CheckIn CheckIn::withConversationId(const QString& conversation) const {
  CheckIn copy = *this;
  if (!conversationId) copy.conversationId = conversation;
  return copy;
}

CheckIn CheckIn::withStressPerception(StressPerception perception) const {
  CheckIn copy = *this;
  if (appraisalProvenance == AppraisalProvenance::notCollected) {
    copy.stressPerception = perception;
    copy.appraisalProvenance = AppraisalProvenance::reported;
  }
  return copy;
}

Json CheckIn::toJson() const {
  return JsonObject{
      {"id", id},
      {"at", at},
      {"kind", kCheckInKinds.id(kind)},
      {"rating", rating},
      {"rating_is_derived", ratingIsDerived},
      {"derailers_hit", kDerailers.ids(derailersHit)},
      {"derailers_provenance", kItemProvenances.id(derailersProvenance)},
      {"protected_target", protectedTarget},
      {"protected_target_provenance", kItemProvenances.id(protectedTargetProvenance)},
      {"work_clarity", workClarity},
      {"work_clarity_provenance", kItemProvenances.id(workClarityProvenance)},
      {"decision_latitude", decisionLatitude},
      {"decision_latitude_provenance", kItemProvenances.id(decisionLatitudeProvenance)},
      {"note", note},
      {"mood_x", moodX},
      {"mood_y", moodY},
      {"emotion_label", emotionLabel},
      {"emotion_label_provenance", kEmotionLabelProvenances.id(emotionLabelProvenance)},
      {"stress_perception", kStressPerceptions.id(stressPerception)},
      {"appraisal_provenance", kItemProvenances.id(appraisalProvenance)},
      {"absorption", kAbsorptions.id(absorption)},
      {"absorption_provenance", kAbsorptionProvenances.id(absorptionProvenance)},
      {"absorption_ask_basis", kAbsorptionAskBases.id(absorptionAskBasis)},
      {"conversation_id", conversationId},
      {"record_provenance", kRecordProvenances.id(recordProvenance)},
      {"reported_at", reportedAt},
  };
}

CheckIn CheckIn::fromJson(const Json& json) {
  const auto text = [&](QAnyStringView key) { return json.nullable<QString>(key); };
  const auto wire = [&](QAnyStringView key) { return lowerCased(text(key)); };

  const auto at = timeIfItParses(json, "at");
  const auto derailers = parseDerailerSet(json["derailers_hit"]);
  const auto perception = parseStressPerceptionOrNull(text("stress_perception"));
  const auto absorption = wire("absorption");
  const auto impliedAbsorptionProvenance =
      absorption && !absorption->isEmpty() ? AbsorptionProvenance::reported : AbsorptionProvenance::notCollected;
  return {
      .id = text("id").value_or(""),
      .at = at ? *at : DateTime::local(2000),
      .kind = kCheckInKinds.fromId(json.get<QString>("kind")).value_or(CheckInKind::daily),
      .rating = json.nullable<int>("rating").value_or(3),
      .ratingIsDerived = json.nullable<bool>("rating_is_derived").value_or(false),
      .derailersHit = derailers,
      .derailersProvenance = parseItemProvenance(text("derailers_provenance"), !derailers.empty()),
      .protectedTarget = json.nullable<bool>("protected_target"),
      .protectedTargetProvenance = parseItemProvenance(text("protected_target_provenance")),
      .workClarity = json.nullable<int>("work_clarity"),
      .workClarityProvenance = parseItemProvenance(text("work_clarity_provenance")),
      .decisionLatitude = json.nullable<int>("decision_latitude"),
      .decisionLatitudeProvenance = parseItemProvenance(text("decision_latitude_provenance")),
      .note = text("note"),
      .moodX = json.nullable<int>("mood_x"),
      .moodY = json.nullable<int>("mood_y"),
      .emotionLabel = text("emotion_label"),
      .emotionLabelProvenance =
          kEmotionLabelProvenances.fromId(wire("emotion_label_provenance")).value_or(EmotionLabelProvenance::derived),
      .stressPerception = perception,
      .appraisalProvenance = parseItemProvenance(text("appraisal_provenance"), perception.has_value()),
      .absorption = kAbsorptions.fromId(absorption),
      .absorptionProvenance =
          kAbsorptionProvenances.fromId(wire("absorption_provenance")).value_or(impliedAbsorptionProvenance),
      .absorptionAskBasis = kAbsorptionAskBases.fromId(wire("absorption_ask_basis")),
      .conversationId = text("conversation_id"),
      .recordProvenance =
          kRecordProvenances.fromId(wire("record_provenance")).value_or(CheckInRecordProvenance::sameDay),
      .reportedAt = timeIfItParses(json, "reported_at"),
  };
}

Result<CheckIn> parseCheckIn(const Json& json) { return tryRead<CheckIn>(json); }

std::optional<StressPerception> parseStressPerceptionOrNull(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  if (const auto perception = kStressPerceptions.fromId(lowerCased(text))) return perception;
  throw JsonError(fmt("Invalid StressPerception value: {}", *text));
}

CheckInItemProvenance parseItemProvenance(const std::optional<QString>& text, bool isAnswered) {
  return kItemProvenances.fromId(lowerCased(text))
      .value_or(isAnswered ? CheckInItemProvenance::reported : CheckInItemProvenance::notCollected);
}

std::vector<TaviDerailer> parseDerailerSet(const Json& names) {
  std::vector<TaviDerailer> derailers;
  for (const Json& name : names.items()) {
    const auto derailer = kDerailers.fromId(name.as<QString>());
    if (derailer && !containsValue(derailers, *derailer)) derailers.push_back(*derailer);
  }
  return derailers;
}

}  // namespace tavi
