#pragma once

#include <QStringList>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "app/account/api_client.h"
#include "base/enum_table.h"
#include "base/notifier.h"

// The habits that the Owners of the user's team try out, with the member's own before and after, which the member
// alone sees unless they share it.
namespace tavi {

enum class TeamExperimentsMode { off, fixtures, live };

// "fixtures" or "live", trimmed; anything else is off.
TeamExperimentsMode teamExperimentsModeOf(const QString& setting);
// As this build is set.
TeamExperimentsMode teamExperimentsMode();

enum class TeamVerdict { workedForMe, noDifference, worseForMe };

inline constexpr auto kTeamVerdicts = enumTable<TeamVerdict>({
    {TeamVerdict::workedForMe, "worked_for_me", "Worked for me"},
    {TeamVerdict::noDifference, "no_difference", "No difference"},
    {TeamVerdict::worseForMe, "worse_for_me", "Worse for me"},
});

struct TeamResultWindow {
  DateTime startUtc;
  DateTime endUtc;
  std::optional<double> value;
  int daysRecorded = 0;
  int daysInWindow = 1;
  bool lowCoverage = false;

  static std::optional<TeamResultWindow> fromJson(const Json& json);
  bool operator==(const TeamResultWindow&) const = default;
};

struct TeamExperimentResult {
  TeamResultWindow before;
  TeamResultWindow after;

  static std::optional<TeamExperimentResult> fromJson(const Json& json);
  bool operator==(const TeamExperimentResult&) const = default;
};

struct TeamShare {
  TeamVerdict verdict = TeamVerdict::noDifference;
  DateTime sharedAtUtc;
  std::optional<QString> note;

  static std::optional<TeamShare> fromJson(const Json& json);
  bool operator==(const TeamShare&) const = default;
};

struct TeamExperiment {
  QString id;
  QString teamName;
  QString habit;
  std::optional<QString> ownerReason;
  QString measureKey;
  QString measureUnit;
  DateTime effectiveFromUtc;
  DateTime scoringEndUtc;
  QStringList ownerNames;
  std::optional<TeamExperimentResult> myResult;
  std::optional<TeamShare> share;
  std::optional<int> noteMaxLength;
  bool isFixture = false;

  // Nothing for a record that breaks the format.
  static std::optional<TeamExperiment> fromJson(const Json& json);
  bool operator==(const TeamExperiment&) const = default;
};

enum class TeamExperimentReadState { unread, failed, nonePublished, unreadable, loaded };
inline constexpr auto kTeamExperimentReadStates = enumTable<TeamExperimentReadState>({
    {TeamExperimentReadState::unread, "unread"},
    {TeamExperimentReadState::failed, "failed"},
    {TeamExperimentReadState::nonePublished, "nonePublished"},
    {TeamExperimentReadState::unreadable, "unreadable"},
    {TeamExperimentReadState::loaded, "loaded"},
});

enum class TeamWriteOp { share, retract };

enum class TeamWriteProblem {
  notConfirmed,
  noteTooLong,
  disclosureNotAcknowledged,
  resultNotStated,
  noLongerAMember,
  noLongerAvailable
};
inline constexpr auto kTeamWriteProblems = enumTable<TeamWriteProblem>({
    {TeamWriteProblem::notConfirmed, "notConfirmed"},
    {TeamWriteProblem::noteTooLong, "noteTooLong"},
    {TeamWriteProblem::disclosureNotAcknowledged, "disclosureNotAcknowledged"},
    {TeamWriteProblem::resultNotStated, "resultNotStated"},
    {TeamWriteProblem::noLongerAMember, "noLongerAMember"},
    {TeamWriteProblem::noLongerAvailable, "noLongerAvailable"},
});

struct TeamWriteFailure {
  TeamWriteOp op = TeamWriteOp::share;
  TeamWriteProblem problem = TeamWriteProblem::notConfirmed;

