// Shoots every pane of a build of the program, and each page of its film, in light and in dark, so that two builds can
// be compared pixel for pixel. The program runs as a user sees it on a fixed day, over a small history, with its wall
// clock stopped and motion reduced, so that every picture comes to rest the same way each time.
//
//   scripts/sandbox --display --keyring --home DIR pane-shots PROGRAM FOLDER light|dark
//
// scripts/pane-shots does that, in the same home each time, since the program shows some of its paths. The pictures are
// FOLDER/<pane>[-p<page>]-<theme>.png, a pane's later pages being the ones that the wheel scrolls to.

#include <gmock/gmock.h>
#include <signal.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>

#include "app/account/session/session_store.h"
#include "app/import/testing/agent_home.h"
#include "app/model/testing/check_in_builder.h"
#include "app/model/testing/check_in_year.h"
#include "app/studies/testing/initiative_fixtures.h"
#include "base/files.h"
#include "base/paths.h"
#include "base/process.h"
#include "base/testing/testing.h"
#include "platform/linux/keyring_secret_store.h"
#include "tests/fakes/fake_backend.h"
#include "tests/program/testing/running_program.h"
#include "tests/program/testing/scratch_desktop.h"

namespace tavi {
namespace {

QString program;
QString folder;
QString theme;

// A Wednesday afternoon. The ports are fixed because the rail and Connections show them; each theme has its own, so
// that both can be shot at once.
const DateTime kNow = DateTime::utc(2026, 3, 11, 14);
int backendPort() { return theme == "light" ? 47611 : 47613; }
int endpointPort() { return backendPort() + 1; }
constexpr QSize kWindow(1440, 900);
// Where the pointer rests, off the window, so that nothing hovers.
constexpr QPoint kAside(1590, 990);
// A picture has come to rest when it holds for longer than a caret's blink; a caret stops blinking within this.
constexpr Duration kRest = 700ms;
constexpr Duration kLongestUnrest = 14s;
constexpr int kMostPages = 12;
constexpr int kStepsAPage = 12;  // Of the wheel.

// The panes after Today and the Dashboard, in the rail's order, each with its tabs besides the one it opens on, and
// the pages of each that are shot: the Timeline's run on over the whole history. Organisation shows only to someone
// whose organisation offers something.
struct Pane {
  const char* name;
  std::vector<const char*> tabs;
  int pages = kMostPages;
};
const Pane kPanes[] = {
    {"Noticed", {}},
    {"Conversation", {}},
    {"Timeline", {"Summary", "Detail", "Shape", "Activity", "Tokens", "MCP"}, 3},
    {"Context", {}},
    {"Organisation", {}},
    {"Connections", {"Agent access"}},
    {"Settings", {}},
    {"Profile", {}},
};

// The desktop's settings, asking for reduced motion: animations jump to their ends and nothing pulses.
class StillDesktop final : public QDBusVirtualObject {
 public:
  StillDesktop() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    EXPECT_TRUE(bus.registerVirtualObject("/org/freedesktop/portal/desktop", this) &&
                bus.registerService("org.freedesktop.portal.Desktop"));
  }

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != "Read") return false;
    const QString setting = message.arguments().value(0).toString() + ' ' + message.arguments().value(1).toString();
    if (setting != "org.freedesktop.appearance reduced-motion") {
      return connection.send(message.createErrorReply("org.freedesktop.portal.Error.NotFound", setting));
    }
    return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(1u))));
  }
};

class WindowManager {
 public:
  WindowManager() {
    process_.start("openbox", {"--sm-disable", "--startup", "echo ready"});
    EXPECT_TRUE(waitUntil([this] { return process_.readAllStandardOutput().contains("ready"); }));
  }
  ~WindowManager() {
    process_.terminate();
    process_.waitForFinished();
  }

 private:
  QProcess process_;
};

