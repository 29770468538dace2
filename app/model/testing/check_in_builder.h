#pragma once

#include <utility>
#include <vector>

#include "app/model/check_in.h"

namespace tavi {

// A check-in for a test. Each answer is marked as reported.
//
//   std::vector<CheckIn> checkIns{checkInAt("2025-03-03T09:30"_at).rated(4).held(true).mood(23, 8)};
class CheckInBuilder {
 public:
  explicit CheckInBuilder(DateTime at) : checkIn_{.id = CheckIn::idFor(at), .at = at} {}

  CheckInBuilder& id(QString id) { return set(&CheckIn::id, std::move(id)); }
  CheckInBuilder& rated(int rating) { return set(&CheckIn::rating, rating); }
  CheckInBuilder& derivedRating(int rating) { return rated(rating).set(&CheckIn::ratingIsDerived, true); }
  CheckInBuilder& mood(int x, int y) { return set(&CheckIn::moodX, x).set(&CheckIn::moodY, y); }
  CheckInBuilder& note(QString note) { return set(&CheckIn::note, std::move(note)); }
  CheckInBuilder& derailers(std::vector<TaviDerailer> hit) {
    return set(&CheckIn::derailersHit, std::move(hit)).reported(&CheckIn::derailersProvenance);
  }
  CheckInBuilder& held(bool held) {
    return set(&CheckIn::protectedTarget, held).reported(&CheckIn::protectedTargetProvenance);
  }
  CheckInBuilder& clarity(int rating) {
    return set(&CheckIn::workClarity, rating).reported(&CheckIn::workClarityProvenance);
  }
  CheckInBuilder& latitude(int rating) {
    return set(&CheckIn::decisionLatitude, rating).reported(&CheckIn::decisionLatitudeProvenance);
  }
  CheckInBuilder& appraised(StressPerception perception) {
    return set(&CheckIn::stressPerception, perception).reported(&CheckIn::appraisalProvenance);
  }
  CheckInBuilder& absorption(Absorption answer) {
    return set(&CheckIn::absorption, answer).reported(&CheckIn::absorptionProvenance);
  }
  CheckInBuilder& retrospective() { return set(&CheckIn::recordProvenance, CheckInRecordProvenance::retrospective); }

  // Any other field.
  template <class Field>
  CheckInBuilder& set(Field CheckIn::* field, std::type_identity_t<Field> value) {
    checkIn_.*field = std::move(value);
    return *this;
  }

  CheckIn build() const { return checkIn_; }
  operator CheckIn() const { return checkIn_; }

 private:
  template <class Provenance>
  CheckInBuilder& reported(Provenance CheckIn::* field) {
    return set(field, Provenance::reported);
  }

  CheckIn checkIn_;
};

inline CheckInBuilder checkInAt(DateTime at) { return CheckInBuilder(at); }

}  // namespace tavi
