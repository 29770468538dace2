#include "app/import/projects/work_contexts.h"

#include "base/crypto.h"
#include "base/files.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(ProjectHasher, CreatesAPrivateSaltOnlyWhenItNeedsOne) {
  const ScratchFolder home;
  ProjectHasher hasher(home.path());
  EXPECT_EQ(*hasher.hashPath(""), std::nullopt);
  EXPECT_FALSE(fileExists(hasher.machineSaltFile()));

  const auto digest = *hasher.hashPath("élan");
  EXPECT_EQ(fileStatus(home.path(".korvia"))->mode, 0700);
  EXPECT_EQ(fileStatus(hasher.machineSaltFile())->mode, 0600);
  EXPECT_EQ(digest, sha256Hex(*readFile(hasher.machineSaltFile()) + '\0' + "élan").left(16));
  EXPECT_EQ(*ProjectHasher(home.path()).hashPath("élan"), digest);
}

TEST(ProjectHasher, NeverUsesAnEmptySalt) {
  const ScratchFolder home;
  home.write("blank/.korvia/salt", " \n");
  EXPECT_EQ(ProjectHasher(home.path("blank")).readOrCreateSalt()->size(), 32);
  home.write("blocked/.korvia", "a file where the folder should be");
  EXPECT_FALSE(ProjectHasher(home.path("blocked")).hashPath("text"));
}

TEST(WorkContexts, ASightingRewritesTheFileOnlyForANewPathOrDay) {
  const ScratchFolder home;
  FakeClock clock;
  home.write(".korvia/work-contexts.json", R"({"version": 1.0, "mine": true, "contexts": {}})");
  WorkContextRegistry registry(home.path(), clock);
  const auto see = [&](int path) { return registry.record({{"key", "project", "app", fmt("/p{}", path)}}); };

  for (int path = 0; path < 8; ++path) EXPECT_TRUE(see(path));
  EXPECT_FALSE(see(0));
  EXPECT_FALSE(see(8));
  clock.advance(24h);
  EXPECT_TRUE(see(8));
  EXPECT_EQ(registry.read()["contexts"]["key"]["paths"].items().size(), 8U);
  EXPECT_TRUE(registry.read()["mine"].isTrue());

  EXPECT_TRUE(registry.recordProject({"fix", "app", "/fix", "/app"}, "key", "workspace"));
  EXPECT_TRUE(registry.recordAlias("alias", "main"));
  clock.advance(24h);
  EXPECT_FALSE(registry.recordAlias("alias", "main"));
  EXPECT_EQ(registry.labelsFor({"workspace", "unknown"}), (std::map<QString, QString>{{"workspace", "fix"}}));
}

TEST(WorkContexts, ANameReplacesTheLabelWhereItIsShown) {
  const ScratchFolder home;
  home.write(".korvia/work-contexts.json", R"({"version": 2, "contexts": {"key": {"label": "newer"}}})");
  WorkContextDirectory directory(home.path());
  EXPECT_TRUE(directory.entries().empty());
  EXPECT_EQ(directory.digestFor("  "), std::nullopt);

  const QString digest = directory.digestFor(" app ").value();
  EXPECT_FALSE(directory.setDisplayName(digest, " "));
  EXPECT_TRUE(directory.setDisplayName(digest, " Ledger "));
  EXPECT_TRUE(directory.setDisplayName(digest, "The ledger"));
  EXPECT_EQ(directory.workContextLabelFor("app"), "The ledger");
  EXPECT_EQ(directory.entries().at(digest).label, "Ledger");
}

}  // namespace
}  // namespace tavi
