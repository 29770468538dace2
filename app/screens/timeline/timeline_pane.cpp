#include "app/screens/timeline/timeline_pane.h"

#include "app/design/design.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/timeline/check_in_strip.h"
#include "app/screens/timeline/day_header.h"
#include "app/screens/timeline/ideas/mcp_ideas_section.h"
#include "app/screens/timeline/model/timeline_texts.h"
#include "app/screens/timeline/rows/timeline_row.h"
#include "app/screens/timeline/view_mode_tabs.h"
#include "app/screens/timewarp/timewarp_button.h"
#include "app/state/history_state.h"
#include "app/state/readings.h"
#include "app/state/settings_state.h"
#include "app/store/preferences.h"
#include "app/store/work_record_repository.h"
#include "base/clock.h"
#include "base/memo.h"

namespace tavi {
namespace {

constexpr Duration kScrollToDayTime = 300ms;
constexpr int kMonthsOfReadings = 12;
constexpr double kScrollbarRoom = 14;

Box banner(const Theme& theme) {
  return {.color = theme.accentSoft, .radius = theme.radius.banner, .padding = {14, 10}};
}

Widget readingsNotSyncedBanner(const Theme& theme) {
  return Row{.gap = 10}({
             Glyph{Icon::mobile},
             Text{"No readings have reached this Mac. Physiology is measured by your phone. Pair Apple Health "
                  "there and turn on sync, and the days you have already recorded will follow.",
                  {.size = theme.type.compactBody}} |
                 expanded(),
         }) |
         banner(theme) | key("readings-not-synced") | padding({.bottom = 16});
}

Widget nothingRecordedNote(const Theme& theme) {
  return Column{.gap = 6}({
             Text{"Nothing recorded yet.", theme.text.titleMedium},
             Text{"Check-ins land here as you make them. Connected tools fill in the work either side of them.",
                  theme.text.bodySmall},
         }) |
         maxWidth(420);
}

class TimelinePaneState final : public State<TimelinePane> {
  void init() override {
    view_ = {.mode = preferences().readTimelineViewMode(), .focusDay = widget().focusDay};
    listen(scroll_, [this] { followScroll(); });
    scrollToFocusDay();
  }

  void didUpdate(const TimelinePane& previous) override {
    if (widget().focusDay == previous.focusDay) return;
    view_.focusDay = widget().focusDay;
    if (view_.mode == TimelineViewMode::mcp) {
      view_.mode = preferences().readTimelineViewMode();
    } else {
      scrollToFocusDay();
    }
  }

  Widget build(Context& context) override {
    for (const ChangeNotifier* area : timelineAreas(controller())) context.watch(*area);
    context.watch(controller().settings());
    context.watch(controller().clockDay());
    const Theme& theme = Theme::of(context);
    const bool showsReadings = view_.mode == TimelineViewMode::wellbeing;
    if (showsReadings && !std::exchange(readingsRequested_, true))
      afterFrame([this] { tasks().start(loadReadings()); });
    return Column{.cross = Cross::stretch}({
               heading(theme),
               Gap{4},
               journalLine(),
               importBanner(theme),
               Gap{24},
               when(showsReadings && view_.readings && view_.readings->empty(), readingsNotSyncedBanner(theme)),
               (view_.mode == TimelineViewMode::mcp ? ideas() : days(theme)) | expanded(),
           }) |
           padding(24);
  }

  Widget heading(const Theme& theme) const {
    const Callback& onBack = widget().onBackToDashboard;
    return Row{.gap = 8}({
        when(onBack, TextButton{.label = "Back to dashboard", .icon = Icon::back, .onPressed = onBack}),
        Heading{"Timeline", theme.text.headlineMedium},
        spacer(),
        TimewarpButton{widget().onUnpackPeriod},
    });
  }

  Widget journalLine() {
    const Widget tabs = TimelineViewModeTabs{view_.mode, [this](TimelineViewMode mode) { setViewMode(mode); }};
    return LayoutBuilder{[tabs](Context&, const Constraints& room) -> Widget {
      return Row{}({
          oneLine("Your journal, day by day") | expanded(),
          tabs | ScrollView{.axis = Axis::horizontal, .scrollbar = false} | maxWidth(room.maxWidth),
      });
    }};
  }

  Widget importBanner(const Theme& theme) {
    if (!widget().onWatchReveal || controller().settings().isOn(AppFlag::importRevealSeen) ||
        !controller().history().importedHistory().isSubstantial()) {
      return {};
    }
    const auto dismiss = [this] { reportIfFailed(context(), controller().settings().markRevealSeen(true)); };
    return Row{.gap = 8}({
               Text{"Your import is ready to see.", {.color = theme.ink}} | expanded(),
               TextButton{.label = "Watch the reveal (20 s)", .onPressed = widget().onWatchReveal, .compact = true},
               TextButton{.label = "Dismiss", .onPressed = dismiss, .color = theme.inkSecondary, .compact = true},
           }) |
           banner(theme) | padding({.top = 16});
  }

  Widget ideas() const {
    return McpIdeasSection{timelineMcpIdeas(), "Ask your own AI about any day, and see it your way.",
                           widget().mcpConnections, widget().onOpenConnections} |
           ScrollView{.padding = Sides{.right = kScrollbarRoom, .bottom = 24}} | key("timeline-mcp");
  }

