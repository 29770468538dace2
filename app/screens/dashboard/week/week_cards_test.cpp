#include "app/design/design.h"
#include "app/screens/dashboard/week/state_cards.h"
#include "app/screens/dashboard/week/week_in_flight_card.h"
#include "app/screens/dashboard/week/week_word_card.h"
#include "base/testing/fake_clock.h"
#include "base/testing/testing.h"
#include "ui/testing/ui_driver.h"

namespace tavi {
namespace {

using enum WeekWordFigure;
using enum WeekWordMark;

const Date kMonday(2025, 3, 3);

// Holding ran above the usual on 3 of 5 counted days, Dispatch on 1, Traffic on 2; Vectoring was not eligible.
HoldingMeasure measureOf(std::optional<WeekWordFigure> word, Date monday = kMonday) {
  const std::array<WeekWordMark, 7> holdingMarks{above, notAbove, above, above, notAbove, notCounted, notCounted};
  const std::array<WeekWordMark, 7> dispatchMarks{above, notAbove, notAbove, notAbove, notAbove, notCounted, unread};
  const std::array<WeekWordMark, 7> trafficMarks{above, above, notAbove, notAbove, notAbove, notCounted, notCounted};
  HoldingMeasure measure{.hasLaneRecord = true};
  measure.result = {
      .weekStart = monday,
      .figure = word,
      .absence = word ? std::nullopt : std::optional(WeekWordAbsence::noneAboveUsual),
      .rows = {WeekWordRow{holding, true, 30, holdingMarks}, WeekWordRow{vectoring, false, {}, {}},
               WeekWordRow{dispatch, true, 1, dispatchMarks}, WeekWordRow{traffic, true, 2, trafficMarks}},
      .countedDays = {monday, monday.plusDays(1), monday.plusDays(2), monday.plusDays(3), monday.plusDays(4)},
      .historyDayCount = 14};
  measure.captions = {
      HoldingCaption{measure.result.rows[0], "38%", "of in flight", true, HoldingReading{3}},
      HoldingCaption{measure.result.rows[1], "212", "vectors", true, VectoringReading{{40, 12, 90, 30, 40, 0, 0}}},
      HoldingCaption{measure.result.rows[2], "4", "4 sessions, on 2 days", true, DispatchReading{4}},
      HoldingCaption{measure.result.rows[3], "3", "in flight, Mon and Tue", true, TrafficReading{3}},
  };
  return measure;
}

std::array<InFlightMeasure, 8> keptWeeksOf(Date lastMonday, std::vector<std::optional<WeekFigureReading>> readings) {
  std::array<InFlightMeasure, 8> weeks;
  for (std::size_t i = 0; i < weeks.size(); ++i) {
    weeks[i].week = lastMonday.plusDays(-7 * int(7 - i));
    if (i < readings.size()) weeks[i].reading = readings[i];
  }
  return weeks;
}

Widget themed(Widget card, Brightness brightness = Brightness::dark) {
  return card | padding(16) | aligned(Alignment::top) | Themed{buildAppTheme(brightness)} | CanvasBackdrop{};
}

TEST(WeekInFlightCard, NamesTheDecidedWordAndItsWeek) {
  UiDriver ui(themed(WeekInFlightCard{measureOf(holding), {}, {}}), {.size = {760, 460}});
  EXPECT_TRUE(ui.has("THE WEEK IN FLIGHT · 3 MAR TO 9 MAR"));
  EXPECT_EQ(ui.textsIn(byKey("week-in-flight-title")), QStringList{"Holding"});
  EXPECT_EQ(ui.textsIn(byKey("week-in-flight-sentence")).join(""),
            "Sessions waited on you for more of the day than your usual on 3 of 5 days.");
  EXPECT_TRUE(ui.has(byLabel("Holding, 3 days above your usual")));
  EXPECT_TRUE(
      ui.has(byLabel("Holding: Mon above your usual, Tue at or below, Wed above your usual, Thu above your "
                     "usual, Fri at or below, Sat day not counted, Sun day not counted")));
  EXPECT_FALSE(ui.has(byKey("week-in-flight-kept-weeks")));
  ui.saveScreenshot("week-in-flight-word");
}

TEST(WeekInFlightCard, ReadsAKeptWordFromItsRecordWithTheEightKeptWeeks) {
  const WeekWordRecord kept{.weekStart = kMonday,
                            .answer = WeekWordAnswer::keptChosen,
                            .figure = dispatch,
                            .proposedFigure = holding,
                            .at = DateTime::local(2025, 3, 10, 9),
                            .daysAbove = 1,
                            .daysRead = 5,
                            .drawnFrom = {7}};
  const auto weeks = keptWeeksOf(
      kMonday, {HoldingReading{2}, std::nullopt, TrafficReading{12}, DispatchReading{1},
                VectoringReading{{1, 2, 3, 4, 0, 0, 9}}, HoldingReading{4}, std::nullopt, DispatchReading{7}});
  for (const Brightness brightness : {Brightness::dark, Brightness::light}) {
    UiDriver ui(themed(WeekInFlightCard{measureOf(holding), kept, weeks}, brightness), {.size = {760, 420}});
    EXPECT_EQ(ui.textsIn(byKey("week-in-flight-title")), QStringList{"Dispatch, kept 10 March"});
    EXPECT_TRUE(ui.has(byLabel("Dispatch, 7 sessions sent subagents")));  // From the record, not the measure.
    EXPECT_EQ(ui.textsIn(byKey("week-in-flight-sentence")).join(""),
              "More sessions sent subagents than your usual on 1 of 5 days.");
    EXPECT_TRUE(ui.has("20 Jan"));
    EXPECT_TRUE(ui.has("3 Mar"));
    EXPECT_TRUE(ui.has(byLabel("Traffic, 12 sessions in flight at the peak")));
    ui.saveScreenshot(brightness == Brightness::dark ? "week-in-flight-kept-dark" : "week-in-flight-kept-light");
  }
}

TEST(WeekInFlightCard, ShowsTheFourFiguresWhenTheWordWasLetGoOrNeverCame) {
  const WeekWordRecord letGo{.weekStart = kMonday, .answer = WeekWordAnswer::letGo, .proposedFigure = holding};
  const Date acrossMonths(2026, 3, 30);
  for (const auto& [measure, kept] : std::vector<std::pair<HoldingMeasure, std::optional<WeekWordRecord>>>{
           {measureOf(holding), letGo}, {measureOf(std::nullopt, acrossMonths), std::nullopt}}) {
    UiDriver ui(themed(WeekInFlightCard{measure, kept, {}}), {.size = {900, 520}});
    EXPECT_TRUE(ui.has(byLabel("Holding, 3 days above your usual")));
    EXPECT_TRUE(ui.has(byLabel("Traffic, 3 sessions in flight at the peak")));
    if (kept) {
      EXPECT_EQ(ui.textsIn(byKey("week-in-flight-sentence")), QStringList{"5 counted days in the week."});
      EXPECT_EQ(ui.textsIn(byKey("week-in-flight-title")), QStringList{"3 to 9 March"});
    } else {
      EXPECT_EQ(ui.textsIn(byKey("week-in-flight-sentence")),
                QStringList{"Holding, Dispatch and Traffic each ran at or below your usual on all 5 counted days."});
      EXPECT_TRUE(ui.has("THE WEEK IN FLIGHT · 30 MAR TO 5 APR"));
      EXPECT_EQ(ui.textsIn(byKey("week-in-flight-title")), QStringList{"30 March to 5 April"});
      ui.saveScreenshot("week-in-flight-no-word");
    }
  }
}

TEST(WeekInFlightCard, SplitsItsSentenceAroundTheFirstFraction) {
  using Parts = std::array<QString, 3>;
  EXPECT_EQ(splitAroundFraction("On 3 of 5 days, 3 of 5.", "3 of 5"), (Parts{"On ", "3 of 5", " days, 3 of 5."}));
  EXPECT_EQ(splitAroundFraction("On 2 of 5 days.", "3 of 5"), (Parts{"On 2 of 5 days.", "", ""}));
}

struct WeekWordRig {
  FakeClock clock{DateTime::local(2025, 3, 10, 9, 30)};
  std::vector<WeekWordRecord> answers;
  std::optional<Error> refusal;  // Each answer fails with it while it is set.

