#include "app/design/design.h"
#include "app/design/film_styles.h"
#include "app/design/reveal/heaviest_quietest_chart.h"
#include "app/design/reveal/reveal_tables.h"
#include "app/design/scenes/reveal/data_scenes.h"
#include "app/design/scenes/reveal/still_scenes.h"
#include "app/readings/patterns/reveal/reveal_sky.h"
#include "app/screens/reveal/reveal_scenes.h"

namespace tavi {
namespace {

std::vector<double> projectShares(const RevealFacts& facts) {
  std::vector<double> shares;
  for (const ProjectStar& star : skyProjects(facts.constellation)) {
    shares.push_back(facts.sessionCount == 0 ? 0 : double(star.sessions) / facts.sessionCount);
  }
  return shares;
}

}  // namespace

RevealScenePtr factPicture(const RevealFactLine& fact, const RevealFacts& facts) {
  if (!std::holds_alternative<std::monostate>(fact.figure)) return nullptr;
  using enum TelemetryRevealMoment;
  switch (fact.moment) {
    case factWindow: return stillRevealScene(RevealSceneId::window);
    case factStores: {
      auto scene = std::make_shared<StoresScene>();
      scene->storeCount = int(facts.storeLabels.size());
      return scene;
    }
    case factCadence: return stillRevealScene(RevealSceneId::cadence);
    case factEditDays: return stillRevealScene(RevealSceneId::editDays);
    case factActiveHours: return stillRevealScene(RevealSceneId::activeHours);
    case factAfterHours: return stillRevealScene(RevealSceneId::afterHours);
    case factHeaviestDay: {
      if (facts.promptsByDay.empty()) return nullptr;
      const auto heaviest =
          std::ranges::max_element(facts.promptsByDay, {}, [](const auto& day) { return day.second; });
      return buildHeaviestDayScene(facts.promptsByDay, heaviest->first, facts.window.start, facts.window.end);
    }
    case factProjects: {
      auto scene = std::make_shared<ProjectsScene>();
      scene->shares = projectShares(facts);
      return scene;
    }
    case factLongestStretch: return stillRevealScene(RevealSceneId::longestStretch);
    case factEras: {
      auto scene = std::make_shared<ErasScene>();
      scene->hasLaterEra = facts.constellation.eras.size() > 1;
      return scene;
    }
    case factEvenings: return stillRevealScene(RevealSceneId::evenings);
    case factConstellationHours: return stillRevealScene(RevealSceneId::oneProject);
    default: return nullptr;
  }
}

Widget RevealFactScene::build(Context&) const {
  const FilmStyles& film = filmStyles();
  const bool charted = !std::holds_alternative<std::monostate>(fact->figure);
  Widget chart;
  if (const auto* placed = std::get_if<DaysPlacedFigure>(&fact->figure)) {
    chart = HeaviestQuietestChart{std::make_shared<const DaysPlacedFigure>(*placed)};
  } else if (const auto* climb = std::get_if<ClimbFigure>(&fact->figure)) {
    // A year holds some fifty weeks: the table scrolls within the room the film leaves it.
    chart = WeeksClimbTable{std::make_shared<const ClimbFigure>(*climb)} | ScrollView{} | maxHeight(360);
  }
  Widget detail;
  if (fact->moment == TelemetryRevealMoment::factStores && !fact->receipts.empty()) {
    detail = StoreReceiptsTable{fact->receipts, storeSwatchColours(int(fact->receipts.size())), fact->detail};
  } else {
    detail = Text{fact->detail, film.caption};
  }
  return Column{}({
             Heading{fact->headline, charted ? film.chartHeading : film.heading},
             when(fact->note,
                  [&](const QString& body) -> Widget {
                    return Text{body, film.body} | maxWidth(720) | padding({.top = 12});
                  }),
             when(charted, [&] { return chart | maxWidth(900) | padding({.top = 26}); }),
             Gap{22},
             detail,
             Gap{4},
             Text{fact->method, film.method},
         }) |
         maxWidth(charted ? 860 : 640) | padding({.left = 56, .top = 40, .right = 56, .bottom = 44}) |
         aligned(Alignment::left) | ScrollView{.fillViewport = true} | tavi::onTap(onTap) |
         key(fmt("reveal-fact-{}", index));
}

}  // namespace tavi
