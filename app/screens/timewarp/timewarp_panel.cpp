#include "app/screens/timewarp/timewarp_panel.h"

#include "app/design/design.h"
#include "app/screens/timewarp/timewarp_surfaces.h"
#include "base/numbers.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr Duration kBeatLength = 420ms;

struct TimewarpOption {
  const char* label;
  int value;
};

constexpr TimewarpOption kWindows[] = {{"7D", 7}, {"30D", 30}, {"Quarter", 90}, {"All", 365}};
constexpr TimewarpOption kSpeeds[] = {{"1×", 1}, {"2×", 2}, {"4×", 4}};

Widget optionChips(std::span<const TimewarpOption> options, int value, std::function<void(int)> onChosen) {
  ChoiceChips chips{.onChanged = [=](std::optional<int> index) { onChosen(options[*index].value); }};
  for (const TimewarpOption& option : options) {
    if (option.value == value) chips.selected = int(chips.options.size());
    chips.options.push_back({option.label});
  }
  return chips;
}

QString beatLine(const TimewarpPoint& beat) {
  if (beat.isMarker) return beat.label;
  return beat.note ? fmt("“{}”  ·  {}", beat.label, collapseWhitespace(*beat.note)) : fmt("“{}”", beat.label);
}

Widget theReadCard(const TimewarpSummary& summary, Callback onUnpack, Callback onReplay, const Theme& theme) {
  const QString figures =
      fmt("{} · {} · average KScore {} · confidence {}", formatCount(summary.checkInCount, "check-in"),
          formatCount(summary.markerCount, "happening"), roundToInt(summary.averageKScore),
          kTimewarpConfidences.id(summary.confidence));
  return Column{}({
             Text{"THE READ", theme.monoLabel({.color = theme.accent})},
             Gap{8},
             Text{fmt("This period mostly read as “{}”.", summary.dominantLabel),
                  {.size = theme.type.lead, .weight = 600, .color = theme.ink}},
             Gap{4},
             Text{figures, {.size = theme.type.compactBody, .color = theme.inkSecondary}},
             Gap{14},
             Wrap{.gap = 10}({
                 when(onUnpack, TextButton{.label = "Unpack this period", .icon = Icon::chat, .onPressed = onUnpack}),
                 TextButton{.label = "Replay", .icon = Icon::replay, .onPressed = onReplay},
             }),
         }) |
         Box{.color = theme.surfaceRaised.withAlpha(0.92),
             .radius = theme.radius.card,
             .border = Border{theme.accent.withAlpha(0.28)},
             .padding = 20} |
         maxWidth(440);
}

struct TimewarpPanel {
  TimewarpSource reader;
  std::function<void(const TimewarpRead&)> onUnpack;

  static StatePtr createState();
};

class TimewarpPanelState final : public State<TimewarpPanel> {
  void init() override { setWindow(windowDays_); }

  int beatCount() const { return int(read_->points.size()); }
  bool atEnd() const { return index_ >= beatCount() - 1; }

  void stepTo(int index) {
    beatTimer_.cancel();
    set(index_, clampTo(index, 0, beatCount() - 1));
  }

  void runBeats() {
    beatTimer_.every(kBeatLength / speed_, [this] { atEnd() ? stepTo(index_) : set(index_, index_ + 1); });
  }

  void togglePlaying() {
    if (beatTimer_.isActive()) return stepTo(index_);
    stepTo(atEnd() ? 0 : index_);
    runBeats();
  }

  void setSpeed(int speed) {
    set(speed_, speed);
    if (beatTimer_.isActive()) runBeats();
  }

  void setWindow(int days) {
    windowDays_ = days;
    read_ = std::make_shared<const TimewarpRead>(widget().reader(days));
    stepTo(0);
  }

  void unpack() {
    const auto onUnpack = widget().onUnpack;
    const auto read = read_;
    closeDialog(context());
    onUnpack(*read);
  }