// The returning user of a synced account, with three months of the agents' sessions and of check-ins, whose
// organisation runs an initiative.
void writeTheUsersHome(FakeBackend& backend) {
  writeProgramSettings(settingsOfAReturningUser()
                           .set("consent_cloud_sync_grant", JsonObject{{"grantedAtUtc", kNow}})
                           .set("theme_mode", theme)
                           .set("mcp_local_port", endpointPort()));
  const JsonObject frames{{"KorviaTaviMainWindow", std::vector{0, 0, kWindow.width(), kWindow.height()}}};
  ASSERT_TRUE(writeFileAtomically(homeDirectory() + "/window_frames.json", Json(frames).dump()));
  const Date today = kNow.date();
  writeSampleHistories(today.plusDays(-1), 90);
  std::vector<CheckIn> checkIns = yearOfCheckIns(today.plusDays(-1), 150);
  checkIns.push_back(checkInAt(today.at(9)).rated(4).mood(24, 20));
  checkIns.push_back(checkInAt(today.at(11)).rated(3).mood(12, 22));
  keepCheckInsInTheAccount(backend, checkIns);
  backend.answer("GET /api/me/initiatives", JsonArray{quietFridaysInitiative("i1")});
  ASSERT_NO_FATAL_FAILURE(linkAnAccount(backend.url()));
  // Profile shows it; it is made at random otherwise.
  platform::KeyringSecretStore keyring;
  SessionStore session({.apiBaseUrl = backend.url()}, keyring);
  ASSERT_TRUE(waitFor(session.write({{SessionKey::installationId, "5e1f0c2a-8d3b-4f6e-9a71-2c4b8d0e6f13"}})));
}

class PaneShots : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(writeTheUsersHome(backend));
    app.emplace(RunningProgram::Options{
        .program = program, .environment = {{"TAVI_API_BASE_URL", backend.url()}}, .clockStoppedAt = kNow});
    // Today shows this morning's check-ins once the account's have arrived.
    ASSERT_TRUE(app->waitForPart("Rated 3/5") && waitForActiveWindow("Korvia Tavi"));
    const Result<ProcessOutput> found = waitFor(
        runProcess({.program = "xdotool", .arguments = {"search", "--onlyvisible", "--name", "^Korvia Tavi$"}}));
    ASSERT_TRUE(found && found->exitCode == 0);
    window = QString::fromUtf8(found->out).trimmed().toULongLong();
    ASSERT_EQ(grab().size(), kWindow);
  }

  void TearDown() override {
    if (app) EXPECT_EQ(app->endWith(SIGTERM), 0);
  }

  QImage grab() const { return QGuiApplication::primaryScreen()->grabWindow(window).toImage(); }

  // Sizes the window, as a user drags its edge.
  bool resize(QSize size) const {
    const QStringList arguments{"windowsize", QString::number(window), QString::number(size.width()),
                                QString::number(size.height())};
    const Result<ProcessOutput> done = waitFor(runProcess({.program = "xdotool", .arguments = arguments}));
    return done && done->exitCode == 0;
  }

  // The window once it has held still, with the pointer away. A gradient that was painted in parts can differ by a
  // level here and there from one painted whole, so it is first painted whole, by a resize there and back: a shorter
  // one, which moves no scroll.
  QImage still() {
    EXPECT_TRUE(movePointer(kAside));
    EXPECT_TRUE(resize(kWindow - QSize(0, 1)) && waitUntil([&] { return grab().height() != kWindow.height(); }));
    EXPECT_TRUE(resize(kWindow) && waitUntil([&] { return grab().size() == kWindow; }));
    QImage last = grab();
    const auto deadline = systemClock().now() + kLongestUnrest;
    for (auto since = systemClock().now(); systemClock().now() - since < kRest;) {
      EXPECT_FALSE(waitUntil([] { return false; }, 100ms));
      const QImage now = grab();
      if (now != last) since = systemClock().now();
      last = now;
      if (systemClock().now() > deadline) {
        ADD_FAILURE() << "The window never came to rest";
        break;
      }
    }
    return last;
  }

  void save(const QImage& image, const QString& name) {
    const QString path = fmt("{}/{}-{}.png", folder, name, theme);
    EXPECT_TRUE(image.save(path)) << path.toStdString();
  }

  // The pane from where it stands, its top, and each page below that the wheel scrolls to; then back to the top.
  void shootPages(const QString& name, int pages = kMostPages) {
    const QPoint overThePane(kWindow.width() * 2 / 3, kWindow.height() / 2);
    QImage before;
    int steps = 0;
    for (int page = 1; page <= pages; ++page) {
      const QImage now = still();
      if (now == before) break;
      save(now, page == 1 ? name : fmt("{}-p{}", name, page));
      before = now;
      if (page == pages) break;
      ASSERT_TRUE(scrollAt(overThePane, kStepsAPage));
      steps += kStepsAPage;
    }
    if (steps > 0) ASSERT_TRUE(scrollAt(overThePane, -steps));
  }

  // Presses it, and waits until the window shows something else.
  bool turnsTo(const std::function<bool()>& press) {
    const QImage before = grab();
    return press() && waitUntil([&] { return grab() != before; });
  }

  // Presses the first control after `after` in reading order whose name is `label`, or begins with it and a comma as
  // a rail item's or a range's does when something waits there.
  bool pressNamed(const QString& label, const QString& after = {}) {
    const QRegularExpression named('^' + QRegularExpression::escape(label) + "(,.*)?$");
    QString name;
    int before = 0;
    const auto found = [&] {
      const QStringList names = app->names();
      const auto from = after.isEmpty()
                            ? names.begin()
                            : std::ranges::find_if(names, [&](const QString& n) { return n.contains(after); });
      const auto match = std::find_if(from, names.end(), [&](const QString& n) { return named.match(n).hasMatch(); });
      if (match == names.end()) return false;
      name = *match;
      before = int(std::count(names.begin(), match, name));
      return true;
    };
    return waitUntil(found) && app->pressAfter(name, before);
  }

  const WindowManager windowManager;
  FakeBackend backend{backendPort()};
  std::optional<RunningProgram> app;
  WId window = 0;
};

