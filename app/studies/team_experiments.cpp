#include "app/studies/team_experiments.h"

#include "app/studies/organisation_text.h"
#include "base/json_items.h"
#include "base/lists.h"
#include "base/log.h"
#include "base/service_settings.h"
#include "base/text.h"

namespace tavi {
namespace {

std::optional<QString> nonBlank(const Json& value) {
  const auto text = value.as<QString>();
  if (!text || trim(*text).isEmpty()) return std::nullopt;
  return text;
}

std::optional<TeamWriteProblem> problemOf(const ApiError& error) {
  if (error.kind != ApiError::Kind::http || !error.status) return std::nullopt;
  const QString code = error.body.isObject() ? error.body.get<QString>("code", "") : QString();
  switch (*error.status) {
    case 400:
      if (code == "invalid_note") return TeamWriteProblem::noteTooLong;
      if (code == "disclosure_not_acknowledged") return TeamWriteProblem::disclosureNotAcknowledged;
      break;
    case 409:
      if (code == "result_not_stated") return TeamWriteProblem::resultNotStated;
      if (code == "no_longer_a_member") return TeamWriteProblem::noLongerAMember;
      break;
    case 404: return TeamWriteProblem::noLongerAvailable;
  }
  return std::nullopt;
}

TeamWriteResult<TeamExperiment> writeAnswer(const ApiResult<>& answer) {
  if (!answer) return TeamWriteError{problemOf(answer.error()), answer.error().message};
  if (auto experiment = TeamExperiment::fromJson(*answer)) return *std::move(experiment);
  return TeamWriteError{std::nullopt, "Unexpected team experiment response"};
}

DateTime midnightUtc(int year, int month, int day) { return DateTime::utc(year, month, day); }

TeamResultWindow fixtureWindow(DateTime start, DateTime end, double value, int recorded, bool low = false) {
  return {start, end, value, recorded, 10, low};
}

std::vector<TeamExperiment> fixtureExperiments() {
  const auto fixture = [](QString id, QString habit, std::optional<QString> reason, QString measure, QString unit,
                          DateTime from, DateTime end, std::optional<TeamExperimentResult> result) {
    return TeamExperiment{.id = std::move(id),
                          .teamName = "Fixture Team",
                          .habit = std::move(habit),
                          .ownerReason = std::move(reason),
                          .measureKey = std::move(measure),
                          .measureUnit = std::move(unit),
                          .effectiveFromUtc = from,
                          .scoringEndUtc = end,
                          .ownerNames = {"Owner One", "Owner Two"},
                          .myResult = std::move(result),
                          .noteMaxLength = 280,
                          .isFixture = true};
  };
  return {
      fixture("fixture-cap-agents", "From Monday, cap parallel agents at 6.",
              "Reviews were piling up at the end of the day.", "project_switches_per_engineer_day",
              "switches per engineer-day", midnightUtc(2026, 9, 14), midnightUtc(2026, 9, 27),
              TeamExperimentResult{fixtureWindow(midnightUtc(2026, 8, 31), midnightUtc(2026, 9, 13), 7.2, 9),
                                   fixtureWindow(midnightUtc(2026, 9, 14), midnightUtc(2026, 9, 27), 5.1, 8)}),
      fixture("fixture-no-friday-deploys", "No deploys after 3pm on Fridays.", std::nullopt, "late_day_share", "",
              midnightUtc(2026, 9, 21), midnightUtc(2026, 10, 4),
              TeamExperimentResult{fixtureWindow(midnightUtc(2026, 9, 7), midnightUtc(2026, 9, 20), 0.18, 10),
                                   fixtureWindow(midnightUtc(2026, 9, 21), midnightUtc(2026, 10, 4), 0.09, 3, true)}),
      fixture("fixture-review-mornings", "Reviews first thing, before starting new agent work.", std::nullopt,
              "focus_share_of_active", "", midnightUtc(2026, 10, 5), midnightUtc(2026, 10, 18), std::nullopt),
  };
}

}  // namespace

TeamExperimentsMode teamExperimentsModeOf(const QString& setting) {
  const QString mode = trim(setting);
  if (mode == "fixtures") return TeamExperimentsMode::fixtures;
  if (mode == "live") return TeamExperimentsMode::live;
  return TeamExperimentsMode::off;
}

TeamExperimentsMode teamExperimentsMode() {
  return teamExperimentsModeOf(serviceSetting(ServiceSetting::teamExperiments));
}

std::optional<TeamResultWindow> TeamResultWindow::fromJson(const Json& json) {
  if (!json.isObject()) return std::nullopt;
  const auto start = readUtcInstant(json["startUtc"]);
  const auto end = readUtcInstant(json["endUtc"]);
  const Json& recorded = json["daysRecorded"];
  const Json& inWindow = json["daysInWindow"];
  if (!start || !end || !recorded.isInt() || !inWindow.isInt() || !json["lowCoverage"].isBool()) return std::nullopt;
  const int days = *inWindow.as<int>();
  const int record = *recorded.as<int>();
  if (days <= 0 || record < 0 || record > days) return std::nullopt;
  return TeamResultWindow{*start, *end, json["value"].as<double>(), record, days, json["lowCoverage"].isTrue()};
}

std::optional<TeamExperimentResult> TeamExperimentResult::fromJson(const Json& json) {
  if (!json.isObject() || !readUtcInstant(json["scoredAtUtc"])) return std::nullopt;
  auto before = TeamResultWindow::fromJson(json["before"]);
  auto after = TeamResultWindow::fromJson(json["after"]);
  if (!before || !after) return std::nullopt;
  return TeamExperimentResult{*before, *after};
}

std::optional<TeamShare> TeamShare::fromJson(const Json& json) {
  if (!json.isObject()) return std::nullopt;
  const auto verdict = kTeamVerdicts.fromId(json.get<QString>("verdict"));
  const auto at = readUtcInstant(json["sharedAtUtc"]);
  if (!verdict || !at) return std::nullopt;
  std::optional<QString> note;
  if (const auto text = json.get<QString>("note"); text && !trim(*text).isEmpty()) note = trim(*text);
  return TeamShare{*verdict, *at, note};
}

std::optional<TeamExperiment> TeamExperiment::fromJson(const Json& json) {
  if (!json.isObject()) return std::nullopt;
  const auto id = json.get<QString>("id");
  const auto habit = nonBlank(json["habit"]);
  const auto measure = json.get<QString>("measureKey");
  const auto from = readUtcInstant(json["effectiveFromUtc"]);
  const auto end = readUtcInstant(json["scoringEndUtc"]);
  if (!id || id->isEmpty() || !habit || !measure || !from || !end) return std::nullopt;
  TeamExperiment experiment{.id = *id,
                            .teamName = json.get<QString>("teamName", ""),
                            .habit = *habit,
                            .ownerReason = nonBlank(json["ownerReason"]),
                            .measureKey = *measure,
                            .measureUnit = json.get<QString>("measureUnit", ""),
                            .effectiveFromUtc = *from,
                            .scoringEndUtc = *end};
  for (const Json& name : json["ownerNames"].items()) {
    if (const auto text = name.as<QString>(); text && !trim(*text).isEmpty()) experiment.ownerNames.append(trim(*text));
  }
  if (const Json& result = json["myResult"]; !result.isNull()) {
    experiment.myResult = TeamExperimentResult::fromJson(result);
    if (!experiment.myResult) return std::nullopt;
  }
  experiment.share = TeamShare::fromJson(json["share"]);
  if (const Json& limit = json["noteMaxLength"]; limit.isInt() && *limit.as<int>() > 0)
    experiment.noteMaxLength = limit.as<int>();
  return experiment;
}

Task<ApiResult<TeamExperimentsRead>> TeamExperimentsClient::read() {
  const auto answer = co_await api_.getUndecoded("/api/me/team-experiments");
  if (!answer) co_return answer.error();
  auto read = holdsJson(*answer) ? readTeamExperiments(bytesOf(answer->body)) : std::nullopt;
  if (!read) co_return ApiError{ApiError::Kind::malformed, "Unexpected team experiments response"};
  co_return *std::move(read);
}

std::optional<TeamExperimentsRead> readTeamExperiments(std::string_view utf8) {
  TeamExperimentsRead read;
  const auto count = parseJsonItems(utf8, [&](const Json& element) {
    if (auto experiment = TeamExperiment::fromJson(element)) read.experiments.push_back(std::move(*experiment));
  });
  if (!count) return std::nullopt;
  read.unreadableCount = int(*count - read.experiments.size());
  return read;
}

Task<TeamWriteResult<TeamExperiment>> TeamExperimentsClient::share(QString id, QString disclosureShown,
                                                                   std::optional<QString> note, TeamVerdict verdict) {
  if (trim(disclosureShown).isEmpty()) co_return TeamWriteError{std::nullopt, "no disclosure was shown"};
  const JsonObject body{
      {"verdict", kTeamVerdicts.id(verdict)}, {"note", omitIfNull(note)}, {"acknowledgedDisclosure", true}};
  co_return writeAnswer(co_await api_.put({"api", "me", "team-experiments", id, "share"}, body));
}

Task<TeamWriteResult<TeamExperiment>> TeamExperimentsClient::retract(QString id) {
  co_return writeAnswer(co_await api_.remove({"api", "me", "team-experiments", id, "share"}));
}

TeamExperimentFixtures::TeamExperimentFixtures(Clock& clock) : clock_(clock), fixtures_(fixtureExperiments()) {}

Task<ApiResult<TeamExperimentsRead>> TeamExperimentFixtures::read() { co_return TeamExperimentsRead{fixtures_, 0}; }

Task<TeamWriteResult<TeamExperiment>> TeamExperimentFixtures::share(QString id, QString, std::optional<QString> note,
                                                                    TeamVerdict verdict) {
  const auto fixture = std::ranges::find(fixtures_, id, &TeamExperiment::id);
  if (fixture == fixtures_.end()) co_return TeamWriteError{std::nullopt, "no fixture experiment " + id};
  fixture->share = TeamShare{verdict, clock_.now().toUtc(), note};
  co_return *fixture;
}

Task<TeamWriteResult<TeamExperiment>> TeamExperimentFixtures::retract(QString id) {
  const auto fixture = std::ranges::find(fixtures_, id, &TeamExperiment::id);
  if (fixture == fixtures_.end()) co_return TeamWriteError{std::nullopt, "no fixture experiment " + id};
  fixture->share.reset();
  co_return *fixture;
}

std::vector<TeamExperiment> TeamExperimentsModel::visibleExperiments() const {
  std::vector<TeamExperiment> visible;
  for (const TeamExperiment& experiment : experiments_) {
    if (!isGone(experiment.id)) visible.push_back(experiment);
  }
  return visible;
}

std::optional<TeamWriteFailure> TeamExperimentsModel::failureFor(const QString& id) const {
  return valueAt(failures_, id);
}

std::optional<QString> TeamExperimentsModel::keptNoteFor(const QString& id) const { return valueAt(keptNotes_, id); }

Task<> TeamExperimentsModel::read() {
  if (reading_) {
    rereadRequested_ = true;
    co_return;
  }
  reading_ = true;
  notifyListeners();
  do {
    rereadRequested_ = false;
    const int generation = writeGeneration_;
    auto read = co_await source_->read();
    if (writeGeneration_ != generation) {
      rereadRequested_ = true;  // A write ended meanwhile, so this answer may be older than it.
    } else if (read) {
      apply(*std::move(read));
    } else {
      logLine("[team-experiments] read failed");
      readState_ = TeamExperimentReadState::failed;
    }
  } while (rereadRequested_);
  reading_ = false;
  notifyListeners();
}

void TeamExperimentsModel::apply(TeamExperimentsRead read) {
  std::set<QString> ids;
  for (const TeamExperiment& experiment : read.experiments) ids.insert(experiment.id);
  std::erase_if(gone_, [&](const TeamExperiment& experiment) { return ids.contains(experiment.id); });
  for (auto& [id, failure] : failures_) {
    if (ids.contains(id) && failure.problem == TeamWriteProblem::noLongerAvailable)
      failure.problem = TeamWriteProblem::notConfirmed;
  }
  experiments_ = std::move(read.experiments);
  experiments_.insert(experiments_.end(), gone_.begin(), gone_.end());
  unreadableCount_ = read.unreadableCount;
  if (unreadableCount_ > 0) logLine("[team-experiments] {} unreadable", unreadableCount_);
  readState_ = !experiments_.empty()  ? TeamExperimentReadState::loaded
               : unreadableCount_ > 0 ? TeamExperimentReadState::unreadable
                                      : TeamExperimentReadState::nonePublished;
}

Task<> TeamExperimentsModel::shareResult(QString id, QString disclosureShown, std::optional<QString> note,
                                         TeamVerdict verdict) {
  const std::vector<TeamExperiment> visible = visibleExperiments();
  const auto experiment = std::ranges::find(visible, id, &TeamExperiment::id);
  if (experiment == visible.end()) {
    failures_[id] = {TeamWriteOp::share, TeamWriteProblem::noLongerAvailable};
    notifyListeners();
    co_return;
  }
  if (disclosureShown != teamShareDisclosure(experiment->ownerNames)) {
    failures_.erase(id);
    audienceChanged_.insert(id);
    notifyListeners();
    co_return;
  }
  if (note && trim(*note).isEmpty()) note.reset();
  if (note) note = trim(*note);
  co_await write(id, TeamWriteOp::share, source_->share(id, disclosureShown, note, verdict), note);
}

Task<> TeamExperimentsModel::retractResult(QString id) {
  co_await write(id, TeamWriteOp::retract, source_->retract(id), std::nullopt);
}

Task<> TeamExperimentsModel::write(QString id, TeamWriteOp op, Task<TeamWriteResult<TeamExperiment>> action,
                                   std::optional<QString> note) {
  if (!writing_.insert(id).second) co_return;
  failures_.erase(id);
  audienceChanged_.erase(id);
  notifyListeners();
  const auto written = co_await std::move(action);
  ++writeGeneration_;
  bool readFollows = false;
  if (written) {
    keptNotes_.erase(id);
    const auto at = std::ranges::find(experiments_, id, &TeamExperiment::id);
    if (at != experiments_.end()) *at = *written;
  } else if (const auto problem = written.error().refused) {
    failures_[id] = {op, *problem};
    if (*problem == TeamWriteProblem::noteTooLong) {
      if (note) keptNotes_[id] = *note;
    } else {
      if (*problem == TeamWriteProblem::noLongerAvailable && !isGone(id)) {
        const auto at = std::ranges::find(experiments_, id, &TeamExperiment::id);
        if (at != experiments_.end()) gone_.push_back(*at);
      }
      readFollows = true;
    }
  } else {
    logLine("[team-experiments] write not confirmed");
    failures_[id] = {op, TeamWriteProblem::notConfirmed};
    readFollows = true;
  }
  writing_.erase(id);
  notifyListeners();
  if (readFollows) co_await read();
}

}  // namespace tavi
