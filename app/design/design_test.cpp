#include "app/design/design.h"

#include "app/design/charts/glyph_painters.h"
#include "app/design/charts/today_dial.h"
#include "app/design/testing/screen_driver.h"
#include "app/design/widgets/brand.h"
#include "app/design/widgets/tour.h"
#include "app/design/widgets/walk.h"

namespace tavi {
namespace {

const auto kIgnore = [](auto...) {};

Widget typeScale(const Theme& theme) {
  return Column{.gap = 6}({
      Text{"How your week went", theme.display(34)},
      Text{"Headline medium", theme.text.headlineMedium},
      Text{"Title large", theme.text.titleLarge},
      Text{"Title medium", theme.text.titleMedium},
      Text{"Title small", theme.text.titleSmall},
      Text{"Body large, for a lead sentence.", theme.text.bodyLarge},
      Text{"Body medium is what all text inherits, <b>as typed</b> & plain."},
      Text{"Body small, for an explanation.", theme.text.bodySmall},
      Text{"Label small", theme.text.labelSmall},
      Eyebrow{"Mono label"},
      Text{"2h 05 · 14:30 · 1,204", theme.mono()},
  });
}

Widget controls() {
  const auto line = [](Widgets children) { return Wrap{.gap = 10, .runGap = 8, .children = std::move(children)}; };
  return SettingsSection{
      .icon = Icon::adjust,
      .title = "Controls",
      .subtitle = "Everything that can be pressed or typed in",
      .children = {
          line({FilledButton{.label = "Save", .onPressed = kIgnore},
                TonalButton{.label = "Later", .onPressed = kIgnore},
                OutlinedButton{.label = "Copy", .icon = Icon::copy, .onPressed = kIgnore},
                TextButton{.label = "Review", .onPressed = kIgnore}, FilledButton{.label = "Disabled"},
                panelReactionButton(Icon::thumbsUp, "Useful", kIgnore), shareControl(false, kIgnore)}),
          line({Chip{.label = "Meetings", .selected = true, .onPressed = kIgnore},
                Chip{.label = "Chat", .selected = false, .onPressed = kIgnore},
                SegmentedControl{{"Today", "7d", "30d"}, 1, kIgnore}}),
          line({ChoiceChips{{{"System", Icon::display}, {"Light", Icon::sunrise}, {"Dark", Icon::moon}}, 0, kIgnore}}),
          SettingsToggleRow{"Menu-bar item", "Keeps Tavi a click away.", Icon::window, true, kIgnore},
          SettingsToggleRow{"App lock", "Not available here.", Icon::lock},
          CheckboxRow{"Claude Code", "1,204 transcripts", true, kIgnore},
          TextField{.label = "Note", .hint = "What stood out?"},
          ErrorLine{"The note could not be saved: the disk is full."},
          Slider{.value = 0.4, .onChanged = kIgnore, .label = "Effort"},
          ProgressBar{.value = 0.65},
      }};
}

Widget readings(const Theme& theme) {
  const Date today(2025, 3, 5);
  std::map<Date, int> counts;
  for (int back = 0; back < 90; ++back) counts[today.plusDays(-back)] = back * 7 % 11 * (back % 7 < 5);
  const auto dot = [&](BoundaryDotState state) {
    return CustomPaint{
        .width = 12, .height = 12, .painter = boundaryDotPainter(state, theme.accent, theme.inkTertiary)};
  };
  return Column{.gap = 12}({
      Row{.gap = 12}({
          Logo{.size = 40},
          AgentMark{"claude_code", 28},
          AgentMark{"codex", 28},
          AgentMark{"cursor", 28},
          AgentMark{"vscode", 28},
          dot(BoundaryDotState::sending),
          dot(BoundaryDotState::some),
          dot(BoundaryDotState::wouldSend),
      }),
      SourceLine{{{"imported"}, {"Claude Code 3 sessions", "claude_code"}, {"Codex", "codex"}}, theme.mono()},
      FigureLabelRow{"14", "COMMITS"},
      ChangeUpLine{"Hands-on", "minutes a day", "184", "212", 28},
      unattributedDaysLine("3 days", "no project recorded"),
      TitledBulletList{"What it includes", {"A weekly reading", "One small experiment"}},
      DesignPartnerProgressRow{0, true},
      StillReadingLine{{"Codex", "Cursor"}},
      TodayDial{today.plusDays(-89), today, counts},
  });
}

Widget sheet(Context& context) {
  const Theme& theme = Theme::of(context);
  const auto column = [](Widgets cards) {
    return Column{.gap = 16, .cross = Cross::stretch, .children = std::move(cards)} | expanded();
  };
  return Row{.gap = 16, .cross = Cross::start}({
             column({typeScale(theme) | padding(20) | SurfaceCard{},
                     SyncUnavailableCard{"Recovery", "Needs your account's readings.", kIgnore},
                     BrandHeader{"NO BACKEND"}}),
             column({controls()}),
             column({readings(theme) | padding(20) | SurfaceCard{}, OnboardingLoopIllustration{}}),
         }) |
         padding(24);
}

TEST(Palettes, LerpRunsFromOneToTheOtherAndTurnsTheFlagHalfWay) {
  const SurfacePalette& from = surfacePalette(Brightness::light);
  const SurfacePalette to = deriveSurfacePalette(surfacePalette(Brightness::dark));
  EXPECT_EQ(from.lerp(to, 0), from);
  EXPECT_EQ(from.lerp(to, 1), to);
  EXPECT_FALSE(from.lerp(to, 0.49).reducedTransparency);
  EXPECT_TRUE(from.lerp(to, 0.5).reducedTransparency);
  EXPECT_EQ(statusPalette(Brightness::light).lerp(statusPalette(Brightness::dark), 1), statusPalette(Brightness::dark));
}

TEST(DesignSystem, LaysOutItsSheet) {
  saveScreenshots("design-sheet", Builder{sheet}, {.widths = {1400}, .height = 680});
}

TEST(Theme, ReducedTransparencyMakesGlassOpaque) {
  EXPECT_EQ(buildAppTheme(Brightness::dark, true).glass, Color(0xFF1D1F23));
  EXPECT_EQ(buildAppTheme(Brightness::light, true).glass, Color(0xFFFDFCFB));
}

TEST(ConfirmDialog, IsYesOnlyByItsConfirmButton) {
  UiDriver ui(inAppFrame(Text{"Page"}));
  const auto answerAfter = [&](const Callback& action) {
    TaskScope scope;
    const auto answer =
        scope.share(showConfirmDialog(ui.contextOf("Page"), {"Revoke it?", "It stops at once.", "Revoke", true}));
    ui.settle();
    ui.saveScreenshot("confirm-dialog");
    action();
    ui.settle();
    return waitFor(answer);
  };
  EXPECT_TRUE(answerAfter([&] { ui.tap("Revoke"); }));
  EXPECT_FALSE(answerAfter([&] { ui.tap("Cancel"); }));
  EXPECT_FALSE(answerAfter([&] { ui.press(Qt::Key_Escape); }));
  EXPECT_FALSE(answerAfter([&] { ui.press(Qt::Key_Return); }));
}

TEST(ChoiceChips, TappingTheChosenOneClearsItOnlyWhereAllowed) {
  for (const bool allowEmpty : {false, true}) {
    std::optional<int> chosen = -1;
    UiDriver ui(inAppFrame(ChoiceChips{{{"A"}, {"B"}}, 1, [&](auto next) { chosen = next; }, allowEmpty}));
    ui.tap("B");
    EXPECT_EQ(chosen, allowEmpty ? std::nullopt : std::optional(1));
  }
}

TEST(EmptyStateExplainer, OpensItsNoteAndClosesForTheRemedy) {
  int remedies = 0;
  UiDriver ui(
      inAppFrame(EmptyStateExplainer{"No tool is connected.", {{"Connect", [&] { ++remedies; }}}} | centered()));
  ui.tap(byKey("absence-glyph"));
  ui.settle();
  ui.tap("Connect");
  ui.settle();
  EXPECT_EQ(remedies, 1);
  EXPECT_FALSE(ui.has("Connect"));
}

TEST(Tour, CanAlwaysBeLeft) {
  UiDriver ui(inAppFrame(Text{"Page"} | key("here") | centered()));
  const auto finishedAfter = [&](const Callback& action) {
    std::optional<bool> finished;
    showTour(ui.contextOf("Page"), {{"here", "First", "Body"}, {"nowhere", "Second", "Body"}},
             [&](bool reachedEnd) { finished = reachedEnd; });
    ui.settle();
    ui.tap("Next");
    ui.settle();
    action();
    ui.settle();
    return finished;
  };
  EXPECT_EQ(finishedAfter([&] { ui.tap("Done"); }), true);
  EXPECT_EQ(finishedAfter([&] { ui.tap("Skip"); }), false);
  EXPECT_EQ(finishedAfter([&] { ui.press(Qt::Key_Escape); }), false);
}

TEST(NoticeShownTracker, ReportsOnceWhenScrolledIntoView) {
  int reports = 0;
  const auto report = [&] { return readyTask(++reports > 0); };
  UiDriver ui(inAppFrame(Column{}({Gap{2000}, Text{"Notice"} | NoticeShownTracker{report}}) | ScrollView{}));
  EXPECT_EQ(reports, 0);
  for (const double distance : {3000, -3000, 3000}) {
    ui.scrollAt({100, 100}, distance);
    ui.settle();
  }
  EXPECT_EQ(reports, 1);
}

TEST(ContextAccountRow, NeverShowsAWholeToken) {
  for (auto [token, shown] : {std::pair{"ab", "••••"}, {"abcd", "••••"}, {"abcde", "bcde"}}) {
    EXPECT_TRUE(UiDriver(inAppFrame(contextAccountRow("ada", token, kIgnore))).has(fmt("ada  ·  ••••{}", shown)));
  }
}

}  // namespace
}  // namespace tavi
