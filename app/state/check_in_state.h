#pragma once

#include <span>

#include "app/model/check_in.h"
#include "app/model/telemetry_vocabulary.h"
#include "app/state/state_area.h"

namespace tavi {

// How a new check-in came about.
struct CheckInOrigin {
  TelemetrySurface surface = TelemetrySurface::fullDialog;
  bool reflectionFollows = false;
  std::optional<DateTime> at;  // Now, unless it is about another time.
};

// The user's check-ins. Each is stored by itself; references and spans are good until the next change.
class CheckInState final : public StateArea {
 public:
  explicit CheckInState(const StateServices& services) : StateArea(services) {}

  Result<> load();
  // Takes these as what the journal now holds.
  void hold(std::vector<CheckIn> stored);

  const std::vector<CheckIn>& earliestFirst() const { return checkIns_; }
  std::vector<CheckIn> newestFirst(std::size_t limit = SIZE_MAX) const;
  // Those of the local days from `first` to `last`, earliest first, found by bisection.
  std::span<const CheckIn> between(Date first, Date last) const;
  std::span<const CheckIn> onDay(Date day) const { return between(day, day); }
  bool hasCheckInOnDay(Date day) const { return !onDay(day).empty(); }

  // Gives `answers` its id and time, and stores it.
  Result<CheckIn> addCheckIn(CheckIn answers, const CheckInOrigin& origin = {});
  // A check-in that is only a point on the mood map, its rating derived from that.
  Result<CheckIn> addMoodPoint(MoodPoint point, TelemetrySurface surface);
  // The same for a past day, at its midnight and marked as recorded later. Nothing, and nothing stored, when the day
  // has a check-in already.
  Result<std::optional<CheckIn>> addRetrospectiveCheckIn(Date day, MoodPoint point);

  // Takes in those that are not held yet, as they come from the account.
  Result<> addSynced(std::span<const CheckIn> fetched);

  // Gives the first retrospective check-in of that day the user's challenge or threat. An appraisal once given is
  // never overwritten: false when nothing changed.
  Result<bool> recordDayAppraisal(Date day, StressPerception perception);

  // The check-in of that id with the conversation linked, when it has none yet; nothing otherwise.
  std::optional<CheckIn> linkedTo(const QString& checkInId, const QString& conversationId) const;
  // Takes a changed check-in that the journal now holds.
  void took(const CheckIn& changed);

  // Each check-in that the user has just made here, once it is stored.
  Signal<CheckIn> added;

 private:
  QString unusedIdFor(DateTime at) const;

  std::vector<CheckIn> checkIns_;
};

}  // namespace tavi
