#include "app/readings/patterns/check_ins/sample_data.h"

#include <random>

#include "base/text.h"

namespace tavi {
namespace {

constexpr unsigned kSeed = 730;
constexpr int kOldestDay = 20;
constexpr int kNewestGeneratedDay = 4;
constexpr int kHardDay = 16;

struct SampleCard {
  int daysAgo = 0;
  int hour = 9;
  int minute = 0;
  int rating = 3;
  bool interrupted = false;
  bool held = false;
  MoodPoint mood;
  std::optional<StressPerception> pressure;
  std::optional<QString> note;
};

std::vector<SampleCard> fixedCards() {
  using enum StressPerception;
  return {
      {2, 9, 10, 5, false, true, {28, 3}, challenge, "Protected the morning block, no interruptions"},
      {2, 16, 30, 5, false, true, {26, 6}, challenge},
      {1, 9, 20, 3, false, false, {20, 12}},
      {1, 17, 5, 2, true, false, {8, 21}, threat, "A rough afternoon, context switching all day"},
      {3, 9, 15, 3, false, true, {22, 9}},
  };
}

// The standard fixes an engine's sequence but not a distribution's, so the draws are taken from the engine itself.
SampleCard generatedCard(int daysAgo, std::mt19937& engine) {
  const auto below = [&](int limit) { return int(engine() % limit); };
  const bool hard = daysAgo == kHardDay;
  SampleCard card{.daysAgo = daysAgo};
  card.rating = below(2) + (hard ? 2 : 3);
  card.interrupted = hard || below(5) == 0;
  card.held = !hard && below(4) != 0;
  card.mood.x = (hard ? 10 : 20) + below(7) - 3;
  card.mood.y = (hard ? 20 : 10) + below(7) - 3;
  card.minute = below(25);
  if (hard) card.pressure = StressPerception::threat;
  return card;
}

Absorption absorptionOf(const SampleCard& card) {
  if (card.interrupted) return Absorption::distracted;
  return card.rating >= 4 && card.held ? Absorption::absorbed : Absorption::present;
}

CheckIn checkInFrom(const SampleCard& card, std::size_t number, const std::vector<TaviDerailer>& derailers,
                    Date today) {
  CheckIn checkIn{.id = fmt("sample-retry-storm-{}", number),
                  .at = today.at(card.hour, card.minute) - elapsedDays(card.daysAgo),
                  .rating = card.rating,
                  .protectedTarget = card.held,
                  .note = card.note,
                  .moodX = card.mood.x,
                  .moodY = card.mood.y,
                  .absorptionProvenance = AbsorptionProvenance::suppressedByRule};
  if (card.interrupted && !derailers.empty()) checkIn.derailersHit = {derailers[number % derailers.size()]};
  if (!card.mood.isUpperRight()) {
    checkIn.absorption = absorptionOf(card);
    checkIn.absorptionProvenance = AbsorptionProvenance::reported;
  }
  return card.pressure ? checkIn.withStressPerception(*card.pressure) : checkIn;
}

}  // namespace

StartingModel sampleStartingModel(StartingModel model, DateTime capturedAt) {
  model.capturedAt = capturedAt;
  model.origin = ModelOrigin::onboarding;
  return model;
}

SampleData buildRetryStormSample(const StartingModel& model, DateTime now) {
  std::vector<SampleCard> cards = fixedCards();
  std::mt19937 engine(kSeed);
  for (int daysAgo = kOldestDay; daysAgo >= kNewestGeneratedDay; --daysAgo) {
    if (daysAgo % 3 != 0) cards.push_back(generatedCard(daysAgo, engine));
  }
  SampleData sample{.startingModel = sampleStartingModel(model, now - elapsedDays(kOldestDay))};
  for (const SampleCard& card : cards) {
    sample.checkIns.push_back(checkInFrom(card, sample.checkIns.size(), model.primaryDerailers, now.localDate()));
  }
  return sample;
}

}  // namespace tavi
