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
  conversations_ = orLogged(repository().store().readConversationLogs(now()), "Conversations");
  sortBy(conversations_, &ConversationSummary::startedAt);
  hold(*std::move(checkIns));
  return {};
}

void CheckInState::hold(std::vector<CheckIn> stored) {
  checkIns_ = dropSyncedDuplicates(std::move(stored));
  if (!std::ranges::is_sorted(checkIns_, {}, &CheckIn::at)) sortBy(checkIns_, &CheckIn::at);
  notifyListeners();
}

QString CheckInState::conversationTitle(const ConversationSummary& log) const {
  constexpr qsizetype kLongestTitle = 64;
  const auto turns = orLogged(repository().store().transcripts().readTranscript(log.conversationId), "A transcript");
  const TranscriptTurn* first = firstWhere(turns, [](const TranscriptTurn& turn) { return turn.role == kUserRole; });
  if (!first || isBlank(first->content)) return "Conversation";
  const QString title = trim(first->content);
  return title.size() > kLongestTitle ? cutTo(title, kLongestTitle - 1) + "…" : title;
}

Result<> CheckInState::recordCoachConversation(const QString& conversationId, std::span<const TranscriptTurn> messages,
                                               const TurnFeedbackByIndex& turns, DateTime startedAt,
                                               const std::optional<QString>& checkInId) {
  const QString id = trim(conversationId);
  if (id.isEmpty() || messages.empty()) return {};
  std::vector<ConversationSummary> logs = conversations_;
  auto log = std::ranges::find(logs, id, &ConversationSummary::conversationId);
  if (log == logs.end()) log = logs.insert(logs.end(), {.conversationId = id});
  log->startedAt = startedAt;
  log->turnCount = int(messages.size());
  if (checkInId) log->checkInId = checkInId;
  sortBy(logs, &ConversationSummary::startedAt);

  std::optional<std::vector<CheckIn>> linked;
  const auto linkable = [&](const CheckIn& checkIn) { return checkIn.id == trim(checkInId.value_or("")); };
  if (const CheckIn* checkIn = checkInId ? firstWhere(checkIns_, linkable) : nullptr;
      checkIn && !checkIn->conversationId) {
    linked = checkIns_;
    linked->at(std::size_t(checkIn - checkIns_.data())) = checkIn->withConversationId(id);
  }
  TaviStore& store = repository().store();
  TAVI_TRY(store.runInTransaction([&]() -> Result<> {
    TAVI_TRY(store.transcripts().replaceTranscript(id, messages, startedAt, turns));
    TAVI_TRY(store.writeConversationLogs(logs));
    if (linked) TAVI_TRY(store.writeCheckIns(*linked));
    return {};
  }));
  conversations_ = std::move(logs);
  if (linked) checkIns_ = std::move(*linked);
  notifyListeners();
  return {};
}

TurnFeedbackByIndex CheckInState::storedTurnRows(const QString& conversationId) const {
  return orLogged(repository().store().transcripts().readTurnFeedback(conversationId), "Turn feedback");
}

bool CheckInState::yesterdayUnreviewed() const {
  const Date yesterday = today().plusDays(-1);
  const auto checkIns = onDay(yesterday);
  const auto isReviewed = [](const CheckIn& checkIn) {
    return !checkIn.note.value_or("").isEmpty() || !checkIn.conversationId.value_or("").isEmpty();
  };
  const auto startedYesterday = [&](const ConversationSummary& log) { return log.startedAt.localDate() == yesterday; };
  return !checkIns.empty() && std::ranges::none_of(checkIns, isReviewed) &&
         std::ranges::none_of(conversations_, startedYesterday);
}

void CheckInState::chatFeedbackEvent(const QString& conversationId, bool helpful,
                                     const std::optional<QString>& seedLabel) {
  JsonObject properties{{"conversation_id", conversationId}, {"helpful", helpful}};
  if (seedLabel) properties.set("seed_source", *seedLabel);
  account().usage.track(TelemetryEvent::chatFeedback, properties);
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
  const auto place = checkIns_.insert(std::ranges::upper_bound(checkIns_, answers.at, {}, &CheckIn::at), answers);
  if (const auto written = repository().store().writeCheckIns(checkIns_); !written) {
    checkIns_.erase(place);
    return written.error();
  }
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
  std::vector<CheckIn> changed = checkIns_;
  CheckIn& appraised = changed[std::size_t(&*first - checkIns_.data())];
  appraised.stressPerception = perception;
  appraised.appraisalProvenance = AppraisalProvenance::reported;
  TAVI_TRY(repository().store().writeCheckIns(changed));
  checkIns_ = std::move(changed);
  notifyListeners();
  return true;
}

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
