#include "app/screens/past_days/work_window_card.h"

#include "app/design/charts/bird_constellation.h"
#include "app/design/design.h"
#include "app/readings/patterns/rhythm/kept_bird.h"
#include "app/screens/common/controller_scope.h"
#include "app/state/state_areas.h"
#include "base/clock.h"
#include "base/numbers.h"

namespace tavi {
namespace {

// The film's own colours, the same in both themes.
constexpr Color kInk{0xFFECECEF};
constexpr Color kMuted{0xFFA6A6AE};
constexpr Color kKeep{0xFF2E5BFF};

const char* bandWords(ChronotypeBird bird) {
  switch (bird) {
    case ChronotypeBird::lark: return " before half seven";
    case ChronotypeBird::hummingbird: return " between half seven and ten";
    case ChronotypeBird::owl: return " after ten";
    case ChronotypeBird::nightjar: return " ran early and late both";
  }
  return "";
}

QString subtitleOf(const ChronotypeDeclaration& declaration) {
  if (declaration.split) return "Before seven to past ten, most days";
  if (declaration.bird == ChronotypeBird::nightjar) return "Two peaks, and a quiet middle";
  if (declaration.viaFallback) {
    switch (declaration.bird) {
      case ChronotypeBird::lark: return "First prompt before half seven, most often";
      case ChronotypeBird::hummingbird: return "First prompt between half seven and ten, most often";
      default: return "First prompt after ten, most often";
    }
  }
  switch (declaration.bird) {
    case ChronotypeBird::lark: return "First prompts before half seven, most days";
    case ChronotypeBird::hummingbird: return "Starts with the light, steady through the day";
    default: return "The day's centre after four";
  }
}

QString circumstanceTitle(ChronotypeBird bird) {
  switch (bird) {
    case ChronotypeBird::lark: return "Early by circumstance, not by clock.";
    case ChronotypeBird::hummingbird: return "Mid-morning by circumstance, not by clock.";
    case ChronotypeBird::owl: return "Late by circumstance, not by clock.";
    case ChronotypeBird::nightjar: return "Split by circumstance, not by clock.";
  }
  return {};
}

const TextStyle kReading{.family = FontFamily::mono, .size = Theme::type.footnote, .height = 1.6, .color = kMuted};
const TextStyle kNaming{.size = Theme::type.body, .height = 1.5, .color = kMuted};

Widget outlinedChoice(const QString& label, Callback onTap) {
  return TextButton{.label = label, .onPressed = std::move(onTap), .color = kMuted} |
         Box{.radius = Theme::radius.control, .border = Border{kInk.withAlpha(0.16)}};
}

class WorkWindowCardState final : public State<WorkWindowCard> {
  Widget build(Context&) override { return answer_ ? answered() : question(); }

  ChronotypeLabel labelFor(ChronotypeAnswer answer) const {
    const ChronotypeDeclaration& declaration = widget().declaration;
    return {.bird = declaration.bird,
            .span = declaration.split,
            .answer = answer,
            .windowStart = declaration.windowStart,
            .windowEnd = declaration.windowEnd,
            .keptAt = TaviControllerScope::read(context()).clock().now(),
            .daysWithFirstPrompt = declaration.reading.daysWithFirstPrompt,
            .daysMatchingBird = widget().daysMatchingBird};
  }

  // True when the label was stored; otherwise the card says why and stays where it is.
  bool keep(const ChronotypeLabel& label) {
    const Result<> kept = widget().onKeep ? widget().onKeep(label) : Result<>{};
    set(failure_, kept ? QString() : "The bird could not be kept: " + kept.error().message);
    return kept.ok();
  }

  void choose(ChronotypeAnswer answer) {
    const ChronotypeLabel label = labelFor(answer);
    if (birdAnswerContradicts(label)) {
      set(answer_, std::optional(answer));
    } else if (keep(label)) {
      set(kept_, std::optional(label));
    }
  }

