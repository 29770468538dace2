#include "platform/linux/keyring_secret_store.h"

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QMap>

#include "base/lazy_library.h"
#include "base/paths.h"
#include "base/text.h"
#include "platform/linux/bus.h"
#include "platform/linux/keychain_job.h"

namespace tavi::platform {
namespace {

constexpr int kSearchTimeoutMilliseconds = 10'000;
constexpr char kSecretService[] = "org.freedesktop.secrets";
constexpr char kSecretServicePath[] = "/org/freedesktop/secrets";
constexpr char kSecretServiceInterface[] = "org.freedesktop.Secret.Service";

Error unavailable(const QString& why) { return {fmt("The Keychain is unavailable: {}", why)}; }

// The paths of the items under the name, in unlocked and in locked keyrings; fails when no Secret Service answers.
struct FoundItems {
  QList<QDBusObjectPath> unlocked;
  QList<QDBusObjectPath> locked;
};

// QtKeychain cannot tell a locked item from a missing one: it reports an item that the user declined to unlock as not
// found, and looks for other back ends when there is no service.
Task<Result<FoundItems>> findItems(QString name) {
  const QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) co_return unavailable("there is no session bus");

  using Attributes = QMap<QString, QString>;
  qDBusRegisterMetaType<Attributes>();
  auto search =
      QDBusMessage::createMethodCall(kSecretService, kSecretServicePath, kSecretServiceInterface, "SearchItems");
  search << QVariant::fromValue(Attributes{{"server", kApplicationId}, {"user", name}});

  const Promise<> answered;
  const QDBusPendingCallWatcher call(bus.asyncCall(search, kSearchTimeoutMilliseconds));
  QObject::connect(&call, &QDBusPendingCallWatcher::finished, [answered] { answered.resolve(); });
  co_await answered.future();

  const QDBusPendingReply<QList<QDBusObjectPath>, QList<QDBusObjectPath>> unlockedAndLocked = call;
  if (unlockedAndLocked.isError()) co_return unavailable(unlockedAndLocked.error().message());
  co_return FoundItems{unlockedAndLocked.argumentAt<0>(), unlockedAndLocked.argumentAt<1>()};
}

Task<Result<bool>> isLockedAway(QString name) {
  const Result<FoundItems> found = co_await findItems(std::move(name));
  if (!found) co_return found.error();
  co_return !found->locked.isEmpty();
}

// The service's "dh-ietf1024-sha256-aes128-cbc-pkcs7" transfer: a Diffie-Hellman exchange in the 1024-bit group of
// RFC 2409, HKDF with SHA-256 and no salt over the shared value to an AES-128 key, and each secret sent in CBC mode
// with PKCS #7 padding under an IV of its own. Nothing of it is kept but the key.
constexpr char kTransfer[] = "dh-ietf1024-sha256-aes128-cbc-pkcs7";
constexpr int kGroupBytes = 128;
constexpr int kKeyBytes = 16;

struct FreeNumber {
  void operator()(BIGNUM* number) const { BN_clear_free(number); }
};
using Number = std::unique_ptr<BIGNUM, FreeNumber>;
struct FreeContext {
  void operator()(BN_CTX* context) const { BN_CTX_free(context); }
  void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

QByteArray bytesOf(const BIGNUM* number, int width = 0) {
  QByteArray bytes(width ? width : BN_num_bytes(number), '\0');
  if (width) {
    BN_bn2binpad(number, reinterpret_cast<unsigned char*>(bytes.data()), width);
  } else {
    BN_bn2bin(number, reinterpret_cast<unsigned char*>(bytes.data()));
  }
  return bytes;
}

Number numberOf(const QByteArray& bytes) {
  return Number(BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()), nullptr));
}

struct KeyExchange {
  Number prime{BN_get_rfc2409_prime_1024(nullptr)};
  Number mine{BN_new()};
  Number ours{BN_new()};
  const std::unique_ptr<BN_CTX, FreeContext> context{BN_CTX_new()};

