#include "tests/program/testing/running_program.h"

#include <signal.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRect>

#include <ranges>

#include "app/account/session/session_store.h"
#include "app/checkins/synced_check_ins.h"
#include "app/store/store_paths.h"
#include "base/clock.h"
#include "base/files.h"
#include "base/testing/testing.h"
#include "platform/linux/bus.h"
#include "platform/linux/keyring_secret_store.h"
#include "tests/fakes/fake_backend.h"
#include "tests/program/testing/scratch_desktop.h"

namespace tavi {
namespace {

constexpr char kRoot[] = "/org/a11y/atspi/accessible/root";
constexpr char kAccessible[] = "org.a11y.atspi.Accessible";
constexpr char kText[] = "org.a11y.atspi.Text";
constexpr uint kCheckedState = 1 << 4;
constexpr uint kEnabledState = 1 << 8;
constexpr uint kFocusedState = 1 << 12;
constexpr uint kScreenCoordinates = 0;
constexpr int kPressAction = 0;
constexpr int kFocusAction = 1;
constexpr auto kPatience = 30s;
constexpr auto kFocusPatience = 5s;
// What a screen reader asks the desktop's registry to be told of; the programs send only what someone listens to.
constexpr const char* kFocusEvents[] = {"object:state-changed:focused", "focus:"};
constexpr Duration kLookAgainAfter = 20ms;

// The desktop's accessibility bus, started at first use. It ends with the sandbox's session bus.
QDBusConnection accessibilityBus() {
  static const QDBusConnection bus = [] {
    const ScopedEnvironment noSettings("GSETTINGS_BACKEND", "memory");
    QProcess launcher;
    launcher.setProgram("/usr/libexec/at-spi-bus-launcher");
    launcher.setArguments({"--launch-immediately"});
    launcher.setStandardOutputFile(QProcess::nullDevice());
    launcher.setStandardErrorFile(QProcess::nullDevice());
    const QDBusConnection session = QDBusConnection::sessionBus();
    EXPECT_TRUE(launcher.startDetached() &&
                waitUntil([&] { return session.interface()->isServiceRegistered("org.a11y.Bus").value(); }));
    const QDBusMessage address =
        session.call(QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
    return QDBusConnection::connectToBus(address.arguments().value(0).toString(), "accessibility");
  }();
  return bus;
}

// The first value of the answer; an invalid one after a failure.
QVariant call(const QString& busName, const QString& path, const char* interface, const char* method,
              const QVariantList& arguments = {}) {
  QDBusMessage message = QDBusMessage::createMethodCall(busName, path, interface, method);
  message.setArguments(arguments);
  const QDBusMessage reply = accessibilityBus().call(message);
  return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0) : QVariant();
}

QStringList childrenOf(const QString& busName, const QString& path) {
  const QVariant answer = call(busName, path, kAccessible, "GetChildren");
  if (!answer.isValid()) return {};
  const QDBusArgument references = answer.value<QDBusArgument>();
  QStringList paths;
  for (references.beginArray(); !references.atEnd(); references.endStructure()) {
    QString owner;
    QDBusObjectPath child;
    references.beginStructure();
    references >> owner >> child;
    paths << child.path();
  }
  references.endArray();
  return paths;
}

bool hasState(const QString& busName, const QString& path, uint state) {
  return (qdbus_cast<QList<uint>>(call(busName, path, kAccessible, "GetState")).value(0) & state) != 0;
}

QRect placeOnScreen(const QString& busName, const QString& path) {
  return qdbus_cast<QRect>(call(busName, path, "org.a11y.atspi.Component", "GetExtents", {kScreenCoordinates}));
}

QString nameOf(const QString& busName, const QString& path) {
  const QVariant answer = call(busName, path, "org.freedesktop.DBus.Properties", "Get", {kAccessible, "Name"});
  return answer.value<QDBusVariant>().variant().toString();
}

// An object as the accessibility bus refers to it: its owner's bus name and its path.
std::pair<QString, QString> referenceIn(const QVariant& value) {
  const auto reference = platform::unwrapped(value).value<QDBusArgument>();
  QString owner;
  QDBusObjectPath path;
  reference.beginStructure();
  reference >> owner >> path;
  reference.endStructure();
  return {owner, path.path()};
}

void followFocus(bool follows) {
  for (const char* event : kFocusEvents) {
    call("org.a11y.atspi.Registry", "/org/a11y/atspi/registry", "org.a11y.atspi.Registry",
         follows ? "RegisterEvent" : "DeregisterEvent", {QString(event)});
  }
}

}  // namespace

JsonObject settingsOfAReturningUser() {
  return R"({
    "tavi_starting_model": {"best_work_markers": ["deepFocus"], "primary_derailers": ["contextSwitching"],
                            "current_intention": "protectDeepWork", "protection_target": "deepCodingBlocks"},
    "shell_tour_seen": true,
    "launch_at_login_nudge_silenced": true,
    "history_import_sources": ["claude_code", "codex"],
    "importer_ran_for_week": "2020-01-06T00:00:00.000",
    "mcp_local_port": 0
  })"_json.members();
}

