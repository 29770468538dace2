#include <signal.h>

#include <QProcess>

#include "app/import/testing/agent_home.h"
#include "base/files.h"
#include "base/testing/testing.h"
#include "tests/program/testing/running_program.h"
#include "tests/program/testing/scratch_desktop.h"

namespace tavi {
namespace {

// The sockets that the program opened to another machine, as the system saw them.
QStringList outsideConnections(const QString& trace) {
  QStringList outside;
  for (const QString& line : QString::fromUtf8(readFile(trace).valueOr({})).split('\n')) {
    const bool inet = line.contains("AF_INET");
    const bool loopback = line.contains("127.0.0.1") || line.contains("\"::1\"");
    if (inet && !loopback) outside.append(line);
  }
  return outside;
}

// The connections that the program makes from now on, as the system sees them, until it is stopped.
class ConnectionTrace {
 public:
  ConnectionTrace(const ScratchHome& home, qint64 processId) : path_(home.path("connections.trace")) {
    strace_.setProcessChannelMode(QProcess::MergedChannels);
    strace_.start("strace",
                  {"-f", "-e", "trace=connect,sendto,sendmsg", "-o", path_, "-p", QString::number(processId)});
    EXPECT_TRUE(strace_.waitForStarted());
    EXPECT_TRUE(waitUntil([&] {
      strace_.waitForReadyRead(100);
      return strace_.peek(4096).contains("attached");
    }));
  }

  // Once the program has ended, the trace has ended with it.
  QString stop() {
    if (strace_.state() != QProcess::NotRunning) {
      strace_.terminate();
      EXPECT_TRUE(strace_.waitForFinished());
    }
    return path_;
  }