  bool start() {
    const Number generator(BN_new());
    return prime && mine && ours && context && generator && BN_set_word(generator.get(), 2) &&
           BN_priv_rand_range(mine.get(), prime.get()) && BN_add_word(mine.get(), 1) &&
           BN_mod_exp(ours.get(), generator.get(), mine.get(), prime.get(), context.get());
  }

  // Refuses a public value that would give the other side the shared value for free.
  std::optional<QByteArray> sharedKey(const QByteArray& theirs) const {
    const Number their = numberOf(theirs);
    const Number upper(BN_dup(prime.get()));
    const Number shared(BN_new());
    if (!their || !upper || !shared || !BN_sub_word(upper.get(), 1)) return std::nullopt;
    if (BN_cmp(their.get(), BN_value_one()) <= 0 || BN_cmp(their.get(), upper.get()) >= 0) return std::nullopt;
    if (!BN_mod_exp(shared.get(), their.get(), mine.get(), prime.get(), context.get())) return std::nullopt;
    QByteArray material = bytesOf(shared.get(), kGroupBytes);

    QByteArray key(kKeyBytes, '\0');
    std::size_t length = kKeyBytes;
    const std::unique_ptr<EVP_PKEY_CTX, FreeContext> kdf(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr));
    const bool derived =
        kdf && EVP_PKEY_derive_init(kdf.get()) > 0 && EVP_PKEY_CTX_set_hkdf_md(kdf.get(), EVP_sha256()) > 0 &&
        EVP_PKEY_CTX_set1_hkdf_key(kdf.get(), reinterpret_cast<const unsigned char*>(material.constData()),
                                   int(material.size())) > 0 &&
        EVP_PKEY_derive(kdf.get(), reinterpret_cast<unsigned char*>(key.data()), &length) > 0 && length == kKeyBytes;
    material.fill('\0');
    if (!derived) return std::nullopt;
    return key;
  }
};

std::optional<QByteArray> decrypted(const QByteArray& key, const QByteArray& iv, const QByteArray& sealed) {
  if (iv.size() != kKeyBytes || sealed.isEmpty() || sealed.size() % kKeyBytes != 0) return std::nullopt;
  const std::unique_ptr<EVP_CIPHER_CTX, FreeContext> cipher(EVP_CIPHER_CTX_new());
  QByteArray plain(sealed.size(), '\0');
  int written = 0;
  int last = 0;
  const auto* in = reinterpret_cast<const unsigned char*>(sealed.constData());
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  if (!cipher ||
      EVP_DecryptInit_ex(cipher.get(), EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                         reinterpret_cast<const unsigned char*>(iv.constData())) != 1 ||
      EVP_DecryptUpdate(cipher.get(), out, &written, in, int(sealed.size())) != 1 ||
      EVP_DecryptFinal_ex(cipher.get(), out + written, &last) != 1) {
    plain.fill('\0');
    return std::nullopt;
  }
  plain.truncate(written + last);
  return plain;
}

LazyLibrary keychainLibrary("libtavi_keychain.so");

// Nothing when the item was not found. The job deletes itself, so it may outlive the task that waits for it.
Future<Result<std::optional<QString>>> run(KeychainJob job, const QString& name, const QString& text = {}) {
  const Promise<Result<std::optional<QString>>> outcome;
  const auto start = TAVI_LAZY_FUNCTION(keychainLibrary, taviStartKeychainJob);
  start(job, kApplicationId, name, text, [outcome](const KeychainOutcome& ended) {
    if (!ended.isFound) return outcome.resolve(std::nullopt);
    if (ended.error) return outcome.resolve(unavailable(*ended.error));
    outcome.resolve(ended.text);
  });
  return outcome.future();
}

}  // namespace

struct KeyringSecretStore::Session {
  QDBusObjectPath path;
  QByteArray key;

  ~Session() { key.fill('\0'); }
};