  Widget card(const HoldingMeasure& measure, std::optional<WeekWordRecord> kept = {},
              Brightness brightness = Brightness::dark) {
    return themed(WeekWordCard{measure, std::move(kept),
                               [this](const WeekWordRecord& record) -> Result<> {
                                 if (refusal) return *refusal;
                                 answers.push_back(record);
                                 return {};
                               },
                               &clock},
                  brightness);
  }
};

TEST(WeekWordCard, KeepsTheWordAnotherOrNoneAndHandsOnEachAnswer) {
  WeekWordRig rig;
  UiDriver ui(rig.card(measureOf(holding)), {.size = {760, 520}, .clock = &rig.clock});
  EXPECT_TRUE(ui.has("THE WEEK IN FLIGHT · 3–9 MAR"));
  EXPECT_EQ(ui.textsIn(byKey("week-word-headline")), QStringList{"Holding"});
  // The word's days against its usual, then what the word rests on.
  EXPECT_EQ(ui.textsIn(byKey("week-word-sentence")),
            QStringList{"Sessions waited on you for more of the day than your usual on 3 of 5 days."});
  EXPECT_EQ(ui.textsIn(byKey("week-word-basis")), QStringList{"5 counted days in the week."});
  ui.saveScreenshot("week-word-proposing");

  ui.tap(byKey("week-word-keep"));
  ASSERT_EQ(rig.answers.size(), 1u);
  EXPECT_EQ(rig.answers[0].answer, WeekWordAnswer::keptProposed);
  EXPECT_EQ(rig.answers[0].figure, holding);
  EXPECT_EQ(rig.answers[0].proposedFigure, holding);
  EXPECT_EQ(rig.answers[0].at, rig.clock.now());
  EXPECT_EQ(rig.answers[0].drawnFrom, std::vector{3});

  ui.tap(byKey("week-word-another"));
  EXPECT_TRUE(ui.has("More sessions sent subagents than your usual on 1 of 5 days."));
  EXPECT_TRUE(ui.has(byKey("week-word-keep-traffic")));
  EXPECT_FALSE(ui.has(byKey("week-word-keep-vectoring")));  // Not eligible.
  ui.saveScreenshot("week-word-choosing");
  ui.tap(byKey("week-word-back"));
  EXPECT_EQ(rig.answers.size(), 1u);  // Going back writes nothing.
  ui.tap(byKey("week-word-another"));
  ui.tap(byKey("week-word-keep-traffic"));
  ASSERT_EQ(rig.answers.size(), 2u);
  EXPECT_EQ(rig.answers[1].answer, WeekWordAnswer::keptChosen);
  EXPECT_EQ(rig.answers[1].figure, traffic);
  EXPECT_EQ(rig.answers[1].drawnFrom, std::vector{3});
  EXPECT_TRUE(ui.has(byKey("week-word-another")));  // Back to proposing.

  ui.tap(byKey("week-word-let-go"));
  ASSERT_EQ(rig.answers.size(), 3u);
  EXPECT_EQ(rig.answers[2].answer, WeekWordAnswer::letGo);
  EXPECT_EQ(rig.answers[2].figure, std::nullopt);
}

TEST(WeekWordCard, AnAnswerThatCouldNotBeSavedSaysSoAndLeavesTheChoiceOpen) {
  WeekWordRig rig;
  rig.refusal = Error{"The journal could not be written."};
  UiDriver ui(rig.card(measureOf(holding)), {.size = {760, 560}, .clock = &rig.clock});
  ui.tap(byKey("week-word-another"));
  ui.tap(byKey("week-word-keep-traffic"));
  EXPECT_TRUE(ui.has("Your answer was not saved: The journal could not be written. Try again."));
  EXPECT_TRUE(ui.has(byKey("week-word-keep-traffic")));  // Still choosing, to try again.
  for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
    UiDriver shot(rig.card(measureOf(holding), {}, brightness), {.size = {760, 560}, .clock = &rig.clock});
    shot.tap(byKey("week-word-keep"));
    shot.saveScreenshot(fmt("week-word-not-saved-{}", brightness == Brightness::light ? "light" : "dark"));
  }
  rig.refusal.reset();
  ui.tap(byKey("week-word-keep-traffic"));
  ASSERT_EQ(rig.answers.size(), 1u);
  EXPECT_FALSE(ui.has(byTextPart("not saved")));
  EXPECT_TRUE(ui.has(byKey("week-word-another")));
}

// A kept answer shows as the week's word, under the same answers: a later one replaces it.
TEST(WeekWordCard, ShowsAKeptAnswerAndStillTakesAnother) {
  WeekWordRig rig;
  const HoldingMeasure measure = measureOf(holding);
  const WeekWordRecord kept = keepWeekWordRecord(measure, traffic, rig.clock.now());
  UiDriver ui(rig.card(measure, kept), {.size = {760, 460}, .clock = &rig.clock});
  EXPECT_EQ(ui.textsIn(byKey("week-word-headline")), QStringList{"Traffic, kept 10 March"});
  EXPECT_TRUE(ui.has(byLabel("Traffic, 3 sessions in flight at the peak")));
  EXPECT_EQ(ui.textsIn(byKey("week-word-basis")), QStringList{"5 counted days in the week."});
  ui.tap(byKey("week-word-let-go"));
  ASSERT_EQ(rig.answers.size(), 1u);
  EXPECT_EQ(rig.answers[0].answer, WeekWordAnswer::letGo);

  ui.show(rig.card(measure, letGoWeekWordRecord(measure, rig.clock.now())));
  EXPECT_EQ(ui.textsIn(byKey("week-word-headline")), QStringList{"3 to 9 March"});
  EXPECT_FALSE(ui.has(byKey("week-word-sentence")));
  EXPECT_EQ(ui.textsIn(byKey("week-word-basis")), QStringList{"5 counted days in the week."});
  ui.tap(byKey("week-word-keep"));
  ASSERT_EQ(rig.answers.size(), 2u);
  EXPECT_EQ(rig.answers[1].answer, WeekWordAnswer::keptProposed);

  // A word without another above its usual offers only to keep it or let it go.
  HoldingMeasure alone = measureOf(holding);
  alone.result.rows[2].marks.fill(notAbove);
  alone.result.rows[3].marks.fill(notAbove);
  ui.show(rig.card(alone));
  EXPECT_TRUE(ui.has(byKey("week-word-keep")));
  EXPECT_FALSE(ui.has(byKey("week-word-another")));
}

GaugeReading gauge(QString title, bool learning, std::vector<double> series = {0.2, 0.5, 0.4, 0.8}) {
  return {.title = std::move(title),
          .value = learning ? "—" : "9–11",
          .caption = "Mornings carry your strong check-ins",
          .tint = learning ? TaviStateTint::neutral : TaviStateTint::clear,
          .learning = learning,
          .needsLine = learning ? std::optional<QString>("2 more check-ins to read this") : std::nullopt,
          .series = std::move(series)};
}

DashboardModel modelOf(bool learning) {
  return {.bestWindow = gauge("Best window", false),
          .cognitiveLoad = gauge("Cognitive load", false, {0.7, 0.6, 0.4}),
          .recovery = gauge("Recovery signal", learning),
          .protection = gauge("Protection", false, {})};
}

TEST(StateCardsPanel, LaysFourAcrossFrom760AndTwoByTwoBelow) {
  EXPECT_EQ(stateCardColumns(760), 4);
  EXPECT_EQ(stateCardColumns(759.9), 2);
  EXPECT_EQ(stateCardContentWidth(800), 159);
  EXPECT_EQ(stateCardContentWidth(600), 262);
  for (const auto& [content, spark] : {std::pair{169.0, 0.0}, {200.0, 56.0}, {600.0, 140.0}})
    EXPECT_DOUBLE_EQ(stateCardSparkWidth(content), spark);

  int actions = 0;
  for (const auto& [width, name] : {std::pair{900.0, "state-cards-900"}, {600.0, "state-cards-600"}}) {
    UiDriver ui(themed(StateCardsPanel{modelOf(true), [&] { ++actions; }}), {.size = {width + 32, 360}});
    const QRectF best = ui.rectOf(byKey("Best window"));
    const QRectF recovery = ui.rectOf(byKey("Recovery signal"));
    EXPECT_EQ(best.top() == recovery.top(), width >= 760) << width;
    EXPECT_EQ(ui.rectOf(byKey("Cognitive load")).height(), best.height());
    EXPECT_TRUE(ui.has("LEARNING"));
    EXPECT_TRUE(ui.has("2 more check-ins to read this"));
    ui.saveScreenshot(name);
  }
  UiDriver ui(themed(StateCardsPanel{modelOf(true), [&] { ++actions; }}), {.size = {932, 360}});
  ui.tap("9–11");
  EXPECT_EQ(actions, 0);  // A card that has its reading takes no tap.
  ui.tap("2 more check-ins to read this");
  EXPECT_EQ(actions, 1);
}

TEST(StateCardsPanel, AHoverRepaintsThatCardAlone) {
  UiDriver ui(themed(StateCardsPanel{modelOf(false), {}}), {.size = {932, 300}});
  ui.settle();
  const QRectF cognitive = ui.rectOf(byKey("Cognitive load"));
  ui.hoverAt(cognitive.center());
  EXPECT_FALSE(ui.lastRepaint().isEmpty());
  EXPECT_TRUE(cognitive.adjusted(-2, -2, 2, 2).toAlignedRect().contains(ui.lastRepaint().boundingRect()))
      << ui.lastRepaint().boundingRect().x() << " " << ui.lastRepaint().boundingRect().width();
  EXPECT_EQ(stateCardExplanation("Recovery signal"), "Whether rest is keeping pace with the strain you've logged.");
  EXPECT_EQ(stateCardExplanation("Elsewhere"), "");
}

}  // namespace
}  // namespace tavi
