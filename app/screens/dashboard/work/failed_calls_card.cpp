#include "app/screens/dashboard/work/failed_calls_card.h"

#include "app/design/charts/failed_calls_strip.h"
#include "app/design/design.h"

namespace tavi {
namespace {

constexpr char kReimportExplanation[] =
    "This history was imported before the hour each failed call and each compaction landed in was read. Running the "
    "import again reads them in; anything already sent is matched, not added twice.";
constexpr double kDetailWidth = 760;
constexpr double kDetailInset = 48;
// What lies behind the detail is blurred, so that its closing line, which has no card, stays legible.
constexpr double kDetailBlur = 18;

std::optional<EmptyStateAction> reimportAction(const Callback& onRunImport) {
  if (!onRunImport) return std::nullopt;
  return EmptyStateAction{"Run the import again", onRunImport};
}

QString unavailableText(WasteCountedSilence silence) {
  switch (silence) {
    case WasteCountedSilence::none: return {};
    case WasteCountedSilence::nothingArrived:
      return "Failed calls and compactions by hour, and week by week. No imported history reaches them yet.";
    case WasteCountedSilence::nothingReadable:
      return "Failed calls and compactions by hour, and week by week. This history was imported before the hour each "
             "one landed in was read.";
  }
  return {};
}

// A card of its own inside the detail, which floats over the Dashboard.
Widget detailCard(Widget content) { return content | padding(20) | SurfaceCard{.overContent = true}; }

Widget unavailableCard(const Theme& theme, const WasteCountedReport& counts, const Callback& onRunImport) {
  const WasteCountedSilence silence = counts.counted.silence;
  return detailCard(Row{.cross = Cross::start}({
      Text{unavailableText(silence), theme.text.bodyMedium.with({.height = 1.45, .color = theme.inkSecondary})} |
          flexible(),
      when(silence == WasteCountedSilence::nothingReadable,
           [&] {
             return EmptyStateExplainer{kReimportExplanation, reimportAction(onRunImport)} | padding({.left = 6});
           }),
  }));
}

Widget landedCard(const Theme& theme, const WasteCountedReport& counts) {
  const WasteCounted& counted = counts.counted;
  std::vector<FailedCallsHour> hours;
  for (const WasteHourBin& hour : counted.hours) {
    hours.push_back(
        {.countedSlots = hour.slots, .failedCalls = hour.failureCountedSlots > 0 ? hour.failures : std::nullopt});
  }
  const TextStyle label = theme.monoLabel();
  return detailCard(Column{.cross = Cross::stretch}({
             Text{wasteSpanHeader(counted), label},
             Gap{10},
             Text{"Where the failed calls landed.", theme.text.titleMedium},
             Gap{4},
             Text{countedHoursLine(counted), label},
             when(failedShareLine(counted),
                  [&](const QString& line) { return Text{line, label} | padding({.top = 3}); }),
             when(wasteClocksLine(counts.timeZones),
                  [&](const QString& line) { return Text{line, label} | padding({.top = 3}); }),
             Gap{16},
             FailedCallsStrip{failedCallsBarsLabel(counted), std::move(hours)} | key("failed-calls-hours"),
             Gap{8},
             HourAxisLabels{},
             when(!counts.storesNotCounting.empty(),
                  [&] {
                    return Text{wasteStoresPhrase(counts.storesNotCounting) +
                                    ": hours in your history, no count on them.",
                                label} |
                           padding({.top = 12});
                  }),
         })) |
         key("failed-calls-landed");
}

Widget closedLine(const Theme& theme, const WasteCountedReport& counts, const Callback& onRunImport,
                  const std::optional<TryThisWeekSuggestion>& suggestion) {
  if (counts.counted.silence != WasteCountedSilence::none) {
    return Row{}({
        Column{.cross = Cross::stretch}({
            Text{"Failed calls and compactions, by hour: not in this import",
                 theme.text.titleMedium.with({.color = theme.inkSecondary})},
            when(!counts.storesNotCounting.empty(),
                 [&] {
                   return Text{
                              wasteStoresPhrase(counts.storesNotCounting) + ": days in your history, no hours on them.",
                              theme.monoLabel()} |
                          padding({.top = 4});
                 }),
        }) | expanded(),
        Gap{8},
        EmptyStateExplainer{kReimportExplanation, reimportAction(onRunImport)},
    });
  }
  const bool offersChange = suggestion && !suggestion->tryingNow && suggestion->onTry;
  return Row{}({
      Column{}({
          Text{"Failed calls and compactions, by hour", theme.text.titleMedium},
          when(offersChange,
               [&] {
                 return Text{"Plus one change to try this week",
                             {.size = theme.type.caption, .color = theme.inkSecondary}} |
                        padding({.top = 4});
               }),
      }) | expanded(),
      Glyph{Icon::chevronRight, 18, theme.inkSecondary},
  });
}

}  // namespace

Widget FailedCallsCard::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const Widget line = closedLine(theme, counts, onRunImport, suggestion);
  if (counts.counted.silence != WasteCountedSilence::none) return line | key("failed-calls-card");
  const auto open = [&context, shown = counts, action = onRunImport, offered = suggestion] {
    showDialog(
        context,
        FailedCallsDetail{shown, action, offered} | ScrollView{} | maxWidth(kDetailWidth) | padding(kDetailInset),
        {.blur = kDetailBlur, .transition = 100ms, .label = "Failed calls and compactions, by hour"});
  };
  return line | padding({.top = 4, .bottom = 4}) |
         Pressable{.onPressed = open, .radius = theme.radius.card, .label = "Failed calls and compactions, by hour"} |
         key("failed-calls-card");
}

Widget FailedCallsDetail::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  if (counts.counted.silence != WasteCountedSilence::none) return unavailableCard(theme, counts, onRunImport);
  return Column{.cross = Cross::stretch}({
             landedCard(theme, counts),
             Gap{12},
             FailedCallsWeekByWeekCard{counts.counted},
             when(suggestion,
                  [](const TryThisWeekSuggestion& offered) {
                    return FailedCallsByHourSection{offered} | padding({.top = 12}) | key(offered.stateKey());
                  }),
             Gap{10},
             Text{"A failed call isn't a mistake. The log can't tell a retry from trying something out.",
                  {.size = theme.type.small, .height = 1.45, .color = theme.inkSecondary}},
         }) |
         key("failed-calls-detail");
}

Widget FailedCallsWeekByWeekCard::build(Context& context) const {
  if (counted.weeks.empty()) return {};
  const Theme& theme = Theme::of(context);
  Widgets lines;
  for (const WasteWeek& week : counted.weeks) {
    lines.push_back(Text{weekRowCaption(week),
                         theme.mono({.size = theme.type.footnote}).with({.weight = 500, .letterSpacing = 1.1})});
  }
  return detailCard(Column{.cross = Cross::stretch}({
             Text{kWeekByWeekTitle, theme.text.titleMedium},
             Gap{10},
             Column{.gap = 5}(std::move(lines)),
             when(weeksListedCaption(counted),
                  [&](const QString& caption) { return Text{caption, theme.monoLabel()} | padding({.top = 5}); }),
         })) |
         key("failed-calls-weeks");
}

}  // namespace tavi
