#include "app/design/design.h"
#include "app/design/film_styles.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/past_days/days_so_far_card.h"
#include "app/screens/reveal/reveal_film_parts.h"
#include "app/screens/reveal/reveal_scenes.h"
#include "app/state/record_readings.h"
#include "app/state/state_areas.h"

namespace tavi {

Widget RevealBandScene::build(Context& context) const {
  const FilmStyles& film = filmStyles();
  const LastMonthShape& shape = TaviControllerScope::read(context).recordReadings().lastMonthShape();
  const QString note = shape.heaviestStretch
                           ? fmt("The heaviest stretch ran from {}.",
                                 formatDaysFromTo(shape.heaviestStretch->days.start, shape.heaviestStretch->days.end))
                           : QString("No stretch of the month stands clear of the rest.");
  return Column{.cross = Cross::stretch}({
             Heading{"The last month, day by day.", film.heading},
             Gap{12},
             Text{"The higher the line, the busier the day ran. The days you told us about are ringed.", film.body} |
                 maxWidth(720),
             Gap{22},
             // The card stands on the film's night in either theme.
             Themed{buildAppTheme(Brightness::dark),
                    DaysSoFarCard{.fit = shape.fit, .days = shape.days, .answered = shape.answeredDays, .note = note}},
             Gap{22},
             Row{.shrink = true}({filmContinueButton(onContinue)}),
         }) |
         maxWidth(980) | padding({.left = 56, .top = 40, .right = 56, .bottom = 44}) | aligned(Alignment::left) |
         ScrollView{.fillViewport = true} | key("reveal-band");
}

}  // namespace tavi