  bool onKey(const KeyEvent& event) {
    if (event.isRepeat) return false;
    if (event.key == Qt::Key_Space) {
      togglePlaying();
    } else if (event.key == Qt::Key_Left || event.key == Qt::Key_Right) {
      stepTo(index_ + (event.key == Qt::Key_Left ? -1 : 1));
    } else {
      return false;
    }
    return true;
  }

  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    return Column{.cross = Cross::stretch}({
               header(theme),
               Gap{12},
               body(context.windowSize().width(), theme) | expanded(),
               Gap{16},
               controls(theme),
           }) |
           padding(28) | Focus{.onKey = [this](const KeyEvent& event) { return onKey(event); }, .autofocus = true};
  }

  Widget header(const Theme& theme) {
    const TimewarpPoint* beat = beatCount() > 0 ? &read_->points[index_] : nullptr;
    const QString caption = fmt("TIMEWARP · {} · {}", formatCount(inElapsedDays(read_->end - read_->start) + 1, "day"),
                                formatCount(read_->summary.checkInCount, "check-in"));
    return Column{}({
        Row{.gap = 20}({
            oneLine(caption.toUpper(), theme.monoLabel()) | flexible(),
            windowChips(),
        }),
        Gap{10},
        oneLine(beat ? formatShortDate(beat->at).toUpper() : "—", theme.display(theme.type.display)),
        Gap{4},
        oneLine(beat ? beatLine(*beat) : QString(), theme.text.bodyMedium),
    });
  }

  Widget windowChips() {
    return optionChips(kWindows, windowDays_, [this](int days) { setWindow(days); });
  }

  Widget emptyWindowNote(const Theme& theme) {
    return Column{.gap = 16, .cross = Cross::center}({
               Text{"No check-ins in this window. Widen it below.", theme.text.bodyMedium},
               windowChips(),
           }) |
           centered();
  }

  Widget body(double windowWidth, const Theme& theme) {
    if (beatCount() == 0) return emptyWindowNote(theme);
    const auto card = [&] {
      const Callback onUnpack = widget().onUnpack ? Callback([this] { unpack(); }) : nullptr;
      return theReadCard(
                 read_->summary, onUnpack, [this] { togglePlaying(); }, theme) |
             padding({.bottom = 34}) | aligned(Alignment::bottom);
    };
    return Row{.gap = 20, .cross = Cross::stretch}({
        Stack{.expand = true,
              .clip = true,
              .children = {TimewarpMoodField{read_, index_} | centered(),
                           when(atEnd() && !beatTimer_.isActive(), card)}} |
            expanded(),
        TimewarpBeatTrack{read_, index_, [this](int index) { stepTo(index); }} |
            width(clampTo(0.24 * (windowWidth - 2 * 28), 150, 340)),
    });
  }

  Widget controls(const Theme& theme) {
    const bool playing = beatTimer_.isActive();
    return Row{.gap = 20, .justify = Justify::center}({
        Row{.gap = 4, .shrink = true}({
            IconButton{.icon = Icon::stepBack,
                       .tooltip = "Back one beat (←)",
                       .onPressed = [this] { stepTo(index_ - 1); },
                       .enabled = index_ > 0},
            IconButton{.icon = playing ? Icon::pause : Icon::play,
                       .tooltip = playing ? "Pause (space)" : "Play (space)",
                       .onPressed = [this] { togglePlaying(); },
                       .size = 20,
                       .filled = true},
            IconButton{.icon = Icon::stepForward,
                       .tooltip = "Forward one beat (→)",
                       .onPressed = [this] { stepTo(index_ + 1); },
                       .enabled = !atEnd()},
        }),
        optionChips(kSpeeds, speed_, [this](int speed) { setSpeed(speed); }),
        // Padded to the width of the count, so that the buttons stay under the pointer as it runs.
        Text{fmt("{} / {}",
                 QString::number(std::min(index_ + 1, beatCount())).rightJustified(QString::number(beatCount()).size()),
                 beatCount()),
             theme.monoLabel()},
        TextButton{.label = "Done", .onPressed = [this] { closeDialog(context()); }},
    });
  }

  std::shared_ptr<const TimewarpRead> read_;
  int index_ = 0;
  int speed_ = 1;
  int windowDays_ = 365;
  StateTimer beatTimer_{*this};  // Active exactly while playing.
};

StatePtr TimewarpPanel::createState() { return std::make_unique<TimewarpPanelState>(); }

}  // namespace

void showTimewarp(Context& context, TimewarpSource reader, std::function<void(const TimewarpRead&)> onUnpack) {
  const Theme& around = Theme::of(context);
  const Theme& dark = buildAppTheme(Brightness::dark, around.reducedTransparency);
  // Over a light page the pale ink needs a denser barrier.
  const Color veil = Color::black.withAlpha(around.isDark() ? 0.55 : 0.88);
  showDialog(context, TimewarpPanel{std::move(reader), std::move(onUnpack)} | Themed{dark},
             {.barrier = around.reducedTransparency ? dark.canvas : veil,
              .fullWindow = true,
              .blur = around.reducedTransparency ? 0.0 : 26.0,
              .transition = 320ms,
              .initialScale = 0.96,
              .label = "Timewarp"});
}

}  // namespace tavi
