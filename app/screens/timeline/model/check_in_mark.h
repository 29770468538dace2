#pragma once

#include "app/model/check_in.h"
#include "app/readings/load/attention/day_states.h"

namespace tavi {

// A check-in as the Timeline shows it: placed on the mood map, named and coloured by that place.
struct CheckInMark {
  QString id;
  DateTime start;
  QString title;
  int rating = 3;  // 1..5
  MoodPoint point;
  bool moodDerived = false;  // The point stands for the rating.
  // Then the rating's own state, as the calendar names its day: no mood was given to name.
  std::optional<TaviDayState> ratedState;
  std::optional<StressPerception> stressPerception;
  std::optional<bool> protectedTarget;
  std::optional<QString> conversationId;
  bool retrospective = false;

  static CheckInMark fromCheckIn(const CheckIn& checkIn);

  QString emotionLabel() const;
  // What the Timeline calls it: the emotion label of a mood the user gave, else the rating's state.
  QString moodLabel() const;
  std::uint32_t colorArgb() const;
  // "recorded later · check-in · Steady · read as challenge · held"
  QString subtitle() const;
  // In the shape of the account service's activity records.
  Json toJson() const;
};

}  // namespace tavi
