#pragma once

#include "app/account/account_config.h"
#include "base/clock.h"
#include "base/http_client.h"
#include "base/notifier.h"

namespace tavi {

// A version newer than the running one, as the feed offers it.
struct AvailableUpdate {
  QString version;
  QString link;  // An https page about it; empty when the feed names none.

  bool operator==(const AvailableUpdate&) const = default;
};

// The newest version that an appcast lists, or nothing when it lists none that parses.
std::optional<AvailableUpdate> newestInAppcast(const QByteArray& xml);

// Whether dotted version `a` comes before `b`: 1.9 before 1.10, and 1.4 before 1.4.1.
bool versionIsOlder(const QString& a, const QString& b);

// Looks on the update host's feed for a version newer than this one, and offers it. Installing it is the package
// manager's job, so the offer is a link. With no host set it never checks, opens no socket and says nothing.
class AppUpdater final : public ChangeNotifier {
 public:
  AppUpdater(const AccountConfig& config, Clock& clock, QString runningVersion);

  // Points at the beta feed or the release feed, and checks once, shortly after.
  void configureFeed(bool useBeta);
  // Whether a newer version is on offer. False at once while a check runs.
  Task<bool> checkForUpdates();

  bool useBeta() const { return useBeta_; }
  bool checking() const { return checking_; }
  const std::optional<AvailableUpdate>& available() const { return available_; }
  // "BETA" on the beta feed.
  std::optional<QString> betaLabel() const;

 private:
  QString feedUrl() const;

  const QString updateUrl_;
  const QString runningVersion_;
  Clock& clock_;
  HttpClient http_;
  bool useBeta_ = false;
  bool checking_ = false;
  std::optional<AvailableUpdate> available_;
  Timer checkTimer_{clock_};
  TaskScope tasks_;
};

}  // namespace tavi
