#include "app/design/film_styles.h"

#include "app/design/palette.h"
#include "app/design/scenes/reveal/reveal_scene.h"

namespace tavi {
namespace {

FilmStyles buildFilmStyles() {
  const auto display = [](double size, double height) {
    return TextStyle{.family = FontFamily::display, .size = size, .weight = 500, .height = height, .color = sceneInk};
  };
  const auto spaced = [](double size, double spacing) {
    return TextStyle{.family = FontFamily::mono, .size = size, .letterSpacing = spacing, .color = sceneMist};
  };
  return {
      .heading = display(34, 1.28),
      .chartHeading = display(26, 1.28),
      .skyHeading = display(22, 1.28),
      .panelHeading = display(30, 1.3),
      .body = {.family = FontFamily::sans, .size = 14.5, .height = 1.55, .color = sceneMist},
      .panelBody = {.family = FontFamily::sans, .size = 14, .height = 1.45, .color = sceneMist},
      .receiptLine = {.family = FontFamily::sans, .size = 14, .height = 1.5, .color = sceneInk},
      .choice = {.family = FontFamily::sans, .size = 15, .weight = 600, .color = sceneInk},
      .note = {.family = FontFamily::sans, .size = 13, .color = sceneMist},
      .action = {.family = FontFamily::sans, .size = 13, .weight = 600, .color = sceneInk},
      .label = {.family = FontFamily::sans, .size = 12},
      .declaration = {.family = FontFamily::serif, .size = 20, .height = 1.35, .color = sceneInk},
      .sheetTitle = {.family = FontFamily::serif, .size = 15, .height = 1.3, .color = sceneInk},
      .caption = spaced(11.5, 1.6),
      .question = spaced(13, 1.6),
      .dayLabel = spaced(11, 1.6),
      .aside = spaced(10.5, 1.6),
      .title = spaced(10.5, 1.4),
      .method = spaced(10, 1.1),
      .evidence = spaced(11, 0),
      .evidenceLead = spaced(12, 0),
      .detail = {.family = FontFamily::mono, .size = 11.5, .height = 1.6, .color = sceneMist},
      .tag = {.family = FontFamily::mono, .size = 10, .letterSpacing = 0.8, .height = 1.6, .color = sceneMist},
      .chip = {.family = FontFamily::mono, .size = 10, .color = sceneMist},
      .sheetNote = monoCaption({.size = 10}),
      .cardFooter = {.family = FontFamily::mono, .size = 10.5, .height = 1.4, .color = sceneMist},
  };
}

}  // namespace

const FilmStyles& filmStyles() {
  static const FilmStyles styles = buildFilmStyles();
  return styles;
}

}  // namespace tavi
