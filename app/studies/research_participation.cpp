#include "app/studies/research_participation.h"

#include "base/log.h"

namespace tavi {

ResearchStanding ResearchParticipation::researchStatus() const {
  const bool hasLapsed = standing_ == ResearchStanding::on && !(lease_ && researchLeaseActive(*lease_, clock_.now()));
  return hasLapsed ? ResearchStanding::off : standing_;
}

Task<> ResearchParticipation::load() {
  if (busy_ != ResearchBusy::none) co_return;
  setBusy(ResearchBusy::reading);
  standing_ = co_await readResearchStanding(ResearchStanding::unknown);
  setBusy(ResearchBusy::none);
}

Task<bool> ResearchParticipation::change(bool join, QString entry) {
  if (busy_ != ResearchBusy::none) co_return false;
  failure_.reset();
  if (!join && !lease_) {
    notifyListeners();
    co_return false;
  }

  setBusy(join ? ResearchBusy::joining : ResearchBusy::leaving);
  const auto changed = co_await (join ? requestLease(entry) : revokeLease(lease_->leaseId));
  if (!changed) {
    logLine("[research] {} failed: {}", join ? "join" : "leave", changed.error().message);
    failure_ = {join, labCallFailureFor(changed.error())};
    standing_ = co_await readResearchStanding(standing_);
  }
  const bool isAsAsked = changed && researchStatus() == (join ? ResearchStanding::on : ResearchStanding::off);
  setBusy(ResearchBusy::none);
  co_return isAsAsked;
}

Task<ApiResult<void>> ResearchParticipation::requestLease(QString entry) {
  if (!share_) {
    if (const auto resolved = co_await resolveResearchShare(); !resolved) co_return resolved;
  }
  const auto lease = co_await lab_.requestShareJoin(share_->requestedCategories, entry);
  if (!lease) co_return lease.error();

  standing_ = co_await readResearchStanding(ResearchStanding::unknown);
  if (standing_ == ResearchStanding::unknown && *lease) {
    lease_ = *lease;
    standing_ = ResearchStanding::on;
  }
  co_return {};
}

Task<ApiResult<void>> ResearchParticipation::revokeLease(QString leaseId) {
  if (const auto revoked = co_await lab_.revokeLease(leaseId); !revoked) co_return revoked;
  lease_.reset();
  standing_ = co_await readResearchStanding(ResearchStanding::off);
  co_return {};
}

Task<ResearchStanding> ResearchParticipation::readResearchStanding(ResearchStanding ifUnreadable) {
  const auto unreadable = [=](const ApiError& error) {
    logLine("[research] lease read failed: {}", error.message);
    return ifUnreadable;
  };
  if (!(co_await session_.readAccountStatus()).isLinked) {
    lease_.reset();
    co_return ResearchStanding::guest;
  }
  const auto leases = co_await lab_.listLeases();
  if (!leases) co_return unreadable(leases.error());
  lease_ = pickResearchLease(*leases, clock_.now());
  if (lease_) co_return ResearchStanding::on;

  const auto resolved = co_await resolveResearchShare();
  if (resolved) co_return ResearchStanding::off;
  co_return resolved.error().status == 404 ? ResearchStanding::notOpen : unreadable(resolved.error());
}

Task<ApiResult<void>> ResearchParticipation::resolveResearchShare() {
  const auto share = co_await lab_.resolveShare();
  if (!share) co_return share.error();
  if (share->isOffered()) {
    share_ = *share;
    co_return {};
  }
  share_.reset();
  logLine("[research] {} resolves to role={} categories=[{}]; not offered", lab_.researchShareCode(), share->labRole,
          share->requestedCategories.join(", "));
  co_return researchShareNotFound();
}

void ResearchParticipation::setBusy(ResearchBusy busy) {
  busy_ = busy;
  notifyListeners();
}

}  // namespace tavi
