#pragma once

#include "app/state/account_readings.h"
#include "app/state/aims_state.h"
#include "app/state/calendar_state.h"
#include "app/state/check_in_state.h"
#include "app/state/conversation_state.h"
#include "app/state/dashboard_state.h"
#include "app/state/day_around_session.h"
#include "app/state/day_notice_scheduler.h"
#include "app/state/day_state.h"
#include "app/state/history_state.h"
#include "app/state/history_upload.h"
#include "app/state/import_walk_state.h"
#include "app/state/notice_state.h"
#include "app/state/plan_state.h"
#include "app/state/profile_state.h"
#include "app/state/readings.h"
#include "app/state/record_readings.h"
#include "app/state/settings_state.h"
#include "app/state/sleep_state.h"
#include "app/state/sync_state.h"
#include "app/state/telemetry_state.h"
#include "app/state/week_state.h"
#include "app/state/work_readings.h"
#include "app/state/workload_state.h"

namespace tavi {

class OrgStudiesModel;
class OrgStudyJoinModel;
class InitiativesModel;
class TeamExperimentsModel;
struct Initiative;
struct OrganisationModels;

// The central state: a thin owner of its areas, made once at start-up. It notifies whenever one of them does, and when
// the passing of time changes what a screen would show. Main thread only.
class TaviController final : public ChangeNotifier {
 public:
  explicit TaviController(StateServices services);
  ~TaviController();

  // Reads the journal's records. On a failure nothing must be written, since a list that was not read would be stored
  // as empty.
  Result<> load();

  // Starts what runs by itself: the history's load and weekly read, the notices, and the five-minute heartbeat.
  void start();

  // Re-reads the calendar and, while syncing, the hourly friction that a check-in's explanations rest on, and the
  // shapes of today's hours (`dayAroundSession`).
  Future<> refreshDayAroundSession();

  SettingsState& settings() { return settings_; }
  ProfileState& profile() { return profile_; }
  CheckInState& checkIns() { return checkIns_; }
  ConversationState& conversations() { return conversations_; }
  HistoryState& history() { return history_; }
  HistoryUpload& historyUpload() { return historyUpload_; }
  TelemetryState& telemetry() { return telemetry_; }
  CalendarState& calendar() { return calendar_; }
  AccountReadings& accountReadings() { return accountReadings_; }
  DayState& days() { return days_; }
  // What `refreshDayAroundSession` read, by the day.
  const DayAroundSession& dayAroundSession() const { return dayAroundSession_; }
  PlanState& plans() { return plans_; }
  const Readings& readings() const { return readings_; }
  const WorkReadings& workReadings() const { return workReadings_; }
  NoticeState& notices() { return notices_; }
  DayNoticeScheduler& dayNotices() { return dayNotices_; }
  SyncState& sync() { return sync_; }
  WorkloadState& workload() { return workload_; }
  ImportWalkState& importWalk() { return importWalk_; }
  SleepState& sleep() { return sleep_; }
  DashboardState& dashboard() { return dashboard_; }
  WeekState& weeks() { return weeks_; }
  AimsState& aims() { return aims_; }
  const RecordReadings& recordReadings() const { return recordReadings_; }
  // Made the first time it is asked for, and kept; it reads nothing until a screen asks it to.
  OrgStudiesModel& orgStudies();
  // A new one for each opening of the join dialog.
  std::shared_ptr<OrgStudyJoinModel> createOrgStudyJoinModel();
  // Made at first use; team experiments only where this build has them.
  InitiativesModel& initiatives();
  TeamExperimentsModel* teamExperiments();
  // Adopts an initiative as the plan in force, once: an initiative that is already in a plan in force is left.
  Result<> adoptInitiative(const Initiative& initiative);

  Clock& clock() const { return services_.clock; }
  // Notifies when what screens show changes with the time alone: the day, and whether it is due to close. A view that
  // reads `clock().today()` watches it.
  const ChangeNotifier& clockDay() const { return clockDay_; }
  WorkRecordRepository& repository() const { return services_.repository; }
  AccountServices& account() const { return services_.account; }
  ConsentServices& consents() const { return services_.consents; }

 private:
  // What screens show that depends on the time alone.
  struct TimeMarks {
    Date today;
    bool closeTheDayDue = false;

    bool operator==(const TimeMarks&) const = default;
  };

  void heartbeat();
  // Takes the marks anew; true when they changed, and then `clockDay` has notified.
  bool updateTimeMarks();
  void waitForMidnight();
  TimeMarks timeMarks() const { return {clock().today(), days_.closeTheDayDue()}; }

  const StateServices services_;
  SettingsState settings_{services_};
  ProfileState profile_{services_};
  CheckInState checkIns_{services_};
  ConversationState conversations_{services_, checkIns_};
  HistoryState history_{services_};
  HistoryUpload historyUpload_{services_, history_};
  TelemetryState telemetry_{services_};
  CalendarState calendar_{services_};
  AccountReadings accountReadings_{services_, checkIns_, telemetry_};
  DayState days_{services_, checkIns_, history_, telemetry_};
  DayAroundSession dayAroundSession_{services_, history_};
  PlanState plans_{services_, profile_};
  Readings readings_{{services_.clock, profile_, checkIns_, history_, telemetry_, calendar_, accountReadings_}};
  WorkReadings workReadings_{{services_.clock, history_, telemetry_, settings_, plans_}};
  NoticeState notices_{services_, settings_, profile_, checkIns_, readings_};
  DayNoticeScheduler dayNotices_{services_, settings_, profile_, days_, history_};
  SyncState sync_{services_, checkIns_, telemetry_, accountReadings_};
  WorkloadState workload_{services_, {accountReadings_, checkIns_, history_, days_}};
  ImportWalkState importWalk_{services_, history_};
  DashboardState dashboard_{
      services_,
      {profile_, checkIns_, notices_, plans_, days_, readings_, workload_, accountReadings_, telemetry_, history_}};
  AimsState aims_{services_, history_, telemetry_};
  WeekState weeks_{services_,
                   {history_, checkIns_, plans_, workload_, telemetry_, accountReadings_, days_, aims_, dashboard_}};
  SleepState sleep_{services_};
  RecordReadings recordReadings_{{services_.clock, history_, checkIns_, days_, telemetry_, calendar_}};

  struct OrgStudies;
  std::unique_ptr<OrgStudies> orgStudies_;
  OrganisationModels& organisation();
  std::unique_ptr<OrganisationModels> organisation_;

  TimeMarks shownMarks_;
  ChangeNotifier clockDay_;
  Timer heartbeat_{services_.clock};
  Timer midnight_{services_.clock};
  std::vector<Subscription> subscriptions_;
  TaskScope tasks_;
};

}  // namespace tavi
