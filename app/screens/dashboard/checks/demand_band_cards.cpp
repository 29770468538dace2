#include "app/screens/dashboard/checks/demand_band_cards.h"

#include "app/design/design.h"

namespace tavi {
namespace {

constexpr double kBandHeight = 14;
constexpr double kTrackHeight = 4;
constexpr double kLeastBandWidth = 4;

QString bandFigures(const TlxPrediction& prediction) {
  return fmt("{}–{}", roundToInt(prediction.bandLow), roundToInt(prediction.bandHigh));
}

Widget secondary(const Theme& theme, const QString& text, double size = Theme::type.small) {
  return Text{text, {.size = size, .color = theme.inkSecondary}};
}

Widget framed(const Theme& theme, Widget content, Insets insets = Insets(20)) {
  return std::move(content) | padding(insets) | SurfaceCard{.border = Border{theme.line}};
}

class DemandCheckCardState final : public State<DemandCheckCard> {
  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    const DemandCheckCard& card = widget();
    const bool onProject = projectScope_ && card.projectCheck;
    const TlxPrediction& shown = onProject ? card.projectCheck->projectPrediction : card.prediction;
    const VerdictCallback answer = onProject ? card.projectCheck->onAnswer : card.onAnswer;
    Widgets buttons;
    for (const auto& row : kTlxAuditVerdicts.rows) {
      buttons.push_back(
          FilledButton{
              .label = QString::fromUtf8(row.label),
              .onPressed = [this, answer, verdict = row.value] { set(failure_, notSavedMessage(answer(verdict))); }} |
          key(QString("demand-check-") + row.id));
    }
    buttons.push_back(
        TextButton{.label = "Not now",
                   .onPressed = [this, skip = card.onNotNow] { set(failure_, notSavedMessage(skip(), "Your choice")); },
                   .color = theme.inkSecondary} |
        key("demand-check-not-now"));
    return framed(theme, Column{}({
                             Eyebrow{"CHECK US", theme.inkSecondary},
                             Gap{10},
                             Heading{fmt("On Monday we expected demand {}{}. How was our guess?", bandFigures(shown),
                                         onProject ? " on " + card.projectCheck->projectName : QString()),
                                     {.size = theme.type.cardTitle, .weight = 600, .color = theme.ink}},
                             Gap{12},
                             DemandBandBar{shown},
                             when(onProject,
                                  [&] {
                                    return secondary(theme,
                                                     "Tavi can't tell whether the project made the week heavy or a "
                                                     "heavy week landed on it.",
                                                     11) |
                                           padding({.top = 8});
                                  }),
                             Gap{12},
                             Wrap{.gap = 8, .runGap = 8, .children = std::move(buttons)},
                             when(!failure_.isEmpty(), [&] { return ErrorLine{failure_} | padding({.top = 10}); }),
                             when(card.projectCheck,
                                  [&](const DemandCheckArgs& project) {
                                    return TextButton{.label = onProject ? QString("Check the whole week instead")
                                                                         : "Want the Friday check on " +
                                                                               project.projectName + " alone?",
                                                      .onPressed = [this] { set(projectScope_, !projectScope_); },
                                                      .color = theme.inkSecondary} |
                                           key("demand-check-scope") | padding({.top = 4});
                                  }),
                         })) |
           key("demand-check");
  }

  bool projectScope_ = false;
  QString failure_;
};

}  // namespace

QString demandRangeSentence(const TlxPrediction& prediction) {
  return fmt("Expected demand {}, from {}.", bandFigures(prediction),
             formatCount(prediction.basisWeekCount, "observed week"));
}

Widget DemandBandBar::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  return CustomPaint{.height = kBandHeight,
                     .painter =
                         [track = theme.line, fill = theme.accentStrong, edge = theme.accentSoft,
                          low = prediction.bandLow, high = prediction.bandHigh](Canvas& canvas, QSizeF size) {
                           const double width = size.width();
                           canvas.drawRoundedRect({0, (kBandHeight - kTrackHeight) / 2, width, kTrackHeight}, 2,
                                                  filled(track));
                           const double bandWidth = std::clamp(width * (high - low) / 100, kLeastBandWidth, width);
                           const double left = std::clamp(width * low / 100, 0.0, width - bandWidth);
                           const QRectF band(left, 0, bandWidth, kBandHeight);
                           canvas.drawRoundedRect(band, kBandHeight / 2, filled(fill));
                           canvas.drawRoundedRect(band.adjusted(0.5, 0.5, -0.5, -0.5), kBandHeight / 2, stroked(edge));
                         }} |
         announcedAs(demandRangeSentence(prediction));
}

Widget DemandForecastCard::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const bool showsProject = projectName && projectPrediction;
  const QString week = formatDayRange(prediction.weekStart, prediction.weekStart.plusDays(6), {.monthFirst = true});
  return framed(theme, Column{}({
                           Eyebrow{"THIS WEEK", theme.inkSecondary},
                           Gap{10},
                           Heading{"The week of " + week + ", as we expect it",
                                   {.size = theme.type.cardTitle, .weight = 600, .color = theme.ink}},
                           Gap{12},
                           DemandBandBar{prediction},
                           Gap{8},
                           secondary(theme, demandRangeSentence(prediction)),
                           when(showsProject,
                                [&] {
                                  return Column{}({
                                             secondary(theme, "On " + *projectName + " alone"),
                                             Gap{6},
                                             DemandBandBar{*projectPrediction},
                                             Gap{8},
                                             secondary(theme, demandRangeSentence(*projectPrediction)),
                                         }) |
                                         padding({.top = 12});
                                }),
                           Gap{4},
                           secondary(theme, prediction.calibrated
                                                ? "We'll ask on Friday whether we had it."
                                                : "A wide band on purpose — you haven't corrected us yet. We'll ask "
                                                  "on Friday whether we had it."),
                       })) |
         key("demand-forecast");
}

Widget DemandCheckThanks::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  return framed(theme,
                Column{}({
                    Text{"Recorded. That was about our guess — the week itself is the more interesting question.",
                         {.size = theme.type.body, .color = theme.ink}},
                    Gap{8},
                    Row{.gap = 8, .shrink = true}({
                        FilledButton{.label = "Talk this week through", .onPressed = onTalk} | key("demand-talk"),
                        TextButton{.label = "Not now", .onPressed = onNotNow, .color = theme.inkSecondary} |
                            key("demand-thanks-not-now"),
                    }),
                }),
                Insets{20, 16, 20, 12}) |
         key("demand-thanks");
}

StatePtr DemandCheckCard::createState() { return std::make_unique<DemandCheckCardState>(); }

}  // namespace tavi
