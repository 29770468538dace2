#include "app/screens/reveal/reveal_film_parts.h"

#include "app/design/design.h"
#include "app/design/film_styles.h"
#include "app/design/scenes/reveal/reveal_scene.h"

namespace tavi {

Widget filmCheckBox(bool checked) {
  constexpr double kSide = 14;
  const double radius = filmStyles().checkRadius;
  return checked ? Widget{Box{.width = kSide,
                              .height = kSide,
                              .color = sceneCobalt,
                              .radius = radius,
                              .border = Border{sceneCobalt},
                              .alignment = Alignment::center,
                              .child = Glyph{Icon::check, 11, Color::white}}}
                 : Widget{Box{
                       .width = kSide, .height = kSide, .radius = radius, .border = Border{sceneInk.withAlpha(0.34)}}};
}

Widget filmContinueButton(Callback onPressed) {
  return FilledButton{.label = "Continue",
                      .onPressed = std::move(onPressed),
                      .color = sceneCobalt,
                      .style = {.color = Color::white}} |
         key("reveal-continue");
}

std::optional<QString> unreadableStoresSentence(const RevealFacts& facts) {
  const auto& stores = facts.unreadableStoreLabels;
  if (stores.isEmpty()) return std::nullopt;
  const qsizetype n = stores.size();
  return listWithAnd(stores) + " " + forCount(n, "is", "are") +
         " on this Mac but could not be read — what follows leaves " + forCount(n, "it", "them") + " out.";
}

}  // namespace tavi
