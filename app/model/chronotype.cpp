#include "app/model/chronotype.h"

namespace tavi {

Json ChronotypeLabel::toJson() const {
  return JsonObject{{"bird", kChronotypeBirds.id(bird)},
                    {"span", span},
                    {"answer", kChronotypeAnswers.id(answer)},
                    {"windowStart", windowStart},
                    {"windowEnd", windowEnd},
                    {"keptAt", keptAt},
                    {"daysWithFirstPrompt", daysWithFirstPrompt},
                    {"daysMatchingBird", daysMatchingBird}};
}

std::optional<ChronotypeLabel> ChronotypeLabel::fromJson(const Json& json) {
  const auto bird = kChronotypeBirds.fromId(json.get<QString>("bird"));
  const auto answer = kChronotypeAnswers.fromId(json.get<QString>("answer"));
  const auto windowStart = json.get<DateTime>("windowStart");
  const auto windowEnd = json.get<DateTime>("windowEnd");
  const auto keptAt = json.get<DateTime>("keptAt");
  if (!bird || !answer || !windowStart || !windowEnd || !keptAt) return std::nullopt;
  return ChronotypeLabel{.bird = *bird,
                         .span = json["span"].isTrue(),
                         .answer = *answer,
                         .windowStart = *windowStart,
                         .windowEnd = *windowEnd,
                         .keptAt = *keptAt,
                         .daysWithFirstPrompt = json.get("daysWithFirstPrompt", 0),
                         .daysMatchingBird = json.get("daysMatchingBird", 0)};
}

bool birdAnswerContradicts(const ChronotypeLabel& label) {
  if (label.bird == ChronotypeBird::lark) return label.answer == ChronotypeAnswer::later;
  if (label.bird == ChronotypeBird::owl) return label.answer == ChronotypeAnswer::earlier;
  return label.answer != ChronotypeAnswer::aboutThen;
}

Json DeclaredStartBandRecord::toJson() const {
  return JsonObject{
      {"band", kDeclaredStartBands.id(band)}, {"declaredAt", declaredAt}, {"readableFrom", readableFrom.midnight()}};
}

}  // namespace tavi
