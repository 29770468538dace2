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
#include "base/worker.h"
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
QDBusPendingCall searchFor(const QDBusConnection& bus, const QString& name) {
  using Attributes = QMap<QString, QString>;
  qDBusRegisterMetaType<Attributes>();
  auto search =
      QDBusMessage::createMethodCall(kSecretService, kSecretServicePath, kSecretServiceInterface, "SearchItems");
  search << QVariant::fromValue(Attributes{{"server", kApplicationId}, {"user", name}});
  return bus.asyncCall(search, kSearchTimeoutMilliseconds);
}

Result<FoundItems> foundIn(const QDBusPendingCall& search) {
  const QDBusPendingReply<QList<QDBusObjectPath>, QList<QDBusObjectPath>> unlockedAndLocked = search;
  if (unlockedAndLocked.isError()) return unavailable(unlockedAndLocked.error().message());
  return FoundItems{unlockedAndLocked.argumentAt<0>(), unlockedAndLocked.argumentAt<1>()};
}

Task<Result<FoundItems>> findItems(QString name) {
  const QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) co_return unavailable("there is no session bus");
  const Promise<> answered;
  const QDBusPendingCallWatcher call(searchFor(bus, name));
  QObject::connect(&call, &QDBusPendingCallWatcher::finished, [answered] { answered.resolve(); });
  co_await answered.future();
  co_return foundIn(call);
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

  void close() const {
    const auto message =
        QDBusMessage::createMethodCall(kSecretService, path.path(), "org.freedesktop.Secret.Session", "Close");
    QDBusConnection::sessionBus().call(message, QDBus::NoBlock);
  }
};

struct KeyringSecretStore::DirectRead {
  Result<FoundItems> found = FoundItems{};
  std::shared_ptr<const Session> session;  // The one that the secret was asked for with.
  std::optional<QString> value;            // When the service gave it.
  bool sessionDropped = false;             // The service no longer knows the session.
};

namespace {

const int kCallLimitMilliseconds = saturateToInt(inMilliseconds(BusObject::kCallLimit));

// The secret of an item, for the thread of a read, which waits for it.
QDBusMessage secretOf(const QDBusConnection& bus, const QString& item, const QDBusObjectPath& session) {
  QDBusMessage message =
      QDBusMessage::createMethodCall(kSecretService, item, "org.freedesktop.Secret.Item", "GetSecret");
  message.setArguments({QVariant::fromValue(session)});
  return bus.call(message, QDBus::Block, kCallLimitMilliseconds);
}

}  // namespace

// None when the service offers no such session, and reads then go through QtKeychain. Blocks.
std::shared_ptr<const KeyringSecretStore::Session> KeyringSecretStore::openSession() {
  KeyExchange exchange;
  if (!exchange.start()) return nullptr;
  QDBusMessage open =
      QDBusMessage::createMethodCall(kSecretService, kSecretServicePath, kSecretServiceInterface, "OpenSession");
  open.setArguments({kTransfer, QVariant::fromValue(QDBusVariant(bytesOf(exchange.ours.get())))});
  const QDBusMessage opened = QDBusConnection::sessionBus().call(open, QDBus::Block, kCallLimitMilliseconds);
  const QVariantList answer = opened.arguments();
  if (opened.type() != QDBusMessage::ReplyMessage || answer.size() != 2) return nullptr;
  const std::optional<QByteArray> key = exchange.sharedKey(unwrapped(answer.value(0)).toByteArray());
  if (!key) return nullptr;
  return std::make_shared<const Session>(qvariant_cast<QDBusObjectPath>(answer.value(1)), *key);
}

// Blocks, on a thread of its own: the service's answers then lead to the next question at once, where on the main
// thread each waits for a turn of its event loop, which at the start is busy making the window. The item is looked
// for while the session opens.
KeyringSecretStore::DirectRead KeyringSecretStore::readDirectly(QString name, std::shared_ptr<const Session> session,
                                                                SessionOpening opening) {
  DirectRead read;
  const QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    read.found = unavailable("there is no session bus");
    return read;
  }
  QDBusPendingCall search = searchFor(bus, name);
  search.waitForFinished();
  read.found = foundIn(search);
  if (!read.found || read.found->unlocked.isEmpty()) return read;
  read.session = session || !opening.valid() ? session : opening.get();
  if (!read.session) return read;

  const QDBusMessage answer = secretOf(bus, read.found->unlocked.first().path(), read.session->path);
  if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) {
    read.sessionDropped = true;
    return read;
  }
  QDBusObjectPath from;
  QByteArray parameters;
  QByteArray value;
  QString contentType;
  const auto secret = qvariant_cast<QDBusArgument>(answer.arguments().value(0));
  secret.beginStructure();
  secret >> from >> parameters >> value >> contentType;
  secret.endStructure();
  std::optional<QByteArray> plain = decrypted(read.session->key, parameters, value);
  if (!plain) return read;
  read.value = QString::fromUtf8(*plain);
  plain->fill('\0');
  return read;
}

