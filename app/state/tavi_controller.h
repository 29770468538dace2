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
#include "app/state/state_areas.h"
#include "app/state/sync_state.h"
#include "app/state/telemetry_state.h"
#include "app/state/week_state.h"
#include "app/state/work_readings.h"
#include "app/state/workload_state.h"

namespace tavi {

struct OrganisationModels;

// The central state: a thin owner of its areas, made once at start-up. What reads the areas holds `StateAreas`: this
// header is for what makes, loads or starts the controller.
class TaviController final : public StateAreas {
 public:
  explicit TaviController(StateServices services);
  ~TaviController();

  // Reads the journal's records. On a failure nothing must be written, since a list that was not read would be stored
  // as empty.
  Result<> load();

  // Starts what runs by itself: the history's load and weekly read, the notices, and the five-minute heartbeat.
  void start();

  Future<> refreshDayAroundSession() override;

  SettingsState& settings() override { return settings_; }
  ProfileState& profile() override { return profile_; }
  CheckInState& checkIns() override { return checkIns_; }
  ConversationState& conversations() override { return conversations_; }
  HistoryState& history() override { return history_; }
  HistoryUpload& historyUpload() override { return historyUpload_; }
  TelemetryState& telemetry() override { return telemetry_; }
  CalendarState& calendar() override { return calendar_; }
  AccountReadings& accountReadings() override { return accountReadings_; }
  DayState& days() override { return days_; }
  // What `refreshDayAroundSession` read, by the day.
  const DayAroundSession& dayAroundSession() const override { return dayAroundSession_; }
  PlanState& plans() override { return plans_; }
  const Readings& readings() const override { return readings_; }
  const WorkReadings& workReadings() const override { return workReadings_; }
  NoticeState& notices() override { return notices_; }
  DayNoticeScheduler& dayNotices() override { return dayNotices_; }
  SyncState& sync() override { return sync_; }
  WorkloadState& workload() override { return workload_; }
  ImportWalkState& importWalk() override { return importWalk_; }
  SleepState& sleep() override { return sleep_; }
  DashboardState& dashboard() override { return dashboard_; }
  WeekState& weeks() override { return weeks_; }
  AimsState& aims() override { return aims_; }
  const RecordReadings& recordReadings() const override { return recordReadings_; }
  // Made the first time it is asked for, and kept; it reads nothing until a screen asks it to.
  OrgStudiesModel& orgStudies() override;
  // A new one for each opening of the join dialog.
  std::shared_ptr<OrgStudyJoinModel> createOrgStudyJoinModel() override;
  // Made at first use; team experiments only where this build has them.
  InitiativesModel& initiatives() override;
  TeamExperimentsModel* teamExperiments() override;
  // Adopts an initiative as the plan in force, once: an initiative that is already in a plan in force is left.
  Result<> adoptInitiative(const Initiative& initiative) override;

  Clock& clock() const override { return services_.clock; }
  const ChangeNotifier& clockDay() const override { return clockDay_; }
  WorkRecordRepository& repository() const override { return services_.repository; }
  AccountServices& account() const override { return services_.account; }
  UsageAnalytics& usage() const override;
  QString webAppHost() const override;
  ConsentServices& consents() const override { return services_.consents; }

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
