#include "platform/authenticator.h"

#include <QDBusArgument>
#include <QDBusMetaType>

#include "platform/linux/bus.h"

namespace tavi::platform {
namespace {

// Declared in the policy file beside this one, which `cmake --install` puts where polkit looks.
constexpr char kUnlockAction[] = "one.korvia.korviaharbordeck.unlock";
constexpr Duration kPatience = 10min;

using Details = QMap<QString, QString>;

struct Verdict {
  bool authorized = false;
  bool wouldAsk = false;
};

class Polkit final : public Authenticator {
 public:
  Polkit() { qDBusRegisterMetaType<Details>(); }

  Task<bool> isAvailable() override {
    const auto verdict = co_await check(false);
    co_return verdict && (verdict->authorized || verdict->wouldAsk);
  }

  // When asked to interact, "would ask" means that the session has no agent to show the dialog.
  Task<Authentication> authenticate() override {
    const auto verdict = co_await check(true);
    if (verdict && verdict->authorized) co_return Authentication::granted;
    co_return !verdict || verdict->wouldAsk ? Authentication::unavailable : Authentication::refused;
  }

 private:
  Task<std::optional<Verdict>> check(bool interactive) {
    const BusObject polkit = authority();
    QDBusArgument subject;
    subject.beginStructure();
    subject << QString("system-bus-name") << QVariantMap{{"name", polkit.bus.baseService()}};
    subject.endStructure();
    const QVariantList arguments{QVariant::fromValue(subject), kUnlockAction, QVariant::fromValue(Details()),
                                 uint{interactive}, QString("")};
    const auto reply =
        co_await polkit.call("CheckAuthorization", arguments, interactive ? kPatience : BusObject::kCallLimit);
    if (!reply) co_return std::nullopt;

    Verdict verdict;
    const auto result = reply->value(0).value<QDBusArgument>();
    result.beginStructure();
    result >> verdict.authorized >> verdict.wouldAsk;
    result.endStructure();
    co_return verdict;
  }

  // Reached on the first check rather than as the App starts, since connecting to the system bus is a wait of its own.
  static BusObject authority() {
    return {QDBusConnection::systemBus(), "org.freedesktop.PolicyKit1", "/org/freedesktop/PolicyKit1/Authority",
            "org.freedesktop.PolicyKit1.Authority"};
  }
};

}  // namespace

std::unique_ptr<Authenticator> systemAuthenticator() { return std::make_unique<Polkit>(); }

}  // namespace tavi::platform