KeyringSecretStore::KeyringSecretStore(const KeyringOptions& options) {
  if (options.opensSessionAhead) openSessionAhead();
  if (!options.readsAhead.isEmpty()) readAhead(options.readsAhead);
}

KeyringSecretStore::~KeyringSecretStore() {
  if (aheadReader_.joinable()) aheadReader_.join();
  if (opener_.joinable()) opener_.join();
  takeOpenedSession();
  if (session_) session_->close();
}

void KeyringSecretStore::openSessionAhead() {
  if (session_ || sessionRefused_ || opening_.valid()) return;
  std::promise<std::shared_ptr<const Session>> opened;
  opening_ = opened.get_future().share();
  opener_ = StartedThread([opened = std::move(opened)]() mutable { opened.set_value(openSession()); });
}

void KeyringSecretStore::readAhead(const QStringList& names) {
  std::vector<std::pair<QString, std::promise<std::shared_ptr<const DirectRead>>>> reads;
  for (const QString& name : names) {
    std::promise<std::shared_ptr<const DirectRead>> read;
    ahead_[name] = read.get_future().share();
    reads.emplace_back(name, std::move(read));
  }
  aheadReader_ = StartedThread([reads = std::move(reads), opening = opening_]() mutable {
    for (auto& [name, read] : reads)
      read.set_value(std::make_shared<const DirectRead>(readDirectly(name, nullptr, opening)));
  });
}

std::function<std::optional<QString>()> KeyringSecretStore::readAhead(const QString& name) const {
  const auto found = ahead_.find(name);
  if (found == ahead_.end()) return {};
  return [ahead = found->second] { return ahead.get()->value; };
}

// Once the session that was opening is there, the reads that follow use it; one that the service does not offer is
// not asked for again.
void KeyringSecretStore::takeOpenedSession() {
  if (!opening_.valid() || opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  session_ = opening_.get();
  sessionRefused_ = !session_;
  opening_ = {};
}

// The reads of one store share one session. One that the service has dropped is opened afresh by the next read.
Task<Result<std::optional<QString>>> KeyringSecretStore::read(QString name) {
  openSessionAhead();
  std::shared_future<std::shared_ptr<const DirectRead>> ahead;
  if (const auto found = ahead_.find(name); found != ahead_.end()) ahead = ahead_.extract(found).mapped();
  std::optional<DirectRead> answer;
  if (ahead.valid() && ahead.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    // A read made ahead that has come is taken on the next turn, as one from a thread would be, without the thread.
    co_await yieldToEventLoop();
    answer = *ahead.get();
  } else {
    answer = co_await runInBackground([name, session = session_, opening = opening_, ahead](const WorkerLink&) {
      return ahead.valid() ? *ahead.get() : readDirectly(name, session, opening);
    });
  }
  const DirectRead& direct = *answer;
  takeOpenedSession();
  if (direct.sessionDropped && direct.session == session_) session_.reset();
  if (!direct.found) co_return direct.found.error();
  const FoundItems& found = *direct.found;
  if (found.unlocked.isEmpty() && found.locked.isEmpty()) co_return std::nullopt;
  if (direct.value) co_return *direct.value;
  // QtKeychain asks the user to unlock a locked item.
  const auto value = co_await run(KeychainJob::read, name);
  if (value && !*value && !found.locked.isEmpty()) co_return unavailable("it is locked");
  co_return value;
}

Task<Result<>> KeyringSecretStore::write(QString name, QString value) {
  ahead_.erase(name);
  if (const Result<bool> locked = co_await isLockedAway(name); !locked) co_return locked.error();
  const auto written = co_await run(KeychainJob::write, name, value);
  if (!written) co_return written.error();
  if (!*written) co_return unavailable("it has no keyring to write to");
  co_return {};
}

Task<Result<>> KeyringSecretStore::remove(QString name) {
  ahead_.erase(name);
  if (const Result<bool> locked = co_await isLockedAway(name); !locked) co_return locked.error();
  const auto removed = co_await run(KeychainJob::remove, name);
  if (!removed) co_return removed.error();
  // Locked items are passed over in silence.
  if ((co_await isLockedAway(name)).valueOr(false)) co_return unavailable("it is locked");
  co_return {};
}

}  // namespace tavi::platform
