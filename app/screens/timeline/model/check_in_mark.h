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
  bool moodDerived = false;                   // The point stands for the rating.
  TaviDayState state = TaviDayState::steady;  // As the calendar would name a day of this check-in alone.
  std::optional<StressPerception> stressPerception;
  std::optional<bool> protectedTarget;
  std::optional<QString> conversationId;
  bool retrospective = false;

  static CheckInMark fromCheckIn(const CheckIn& checkIn);

  QString emotionLabel() const;
  // What the Timeline calls it: its state, in the calendar's words.
  QString moodLabel() const;
  std::uint32_t colorArgb() const;
  // "recorded later · check-in · Steady · read as challenge · held"
  QString subtitle() const;
  // In the shape of the account service's activity records.
  Json toJson() const;
};

}  // namespace tavi