// None when the service offers no such session, and the read then goes through QtKeychain.
Task<std::shared_ptr<KeyringSecretStore::Session>> KeyringSecretStore::openSession() {
  KeyExchange exchange;
  if (!exchange.start()) co_return nullptr;
  const BusObject service{QDBusConnection::sessionBus(), kSecretService, kSecretServicePath, kSecretServiceInterface};
  const auto opened = co_await service.call(
      "OpenSession", {kTransfer, QVariant::fromValue(QDBusVariant(bytesOf(exchange.ours.get())))});
  if (!opened || opened->size() != 2) co_return nullptr;
  const std::optional<QByteArray> key = exchange.sharedKey(unwrapped(opened->value(0)).toByteArray());
  if (!key) co_return nullptr;
  co_return std::make_shared<Session>(qvariant_cast<QDBusObjectPath>(opened->value(1)), *key);
}

KeyringSecretStore::KeyringSecretStore() = default;

KeyringSecretStore::~KeyringSecretStore() {
  if (!session_ || !session_->isReady() || !session_->result()) return;
  const BusObject session{QDBusConnection::sessionBus(), kSecretService, session_->result()->path.path(),
                          "org.freedesktop.Secret.Session"};
  QDBusConnection(session.bus).call(session.message("Close"), QDBus::NoBlock);
}

// The reads of one store share one session. One that the service does not offer is not asked for again.
Task<std::optional<QString>> KeyringSecretStore::readUnlocked(QString item) {
  if (!session_) session_ = opening_.share(openSession());
  const std::shared_ptr<Session> session = co_await Future(*session_);
  if (!session) co_return std::nullopt;
  const BusObject secrets{QDBusConnection::sessionBus(), kSecretService, item, "org.freedesktop.Secret.Item"};
  const auto answer = co_await secrets.call("GetSecret", {QVariant::fromValue(session->path)});
  if (!answer || answer->isEmpty()) {
    // The service may have dropped the session; the next read opens another.
    if (session_ && session_->isReady() && session_->result() == session) session_.reset();
    co_return std::nullopt;
  }
  QDBusObjectPath from;
  QByteArray parameters;
  QByteArray value;
  QString contentType;
  const auto secret = qvariant_cast<QDBusArgument>(answer->value(0));
  secret.beginStructure();
  secret >> from >> parameters >> value >> contentType;
  secret.endStructure();
  std::optional<QByteArray> plain = decrypted(session->key, parameters, value);
  if (!plain) co_return std::nullopt;
  const QString text = QString::fromUtf8(*plain);
  plain->fill('\0');
  co_return text;
}

Task<Result<std::optional<QString>>> KeyringSecretStore::read(QString name) {
  // The session opens while the item is looked for.
  if (!session_) session_ = opening_.share(openSession());
  const Result<FoundItems> found = co_await findItems(name);
  if (!found) co_return found.error();
  if (found->unlocked.isEmpty() && found->locked.isEmpty()) co_return std::nullopt;
  if (!found->unlocked.isEmpty()) {
    if (std::optional<QString> value = co_await readUnlocked(found->unlocked.first().path())) co_return value;
  }
  // QtKeychain asks the user to unlock a locked item.
  const auto value = co_await run(KeychainJob::read, name);
  if (value && !*value && !found->locked.isEmpty()) co_return unavailable("it is locked");
  co_return value;
}

Task<Result<>> KeyringSecretStore::write(QString name, QString value) {
  if (const Result<bool> locked = co_await isLockedAway(name); !locked) co_return locked.error();
  const auto written = co_await run(KeychainJob::write, name, value);
  if (!written) co_return written.error();
  if (!*written) co_return unavailable("it has no keyring to write to");
  co_return {};
}

Task<Result<>> KeyringSecretStore::remove(QString name) {
  if (const Result<bool> locked = co_await isLockedAway(name); !locked) co_return locked.error();
  const auto removed = co_await run(KeychainJob::remove, name);
  if (!removed) co_return removed.error();
  // Locked items are passed over in silence.
  if ((co_await isLockedAway(name)).valueOr(false)) co_return unavailable("it is locked");
  co_return {};
}

}  // namespace tavi::platform