  bool operator==(const TeamWriteFailure&) const = default;
};

struct TeamExperimentsRead {
  std::vector<TeamExperiment> experiments;
  int unreadableCount = 0;
};

// A refusal that the card words, or any other failure.
struct TeamWriteError {
  std::optional<TeamWriteProblem> refused;
  QString message;
};

template <class T>
using TeamWriteResult = Result<T, TeamWriteError>;

// The backend's list answer, read record by record: every record that keeps to the format, and how many did not.
// Nothing when the answer is not one valid JSON list.
std::optional<TeamExperimentsRead> readTeamExperiments(std::string_view utf8);

class TeamExperimentSource {
 public:
  virtual ~TeamExperimentSource() = default;
  virtual Task<ApiResult<TeamExperimentsRead>> read() = 0;
  virtual Task<TeamWriteResult<TeamExperiment>> share(QString id, QString disclosureShown, std::optional<QString> note,
                                                      TeamVerdict verdict) = 0;
  virtual Task<TeamWriteResult<TeamExperiment>> retract(QString id) = 0;
};

// The backend's list for the signed-in member.
class TeamExperimentsClient final : public TeamExperimentSource {
 public:
  explicit TeamExperimentsClient(ApiClient& api) : api_(api) {}

  Task<ApiResult<TeamExperimentsRead>> read() override;
  // Sends nothing when no disclosure was shown.
  Task<TeamWriteResult<TeamExperiment>> share(QString id, QString disclosureShown, std::optional<QString> note,
                                              TeamVerdict verdict) override;
  Task<TeamWriteResult<TeamExperiment>> retract(QString id) override;

 private:
  ApiClient& api_;
};

// Three made-up experiments held in memory, to show the section without a backend.
class TeamExperimentFixtures final : public TeamExperimentSource {
 public:
  explicit TeamExperimentFixtures(Clock& clock);

  Task<ApiResult<TeamExperimentsRead>> read() override;
  Task<TeamWriteResult<TeamExperiment>> share(QString id, QString disclosureShown, std::optional<QString> note,
                                              TeamVerdict verdict) override;
  Task<TeamWriteResult<TeamExperiment>> retract(QString id) override;

 private:
  Clock& clock_;
  std::vector<TeamExperiment> fixtures_;
};

// The list as last read, with the writes in flight and the last failed write of each experiment. Nothing of it is
// stored. It and its source outlive its tasks.
class TeamExperimentsModel final : public ChangeNotifier {
 public:
  explicit TeamExperimentsModel(std::unique_ptr<TeamExperimentSource> source) : source_(std::move(source)) {}

  TeamExperimentReadState readState() const { return readState_; }
  // As last read, then those that the backend no longer knows, which stay to be shown.
  const std::vector<TeamExperiment>& experiments() const { return experiments_; }
  std::vector<TeamExperiment> visibleExperiments() const;
  int unreadableCount() const { return unreadableCount_; }
  bool reading() const { return reading_; }

  std::optional<TeamWriteFailure> failureFor(const QString& id) const;
  bool isWriting(const QString& id) const { return writing_.contains(id); }
  bool isGone(const QString& id) const {
    return std::ranges::any_of(gone_, [&](const TeamExperiment& e) { return e.id == id; });
  }
  std::optional<QString> keptNoteFor(const QString& id) const;
  bool hasAudienceChanged(const QString& id) const { return audienceChanged_.contains(id); }

  // Each runs on though the view that asked has gone. A read asked for while one runs makes that one read again.
  Future<> refresh() { return tasks_.share(read()); }
  // Sends nothing when the people named in the disclosure are not the Owners as last read.
  Future<> share(QString id, QString disclosureShown, std::optional<QString> note, TeamVerdict verdict) {
    return tasks_.share(shareResult(std::move(id), std::move(disclosureShown), std::move(note), verdict));
  }
  Future<> retract(QString id) { return tasks_.share(retractResult(std::move(id))); }

 private:
  Task<> read();
  Task<> shareResult(QString id, QString disclosureShown, std::optional<QString> note, TeamVerdict verdict);
  Task<> retractResult(QString id);
  void apply(TeamExperimentsRead read);
  Task<> write(QString id, TeamWriteOp op, Task<TeamWriteResult<TeamExperiment>> action, std::optional<QString> note);

  std::unique_ptr<TeamExperimentSource> source_;
  TeamExperimentReadState readState_ = TeamExperimentReadState::unread;
  std::vector<TeamExperiment> experiments_;
  int unreadableCount_ = 0;
  bool reading_ = false;
  bool rereadRequested_ = false;
  int writeGeneration_ = 0;
  std::set<QString> writing_;
  std::map<QString, TeamWriteFailure> failures_;
  std::set<QString> audienceChanged_;
  std::map<QString, QString> keptNotes_;
  std::vector<TeamExperiment> gone_;
  TaskScope tasks_;
};

}  // namespace tavi
