#include "app/shell/window/floating_check_in_intro.h"

#include "app/design/design.h"
#include "app/live/sessions/work_state_tracker.h"
#include "app/screens/common/screen_services.h"
#include "base/channels/status_item.h"

namespace tavi {
namespace {

namespace contract = channels::status_item;

constexpr Duration kTick = 400ms;
constexpr int kSteps = 16;
constexpr int kBellStep = 8;
constexpr double kDemoSide = 176;
constexpr char kTargetKey[] = "floating-demo-target";

struct DemoStep {
  std::optional<int> severity;
  std::optional<double> y, x;
  std::optional<QString> impulse;
  std::optional<QString> bell;
};

// The water rises with the agents' work, peaks with a compaction, then drains as they settle.
const DemoStep& demoStep(int step) {
  static const DemoStep kEmpty;
  static const DemoStep kTable[] = {
      {-1, 0.55, 0.25, {}, "hidden"},
      {{}, 0.63, 0.25, {}, {}},
      {0, 0.72, 0.43, {}, "offered"},
      {{}, 0.78, 0.43, {}, {}},
      {2, 0.85, 0.43, "compaction", {}},
      {{}, 0.58, 0.43, {}, {}},
      {3, 0.3, 0.25, {}, "hidden"},
      {{}, 0.1, 0.1, {}, {}},
      {0, 0.0, 0.0, {}, {}},
  };
  if (step < int(std::size(kTable))) return kTable[step];
  static const DemoStep kLast{-1, {}, {}, {}, {}};
  return step == kSteps - 1 ? kLast : kEmpty;
}

class TourWaterDemoState final : public State<TourWaterDemo> {
  void init() override {
    channel_.emplace(widget().messenger, contract::kName);
    if (widget().tracker) widget().tracker->setDemo([this] { set(armed_, true); });
    ticks_.every(kTick, [this] { tick(); });
  }

  void dispose() override {
    ticks_.cancel();
    if (widget().tracker) widget().tracker->setDemo({});
    channel_->invoke(contract::endFloatingCheckInDemo);
    if (widget().telemetry) channel_->invoke(contract::updateTelemetry, {widget().telemetry().members()});
  }

  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    afterFrame([this] { placeFrame(); });
    const QString bellLine =
        armed_ ? QString("The bell is armed. When the work settles, your phone rings once.")
               : QString("When a bell shows on it, tap it, and your phone rings once the agents settle.");
    return Row{.gap = 20, .cross = Cross::start}({
        Box{.width = kDemoSide, .height = kDemoSide, .radius = 16, .border = Border{theme.line, 1.5}} |
            announcedAs(placed_ ? "The floating check-in, shown here" : "Where the floating check-in shows") |
            key(kTargetKey),
        Column{.gap = 10}({
            Text{"It fills as your agents work and drains as they settle. Mark how the work feels with one click, "
                 "whenever you like.",
                 {.size = theme.type.compactBody, .height = 1.45, .color = theme.ink}},
            Text{bellLine, {.size = theme.type.compactBody, .height = 1.45, .color = theme.inkSecondary}} |
                key(armed_ ? "floating-demo-armed" : "floating-demo-bell"),
        }) | expanded(),
    });
  }

  void tick() {
    const int step = counter_++ % kSteps;
    const DemoStep& at = demoStep(step);
    if (at.severity) channel_->invoke(contract::updateTelemetry, {.severity = at.severity});
    std::optional<QString> bell = at.bell;
    if (armed_ && step < kBellStep) bell = "armed";
    if (at.y || bell) {
      channel_->invoke(contract::demoLiveDemand, {.y = at.y, .x = at.x, .impulse = at.impulse, .bell = bell});
    }
    if (step == kBellStep) {
      if (armed_) {
        set(armed_, false);
        if (widget().deliverBell) widget().deliverBell();
      }
      channel_->invoke(contract::demoFloatingCheckInPulse, {11, 13});
    }
  }

  void placeFrame() {
    const std::optional<QRectF> rect = context().rectOf(kTargetKey);
    if (!rect || rect->isEmpty() || rect == frame_) return;
    frame_ = rect;
    tasks().start(sendFrame(*rect));
  }

  Task<> sendFrame(QRectF rect) {
    const ChannelReply reply =
        co_await channel_->invoke(contract::setFloatingCheckInDemoFrame, {rect.left(), rect.top(), rect.width()});
    if (reply && !placed_) set(placed_, true);
  }

  std::optional<MethodChannel> channel_;
  StateTimer ticks_{*this};
  int counter_ = 0;
  bool armed_ = false;
  bool placed_ = false;
  std::optional<QRectF> frame_;
};

}  // namespace

StatePtr TourWaterDemo::createState() { return std::make_unique<TourWaterDemoState>(); }

Future<std::optional<bool>> runFloatingCheckInIntro(Context& context, FloatingCheckInIntro intro) {
  const ScreenServices& services = ScreenServicesScope::of(context);
  TourWaterDemo demo{.messenger = services.messenger,
                     .tracker = &intro.tracker,
                     .deliverBell = intro.registerDemoPrompt,
                     .telemetry = intro.telemetry};
  return showDialog<bool>(
      context,
      [demo](std::function<void(bool)> close) -> Widget {
        return Dialog{
            .title = "Your floating check-in",
            .width = 560,
            .child = Column{.gap = 14, .cross = Cross::stretch}({
                Text{"A small mood map now floats above your other windows. Here it is, for a moment, over this one."},
                demo,
                Text{"You can hide it here or in Settings at any time."},
            }),
            .actions = {TextButton{.label = "Hide it", .onPressed = [close] { close(false); }} |
                            key("floating-intro-hide"),
                        FilledButton{.label = "Keep it", .onPressed = [close] { close(true); }} |
                            key("floating-intro-keep")},
        };
      },
      {.dismissible = false});
}

}  // namespace tavi
