#include "app/screens/dashboard/sustain_card.h"

#include "app/design/charts/sustain_pentagon.h"
#include "app/design/design.h"
#include "app/readings/load/sustain/sustain_note.h"
#include "app/screens/common/axis_sync_status_line.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/common/screen_services.h"
#include "app/state/account_readings.h"
#include "app/state/readings.h"
#include "app/state/telemetry_state.h"
#include "base/numbers.h"

namespace tavi {
namespace {

constexpr Duration kPulsePeriod = 1400ms;
constexpr Duration kIntroGrowth = 900ms;
constexpr double kChartHeight = 360;
constexpr double kCalloutWidth = 230;

QString baselinePhrase(const SustainAxesSnapshot& snapshot) {
  if (snapshot.baselineSource == SustainBaselineSource::periodStart) return "vs the first third of it";
  return forCount(snapshot.periodDays, "vs the four days before", "vs the four periods before");
}

// The 14 × 2 mark beside a comparison label.
Widget legendMark(Color color) {
  return CustomPaint{.width = 14, .height = 2, .painter = [color](Canvas& canvas, QSizeF size) {
                       canvas.drawRect({{0, 0}, size}, filled(color));
                     }};
}

QString percentOf(const std::optional<double>& value) {
  return value ? QString::number(roundToInt(*value * 100)) : QString("—");
}

// The 14 × 2 mark and its words.
Widget legendEntry(Color mark, const QString& words, const TextStyle& style) {
  return Row{.gap = 6, .shrink = true}({legendMark(mark), oneLine(words, style)});
}

Widget legend(const Theme& theme, const SustainAxesSnapshot& snapshot) {
  const TextStyle style{.size = theme.type.small, .color = theme.inkSecondary};
  const QString period = sustainRangeLabel(snapshot);
  const Widget now = legendEntry(theme.accent, capitalizeFirst(period), style);
  const Widget before = snapshot.hasBaseline()
                            ? legendEntry(theme.inkTertiary, baselinePhrase(snapshot), style)
                            : SustainBaselinePulse{legendEntry(theme.inkTertiary, "Gathering baseline . . .", style)} |
                                  key("sustain-gathering");
  return Row{.gap = 14, .shrink = true}({now, before});
}

class SustainCardState final : public State<SustainCard> {
  void didUpdate(const SustainCard& previous) override {
    if (previous.range != widget().range) explained_.reset();
  }

  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    StateAreas& controller = TaviControllerScope::read(context);
    // What the sustain axes are read from, and the notes about the dark ones.
    for (const ChangeNotifier* area : controller.readings().areas()) context.watch(*area);
    context.watch(controller.clockDay());
    const SustainAxesSnapshot& snapshot = controller.readings().sustainAxesNow(widget().range);
    const auto note = sustainAvailabilityNote(snapshot, controller.telemetry().demandAvailability(),
                                              controller.accountReadings().recoveryAbsence());

    SustainPentagonChart chart{.height = kChartHeight};
    for (std::size_t axis = 0; axis < snapshot.readings.size(); ++axis) {
      chart.current[axis] = snapshot.readings[axis].current;
      chart.baseline[axis] = snapshot.readings[axis].baseline;
    }
    return Column{.cross = Cross::stretch}({
        Row{}({Eyebrow{"SUSTAIN"}, spacer(),
               Text{fmt("{} of 5", snapshot.liveAxisCount()), theme.mono()} | key("sustain-live")}),
        Gap{10},
        legend(theme, snapshot),
        Stack{.children = {chart, callout(theme, snapshot)}},
        Column{.gap = 2, .cross = Cross::stretch}(
            each(snapshot.readings, [&](const auto& reading) { return axisRow(theme, reading); })),
        when(note, [&](const SustainDimensionStatus& status) { return availabilityNote(theme, status); }),
        Gap{8},
        AxisSyncStatusLine{controller.accountReadings().lastSustainSync()},
    });
  }

  Widget axisRow(const Theme& theme, const SustainAxisReading& reading) {
    const bool live = reading.current.has_value();
    const QString label = kSustainAxes.label(reading.axis);
    const TextStyle figure = theme.mono({.color = live ? theme.ink : theme.inkTertiary, .size = theme.type.caption});
    const bool open = explained_ == reading.axis;
    return Row{.gap = 10}({
               oneLine(label, {.size = theme.type.compactBody,
                               .weight = open ? 600 : 500,
                               .color = live ? theme.ink : theme.inkSecondary}) |
                   expanded(),
               oneLine(live ? percentOf(reading.current) : QString("not live"), figure),
               when(live && reading.baseline,
                    [&] {
                      return oneLine("vs " + percentOf(reading.baseline), theme.mono({.size = theme.type.small}));
                    }),
               Glyph{Icon::info, 13, open ? theme.accent : theme.inkTertiary},
           }) |
           padding(8, 6) |
           Pressable{.onPressed =
                         [this, axis = reading.axis] {
                           set(explained_, explained_ == axis ? std::nullopt : std::optional(axis));
                         },
                     .label = label + ", explain"} |
           key(QString("sustain-axis-") + kSustainAxes[reading.axis].name);
  }

