#include "app/studies/initiatives.h"

#include "app/studies/org_studies.h"
#include "app/studies/organisation_text.h"
#include "base/log.h"
#include "base/text.h"

namespace tavi {
namespace {

std::optional<QString> nonEmpty(const Json& value) {
  const auto text = value.as<QString>();
  return text && !text->isEmpty() ? text : std::nullopt;
}

Json instantJson(const std::optional<DateTime>& at) { return at ? Json(at->toUtc().toIso()) : Json(); }

}  // namespace

std::optional<InitiativeResult> InitiativeResult::fromJson(const Json& json) {
  if (!json.isObject()) return std::nullopt;
  const auto scored = readUtcInstant(json["scoredAtUtc"]);
  const auto outcome = json.get<QString>("outcome");
  const auto basis = json.get<QString>("basis");
  if (!scored || !outcome || !basis) return std::nullopt;
  return InitiativeResult{.scoredAtUtc = *scored,
                          .value = json.get<double>("value"),
                          .baselineValue = json.get<double>("baselineValue"),
                          .delta = json.get<double>("delta"),
                          .movement = nonEmpty(json["movement"]),
                          .outcome = *outcome,
                          .withheldReason = nonEmpty(json["withheldReason"]),
                          .basis = *basis};
}

Json InitiativeResult::toJson() const {
  return JsonObject{{"scoredAtUtc", instantJson(scoredAtUtc)},
                    {"value", value},
                    {"baselineValue", baselineValue},
                    {"delta", delta},
                    {"movement", movement},
                    {"outcome", outcome},
                    {"withheldReason", withheldReason},
                    {"basis", basis}};
}

std::optional<Initiative> Initiative::fromJson(const Json& json) {
  if (!json.isObject()) return std::nullopt;
  std::array<std::optional<QString>, 8> texts;
  constexpr std::array kTextKeys{"id",         "organisationName", "title",    "change", "summaryForCohort",
                                 "measureKey", "measureUnit",      "direction"};
  for (std::size_t i = 0; i < kTextKeys.size(); ++i) {
    texts[i] = json.get<QString>(kTextKeys[i]);
    if (!texts[i]) return std::nullopt;
  }
  const auto status = nonEmpty(json["status"]);
  const auto from = readUtcInstant(json["effectiveFromUtc"]);
  const auto start = readUtcInstant(json["scoringStartUtc"]);
  const auto end = readUtcInstant(json["scoringEndUtc"]);
  if (texts[0]->isEmpty() || !status || !from || !start || !end) return std::nullopt;
  Initiative initiative{.id = *texts[0],
                        .organisationName = *texts[1],
                        .title = *texts[2],
                        .change = *texts[3],
                        .summaryForCohort = *texts[4],
                        .measureKey = *texts[5],
                        .measureUnit = *texts[6],
                        .direction = *texts[7],
                        .effectiveFromUtc = *from,
                        .scoringStartUtc = *start,
                        .scoringEndUtc = *end,
                        .status = *status,
                        .publishedToCohortUtc = readUtcInstant(json["publishedToCohortUtc"]),
                        .withdrawnUtc = readUtcInstant(json["withdrawnUtc"])};
  if (const auto reason = json.get<QString>("orgReason"); reason && !trim(*reason).isEmpty())
    initiative.orgReason = reason;
  if (const Json& result = json["result"]; !result.isNull()) {
    initiative.result = InitiativeResult::fromJson(result);
    if (!initiative.result) return std::nullopt;
  }
  return initiative;
}

Json Initiative::toJson() const {
  return JsonObject{{"id", id},
                    {"organisationName", organisationName},
                    {"title", title},
                    {"change", change},
                    {"summaryForCohort", summaryForCohort},
                    {"orgReason", orgReason},
                    {"measureKey", measureKey},
                    {"measureUnit", measureUnit},
                    {"direction", direction},
                    {"effectiveFromUtc", instantJson(effectiveFromUtc)},
                    {"scoringStartUtc", instantJson(scoringStartUtc)},
                    {"scoringEndUtc", instantJson(scoringEndUtc)},
                    {"status", status},
                    {"publishedToCohortUtc", instantJson(publishedToCohortUtc)},
                    {"withdrawnUtc", instantJson(withdrawnUtc)},
                    {"result", result ? result->toJson() : Json()}};
}

Task<ApiResult<std::vector<Initiative>>> InitiativesApi::fetch() {
  const auto answer = co_await api_.get("/api/me/initiatives");
  if (!answer) co_return answer.error();
  if (!answer->isArray()) co_return ApiError::unexpectedShape("initiatives");
  std::vector<Initiative> initiatives;
  for (const Json& element : answer->items()) {
    if (auto initiative = Initiative::fromJson(element)) {
      initiatives.push_back(std::move(*initiative));
    } else {
      logLine("[initiatives] dropped a malformed initiative");
    }
  }
  co_return initiatives;
}

Task<ApiResult<bool>> InitiativesApi::hasOrganisation() {
  const auto studies = co_await OrgStudiesClient(api_).listStudies();
  if (!studies) co_return studies.error();
  co_return !studies->isEmpty();
}

std::vector<Initiative> InitiativeStore::readAll() {
  unreadRows_.clear();
  std::vector<Initiative> initiatives;
  for (const Json& row : settings_.valueOf(kInitiativeRecordsKey).items()) {
    std::optional<Initiative> initiative;
    if (row.isObject() && row["kind"] == "initiative" && row["source"] == "org") {
      if (const auto payload = row.get<QString>("payload")) {
        if (const auto decoded = Json::parse(*payload)) initiative = Initiative::fromJson(*decoded);
      }
    }
    if (initiative) {
      initiatives.push_back(std::move(*initiative));
    } else {
      unreadRows_.push_back(row);  // Another kind of row, or one of a later version: not ours to drop.
    }
  }
  return initiatives;
}

bool InitiativeStore::writeAll(const std::vector<Initiative>& initiatives) {
  JsonArray rows;
  for (const Initiative& initiative : initiatives) {
    rows.push_back(JsonObject{{"kind", "initiative"},
                              {"actType", "HAPPENING"},
                              {"source", "org"},
                              {"payload", initiative.toJson().dumpText()}});
  }
  rows.insert(rows.end(), unreadRows_.begin(), unreadRows_.end());
  return settings_.setValue(kInitiativeRecordsKey, std::move(rows));
}

std::vector<Initiative> mergeInitiatives(const std::vector<Initiative>& first, const std::vector<Initiative>& second) {
  std::vector<Initiative> merged = first;
  std::set<QString> seen;
  for (const Initiative& initiative : first) seen.insert(initiative.id);
  for (const Initiative& initiative : second) {
    if (seen.insert(initiative.id).second) merged.push_back(initiative);
  }
  return merged;
}

std::vector<InitiativeTimelineMark> initiativeTimelineMarks(const std::vector<Initiative>& initiatives) {
  std::vector<InitiativeTimelineMark> marks;
  for (const Initiative& initiative : initiatives) {
    marks.push_back({"INITIATIVE", initiative.effectiveFromUtc.toLocal(), initiative.title});
    if (initiative.withdrawnUtc)
      marks.push_back({"INITIATIVE WITHDRAWN", initiative.withdrawnUtc->toLocal(), initiative.title});
  }
  std::ranges::stable_sort(marks, {}, &InitiativeTimelineMark::at);
  return marks;
}

InitiativesModel::InitiativesModel(InitiativesApi& api, ModelStoreFile& settings) : api_(api), store_(settings) {
  loadStored();
}

void InitiativesModel::loadStored() { initiatives_ = mergeInitiatives(initiatives_, store_.readAll()); }

std::vector<Initiative> InitiativesModel::listedInitiatives() const {
  std::vector<Initiative> listed;
  for (const Initiative& initiative : initiatives_) {
    if (isListed(initiative.id)) listed.push_back(initiative);
  }
  return listed;
}

Task<> InitiativesModel::read() {
  if (loading_) co_return;
  loading_ = true;
  notifyListeners();
  const auto fetched = co_await api_.fetch();
  if (!fetched) {
    logLine("[initiatives] read failed");
    readState_ = InitiativeReadState::failed;
  } else {
    listedIds_.emplace();
    for (const Initiative& initiative : *fetched) listedIds_->insert(initiative.id);
    initiatives_ = mergeInitiatives(*fetched, initiatives_);
    if (!store_.writeAll(initiatives_)) logLine("[initiatives] stored set not written");
    if (!fetched->empty()) {
      readState_ = InitiativeReadState::loaded;
    } else if (const auto organisation = co_await api_.hasOrganisation()) {
      readState_ = *organisation ? InitiativeReadState::nonePublished : InitiativeReadState::noOrganisation;
    } else {
      logLine("[initiatives] read failed");
      readState_ = InitiativeReadState::failed;
    }
  }
  loading_ = false;
  notifyListeners();
}

}  // namespace tavi
