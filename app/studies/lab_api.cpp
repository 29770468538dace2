#include "app/studies/lab_api.h"

#include "base/lists.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr char kResearchRole[] = "research";
constexpr const char* kKnownCategories[] = {"DataSharing", "MetricsData", "WeeklyCheckins"};

QString labRoleOf(const Json& json) { return trim(textFormOf(json["labRole"]).value_or(QString())).toLower(); }

// The backend's times are in UTC, also when they do not say so.
std::optional<DateTime> utcTimeOf(const Json& value) {
  const auto at = value.as<DateTime>();
  if (!at || at->isUtc()) return at;
  return DateTime::parse(value.toText() + 'Z').value_or(DateTime::utc(at->year(), at->month(), at->day()));
}

bool endsLater(const ResearchLease& lease, const ResearchLease& other) {
  return other.endUtc && (!lease.endUtc || *lease.endUtc > *other.endUtc);
}

}  // namespace

std::optional<ResearchLease> ResearchLease::fromJson(const Json& json) {
  const QString id = textFormOf(json["leaseId"]).value_or(QString());
  if (id.isEmpty()) return std::nullopt;
  return ResearchLease{id, utcTimeOf(json["endUtc"])};
}

std::optional<ResearchLease> pickResearchLease(const Json& leaseList, DateTime now) {
  std::optional<ResearchLease> picked;
  for (const Json& item : leaseList["leases"].items()) {
    const auto lease = ResearchLease::fromJson(item);
    if (!lease || labRoleOf(item) != kResearchRole || !researchLeaseActive(*lease, now)) continue;
    if (!picked || endsLater(*lease, *picked)) picked = lease;
  }
  return picked;
}

ResearchShare ResearchShare::fromJson(const Json& json) {
  ResearchShare share{.labRole = labRoleOf(json), .leaseEndUtc = utcTimeOf(json["leaseEndUtc"])};
  for (const Json& category : json["requestedCategories"].items()) share.requestedCategories.append(category.toText());
  return share;
}

bool ResearchShare::isOffered() const {
  const auto isKnown = [](const QString& category) { return containsValue(kKnownCategories, category); };
  return labRole == kResearchRole && !requestedCategories.isEmpty() &&
         std::ranges::all_of(requestedCategories, isKnown);
}

ApiError researchShareNotFound() { return {ApiError::Kind::http, "ResearchShareNotFound", 404}; }

LabCallFailure labCallFailureFor(const ApiError& error) {
  if (error.isUnreachable()) return LabCallFailure::unreachable;
  if (error.status == 401 || error.status == 403) return LabCallFailure::accountRequired;
  return error.status == 404 ? LabCallFailure::notFound : LabCallFailure::refused;
}

Task<ApiResult<>> LabApi::listLeases() { co_return asJsonObject(co_await api_.get("/api/user/leases"), "lease list"); }

Task<ApiResult<void>> LabApi::revokeLease(QString leaseId) {
  const auto answer = co_await api_.post({"api", "user", "leases", leaseId, "revoke"}, JsonObject());
  co_return withoutBody(asJsonObject(answer, "lease revoke"));
}

Task<ApiResult<ResearchShare>> LabApi::resolveShare() {
  if (code_.isEmpty()) co_return researchShareNotFound();
  const auto answer = co_await api_.get({"api", "share", "join", code_});
  co_return readAnswer(asJsonObject(answer, "join-code resolve"), ResearchShare::fromJson);
}

Task<ApiResult<std::optional<ResearchLease>>> LabApi::requestShareJoin(QStringList categories, QString entry) {
  const JsonObject body{{"categories", categories}, {"entry", entry}};
  const auto answer = co_await api_.post({"api", "share", "join", code_, "request"}, body);
  co_return readAnswer(asJsonObject(answer, "join request"), ResearchLease::fromJson);
}

}  // namespace tavi