void writeProgramSettings(const Json& settings) {
  ASSERT_TRUE(writeFileAtomically(StorePaths().settings(), settings.dump()));
}

void linkAnAccount(const QString& apiBaseUrl) {
  platform::KeyringSecretStore keyring;
  SessionStore session({.apiBaseUrl = apiBaseUrl}, keyring);
  ASSERT_TRUE(waitFor(session.write({{SessionKey::token, "linked-token"},
                                     {SessionKey::refreshToken, "linked-refresh"},
                                     {SessionKey::tokenExpiry, systemClock().now().plusDays(60).toUtc().toIso()},
                                     {SessionKey::userType, "kinde"},
                                     {SessionKey::userId, "user-ada"},
                                     {SessionKey::identitySubject, "ada"},
                                     {SessionKey::isLinked, "true"}})));
}

void keepCheckInsInTheAccount(FakeBackend& backend, std::span<const CheckIn> checkIns) {
  JsonArray entries;
  for (const CheckIn& checkIn : checkIns) entries.push_back(checkInUploadBody(checkIn));
  backend.answer("GET /api/Mood/history", JsonObject{{"checkins", entries}});
}

RunningProgram::RunningProgram() : RunningProgram(Options()) {}

RunningProgram::RunningProgram(const Options& options) : followsTheKeyboard_(options.followsTheKeyboard) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  EXPECT_TRUE(accessibilityBus().isConnected());
  if (followsTheKeyboard_) {
    const platform::BusObject events{accessibilityBus(), {}, {}, "org.a11y.atspi.Event.Object"};
    focusChanges_ = events.onSignal("StateChanged", [this](const QVariantList& values) {
      if (values.value(0).toString() == "focused" && values.value(1).toInt() == 1)
        focusedSoFar_.push_back(referenceIn(values.value(3)));
    });
    followFocus(true);
  }
  environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
  const Duration ahead = options.clockAt ? *options.clockAt - systemClock().now() : elapsedDays(options.daysAhead);
  if (ahead != Duration::zero() || options.clockStoppedAt) {
    EXPECT_TRUE(QFileInfo(TAVI_FAKETIME).isFile()) << "The faketime library is missing: run scripts/setup --tests.";
    environment.insert("LD_PRELOAD", TAVI_FAKETIME);
    // An offset moves the clock; a moment in the sandbox's zone, UTC, stops it there.
    environment.insert("FAKETIME", options.clockStoppedAt
                                       ? options.clockStoppedAt->toUtc().toIso().left(19).replace('T', ' ')
                                       : QString::asprintf("%+lld", static_cast<long long>(inSeconds(ahead))));
    environment.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
    // The sanitizer's allocator reads the clock while the library is still finding the functions it stands in for,
    // and the two then free one message twice. Without timed releases to the system it reads no clock.
    const QString sanitizer = environment.value("ASAN_OPTIONS");
    environment.insert("ASAN_OPTIONS",
                       (sanitizer.isEmpty() ? "" : sanitizer + ':') + "allocator_release_to_os_interval_ms=-1");
  }
  for (const auto& [name, value] : options.environment)
    value ? environment.insert(name, *value) : environment.remove(name);

  process_.setProcessEnvironment(environment);
  process_.setProcessChannelMode(QProcess::MergedChannels);
  QObject::connect(&process_, &QProcess::readyRead, [this] { log_ += QString::fromUtf8(process_.readAll()); });
  process_.start(options.program.isEmpty() ? QString(TAVI_PROGRAM) : options.program, options.arguments);
  EXPECT_TRUE(process_.waitForStarted()) << process_.errorString();
}

