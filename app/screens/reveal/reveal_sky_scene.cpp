#include "app/design/design.h"
#include "app/design/film_styles.h"
#include "app/design/reveal/sky_chart.h"
#include "app/readings/patterns/reveal/reveal_sky.h"
#include "app/screens/projects/project_name_sheet.h"
#include "app/screens/reveal/reveal_film_parts.h"
#include "app/screens/reveal/reveal_scenes.h"
#include "app/state/history_state.h"
#include "app/state/state_areas.h"

namespace tavi {
namespace {

// The first of the sky's projects that has no name here; those beyond the sky's are never offered.
const ProjectStar* firstUnnamed(const ProjectConstellation& projects) {
  return firstWhere(skyProjects(projects), [](const ProjectStar& star) { return !star.name; });
}

// The switch that shows or blurs the project names in the sky.
Widget projectNamesToggle(bool value, std::function<void(bool)> onChanged) {
  const FilmStyles& film = filmStyles();
  return Row{.gap = 8, .shrink = true}({
             filmCheckBox(value),
             Text{"Show project names", film.label.withColor(sceneMist)},
             Text{value ? "readable on this screen" : "blurred", film.chip},
         }) |
         padding({.left = 2, .top = 4, .right = 2, .bottom = 4}) |
         Pressable{.onPressed = [=] { onChanged(!value); }, .label = "Show project names", .checked = value} |
         key("reveal-project-names");
}

// Names live in the user's dictionary here; the sheet is the one the Dashboard's map names projects with.
Widget namingNote(const Theme& theme, const ProjectStar& star, std::function<void(const ProjectStar&)> onName) {
  return Column{.gap = 8}({
      Text{"One of these has no name on this Mac. Names live in your dictionary here and travel nowhere; a folder "
           "renamed or deleted since the work happened leaves a shape nothing can put a word to.",
           filmStyles().aside},
      TextButton{.label = "Name this project…", .onPressed = [onName, star] { onName(star); }, .color = sceneAccent} |
          Box{.radius = theme.radius.control, .border = Border{sceneAccent.withAlpha(0.45)}} | key("reveal-sky-name"),
  });
}

}  // namespace

Widget RevealSkyScene::build(Context& context) const {
  const FilmStyles& film = filmStyles();
  const SkyPainter painter{.layout = layout, .names = namesShown ? SkyNames::shown : SkyNames::blurred};
  const AnimationController* rise = this->rise;
  const AnimationController* sway = this->sway;
  const auto paint = [=](Canvas& canvas, QSizeF size) {
    SkyPainter moving = painter;
    moving.reveal = Curve::easeOutCubic(rise->value());
    moving.sway = skySway(sway->value());
    moving(canvas, size);
  };
  const int unnamed = facts->constellation.unnamedStarCount();
  const QString caption = fmt(
      "{} stars · {} projects{} · {} · amber = ran past 7 pm", groupThousands(facts->sessionCount),
      groupThousands(std::ssize(facts->constellation.stars)),
      unnamed > 0 ? fmt(", {} without a name", groupThousands(unnamed)) : QString(), listWithAnd(facts->storeLabels));
  const std::optional<QString> editNote =
      facts->editOnlyDays.empty()
          ? std::nullopt
          : std::optional(fmt("The strip below marks the {} days your editor logged edits but no session ran. There "
                              "is no clock time to place them by, so they sit outside the hours.",
                              groupThousands(std::ssize(facts->editOnlyDays))));
  const ProjectStar* nameless = firstUnnamed(facts->constellation);
  return Column{.cross = Cross::stretch}({
             CustomPaint{.height = std::max(SkyPainter::chartHeight, 320.0), .painter = paint, .repaint = motion} |
                 key("reveal-sky-chart"),
             Gap{20},
             Column{.gap = 6}({
                 Heading{"Every session, as a star. Stars group by project.", film.skyHeading},
                 Gap{4},
                 Text{caption, film.caption},
                 Text{"Left to right is time. Lower down is later in the day, 5 am at the top to 11 pm at the "
                      "bottom. Sessions outside those hours sit on the nearest edge, which is why the top and "
                      "bottom rows are crowded.",
                      film.aside},
                 when(editNote, [&](const QString& note) { return Text{note, film.aside}; }),
                 when(unreadableStoresSentence(*facts), [&](const QString& line) { return Text{line, film.aside}; }),
                 Text{"RECONSTRUCTED FROM THE " + forCount(facts->storeLabels.size(), "STORE", "STORES"), film.method},
                 when(nameless != nullptr,
                      [&] { return namingNote(Theme::of(context), *nameless, onName) | padding({.top = 6}); }),
                 Gap{8},
                 projectNamesToggle(namesShown, onShowNames),
                 Gap{8},
                 Row{.shrink = true}({filmContinueButton(onContinue)}),
             }) | padding({.left = 32, .right = 32}),
         }) |
         padding({.left = 24, .top = 56, .right = 24, .bottom = 28}) | ScrollView{.fillViewport = true} |
         key("reveal-sky");
}

Task<bool> nameSkyProject(Context& context, StateAreas& controller, ProjectStar star) {
  const std::optional<QString> name =
      co_await showProjectNameSheet(context, {star.key, star.sessions, star.firstDay, star.lastDay}, Brightness::dark);
  if (!name) co_return false;
  if (!controller.history().nameWorkContext(star.key, *name))
    showSnackBar(context, {.message = "The name could not be saved."});
  co_return true;
}

}  // namespace tavi
