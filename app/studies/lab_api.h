#pragma once

#include "app/account/api_client.h"

namespace tavi {

// A research lab's access to some of the user's data.
struct ResearchLease {
  QString leaseId;
  std::optional<DateTime> endUtc;  // Nothing when it has no end.

  // Nothing without an id.
  static std::optional<ResearchLease> fromJson(const Json& json);
  bool operator==(const ResearchLease&) const = default;
};

inline bool researchLeaseActive(const ResearchLease& lease, DateTime now) {
  return !lease.endUtc || *lease.endUtc > now;
}

// Of the active research leases in a lease list, the one that ends last.
std::optional<ResearchLease> pickResearchLease(const Json& leaseList, DateTime now);

// What a join code stands for.
struct ResearchShare {
  QString labRole;  // Trimmed and in lower case.
  QStringList requestedCategories;
  std::optional<DateTime> leaseEndUtc;

  static ResearchShare fromJson(const Json& json);
  // It is a research share, and asks only for data that the app knows how to name.
  bool isOffered() const;
};

enum class LabCallFailure { unreachable, accountRequired, notFound, refused };

// The share does not exist, or is not offered.
ApiError researchShareNotFound();
LabCallFailure labCallFailureFor(const ApiError& error);

// The backend's calls for the research share behind the benchmark.
class LabApi {
 public:
  LabApi(ApiClient& api, QString researchShareCode) : api_(api), code_(std::move(researchShareCode)) {}

  const QString& researchShareCode() const { return code_; }

  Task<ApiResult<>> listLeases();
  Task<ApiResult<void>> revokeLease(QString leaseId);
  // Fails with the status 404 when there is no such share, or no code.
  Task<ApiResult<ResearchShare>> resolveShare();
  Task<ApiResult<std::optional<ResearchLease>>> requestShareJoin(QStringList categories, QString entry);

 private:
  ApiClient& api_;
  QString code_;
};

}  // namespace tavi
