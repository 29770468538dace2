#include "platform/linux/keyring_secret_store.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMap>
#include <qt6keychain/keychain.h>

#include "base/paths.h"
#include "base/text.h"

namespace tavi::platform {
namespace {

constexpr int kSearchTimeoutMilliseconds = 10'000;

Error unavailable(const QString& why) { return {fmt("The Keychain is unavailable: {}", why)}; }

// Whether the item lies in a locked keyring; fails when no Secret Service answers.
//
// QtKeychain cannot tell either: it reports an item that the user declined to unlock as not found, and looks for
// other back ends when there is no service.
Task<Result<bool>> isLockedAway(QString name) {
  const QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) co_return unavailable("there is no session bus");

  using Attributes = QMap<QString, QString>;
  qDBusRegisterMetaType<Attributes>();
  auto search = QDBusMessage::createMethodCall("org.freedesktop.secrets", "/org/freedesktop/secrets",
                                               "org.freedesktop.Secret.Service", "SearchItems");
  search << QVariant::fromValue(Attributes{{"server", kApplicationId}, {"user", name}});

  const Promise<> answered;
  const QDBusPendingCallWatcher call(bus.asyncCall(search, kSearchTimeoutMilliseconds));
  QObject::connect(&call, &QDBusPendingCallWatcher::finished, [answered] { answered.resolve(); });
  co_await answered.future();

  const QDBusPendingReply<QList<QDBusObjectPath>, QList<QDBusObjectPath>> unlockedAndLocked = call;
  if (unlockedAndLocked.isError()) co_return unavailable(unlockedAndLocked.error().message());
  co_return !unlockedAndLocked.argumentAt<1>().isEmpty();
}

// Nothing when the item was not found. The job deletes itself, so it may outlive the task that waits for it.
Future<Result<std::optional<QString>>> run(QKeychain::Job* job, const QString& name) {
  const Promise<Result<std::optional<QString>>> outcome;
  job->setKey(name);
  QObject::connect(job, &QKeychain::Job::finished, [outcome](QKeychain::Job* finished) {
    if (finished->error() == QKeychain::EntryNotFound) return outcome.resolve(std::nullopt);
    if (finished->error() != QKeychain::NoError) return outcome.resolve(unavailable(finished->errorString()));
    const auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished);
    outcome.resolve(read ? read->textData() : QString());
  });
  job->start();
  return outcome.future();
}

}  // namespace

Task<Result<std::optional<QString>>> KeyringSecretStore::read(QString name) {
  const Result<bool> locked = co_await isLockedAway(name);
  if (!locked) co_return locked.error();
  const auto value = co_await run(new QKeychain::ReadPasswordJob(kApplicationId), name);
  if (value && !*value && *locked) co_return unavailable("it is locked");
  co_return value;
}

Task<Result<>> KeyringSecretStore::write(QString name, QString value) {
  if (const Result<bool> locked = co_await isLockedAway(name); !locked) co_return locked.error();
  auto* const job = new QKeychain::WritePasswordJob(kApplicationId);
  job->setTextData(value);
  const auto written = co_await run(job, name);
  if (!written) co_return written.error();
  if (!*written) co_return unavailable("it has no keyring to write to");
  co_return {};
}

Task<Result<>> KeyringSecretStore::remove(QString name) {
  if (const Result<bool> locked = co_await isLockedAway(name); !locked) co_return locked.error();
  const auto removed = co_await run(new QKeychain::DeletePasswordJob(kApplicationId), name);
  if (!removed) co_return removed.error();
  // Locked items are passed over in silence.
  if ((co_await isLockedAway(name)).valueOr(false)) co_return unavailable("it is locked");
  co_return {};
}

}  // namespace tavi::platform
