#include "app/screens/dashboard/aims/kept_bird_card.h"

#include "app/design/charts/bird_constellation.h"
#include "app/design/charts/kept_bird_strip.h"
#include "app/design/design.h"

namespace tavi {
namespace {

constexpr double kStripHeight = 190;
constexpr Color kNightGround{0xFF02020F};

Widget strip(const KeptBirdReading& reading, const ChronotypeLabel& label, Date today) {
  const KeptBirdStripPainter painter{
      .firstStarts = std::make_shared<const std::map<Date, DateTime>>(reading.firstStarts),
      .start = reading.strip.start,
      .end = reading.strip.end,
      .today = today,
      .keptDay = label.keptAt.localDate(),
      .bird = label.bird,
      .waiting = reading.waiting,
      .marks = reading.marks,
  };
  return CustomPaint{.height = kStripHeight, .painter = painter, .samePicture = samePainter<KeptBirdStripPainter>} |
         Box{.color = kNightGround, .radius = Theme::radius.control} | clipped(Theme::radius.control) |
         announcedAs("First prompts since you kept the bird, by day") | key("kept-bird-strip");
}

}  // namespace

Widget keptBirdBlock(const KeptBirdReading& reading, const ChronotypeLabel& label) {
  return Builder{[reading, label](Context& context) {
    const Theme& theme = Theme::of(context);
    return Row{.gap = 16, .cross = Cross::start}({
        BirdConstellation{.bird = label.bird, .mixed = label.span, .width = 64, .height = 74},
        Column{.cross = Cross::stretch}({
            Text{reading.header.toUpper(), theme.monoLabel()},
            Gap{4},
            Text{reading.name,
                 {.family = FontFamily::serif, .size = theme.type.headline, .height = 1.2, .color = theme.ink}},
            Gap{4},
            Text{reading.sentence, {.size = theme.type.cardBody, .color = theme.inkSecondary}},
        }) | expanded(),
    });
  }};
}

Widget KeptBirdCard::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const TextStyle compact{.color = theme.inkSecondary};
  if (reading.waiting) {
    return Column{.cross = Cross::stretch}({
               keptBirdBlock(reading, label),
               Gap{16},
               strip(reading, label, today),
               when(!reading.notes.isEmpty(),
                    [&] {
                      return Wrap{.gap = 24, .runGap = 6}(each(
                                 reading.notes,
                                 [&](const QString& note) {
                                   return Text{note, {.size = theme.type.compactBody, .color = theme.inkSecondary}};
                                 })) |
                             padding({.top = 12});
                    }),
               Gap{8},
               Row{.gap = 20, .shrink = true}({
                   TextButton{.label = "Share this", .onPressed = onShare, .style = compact, .compact = true},
                   TextButton{.label = "Delete this label", .onPressed = onDelete, .style = compact, .compact = true},
               }),
           }) |
           key("kept-bird-waiting");
  }
  const auto keep = onKeep;
  return Column{.cross = Cross::stretch}({
             keptBirdBlock(reading, label),
             Gap{16},
             strip(reading, label, today),
             Gap{14},
             Wrap{.gap = 10, .runGap = 8}({
                 each(reading.offers,
                      [&](const KeptBirdOffer& offer) {
                        return OutlinedButton{.label = offer.action,
                                              .onPressed = [keep, kept = offer.label] { keep(kept); },
                                              .color = theme.ink};
                      }),
                 OutlinedButton{.label = "Let it go", .onPressed = onLetGo, .color = theme.ink},
             }),
         }) |
         key("kept-bird-read-back");
}

}  // namespace tavi