RunningProgram::~RunningProgram() {
  if (followsTheKeyboard_) followFocus(false);
  process_.kill();
  process_.waitForFinished();
  if (testing::Test::HasFailure()) std::cerr << "The program's log:\n" << log_;
}

bool RunningProgram::waitForLog(const QString& text) {
  return waitWhileRunning([&] { return log_.contains(text); });
}

QStringList RunningProgram::names() {
  QStringList names;
  for (const Accessible& accessible : accessibles()) names << accessible.name;
  return names;
}

QStringList RunningProgram::focused() {
  QStringList names;
  for (const Accessible& accessible : accessibles()) {
    if (hasState(busName_, accessible.path, kFocusedState)) names << accessible.name;
  }
  return names;
}

bool RunningProgram::waitFor(const QString& name) {
  return waitForAny([&](const Accessible& accessible) { return accessible.name == name; });
}

bool RunningProgram::waitForPart(const QString& partOfName) {
  return waitForAny([&](const Accessible& accessible) { return accessible.name.contains(partOfName); });
}

bool RunningProgram::waitUntilChecked(const QString& name) {
  return waitForAny([&](const Accessible& accessible) {
    return accessible.name == name && hasState(busName_, accessible.path, kCheckedState);
  });
}

std::optional<QString> RunningProgram::pressForFocus(const QString& keysym) {
  if (busName_.isEmpty()) busName_ = findBusName();
  // What was heard before the key does not answer it.
  QCoreApplication::processEvents();
  focusedHeard_ = focusedSoFar_.size();
  if (!pressKey(keysym)) return std::nullopt;
  std::optional<QString> path;
  const auto heard = [&] {
    for (; !path && focusedHeard_ < focusedSoFar_.size(); ++focusedHeard_) {
      const auto& [owner, focused] = focusedSoFar_[focusedHeard_];
      if (owner == busName_) path = focused;
    }
    return path.has_value();
  };
  if (!waitUntil(heard, kFocusPatience)) return std::nullopt;
  return nameOf(busName_, *path);
}

std::vector<RunningProgram::MenuItem> RunningProgram::menuAroundFocus() {
  std::vector<MenuItem> items;
  const auto last =
      std::ranges::find(focusedSoFar_ | std::views::reverse, busName_, &std::pair<QString, QString>::first);
  if (last == focusedSoFar_.rend()) return items;
  const QVariant parent =
      call(busName_, last->second, "org.freedesktop.DBus.Properties", "Get", {kAccessible, "Parent"});
  for (const QString& entry : childrenOf(busName_, referenceIn(parent).second)) {
    const QString name = nameOf(busName_, entry);
    if (name.isEmpty()) continue;
    items.push_back({.name = name,
                     .enabled = hasState(busName_, entry, kEnabledState),
                     .checked = hasState(busName_, entry, kCheckedState)});
  }
  return items;
}

void PrintTo(const RunningProgram::MenuItem& item, std::ostream* out) {
  *out << '"' << item.name.toStdString() << '"' << (item.enabled ? "" : " disabled")
       << (item.checked ? " checked" : "");
}

bool RunningProgram::press(const QString& name) { return perform(name, kPressAction); }

bool RunningProgram::pressAfter(const QString& name, int after) {
  return waitWhileRunning([&] {
    int seen = 0;
    for (const Accessible& accessible : accessibles()) {
      if (accessible.name != name || seen++ < after) continue;
      return hasState(busName_, accessible.path, kEnabledState) &&
             call(busName_, accessible.path, "org.a11y.atspi.Action", "DoAction", {kPressAction}).toBool();
    }
    return false;
  });
}

bool RunningProgram::enter(const QString& field, const QString& text) {
  // The keys come by another way than the next action does, which could overtake them.
  const auto holdsTheText = [&](const Accessible& accessible) {
    return accessible.name == field && call(busName_, accessible.path, kText, "GetText", {0, -1}).toString() == text;
  };
  return perform(field, kFocusAction) && typeText(text) && waitForAny(holdsTheText);
}

