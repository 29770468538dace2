#pragma once

#include <QString>

#include <memory>

#include "base/notifier.h"
#include "base/result.h"
#include "base/task.h"

namespace tavi {

struct AccountServices;
struct ConsentServices;
struct Initiative;
class AccountReadings;
class AimsState;
class CalendarState;
class CheckInState;
class ConversationState;
class Clock;
class DashboardState;
class DayAroundSession;
class DayNoticeScheduler;
class DayState;
class HistoryState;
class HistoryUpload;
class ImportWalkState;
class InitiativesModel;
class NoticeState;
class OrgStudiesModel;
class OrgStudyJoinModel;
class PlanState;
class ProfileState;
class Readings;
class RecordReadings;
class SettingsState;
class SleepState;
class SyncState;
class TeamExperimentsModel;
class TelemetryState;
class UsageAnalytics;
class WeekState;
class WorkReadings;
class WorkRecordRepository;
class WorkloadState;

// The central state as screens, tools and helpers read it: its areas, each declared here alone, so that a reader
// includes the areas it reads and nothing else. `TaviController` owns them. It notifies whenever one of them does, and
// when the passing of time changes what a screen would show. Main thread only.
class StateAreas : public ChangeNotifier {
 public:
  virtual SettingsState& settings() = 0;
  virtual ProfileState& profile() = 0;
  virtual CheckInState& checkIns() = 0;
  virtual ConversationState& conversations() = 0;
  virtual HistoryState& history() = 0;
  virtual HistoryUpload& historyUpload() = 0;
  virtual TelemetryState& telemetry() = 0;
  virtual CalendarState& calendar() = 0;
  virtual AccountReadings& accountReadings() = 0;
  virtual DayState& days() = 0;
  // What `refreshDayAroundSession` read, by the day.
  virtual const DayAroundSession& dayAroundSession() const = 0;
  virtual PlanState& plans() = 0;
  virtual const Readings& readings() const = 0;
  virtual const WorkReadings& workReadings() const = 0;
  virtual NoticeState& notices() = 0;
  virtual DayNoticeScheduler& dayNotices() = 0;
  virtual SyncState& sync() = 0;
  virtual WorkloadState& workload() = 0;
  virtual ImportWalkState& importWalk() = 0;
  virtual SleepState& sleep() = 0;
  virtual DashboardState& dashboard() = 0;
  virtual WeekState& weeks() = 0;
  virtual AimsState& aims() = 0;
  virtual const RecordReadings& recordReadings() const = 0;
  // Made the first time it is asked for, and kept; it reads nothing until a screen asks it to.
  virtual OrgStudiesModel& orgStudies() = 0;
  // A new one for each opening of the join dialog.
  virtual std::shared_ptr<OrgStudyJoinModel> createOrgStudyJoinModel() = 0;
  // Made at first use; team experiments only where this build has them.
  virtual InitiativesModel& initiatives() = 0;
  virtual TeamExperimentsModel* teamExperiments() = 0;
  // Adopts an initiative as the plan in force, once: an initiative that is already in a plan in force is left.
  virtual Result<> adoptInitiative(const Initiative& initiative) = 0;

  // Re-reads the calendar and, while syncing, the hourly friction that a check-in's explanations rest on, and the
  // shapes of today's hours (`dayAroundSession`).
  virtual Future<> refreshDayAroundSession() = 0;

  virtual Clock& clock() const = 0;
  // Notifies when what screens show changes with the time alone: the day, and whether it is due to close. A view that
  // reads `clock().today()` watches it.
  virtual const ChangeNotifier& clockDay() const = 0;
  virtual WorkRecordRepository& repository() const = 0;
  virtual AccountServices& account() const = 0;
  // The account's usage events, for a view that sends them and reads nothing else of the account.
  virtual UsageAnalytics& usage() const = 0;
  // The product's site, by its host name, as the account is configured; empty when it is not set.
  virtual QString webAppHost() const = 0;
  virtual ConsentServices& consents() const = 0;

 protected:
  StateAreas() = default;
  ~StateAreas() = default;
  StateAreas(const StateAreas&) = delete;
  StateAreas& operator=(const StateAreas&) = delete;
};

}  // namespace tavi
