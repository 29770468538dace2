#include "app/state/check_in_state.h"

#include "app/account/account_services.h"
#include "app/checkins/mood.h"
#include "app/checkins/synced_check_ins.h"
#include "app/store/work_record_repository.h"
#include "base/lists.h"

namespace tavi {

Result<> CheckInState::load() {
  auto checkIns = repository().store().readCheckIns();
  TAVI_TRY(checkIns);
  hold(*std::move(checkIns));
  return {};
}

void CheckInState::hold(std::vector<CheckIn> stored) {
  const std::size_t read = stored.size();
  checkIns_ = dropSyncedDuplicates(std::move(stored));
  if (!std::ranges::is_sorted(checkIns_, {}, &CheckIn::at)) sortBy(checkIns_, &CheckIn::at);
  // The account's copies of check-ins that are held under their own ids leave the journal too; where that fails they
  // are dropped again at the next reading.
  if (checkIns_.size() < read) {
    if (const Result<> cleaned = repository().store().writeCheckIns(checkIns_); !cleaned)
      logLine("[state] The synced copies of check-ins could not be dropped: {}", cleaned.error().message);
  }
  notifyListeners();
}

std::optional<CheckIn> CheckInState::linkedTo(const QString& checkInId, const QString& conversationId) const {
  const CheckIn* checkIn = firstWhere(checkIns_, [&](const CheckIn& held) { return held.id == checkInId; });
  if (!checkIn || checkIn->conversationId) return std::nullopt;
  return checkIn->withConversationId(conversationId);
}

void CheckInState::took(const CheckIn& changed) {
  const auto held = std::ranges::find(checkIns_, changed.id, &CheckIn::id);
  if (held == checkIns_.end()) return;
  *held = changed;
  notifyListeners();
}

std::vector<CheckIn> CheckInState::newestFirst(std::size_t limit) const {
  return {checkIns_.rbegin(), checkIns_.rbegin() + std::min(limit, checkIns_.size())};
}

std::span<const CheckIn> CheckInState::between(Date first, Date last) const {
  const auto begin = std::ranges::lower_bound(checkIns_, first.midnight(), {}, &CheckIn::at);
  return {begin, std::ranges::lower_bound(begin, checkIns_.end(), last.plusDays(1).midnight(), {}, &CheckIn::at)};
}

Result<CheckIn> CheckInState::addCheckIn(CheckIn answers, const CheckInOrigin& origin) {
  answers.at = origin.at.value_or(now());
  answers.id = unusedIdFor(answers.at);
  TAVI_TRY(repository().store().putCheckIn(answers));
  checkIns_.insert(std::ranges::upper_bound(checkIns_, answers.at, {}, &CheckIn::at), answers);
  account().usage.track(TelemetryEvent::checkinCompleted,
                        {{"ui_type", answers.kind == CheckInKind::micro ? "quick" : "full"},
                         {"with_chat", origin.reflectionFollows},
                         {"surface", kTelemetrySurfaces.id(origin.surface)},
                         {"kind", kCheckInKinds.id(answers.kind)},
                         {"rating_is_derived", answers.ratingIsDerived},
                         {"has_note", nonBlank(answers.note).has_value()},
                         {"has_mood_point", answers.moodPoint().has_value()}});
  notifyListeners();
  added.emit(answers);
  return answers;
}

Result<CheckIn> CheckInState::addMoodPoint(MoodPoint point, TelemetrySurface surface) {
  return addCheckIn({.kind = CheckInKind::micro,
                     .rating = ratingForMoodPoint(point),
                     .ratingIsDerived = true,
                     .moodX = point.x,
                     .moodY = point.y},
                    {.surface = surface});
}

Result<std::optional<CheckIn>> CheckInState::addRetrospectiveCheckIn(Date day, MoodPoint point) {
  if (hasCheckInOnDay(day)) return std::optional<CheckIn>();
  auto added = addCheckIn({.rating = ratingForMoodPoint(point),
                           .ratingIsDerived = true,
                           .moodX = point.x,
                           .moodY = point.y,
                           .appraisalProvenance = AppraisalProvenance::notCollected,
                           .recordProvenance = CheckInRecordProvenance::retrospective,
                           .reportedAt = now()},
                          {.surface = TelemetrySurface::shell, .at = day.midnight()});
  TAVI_TRY(added);
  return std::optional(std::move(*added));
}

Result<bool> CheckInState::recordDayAppraisal(Date day, StressPerception perception) {
  const auto onDay = between(day, day);
  const auto first = std::ranges::find(onDay, CheckInRecordProvenance::retrospective, &CheckIn::recordProvenance);
  if (first == onDay.end() || first->appraisalProvenance != AppraisalProvenance::notCollected) return false;
  CheckIn appraised = *first;
  appraised.stressPerception = perception;
  appraised.appraisalProvenance = AppraisalProvenance::reported;
  TAVI_TRY(repository().store().putCheckIn(appraised));
  took(appraised);
  return true;
}

// Sync is where the account's copies come in, so the merged list is written whole: that drops those copies too.
Result<> CheckInState::addSynced(std::span<const CheckIn> fetched) {
  std::vector<CheckIn> merged = checkInsNotHeld(fetched, checkIns_);
  if (merged.empty()) return {};
  merged.insert(merged.begin(), checkIns_.begin(), checkIns_.end());
  merged = dropSyncedDuplicates(std::move(merged));
  sortBy(merged, &CheckIn::at);
  if (merged == checkIns_) return {};
  TAVI_TRY(repository().store().writeCheckIns(merged));
  checkIns_ = std::move(merged);
  notifyListeners();
  return {};
}

// Ids are made from the time, and the store keeps only one check-in for an id.
QString CheckInState::unusedIdFor(DateTime at) const {
  for (;; at += 1us) {
    const QString id = CheckIn::idFor(at);
    if (std::ranges::find(checkIns_, id, &CheckIn::id) == checkIns_.end()) return id;
  }
}

}  // namespace tavi
