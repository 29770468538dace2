#pragma once

#include "app/account/session/session_store.h"
#include "app/studies/lab_api.h"

namespace tavi {

enum class ResearchStanding {
  unknown,  // Not read yet, or the last read gave nothing.
  guest,    // No linked account, so no lease to read.
  notOpen,  // The share does not exist, or is not offered.
  off,
  on,
};

enum class ResearchBusy { none, reading, joining, leaving };

struct ResearchFailure {
  bool wasJoin = false;
  LabCallFailure failure = LabCallFailure::refused;

  bool operator==(const ResearchFailure&) const = default;
};

// The user's part in the research share behind the benchmark. It is never decided here: the standing is read back from
// the backend's leases. One operation runs at a time, and finishes even when its caller goes. Notifies at every change.
class ResearchParticipation : public ChangeNotifier {
 public:
  ResearchParticipation(LabApi& lab, SessionStore& session, Clock& clock)
      : lab_(lab), session_(session), clock_(clock) {}

  // `on` only while the lease lasts.
  ResearchStanding researchStatus() const;
  const std::optional<ResearchLease>& researchLease() const { return lease_; }
  // Once it has been resolved and is offered.
  const std::optional<ResearchShare>& researchShare() const { return share_; }
  ResearchBusy researchBusy() const { return busy_; }
  // Of the last join or leave.
  const std::optional<ResearchFailure>& researchFailure() const { return failure_; }

  // Does nothing while busy.
  Future<> loadResearchLeases() { return operations_.share(load()); }
  // Whether the status is now the one asked for. False, with no change, while busy.
  Future<bool> setResearchParticipation(bool join, const QString& entry = "hub") {
    return operations_.share(change(join, entry));
  }

 private:
  Task<> load();
  Task<bool> change(bool join, QString entry);
  Task<ApiResult<void>> requestLease(QString entry);
  Task<ApiResult<void>> revokeLease(QString leaseId);
  Task<ResearchStanding> readResearchStanding(ResearchStanding ifUnreadable);
  Task<ApiResult<void>> resolveResearchShare();
  void setBusy(ResearchBusy busy);

  LabApi& lab_;
  SessionStore& session_;
  Clock& clock_;
  ResearchStanding standing_ = ResearchStanding::unknown;
  std::optional<ResearchLease> lease_;
  std::optional<ResearchShare> share_;
  ResearchBusy busy_ = ResearchBusy::none;
  std::optional<ResearchFailure> failure_;
  TaskScope operations_;
};

}  // namespace tavi
