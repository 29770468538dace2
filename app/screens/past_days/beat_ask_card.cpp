#include "app/screens/past_days/beat_ask_card.h"

#include "app/design/design.h"
#include "app/design/scenes/reveal/reveal_scene.h"
#include "app/screens/check_in/mood_map_picker.h"

namespace tavi {
namespace {

constexpr Duration kAnswerDelay = 700ms;
constexpr double kMapWidth = 320;

class BeatAskCardState final : public State<BeatAskCard> {
  void didUpdate(const BeatAskCard& previous) override {
    if (previous.beat.walkId() == widget().beat.walkId()) return;
    answer_.cancel();
    picked_.reset();
  }

  Widget build(Context&) override {
    const BeatAskCard& card = widget();
    const TextStyle quiet{.size = Theme::type.compactBody, .color = sceneMist};
    // A button settles the day by itself: a cell picked just before it is not answered as well.
    const auto quietButton = [this](const char* label, Callback onPressed, const char* id) {
      return TextButton{.label = label,
                        .onPressed =
                            [this, onPressed] {
                              answer_.cancel();
                              if (onPressed) onPressed();
                            },
                        .color = sceneMist} |
             key(id);
    };
    return Column{}({
               when(card.showHeader,
                    [&] {
                      return Column{}({
                          Text{dashRange(card.beat), monoCaption({.size = Theme::type.monoDetail})},
                          Gap{10},
                          Heading{card.beat.sentence,
                                  {.family = FontFamily::display,
                                   .size = Theme::type.figure,
                                   .weight = 500,
                                   .height = 1.3,
                                   .color = sceneInk}},
                          Gap{22},
                          Text{"How did that feel? Honestly, where were you at?",
                               {.size = Theme::type.body, .weight = 500, .color = sceneInk}},
                          Gap{12},
                      });
                    }),
               Row{.cross = Cross::start}({
                   MoodMapPicker{.point = picked_,
                                 .onChanged = [this](MoodPoint point) { pick(point); },
                                 .prompt = "Tap where this day sat"} |
                       key("beat-ask-map") | maxWidth(kMapWidth) | expanded(),
                   Gap{28},
                   Column{}({
                       when(card.showLegend,
                            [&] {
                              return Text{"Up is energised, down is drained. Left is strained, right is clear.",
                                          quiet.with({.height = 1.5})} |
                                     padding({.bottom = 8});
                            }),
                       quietButton("I don't remember", card.onNoMemory, "beat-ask-no-memory"),
                       quietButton("Skip this one", card.onSkip, "beat-ask-skip"),
                   }) | expanded(),
               }),
           }) |
           key("import-beat-ask-" + card.beat.walkId());
  }

  void pick(MoodPoint point) {
    if (point.x < 0) return;
    set(picked_, point);
    answer_.cancel();
    answer_.once(kAnswerDelay, [this] {
      if (picked_) widget().onAnswer(*picked_);
    });
  }

  std::optional<MoodPoint> picked_;
  StateTimer answer_{*this};
};

}  // namespace

StatePtr BeatAskCard::createState() { return std::make_unique<BeatAskCardState>(); }

}  // namespace tavi
