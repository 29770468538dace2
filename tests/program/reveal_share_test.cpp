#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "app/import/testing/agent_home.h"
#include "base/files.h"
#include "base/testing/testing.h"
#include "tests/program/testing/running_program.h"
#include "tests/program/testing/scratch_desktop.h"

namespace tavi {
namespace {

void saveScreen(const QString& name) {
  const QString path = fmt("{}/../screens/{}.png", QCoreApplication::applicationDirPath(), name);
  EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(path));
}

// Where no desktop portal answers, the cards go into a folder that the user picks, each whole, and the share says so.
TEST(RevealShare, EveryCardIsSavedWholeIntoTheChosenFolder) {
  const ScratchHome home;
  const ScratchDesktop desktop;
  writeSampleHistories(systemClock().today().plusDays(-1), 10);
  writeProgramSettings(R"({"mcp_local_port": 0})"_json);
  RunningProgram program;
  ASSERT_TRUE(program.waitFor("Everything is off until you turn it on.") && program.press("Continue"));
  ASSERT_TRUE(program.waitFor("Claude Code") && program.press("Continue"));
  ASSERT_TRUE(program.waitFor("Your history is here"));
  for (int step = 3; step < 10; ++step) {
    ASSERT_TRUE(program.waitFor(fmt("Step {} of 10", step)) && program.press("Continue")) << step;
  }
  ASSERT_TRUE(program.press("Finish") && program.waitForPart("Your AI tools have been keeping a log."));
  ASSERT_TRUE(waitForActiveWindow("Korvia Tavi"));

  ASSERT_TRUE(program.press("Share") && program.waitFor("Share these as cards"));
  saveScreen("program-reveal-share-sheet");
  ASSERT_TRUE(program.press("All") && program.waitForPart(" cards · PNG, 1600×1000"));
  const QString folder = home.path("Pictures/Film");
  ASSERT_TRUE(createFolder(folder));
  ASSERT_TRUE(program.press("Share…"));
  ASSERT_TRUE(waitForActiveWindow("Save the cards") && typeText(folder) && pressKey("Return"));
  ASSERT_TRUE(program.waitForPart("cards in Film."));
  saveScreen("program-reveal-share-saved");

  const QStringList files = *listFolder(folder);
  EXPECT_GE(files.size(), 3);
  for (const QString& name : files) {
    EXPECT_TRUE(name.startsWith("tavi-reveal-") && name.endsWith(".png")) << name;
    EXPECT_EQ(QImage(folder + "/" + name).size(), QSize(1600, 1000)) << name;
  }
  ASSERT_TRUE(pressKey("Escape") && pressKey("Escape"));
}

}  // namespace
}  // namespace tavi
