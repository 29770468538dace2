#pragma once

#include <optional>

#include "base/enum_table.h"
#include "base/json.h"

// When the user's working day starts, told as a bird, and what they keep of that reading.
namespace tavi {

// The clock hours that part an early start from a middling one, and that from a late one.
inline constexpr double kEarlyStartHour = 7.5;
inline constexpr double kLateStartHour = 10.0;

enum class ChronotypeBird { lark, hummingbird, owl, nightjar };

struct ChronotypeBirdRow {
  ChronotypeBird value;
  const char* id;
  const char* label;
  const char* withArticle;  // The label after "a" or "an", as its first sound asks.
  const char* dayPhrase;    // Follows a count of the days that match the bird.
};

inline constexpr auto kChronotypeBirds = enumTable<ChronotypeBird, ChronotypeBirdRow>({
    {ChronotypeBird::lark, "lark", "Lark", "a Lark", "started before half seven"},
    {ChronotypeBird::hummingbird, "hummingbird", "Hummingbird", "a Hummingbird", "started between half seven and ten"},
    {ChronotypeBird::owl, "owl", "Owl", "an Owl", "started after ten"},
    {ChronotypeBird::nightjar, "nightjar", "Nightjar", "a Nightjar", "ran early and late both"},
});

// When the user would start if left entirely to themselves, against when they do.
enum class ChronotypeAnswer { earlier, aboutThen, later };

inline constexpr auto kChronotypeAnswers = enumTable<ChronotypeAnswer>({
    {ChronotypeAnswer::earlier, "earlier"},
    {ChronotypeAnswer::aboutThen, "about_then"},
    {ChronotypeAnswer::later, "later"},
});

// A bird that the user kept.
struct ChronotypeLabel {
  ChronotypeBird bird = ChronotypeBird::lark;
  bool span = false;  // Most days ran from before seven to past ten.
  ChronotypeAnswer answer = ChronotypeAnswer::aboutThen;
  DateTime windowStart;
  DateTime windowEnd;
  DateTime keptAt;
  int daysWithFirstPrompt = 0;
  int daysMatchingBird = 0;

  Json toJson() const;
  static std::optional<ChronotypeLabel> fromJson(const Json& json);

  bool operator==(const ChronotypeLabel&) const = default;
};

// Whether the user's own answer says that the bird comes of circumstance.
bool birdAnswerContradicts(const ChronotypeLabel& label);

enum class DeclaredStartBand { beforeHalfSeven, halfSevenToTen, afterTen };

struct DeclaredStartBandRow {
  DeclaredStartBand value;
  const char* id;
  const char* label;
  std::optional<double> fromHour;
  std::optional<double> toHour;
};

inline constexpr auto kDeclaredStartBands = enumTable<DeclaredStartBand, DeclaredStartBandRow>({
    {DeclaredStartBand::beforeHalfSeven, "before_half_seven", "Before half seven", std::nullopt, kEarlyStartHour},
    {DeclaredStartBand::halfSevenToTen, "half_seven_to_ten", "Half seven to ten", kEarlyStartHour, kLateStartHour},
    {DeclaredStartBand::afterTen, "after_ten", "After ten", kLateStartHour, std::nullopt},
});

// The start band that a user without a record declared for themselves.
struct DeclaredStartBandRecord {
  DeclaredStartBand band = DeclaredStartBand::beforeHalfSeven;
  DateTime declaredAt;
  Date readableFrom;

  Json toJson() const;
};

}  // namespace tavi