  Widget days(const Theme& theme) {
    const std::shared_ptr<const TimelineLayout>& layout = currentLayout();
    return Row{.cross = Cross::stretch}({
        CheckInStrip{.data = {layout, &layout->data()},
                     .today = controller().clock().today(),
                     .selectedDay = view_.focusDay,
                     .viewDay = topDay_,
                     .onDayTap = [this](Date day) { selectDay(day); }},
        Divider{Axis::vertical},
        Gap{20},
        (layout->entries().empty() ? emptyNote(theme) : dayList(layout)) | expanded(),
    });
  }

  Widget emptyNote(const Theme& theme) const {
    return when(view_.mode == TimelineViewMode::wellbeing, nothingRecordedNote(theme),
                Text{recordingNoteText(controller().settings().installedAt(), controller().clock().today())}) |
           padding({.top = 8, .right = 24}) | aligned(Alignment::topLeft);
  }

  Widget dayList(const std::shared_ptr<const TimelineLayout>& layout) {
    const auto header = [this, layout]() -> Widget {
      return TimelineDayHeader{topDay_.value().value_or(layout->data().groups.front().day), widget().onChangePlan};
    };
    const auto openSessions = [this](Date day) {
      setViewMode(TimelineViewMode::tokens);
      selectDay(day);
    };
    const auto row = [layout, onResume = widget().onResumeConversation, openSessions](Context&, int index) -> Widget {
      return TimelineRow{layout, layout->entries()[index], onResume, openSessions};
    };
    return Column{.cross = Cross::stretch}({
        Watch{topDay_, header} | padding({.right = kScrollbarRoom}),
        LazyList{.count = int(layout->entries().size()),
                 .builder = row,
                 .extentOf = [layout](int index) { return layout->entries()[index].extent; },
                 .controller = &scroll_,
                 .padding = Sides{.right = kScrollbarRoom}} |
            expanded() | key("timeline-days"),
    });
  }

  const std::shared_ptr<const TimelineLayout>& currentLayout() {
    const std::shared_ptr<const TimelineLayout>& layout = layouts_[std::size_t(view_.mode)].get(
        timelineRevision(controller()), controller().clock().today(), view_,
        [this] { return std::make_shared<const TimelineLayout>(daysFor(view_), view_.mode); });
    if (layout != latest_) {
      afterFrame([this, previous = latest_, offset = scroll_.offset()] {
        if (previous) keepPlace(*previous, offset);
        followScroll();
      });
      latest_ = layout;
    }
    return layout;
  }

  // Every mode but Readings lists the same days, so a first visit to one of them lays out what another gathered.
  std::shared_ptr<const TimelineData> daysFor(const TimelineView& view) {
    if (view.mode == TimelineViewMode::wellbeing)
      return std::make_shared<const TimelineData>(gatherTimelineData(controller(), view));
    return workDays_.get(timelineRevision(controller()), controller().clock().today(), view.focusDay,
                         [&] { return std::make_shared<const TimelineData>(gatherTimelineData(controller(), view)); });
  }

  // Days change their height with the mode and as records arrive, so the list keeps its day rather than its offset.
  void keepPlace(const TimelineLayout& previous, double offset) {
    if (scrollingToDay_.isActive()) return animateToFocusDay();
    const std::optional<Date> day = previous.dayAt(offset);
    if (!day || offset <= 0) return;
    const double intoDay = previous.mode() == view_.mode ? offset - previous.offsetOf(*day) : 0;
    const double place = currentLayout()->offsetOf(*day) + intoDay;
    if (std::abs(place - offset) >= 1) scroll_.jumpTo(place);
  }

  void followScroll() { topDay_.set(currentLayout()->dayAt(scroll_.offset())); }

  void setViewMode(TimelineViewMode mode) {
    if (mode == view_.mode) return;
    set(view_.mode, mode);
    preferences().writeTimelineViewMode(mode);
  }

  void selectDay(Date day) {
    set(view_.focusDay, day);
    scrollToFocusDay();
  }

  void scrollToFocusDay() {
    afterFrame([this] { animateToFocusDay(); });
  }

  void animateToFocusDay() {
    if (!view_.focusDay) return;
    scroll_.animateTo(currentLayout()->offsetOf(*view_.focusDay), kScrollToDayTime);
    scrollingToDay_.once(kScrollToDayTime, [] {});
  }

  Task<> loadReadings() {
    const Date today = controller().clock().today();
    std::optional<ReadingsByDay> readings =
        co_await loadTimelineReadings(controller(), today.plusMonths(-kMonthsOfReadings), today.plusDays(1));
    if (readings) set(view_.readings, std::make_shared<const ReadingsByDay>(std::move(*readings)));
  }

  StateAreas& controller() const { return TaviControllerScope::read(context()); }
  Preferences preferences() const { return Preferences(controller().repository().settings()); }

  TimelineView view_;
  // One for each mode, so that going back to a tab seen before costs nothing while the records stay as they were.
  std::array<Memo<std::shared_ptr<const TimelineLayout>, std::uint64_t, Date, TimelineView>, kTimelineViewModes.size()>
      layouts_;
  std::shared_ptr<const TimelineLayout> latest_;
  Memo<std::shared_ptr<const TimelineData>, std::uint64_t, Date, std::optional<Date>> workDays_;
  ScrollController scroll_;
  StateTimer scrollingToDay_{*this};  // Active while the list is on its way to the focus day.
  ValueNotifier<std::optional<Date>> topDay_;
  bool readingsRequested_ = false;
};

}  // namespace

StatePtr TimelinePane::createState() { return std::make_unique<TimelinePaneState>(); }

}  // namespace tavi