TEST_F(PaneShots, EveryPaneAndTheFilm) {
  ASSERT_TRUE(pressNamed("Today"));
  shootPages("today");
  ASSERT_TRUE(turnsTo([&] { return app->press("Check in now"); }));
  save(still(), "check-in");
  ASSERT_TRUE(pressKey("Escape"));

  ASSERT_TRUE(pressNamed("Dashboard"));
  for (const char* range : {"Today", "7d", "30d", "Quarter", "Year"}) {
    ASSERT_TRUE(pressNamed(range, " · THROUGH ") && app->waitForPart(QString(range).toUpper() + " · THROUGH")) << range;
    // The Demand card shows example gauges until it has waited long enough for a reading, and then says why none
    // came: each range is shot once it has, rather than on whichever side of that the shots before it left it.
    if (app->names().contains("DEMAND")) ASSERT_TRUE(app->waitForPart("Show preview")) << range;
    shootPages(fmt("dashboard-{}", QString(range).toLower()));
  }

  for (const auto& [pane, tabs, pages] : kPanes) {
    if (pane == QString("Organisation") && !app->names().contains(pane)) continue;
    ASSERT_TRUE(turnsTo([&] { return pressNamed(pane); })) << pane;
    const QString name = QString(pane).toLower();
    // A pane's introduction, shown on its first visit, and then the pane.
    const QImage first = still();
    if (app->names().contains("Start talking")) {
      save(first, name + "-intro");
      ASSERT_TRUE(turnsTo([&] { return app->press("Start talking"); }));
    }
    shootPages(name, pages);
    for (const char* tab : tabs) {
      ASSERT_TRUE(turnsTo([&] { return pressNamed(tab); })) << tab;
      shootPages(name + '-' + QString(tab).toLower().replace(' ', '-'), pages);
    }
  }

  // The film, from the Timeline's banner, page by page: each asked day is skipped, and the last page is the change
  // to try, which only its own buttons leave.
  ASSERT_TRUE(pressNamed("Timeline") && app->press("Watch the reveal (20 s)"));
  ASSERT_TRUE(app->waitForPart("Your AI tools have been keeping a log."));
  QImage shown;
  for (int page = 1; page <= 40; ++page) {
    const auto turned = [&] { return grab() != shown; };
    ASSERT_TRUE(waitUntil(turned)) << "The film stayed on page " << page - 1;
    shown = still();
    save(shown, QString::asprintf("film-%02d", page));
    const QStringList names = app->names();
    if (names.contains("ONE THING TO CHANGE")) return;
    ASSERT_TRUE(names.contains("Skip this one") ? app->press("Skip this one") : pressKey("ctrl+Right"));
  }
  ADD_FAILURE() << "The film never came to its last page";
}

}  // namespace
}  // namespace tavi

int main(int argc, char** argv) {
  tavi::requireSandbox();
  testing::InitGoogleMock(&argc, argv);
  QApplication application(argc, argv);
  if (argc != 4 || (argv[3] != std::string_view("light") && argv[3] != std::string_view("dark"))) {
    std::cerr << "usage: pane-shots PROGRAM FOLDER light|dark\n";
    return 2;
  }
  tavi::program = QFileInfo(argv[1]).absoluteFilePath();
  tavi::folder = argv[2];
  tavi::theme = argv[3];
  QDir().mkpath(tavi::folder);
  tavi::StillDesktop desktop;
  return RUN_ALL_TESTS();
}
