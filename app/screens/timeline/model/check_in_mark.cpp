#include "app/screens/timeline/model/check_in_mark.h"

#include "app/checkins/mood.h"
#include "app/screens/timeline/model/timeline_texts.h"
#include "base/mood_color.h"
#include "base/text.h"

namespace tavi {
namespace {

QString checkInTitle(const CheckIn& checkIn) {
  if (nonBlank(checkIn.note)) return *checkIn.note;
  if (checkIn.derailersHit.empty()) return "Work block check-in";
  QStringList labels;
  for (const TaviDerailer derailer : checkIn.derailersHit) labels.append(kDerailers.label(derailer));
  return "Check-in · " + labels.join(", ");
}

}  // namespace

CheckInMark CheckInMark::fromCheckIn(const CheckIn& checkIn) {
  return {.id = checkIn.id,
          .start = checkIn.at,
          .title = checkInTitle(checkIn),
          .rating = clampTo(checkIn.rating, 1, 5),
          .point = checkInGridPoint(checkIn),
          .moodDerived = !checkIn.moodPoint(),
          .state = checkInState(checkIn),
          .stressPerception = checkIn.stressPerception,
          .protectedTarget = checkIn.protectedTarget,
          .conversationId = checkIn.conversationId,
          .retrospective = !checkIn.hasHour()};
}

QString CheckInMark::emotionLabel() const { return bandLabelFor(kScoreOf(point), "Steady"); }

QString CheckInMark::moodLabel() const { return dayStateName(state); }

std::uint32_t CheckInMark::colorArgb() const { return moodGridColor(point.x, point.y); }

QString CheckInMark::subtitle() const {
  QStringList parts{"check-in", moodLabel()};
  if (retrospective) parts.prepend(kRecordedLater);
  if (stressPerception) parts.append("read as " + kStressPerceptions.id(*stressPerception));
  if (protectedTarget) parts.append(*protectedTarget ? "held" : "broke");
  return parts.join(" · ");
}

Json CheckInMark::toJson() const {
  const JsonObject metadata{{"kScore", kScoreOf(point)},
                            {"emotionLabel", emotionLabel()},
                            {"colorArgb", colorArgb()},
                            {"gridX", double(point.x)},
                            {"gridY", double(point.y)},
                            {"moodDerived", moodDerived},
                            {"stressPerception", kStressPerceptions.id(stressPerception)},
                            {"protectedTarget", protectedTarget},
                            {"conversationId", conversationId},
                            {"retrospective", retrospective}};
  return JsonObject{{"actId", id},
                    {"userAnnonId", ""},
                    {"created", nullptr},
                    {"forDate", dateOnly(start).toIso()},
                    {"start", start.toIso()},
                    {"duration", nullptr},
                    {"end", nullptr},
                    {"actType", "Checkin"},
                    {"sourceType", "User"},
                    {"styleTagType", nullptr},
                    {"practice", nullptr},
                    {"title", title},
                    {"body", nullptr},
                    {"conExpRating", (rating - 3) * 3.0},
                    {"conExpImpact", nullptr},
                    {"emotionTags", nullptr},
                    {"countDownCheckInAgain", nullptr},
                    {"reflectionContent", nullptr},
                    {"filter", nullptr},
                    {"filterIcon", nullptr},
                    {"metadata", metadata}};
}

}  // namespace tavi