  Widget question() {
    const ChronotypeDeclaration& declaration = widget().declaration;
    const QString naming = declaration.split
                               ? fmt("Tavi calls that {}, and a Swift.", kChronotypeBirds[declaration.bird].withArticle)
                               : fmt("Tavi calls that {}, {}.", kChronotypeBirds[declaration.bird].withArticle,
                                     periodPhraseForSpan(declaration.windowStart, declaration.windowEnd));
    const Widget below = kept_
                             ? Column{}({
                                   Text{fmt("Kept on this Mac. {} of {} days ran that way.", kept_->daysMatchingBird,
                                            kept_->daysWithFirstPrompt),
                                        kNaming} |
                                       key("work-window-kept"),
                                   Gap{12},
                                   FilledButton{.label = "Continue", .onPressed = widget().onContinue, .color = kKeep},
                               })
                             : Column{}({
                                   Text{"Left entirely to yourself, would you start…", kNaming},
                                   Gap{12},
                                   Wrap{.gap = 10, .runGap = 8}({
                                       outlinedChoice("Earlier", [this] { choose(ChronotypeAnswer::earlier); }),
                                       outlinedChoice("About then", [this] { choose(ChronotypeAnswer::aboutThen); }),
                                       outlinedChoice("Later", [this] { choose(ChronotypeAnswer::later); }),
                                   }),
                                   failureLine(),
                               });
    return Column{}({
               Text{workWindowReadingLine(declaration, widget().daysMatchingBird), kReading},
               Gap{22},
               Row{.gap = 20, .cross = Cross::start}({
                   BirdConstellation{.bird = declaration.bird, .mixed = declaration.split},
                   Column{}({
                       Text{subtitleOf(declaration) + ".",
                            {.family = FontFamily::display,
                             .size = Theme::type.paneTitle,
                             .weight = 500,
                             .height = 1.1,
                             .color = kInk}},
                       Gap{4},
                       Text{naming, kNaming},
                       Gap{8},
                       below,
                   }) | expanded(),
               }) | maxWidth(720),
           }) |
           key("work-window-question");
  }

  Widget answered() {
    const ChronotypeDeclaration& declaration = widget().declaration;
    const ChronotypeLabel label = labelFor(*answer_);
    const QString caption =
        chronotypeBirdCaption(label, periodPhraseForSpan(declaration.windowStart, declaration.windowEnd));
    return Column{}({
               Text{circumstanceTitle(declaration.bird),
                    {.family = FontFamily::display,
                     .size = Theme::type.display,
                     .weight = 500,
                     .height = 1.28,
                     .color = kInk}} |
                   maxWidth(640),
               Gap{12},
               Text{fmt("{} of {} days {}. You say you'd {}. Both are kept, in your words. When a phone is paired, "
                        "sleep "
                        "gets the casting vote.",
                        widget().daysMatchingBird, declaration.reading.daysWithFirstPrompt,
                        kChronotypeBirds[declaration.bird].dayPhrase,
                        *answer_ == ChronotypeAnswer::later ? "start later" : "start earlier"),
                    kNaming} |
                   maxWidth(560),
               Gap{26},
               Row{.gap = 10, .shrink = true}({
                   FilledButton{.label = "Keep \"" + caption + "\"",
                                .onPressed =
                                    [this] {
                                      if (keep(labelFor(*answer_)) && widget().onContinue) widget().onContinue();
                                    },
                                .color = kKeep},
                   TextButton{.label = "No bird", .onPressed = widget().onContinue, .color = kMuted},
               }),
               failureLine(),
           }) |
           key("work-window-answered");
  }

  Widget failureLine() {
    if (failure_.isEmpty()) return Widget{};
    return ErrorLine{failure_} | padding({.top = 10}) | key("work-window-failed");
  }

  std::optional<ChronotypeAnswer> answer_;
  std::optional<ChronotypeLabel> kept_;
  QString failure_;
};

}  // namespace

StatePtr WorkWindowCard::createState() { return std::make_unique<WorkWindowCardState>(); }

QString medianClock(double hours) {
  const int hour = int(std::floor(hours));
  const int minutes = std::clamp(roundToInt((hours - hour) * 60), 0, 59);
  return QString("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
}

QString workWindowReadingLine(const ChronotypeDeclaration& declaration, int daysMatchingBird) {
  const ChronotypeReading& reading = declaration.reading;
  QString line = fmt("{} of {} days carry a start time · first prompt {} on the median day, {} of {}{}",
                     reading.daysWithFirstPrompt, reading.daysRead, medianClock(reading.medianFirstPrompt),
                     daysMatchingBird, reading.daysWithFirstPrompt, bandWords(declaration.bird));
  if (declaration.split)
    line += fmt(" · {} of {} ran from before seven to past ten", reading.splitDays, reading.daysWithSpan);
  return line;
}

}  // namespace tavi
