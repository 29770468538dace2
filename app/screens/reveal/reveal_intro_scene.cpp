#include "app/design/design.h"
#include "app/design/film_styles.h"
#include "app/design/reveal/day_strip.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/reveal/reveal_cards.h"
#include "app/screens/reveal/reveal_film_parts.h"
#include "app/screens/reveal/reveal_scenes.h"
#include "app/state/history_upload.h"
#include "app/state/state_areas.h"

namespace tavi {
namespace {

Widget arrivalChip(const Theme& theme, const RevealMilestone& arrival) {
  const TextStyle& style = filmStyles().chip;
  return RichText{{{fmt("{} {} ", arrival.date.day(), shortMonthName(arrival.date.month()).toUpper()),
                    style.with({.weight = 600, .color = sceneInk})},
                   {arrival.label, style}}} |
         Box{.radius = theme.radius.control, .border = Border{sceneInk.withAlpha(0.14)}, .padding = Insets{9, 5}};
}

}  // namespace

Widget RevealIntroScene::build(Context& context) const {
  const FilmStyles& film = filmStyles();
  StateAreas& controller = TaviControllerScope::read(context);
  std::vector<Date> arrivals;
  std::vector<RevealMilestone> chips;
  for (const RevealMilestone& milestone : facts->milestones) {
    if (milestone.kind == RevealMilestoneKind::storeArrival || milestone.kind == RevealMilestoneKind::origin) {
      arrivals.push_back(milestone.date);
      chips.push_back(milestone);
    }
  }
  auto sessions = std::make_shared<const std::map<Date, int>>(facts->sessionsByDay);
  auto edits = std::make_shared<const std::set<Date>>(facts->editOnlyDays);
  const Date first = facts->window.start;
  const Date last = facts->window.end;
  const AnimationController* intro = this->intro;
  const auto painter = [=](Canvas& canvas, QSizeF size) {
    DaySessionsStripPainter{sessions, edits, arrivals, first, last, Curve::easeInOutCubic(intro->value())}(canvas,
                                                                                                           size);
  };
  const int span = last - first;
  const Theme& theme = Theme::of(context);
  return Column{}({
             Column{}({
                 Heading{"Your AI tools have been keeping a log.", film.heading},
                 Gap{14},
                 Text{"Tavi reads how heavy your days have been from the tools you already use. They can't say "
                      "how those days felt, so Tavi asks you.",
                      film.body} |
                     maxWidth(900),
                 Gap{18},
                 // An upload that finishes while the film plays moves the import: the line follows it.
                 Watch{controller.historyUpload(),
                       [&controller, stores = readFromStoresLine(*facts), &film] {
                         return Text{stores + importWhereaboutsLine(importSendState(controller)), film.method};
                       }},
             }) | key("film-title"),
             when(unreadableStoresSentence(*facts),
                  [&](const QString& line) { return Text{line, film.caption} | padding({.top = 8}); }),
             Gap{28},
             CustomPaint{.height = 140, .painter = painter, .repaint = intro} | maxWidth(900),
             Gap{18},
             Watch{*intro,
                   [=, &theme] {
                     const double p = Curve::easeInOutCubic(intro->value());
                     Widgets row;
                     for (const RevealMilestone& chip : chips) {
                       const double at = span <= 0 ? 0 : double(chip.date - first) / span;
                       row.push_back(arrivalChip(theme, chip) | opacity(p >= at ? 1 : 0));
                     }
                     return Wrap{.gap = 8, .runGap = 8, .children = std::move(row)};
                   }},
         }) |
         padding({.left = 56, .top = 72, .right = 56, .bottom = 44}) | ScrollView{.fillViewport = true} |
         tavi::onTap(onTap);
}

}  // namespace tavi
