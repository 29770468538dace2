#include "app/readings/patterns/check_ins/sample_data.h"

#include <random>

#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr unsigned kSeed = 730;
constexpr int kOldestDay = 20;
constexpr int kNewestGeneratedDay = 4;
constexpr int kHardDay = 16;
constexpr int kLastWorkingDay = 5;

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

CheckIn checkInFrom(const SampleCard& card, const char* set, std::size_t number,
                    const std::vector<TaviDerailer>& derailers, Date today) {
  CheckIn checkIn{.id = fmt("sample-{}-{}", set, number),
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

SampleData sampleFrom(const std::vector<SampleCard>& cards, const char* set, const StartingModel& model, DateTime now) {
  const int oldestDay = maxBy(cards, &SampleCard::daysAgo)->daysAgo;
  SampleData sample{.startingModel = sampleStartingModel(model, now - elapsedDays(oldestDay))};
  for (const SampleCard& card : cards) {
    sample.checkIns.push_back(checkInFrom(card, set, sample.checkIns.size(), model.primaryDerailers, now.localDate()));
  }
  return sample;
}

std::vector<SampleCard> standardWeekCards() {
  using enum StressPerception;
  return {
      {7, 10, 5, 4, false, true, {23, 9}},
      {6, 9, 40, 5, false, true, {27, 5}, challenge, "Two clear hours on the migration"},
      {6, 16, 15, 3, true, false, {15, 17}},
      {5, 11, 20, 4, false, true, {22, 11}},
      {4, 9, 55, 3, true, false, {13, 10}},
      {4, 17, 10, 2, true, false, {8, 22}, threat, "Reviews and pings all afternoon"},
      {3, 10, 30, 3, false, true, {19, 19}},
      {2, 9, 35, 4, false, true, {24, 8}, challenge},
      {1, 10, 10, 4, false, true, {25, 18}, {}, "Quiet morning, finished what I started"},
  };
}

// A calm start, a build-up, the crunch, the release and the way back: each phase by how its working days go.
struct ReleasePhase {
  int weeks;
  int rating;
  int interruptedInFive;
  MoodPoint mood;
  std::optional<StressPerception> pressure;
  const char* openingNote;
};

std::vector<SampleCard> releaseCycleCards(Date today) {
  using enum StressPerception;
  const ReleasePhase phases[]{
      {3, 4, 1, {24, 12}, {}, "New cycle, room to think"},
      {3, 3, 2, {21, 7}, challenge, "Scope is set, and it is a lot"},
      {3, 1, 4, {8, 6}, threat, "Crunch. Everything is urgent"},
      {1, 2, 3, {11, 24}, {}, "Shipped, and running on empty"},
      {2, 4, 1, {23, 20}, {}, "Mornings are mine again"},
  };
  std::mt19937 engine(kSeed);
  const auto below = [&](int limit) { return int(engine() % limit); };
  std::vector<SampleCard> cards;
  int daysAgo = 7 * int(sumOf(phases, &ReleasePhase::weeks));
  for (const ReleasePhase& phase : phases) {
    std::optional<QString> note = QString(phase.openingNote);
    for (const int end = daysAgo - 7 * phase.weeks; daysAgo > end; --daysAgo) {
      if (today.plusDays(-daysAgo).weekday() > kLastWorkingDay) continue;
      const bool interrupted = below(5) < phase.interruptedInFive;
      cards.push_back({.daysAgo = daysAgo,
                       .hour = interrupted ? 16 : 10,
                       .minute = below(60),
                       .rating = phase.rating + below(2),
                       .interrupted = interrupted,
                       .held = !interrupted,
                       .mood = {phase.mood.x + below(7) - 3, phase.mood.y + below(7) - 3},
                       .pressure = phase.pressure,
                       .note = std::exchange(note, std::nullopt)});
    }
  }
  return cards;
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
  return sampleFrom(cards, "retry-storm", model, now);
}

SampleData buildSampleData(TaviSampleDataset dataset, DateTime now) {
  const StartingModel model{.bestWorkMarkers = {BestWorkMarker::deepFocus, BestWorkMarker::progressOnOneHardThing},
                            .primaryDerailers = {TaviDerailer::contextSwitching, TaviDerailer::chatInterruptions},
                            .currentIntention = TaviIntention::protectDeepWork,
                            .protectionTarget = ProtectionTarget::morningFocus};
  SampleData sample = dataset == TaviSampleDataset::retryStorm ? buildRetryStormSample(model, now)
                      : dataset == TaviSampleDataset::ostel
                          ? sampleFrom(releaseCycleCards(now.localDate()), "ostel", model, now)
                          : sampleFrom(standardWeekCards(), "standard-week", model, now);
  sample.startingModel.completedAt = sample.startingModel.capturedAt;
  return sample;
}

}  // namespace tavi
