#include "app/state/tavi_controller.h"

#include "app/studies/consent_services.h"
#include "app/studies/org_studies.h"
#include "app/studies/org_study_join.h"
#include "app/studies/organisation_models.h"
#include "base/until_first_frame.h"

namespace tavi {
namespace {

constexpr Duration kHeartbeat = 5min;

}  // namespace

TaviController::TaviController(StateServices services) : services_(std::move(services)) {
  for (const ChangeNotifier* area : std::initializer_list<const ChangeNotifier*>{
           &settings_, &profile_, &checkIns_, &conversations_, &history_, &historyUpload_, &telemetry_, &calendar_,
           &accountReadings_, &days_, &plans_, &notices_, &workload_, &importWalk_, &weeks_, &dashboard_, &aims_,
           &sleep_, &consents().switches}) {
    subscriptions_.push_back(area->listen([this] {
      updateTimeMarks();
      notifyListeners();
    }));
  }
  subscriptions_.push_back(clockDay_.listen([this] { sleep_.dayChanged(); }));
  subscriptions_.push_back(dayAroundSession_.listen([this] { notifyListeners(); }));
}

struct TaviController::OrgStudies {
  OrgStudies(ApiClient& api, StudyCardConsentService& consents, std::function<Task<std::optional<QString>>()> userId,
             StudyHistoryConsent history)
      : client(api), rows(client, consents, std::move(userId), std::move(history)) {}

  OrgStudiesClient client;
  StudyCardRows rows;
  OrgStudiesModel model{rows};
};

TaviController::~TaviController() = default;

OrgStudiesModel& TaviController::orgStudies() {
  if (!orgStudies_) {
    StudyHistoryConsent history{
        .grant = [this](int days) { return historyUpload_.sendGrant().requestHistorySendGrant("study_card", days); },
        .revoke = [this](bool strict) { return historyUpload_.updateConsent(strict); },
        .blockReason = [this]() -> std::optional<QString> {
          if (history_.importSources().empty()) return QString("Nothing imported yet.");
          return std::nullopt;
        },
        .otherRowChanged = [this] { tasks_.start(historyUpload_.fetchActiveConsents()); }};
    orgStudies_ = std::make_unique<OrgStudies>(
        account().apiClient, consents().studyCards, [this] { return account().session.readUserId(); },
        std::move(history));
  }
  return orgStudies_->model;
}

std::shared_ptr<OrgStudyJoinModel> TaviController::createOrgStudyJoinModel() {
  return std::make_shared<OrgStudyJoinModel>(account().apiClient);
}

OrganisationModels& TaviController::organisation() {
  if (!organisation_) {
    organisation_ =
        std::make_unique<OrganisationModels>(account().apiClient, account().settings, clock(), teamExperimentsMode());
    subscriptions_.push_back(organisation_->initiatives.listen([this] { notifyListeners(); }));
  }
  return *organisation_;
}

InitiativesModel& TaviController::initiatives() { return organisation().initiatives; }

TeamExperimentsModel* TaviController::teamExperiments() { return organisation().teamExperiments.get(); }

Result<> TaviController::adoptInitiative(const Initiative& initiative) {
  for (const PlanRecord& plan : plans_.plans()) {
    if (plan.adoptedInitiativeId == initiative.id && plan.status == PlanStatus::active) return {};
  }
  const QString reason = trim(initiative.organisationName).isEmpty()
                             ? QString("Adopted from an organisation initiative")
                             : "Adopted from an initiative of " + initiative.organisationName;
  const Result<PlanRecord> plan = plans_.commitPlanLine(initiative.title, reason, initiative.id);
  if (!plan) return plan.error();
  return plans_.activatePlan(*plan);
}

Result<> TaviController::load() {
  // The inbox first: a change of the other two runs a notice pass, which adds to it.
  TAVI_TRY(notices_.load());
  TAVI_TRY(checkIns_.load());
  conversations_.load();
  TAVI_TRY(profile_.load());
  days_.load();
  return {};
}

void TaviController::start() {
  const auto replan = [this] {
    notices_.rescheduleNotices();
    dayNotices_.reschedule();
  };
  subscriptions_.push_back(profile_.listen(replan));
  subscriptions_.push_back(checkIns_.listen(replan));
  // An import that lands after a pass may answer what the pass said of an empty record.
  subscriptions_.push_back(history_.listen([this] { notices_.rescheduleNotices(); }));
  subscriptions_.push_back(settings_.listen([this] { dayNotices_.reschedule(); }));

  if (account().apiClient.hasBackend()) tasks_.start(taskOf(consents().research.loadResearchLeases()));
  heartbeat_.every(kHeartbeat, [this] { heartbeat(); });
  waitForMidnight();
  tasks_.start([this]() -> Task<> {
    // The history's read parses its documents on threads of their own, which the first frame has no use for: it is
    // drawn before a year's documents are read, and the threads would only take the cores it is built on.
    co_await untilFirstFrame();
    co_await history_.refreshImportedHistory();
    heartbeat();
    historyUpload_.resumeStagedUpload();
    history_.dayFactsBuilder().warmRecentDays();
    co_await calendar_.refresh();
  });
}

// Timers stand still while the machine sleeps, so this also catches up with whatever they were waiting for.
void TaviController::heartbeat() {
  history_.maybeRefreshHistory();
  sync_.syncNow();
  notices_.rescheduleNotices();
  dayNotices_.reschedule();
  const Date before = shownMarks_.today;
  if (!updateTimeMarks()) return;
  if (before != shownMarks_.today) tasks_.start(calendar_.refresh());
  notifyListeners();
}

bool TaviController::updateTimeMarks() {
  const TimeMarks before = std::exchange(shownMarks_, timeMarks());
  if (before == shownMarks_) return false;
  clockDay_.notifyListeners();
  return true;
}

void TaviController::waitForMidnight() {
  midnight_.once(clock().today().plusDays(1).midnight() - clock().now(), [this] {
    heartbeat();
    waitForMidnight();
  });
}

Future<> TaviController::refreshDayAroundSession() {
  return tasks_.share([this]() -> Task<> {
    co_await calendar_.refresh();
    telemetry_.refreshMonthFriction();
    co_await dayAroundSession_.refresh(clock().today());
  });
}

UsageAnalytics& TaviController::usage() const { return services_.account.usage; }

QString TaviController::webAppHost() const { return services_.account.config.webAppHost; }

}  // namespace tavi