bool RunningProgram::click(const QString& name, QPointF where) {
  QRect place;
  const auto hasComeToRest = [&](const Accessible& accessible) {
    if (accessible.name != name) return false;
    const QRect before = std::exchange(place, placeOnScreen(busName_, accessible.path));
    return !place.isEmpty() && place == before;
  };
  return waitForAny(hasComeToRest) &&
         clickAt(place.topLeft() + QPointF(where.x() * place.width(), where.y() * place.height()).toPoint());
}

bool RunningProgram::bringIntoView(const QString& name) {
  return perform(name, kFocusAction) && pressKey("Tab") && pressKey("shift+Tab");
}

std::optional<QRect> RunningProgram::placeOf(const QString& name) {
  QRect place;
  const auto isPlaced = [&](const Accessible& accessible) {
    if (accessible.name != name) return false;
    place = placeOnScreen(busName_, accessible.path);
    return !place.isEmpty();
  };
  return waitForAny(isPlaced) ? std::optional(place) : std::nullopt;
}

bool RunningProgram::setText(const QString& field, const QString& text) {
  return editText(field, "SetTextContents", {text}, [&](const QString&) { return text; });
}

bool RunningProgram::insertText(const QString& field, int position, const QString& text) {
  return editText(field, "InsertText", {position, text, int(text.size())},
                  [&](const QString& before) { return QString(before).insert(position, text); });
}

bool RunningProgram::editText(const QString& field, const char* method, const QVariantList& arguments,
                              const std::function<QString(const QString&)>& leaves) {
  QString path;
  QString expected;
  const auto edits = [&](const Accessible& accessible) {
    if (accessible.name != field) return false;
    path = accessible.path;
    expected = leaves(call(busName_, path, kText, "GetText", {0, -1}).toString());
    return call(busName_, path, "org.a11y.atspi.EditableText", method, arguments).toBool();
  };
  return waitForAny(edits) &&
         waitWhileRunning([&] { return call(busName_, path, kText, "GetText", {0, -1}).toString() == expected; });
}

std::optional<int> RunningProgram::endWith(int signal) {
  if (process_.state() == QProcess::Running) ::kill(static_cast<pid_t>(processId()), signal);
  return waitForExit();
}

std::optional<int> RunningProgram::waitForExit() {
  waitWhileRunning([] { return false; });
  if (process_.state() != QProcess::NotRunning || process_.exitStatus() != QProcess::NormalExit) return std::nullopt;
  return process_.exitCode();
}

bool RunningProgram::waitWhileRunning(const std::function<bool()>& condition) {
  for (const QDeadlineTimer deadline(kPatience); !condition(); tavi::waitFor(delay(systemClock(), kLookAgainAfter))) {
    if (deadline.hasExpired() || process_.state() == QProcess::NotRunning) return false;
  }
  return true;
}

bool RunningProgram::waitForAny(const std::function<bool(const Accessible&)>& holds) {
  if (waitWhileRunning([&] { return std::ranges::any_of(accessibles(), holds); })) return true;
  std::cerr << "The program shows: " << names().join(" | ") << '\n';
  return false;
}

// A control may be disabled at first, or be replaced between the look and the action.
bool RunningProgram::perform(const QString& name, int action) {
  return waitForAny([&](const Accessible& accessible) {
    return accessible.name == name && hasState(busName_, accessible.path, kEnabledState) &&
           call(busName_, accessible.path, "org.a11y.atspi.Action", "DoAction", {action}).toBool();
  });
}

std::vector<RunningProgram::Accessible> RunningProgram::accessibles() {
  if (busName_.isEmpty()) busName_ = findBusName();
  std::vector<Accessible> found;
  if (busName_.isEmpty()) return found;
  for (const QString& window : childrenOf(busName_, kRoot)) collectBelow(window, found);
  return found;
}

void RunningProgram::collectBelow(const QString& path, std::vector<Accessible>& found) const {
  for (const QString& child : childrenOf(busName_, path)) {
    const QString name = nameOf(busName_, child);
    if (!name.isEmpty()) found.push_back({child, name});
    collectBelow(child, found);
  }
}

// Of the program's connections to the bus, the one that serves its windows.
QString RunningProgram::findBusName() const {
  const QDBusConnectionInterface* const bus = accessibilityBus().interface();
  for (const QString& name : bus->registeredServiceNames().value()) {
    if (bus->servicePid(name).value() == processId() && !childrenOf(name, kRoot).isEmpty()) return name;
  }
  return {};
}

}  // namespace tavi