  Widget callout(const Theme& theme, const SustainAxesSnapshot& snapshot) {
    if (!explained_) return {};
    const SustainAxis axis = *explained_;
    const double share = std::clamp(snapshot[axis].current.value_or(1.0), 0.0, 1.0);
    const Widget box =
        Column{.gap =
                   4}({Text{kSustainAxes.label(axis), theme.text.labelLarge},
                       Text{sustainAxisExplainer(axis), {.size = theme.type.caption, .color = theme.inkSecondary}}}) |
        padding(12) | width(kCalloutWidth) |
        Box{.color = theme.surfaceRaised, .radius = theme.radius.banner, .border = Border{theme.line}} |
        Pressable{.onPressed = [this] { set(explained_, std::nullopt); }, .radius = theme.radius.banner} |
        key("sustain-callout");
    return box | PlacedBy{[axis, share](QSizeF room, QSizeF callout) {
             return SustainExplainerDelegate{sustainAxisPoint(room, axis, share)}.positionFor(room, callout);
           }} |
           positionedFill();
  }

  Widget availabilityNote(const Theme& theme, const SustainDimensionStatus& status) {
    const Callback open =
        status.action == SustainNoteAction::turnOnSync ? widget().onTurnOnSync : widget().onConnectTool;
    return Column{.gap = 4}({Text{status.message, {.size = theme.type.caption, .color = theme.inkSecondary}},
                             when(status.action && bool(open),
                                  [&] {
                                    return TextButton{.label = kSustainNoteActions.label(*status.action),
                                                      .onPressed = open,
                                                      .compact = true};
                                  })}) |
           padding({.top = 10}) | key("sustain-note");
  }

  std::optional<SustainAxis> explained_;
};

class SustainBaselinePulseState final : public State<SustainBaselinePulse> {
  void init() override {
    if (const auto* inForeground = ScreenServicesScope::of(context()).inForeground)
      listen(*inForeground, [this] { syncPulseWithMotionSetting(); });
    syncPulseWithMotionSetting();
  }

  void didUpdate(const SustainBaselinePulse&) override { syncPulseWithMotionSetting(); }

  Widget build(Context& context) override {
    if (context.reducedMotion() != reduced_) afterFrame([this] { syncPulseWithMotionSetting(); });
    // Bright at both ends of the period, so that stopping never leaves it faint for long. Each step repaints the line
    // alone: nothing is built again.
    return Opacity{.child = widget().child,
                   .fade = [this] { return 0.45 + 0.55 * std::abs(std::cos(pulse_.value() * std::numbers::pi)); },
                   .repaint = &pulse_};
  }

  void syncPulseWithMotionSetting() {
    reduced_ = context().reducedMotion();
    const auto* inForeground = ScreenServicesScope::of(context()).inForeground;
    const bool shouldRun = !reduced_ && (!inForeground || inForeground->value());
    if (shouldRun && !pulse_.isAnimating()) pulse_.repeat(false, kSlowMotionStep);
    if (!shouldRun && pulse_.isAnimating()) pulse_.stop();
  }

  AnimationController pulse_{*this, kPulsePeriod};
  bool reduced_ = false;
};

// The sample grows from the centre once the intro opens.
struct GrowingSamplePentagon {
  static StatePtr createState();
};

class GrowingSamplePentagonState final : public State<GrowingSamplePentagon> {
  void init() override { growth_.animateTo(1, kIntroGrowth, Curve::easeOutCubic); }

  Widget build(Context& context) override {
    context.watch(growth_);
    return SustainSamplePentagon{growth_.value()} | sized(372, 300);
  }

  AnimationController growth_{*this, kIntroGrowth};
};

StatePtr GrowingSamplePentagon::createState() { return std::make_unique<GrowingSamplePentagonState>(); }

}  // namespace

StatePtr SustainCard::createState() { return std::make_unique<SustainCardState>(); }
StatePtr SustainBaselinePulse::createState() { return std::make_unique<SustainBaselinePulseState>(); }

Widget sustainPanel(const DashboardBuild& build) {
  const auto& openConnections = build.actions.openConnections;
  return SustainCard{
      .range = build.range,
      .onTurnOnSync = build.actions.openSettingsFocus,
      .onConnectTool = openConnections ? Callback([openConnections] { openConnections(false); }) : Callback(),
  };
}

QString sustainAxisExplainer(SustainAxis axis) {
  switch (axis) {
    case SustainAxis::workClarity: return "How clear the work felt, from the clarity answers of your check-ins.";
    case SustainAxis::flowState:
      return "How often your check-ins sat high and pleasant on the mood map, blended with your ratings.";
    case SustainAxis::cogBalance:
      return "How little your coding tools strained: failed calls and retries, in the hours they were watched.";
    case SustainAxis::autonomy:
      return "How much say you had over the work; without that answer, how often your protected hours held.";
    case SustainAxis::recovery: return "How you recovered, from the readings your phone shares through your account.";
  }
  return {};
}

Future<std::optional<bool>> showSustainIntro(Context& context) {
  return showDialog<bool>(context, [](std::function<void(bool)> close) -> Widget {
    return Dialog{
        .title = "Your week, as five dimensions",
        .width = 460,
        .child = Column{.gap = 12, .cross = Cross::center}(
            {GrowingSamplePentagon{},
             Text{"Sustain reads five things that together say whether a way of working can be "
                  "kept up. Four come from this machine, from your check-ins and your coding "
                  "tools; Recovery comes from your phone once it shares through your account. "
                  "The shape above is a sample, not your data."}}),
        .actions = {TextButton{.label = "Not now", .onPressed = [close] { close(false); }},
                    FilledButton{.label = "Show me", .onPressed = [close] { close(true); }} | key("sustain-intro-go")},
    };
  });
}

}  // namespace tavi