 private:
  QString path_;
  QProcess strace_;
};

// Every switch of the panel in Settings, and the study join, each turned as the user would.
TEST(Consents, NothingLeavesWithoutABackendWhenTheSwitchesAreTurned) {
  const ScratchHome home;
  writeProgramSettings(settingsOfAReturningUser());
  RunningProgram program;
  ASSERT_TRUE(program.waitFor("Check in now"));

  ConnectionTrace connections(home, program.processId());

  ASSERT_TRUE(program.press("Settings"));
  ASSERT_TRUE(program.waitFor("Every consent, in one place"));
  for (const char* shown : {"Everything is off until you turn it on.", "Cloud features", "How you use Tavi",
                            "Help build the benchmark", "Would send if you turn it on"})
    EXPECT_TRUE(program.waitFor(shown)) << shown;
  ASSERT_TRUE(program.press("Choose what to share") && program.waitFor("Cloud sync"));
  ASSERT_TRUE(program.press("How you use Tavi") && program.waitUntilChecked("How you use Tavi"));
  ASSERT_TRUE(program.press("Cloud sync") && program.waitFor("Turn on cloud sync?"));
  ASSERT_TRUE(program.press("Turn on") && program.waitUntilChecked("Cloud sync"));
  ASSERT_TRUE(program.press("Give the Coach context") && program.waitFor("Grant the Coach access?"));
  ASSERT_TRUE(program.press("Allow") && program.waitUntilChecked("Give the Coach context"));
  ASSERT_TRUE(program.press("Include my journal") && program.waitUntilChecked("Include my journal"));
  // Imported history is the one part of the group still off.
  ASSERT_TRUE(program.press("Cloud features") && program.waitFor("Turn this on?"));
  ASSERT_TRUE(program.press("Not now"));
  ASSERT_TRUE(program.press("Cloud sync") && program.waitFor("Turn on Cloud sync first."));
  ASSERT_TRUE(program.press("Cloud features") && program.waitFor("Turn on these 3?"));
  ASSERT_TRUE(program.press("Turn on 3") && program.waitUntilChecked("Give the Coach context"));
  ASSERT_TRUE(program.press("Send imported history"));
  ASSERT_TRUE(program.press("Cloud sync") && program.waitFor("Turn on Cloud sync first."));
  ASSERT_TRUE(program.press("How you use Tavi"));
  ASSERT_TRUE(program.press("Confirm a study join from the command line") &&
              program.waitFor("Enter the 6-digit code shown on the command line. Looking it up shares nothing yet."));
  ASSERT_TRUE(program.press("Cancel"));

  const QString trace = connections.stop();
  // The accessibility bus alone makes the trace non-empty, which shows that it was taken.
  EXPECT_FALSE(readFile(trace).valueOr({}).isEmpty());
  EXPECT_THAT(outsideConnections(trace), testing::IsEmpty());
  EXPECT_EQ(program.endWith(SIGTERM), 0);
}

// From its first moments to its end, through every pane, a run with no address set connects to no other machine.
TEST(Consents, AWholeRunWithoutABackendConnectsToNoOtherMachine) {
  const ScratchHome home;
  writeSampleHistories(systemClock().today().plusDays(-1));
  writeProgramSettings(JsonObject(settingsOfAReturningUser()).set("conversation_intro_seen", true));
  // The leak check cannot run in a traced process, and the trace lasts to the end.
  RunningProgram program({.environment = {{"ASAN_OPTIONS", "detect_leaks=0"}}});
  ConnectionTrace connections(home, program.processId());
  ASSERT_TRUE(program.waitFor("Check in now"));
  for (const char* pane :
       {"Dashboard", "Noticed", "Conversation", "Timeline", "Context", "Connections", "Settings", "Profile", "Today"}) {
    ASSERT_TRUE(program.press(pane)) << pane;
    EXPECT_FALSE(waitUntil([] { return false; }, 1s));
  }
  EXPECT_FALSE(program.names().contains("Organisation"));
  EXPECT_EQ(program.endWith(SIGTERM), 0);

  const QString trace = connections.stop();
  // The display is connected to as the program starts, so the trace covers its start.
  EXPECT_TRUE(readFile(trace).valueOr({}).contains(".X11-unix"));
  EXPECT_THAT(outsideConnections(trace), testing::IsEmpty());
}

// Settings' panel as it opens, its Cloud features rows and its notes, light in a region where nothing may start on
// and dark in one where counts may.
TEST(Consents, ThePanelInSettingsShowsEverySwitchWithItsMarkAndThePreambleOfTheRegion) {
  struct Look {
    const char* theme;
    const char* locale;
    const char* preamble;
  };
  for (const Look& look : {Look{"light", "de_DE.UTF-8", "Everything is off until you turn it on."},
                           Look{"dark", "en_US.UTF-8",
                                "One starts on: how you use Tavi. It sends counts only. Turn it off and it sends "
                                "nothing."}}) {
    const ScratchHome home;
    const ScratchDesktop desktop;
    JsonObject settings = settingsOfAReturningUser();
    settings.set("theme_mode", look.theme);
    writeProgramSettings(settings);
    RunningProgram program({.environment = {{"LC_ALL", look.locale}}});
    ASSERT_TRUE(program.waitFor("Check in now") && waitForActiveWindow("Korvia Tavi"));
    const auto window = windowFrame("korvia");
    ASSERT_TRUE(window);
    const auto shoot = [&](const QString& part) {
      EXPECT_FALSE(waitUntil([] { return false; }, 500ms));  // Lets a scroll come to rest.
      saveScreen(fmt("program-consent-panel-{}-{}", part, look.theme), window);
    };

    ASSERT_TRUE(program.press("Settings") && program.waitFor("Every consent, in one place"));
    ASSERT_TRUE(program.waitFor(look.preamble) && program.bringIntoView("Cloud features"));
    for (const char* shown : {"How you use Tavi", "Help build the benchmark"})
      EXPECT_TRUE(program.waitFor(shown)) << shown;
    shoot("top");
    ASSERT_TRUE(program.press("Choose what to share") && program.waitFor("Send imported history"));
    for (const char* shown :
         {"Cloud sync", "Give the Coach context", "Include my journal", "Not part of Cloud features"})
      EXPECT_TRUE(program.waitFor(shown)) << shown;
    ASSERT_TRUE(program.bringIntoView("Send imported history"));
    shoot("rows");
    ASSERT_TRUE(program.press("What your paired tools send, and what lives on your phone"));
    ASSERT_TRUE(program.waitFor("What your paired tools send") && program.bringIntoView("Exactly what is sent"));
    shoot("notes");
    ASSERT_TRUE(
        program.waitFor("Each agent’s read scopes: Connections › Your Agent.") &&
        program.waitFor("Health pairing lives on your phone. Recovery reaches this Mac once the phone pairs and "
                        "syncs.") &&
        program.bringIntoView("Open"));
    shoot("scopes");
    EXPECT_EQ(program.endWith(SIGTERM), 0);
  }
}

}  // namespace
}  // namespace tavi
