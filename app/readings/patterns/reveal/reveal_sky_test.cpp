#include "app/readings/patterns/reveal/reveal_sky.h"

#include "app/import/testing/history_builder.h"
#include "base/lists.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

using testing::ElementsAre;

HistoricalSession at(const char* when, std::optional<QString> project = "ledger", std::optional<int> prompts = {}) {
  HistoricalSession session;
  session.at = DateTime::parse(when).value();
  session.projectLabel = std::move(project);
  session.promptCount = prompts;
  return session;
}

TEST(RevealSky, PlacesEachSessionByItsTimeHourAndPrompts) {
  std::vector<HistoricalSession> sessions{at("2026-03-01T03:40", "a"), at("2026-03-02T23:50", "a", 36),
                                          at("2026-03-03T12:30", {}, 400)};
  const SkyLayout sky = layoutConstellations(sessions, buildProjectConstellation(sessions));
  EXPECT_THAT(mapped(sky.stars, &SkyStar::hour), ElementsAre(5.0, 23.0, 12.5));
  EXPECT_THAT(mapped(sky.stars, &SkyStar::radius), ElementsAre(1.1, 1.1 + 1.0, 3.7));
  EXPECT_THAT(mapped(sky.stars, &SkyStar::late), ElementsAre(false, true, false));
  EXPECT_EQ(sky.stars.front().x, 0);
  EXPECT_EQ(sky.stars.back().x, 1);
  EXPECT_FALSE(sky.stars.back().projectKey);

  const SkyLayout one = layoutConstellations(std::span(sessions).first(1), buildProjectConstellation(sessions));
  EXPECT_EQ(one.stars.front().x, 0);
  EXPECT_EQ(one.constellations.front().x, 0);
  EXPECT_TRUE(layoutConstellations({}, {}).empty());
}

TEST(RevealSky, DrawsTheFirstSevenProjectsAsConstellations) {
  std::vector<HistoricalSession> sessions;
  for (int p = 0; p < 8; ++p) {
    for (int n = 0; n <= 8 - p; ++n) sessions.push_back(at("2026-03-01T10:00", fmt("project-{}", p)));
  }
  const ProjectConstellation projects = buildProjectConstellation(sessions);
  const SkyLayout sky = layoutConstellations(sessions, projects);
  ASSERT_EQ(sky.constellations.size(), 7u);
  EXPECT_EQ(sky.projectDepth.at(projects.stars[0].key), -1);
  EXPECT_EQ(sky.projectDepth.at(projects.stars[3].key), 0);
  EXPECT_EQ(sky.projectDepth.at(projects.stars[6].key), 1);
  EXPECT_FALSE(sky.projectDepth.contains(projects.stars[7].key));
  EXPECT_TRUE(sky.stars.back().projectKey) << "a star of the eighth project keeps its key";
}

TEST(RevealSky, LinksSessionsThatFollowedCloselyInTheWindow) {
  const auto linksIn = [](std::vector<HistoricalSession> sessions, const char* from, const char* to) {
    return layoutConstellations(sessions, buildProjectConstellation(sessions), {}, DateTime::parse(from),
                                DateTime::parse(to))
        .edges.size();
  };
  const std::vector<HistoricalSession> nextDay{at("2026-03-10T10:00"), at("2026-03-11T10:00")};
  EXPECT_EQ(linksIn(nextDay, "2026-02-01", "2026-04-02"), 1u);  // 60 days: 0.017 apart.
  EXPECT_EQ(linksIn(nextDay, "2026-03-05", "2026-03-15"), 0u);  // 10 days: 0.1 apart.
  EXPECT_EQ(linksIn({at("2026-03-10T00:00"), at("2026-03-11T16:00")}, "2025-03-01", "2027-03-01"), 0u);
  EXPECT_EQ(linksIn({at("2026-03-10T08:00"), at("2026-03-10T12:00")}, "2025-03-01", "2027-03-01"), 0u);
}

TEST(RevealSky, CutsLongNamesOnWholeCharacters) {
  for (const auto& [name, label] : std::initializer_list<std::pair<QString, QString>>{
           {"abcdefghijklmnopqrstuvwxyz1234", "abcdefghijklmnopqrstuv…"},
           {"abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwx"},
           // Counted in UTF-16 units the cut would fall inside the first rocket's pair.
           {"abcdefghijklmnopqrstu\U0001F680\U0001F680\U0001F680\U0001F680", "abcdefghijklmnopqrstu\U0001F680…"},
           {"abcdefghijklmnopqrstu\U0001F680\U0001F680\U0001F680",
            "abcdefghijklmnopqrstu\U0001F680\U0001F680\U0001F680"},
           {"\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680"
            "\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680"
            "\U0001F680\U0001F680\U0001F680\U0001F680",
            "\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680"
            "\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680\U0001F680"
            "\U0001F680\U0001F680\U0001F680\U0001F680"},
       }) {
    EXPECT_EQ(skyLabel(name), label) << name;
  }
  const std::vector<HistoricalSession> sessions{at("2026-03-10T10:00", "")};
  EXPECT_TRUE(layoutConstellations(sessions, buildProjectConstellation(sessions)).constellations.empty());
}

TEST(RevealSky, TicksEditDaysWithoutASession) {
  const std::vector<HistoricalSession> sessions{at("2026-03-10T10:00"), at("2026-03-20T10:00")};
  const std::vector<Date> edits{{2026, 3, 10}, {2026, 3, 15}, {2026, 3, 15}, {2026, 2, 1}, {2026, 4, 1}};
  const SkyLayout sky = layoutConstellations(sessions, buildProjectConstellation(sessions), edits);
  ASSERT_EQ(sky.editDays.size(), 3u);
  EXPECT_NEAR(sky.editDays[0], (5 * 24 - 10) / 240.0, 1e-9);
  EXPECT_EQ(sky.editDays[1], 0);
  EXPECT_EQ(sky.editDays[2], 1);
}

}  // namespace
}  // namespace tavi
