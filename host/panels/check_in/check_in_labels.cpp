#include "host/panels/check_in/check_in_labels.h"

#include "base/text.h"
#include "base/wording.h"
#include "host/panels/panel_style.h"
#include "ui/ui.h"

namespace tavi::host {
namespace {

const TextStyle kMarginText{.size = 9, .weight = 600};
const TextStyle kPillText{.size = 10.5, .weight = 600, .color = Color::white};
constexpr double kHaloReach = 4;
constexpr double kPillInset = 18;
constexpr double kPillPitch = 24;

QString spaced(const QString& capitals) { return capitals.split("", Qt::SkipEmptyParts).join(QChar(0x2009)); }

// Larger than its text by `kHaloReach` on each side.
Widget marginLabel(const QString& capitals, Color ink, const PanelStyle& style, int quarterTurns = 0) {
  const Color halo = style.dark ? Color::black.withAlpha(0.55) : Color::white.withAlpha(0.6);
  const auto inColor = [&](Color color) {
    return Text{spaced(capitals), kMarginText.withColor(color)} | padding(kHaloReach);
  };
  return Stack{.children = {inColor(halo.faded(ink.opacity())) | Blurred{1.5}, inColor(ink)}} |
         QuarterTurned{quarterTurns} | RasterCache{};
}

// The longest wording that fits the width.
std::optional<QString> awaitingMarginPhrase(int count, double runWidth) {
  for (const QString& phrase : {fmt("{} WAITING ON YOU", count), fmt("{} WAITING", count)}) {
    if (std::ceil(TextPainter(spaced(phrase), kMarginText).width()) <= runWidth) return phrase;
  }
  return std::nullopt;
}

Widget awaitingLabel(const QString& phrase, const PanelStyle& style) {
  return marginLabel(phrase, style.dark ? Color::white : Color::black.withAlpha(0.85), style);
}

Widget pill(const QString& text) {
  return shrinkingLine(text, kPillText, 0.75) |
         Box{.color = Color::black.withAlpha(0.55), .radius = kFullyRound, .padding = {9, 5}};
}

// Fades in and out as `content` comes and goes.
Widget fading(const Widget& content, Duration duration) {
  return CrossFade{.id = content ? "shown" : "",
                   .duration = duration,
                   .curveIn = Curve::easeInOut,
                   .curveOut = Curve::easeInOut,
                   .child = content};
}

}  // namespace

Widget QuadrantLabels::build(Context& context) const {
  if (!layout.hasMargins()) return {};
  const auto label = [style = PanelStyle::of(context)](const QString& text, QPointF center, int turns) {
    return marginLabel(text, style.secondary(), style, turns) | announcedAs(text) | centeredAt(center);
  };
  const QRectF line = inflated({0, 0, layout.width, layout.height}, -layout.inset / 2);
  return Stack{.children = {
                   label("ACTIVATED", Alignment::top.within(line), 0),
                   label("DRAINED", Alignment::bottom.within(line), 0),
                   label("STRAINED", Alignment::left.within(line), 3),
                   label("CLEAR", Alignment::right.within(line), 1),
               }};
}

Widget AgentStatus::build(Context& context) const {
  const LiveDemandStore& demand = stores.liveDemand;
  context.watch(demand.awaiting);
  context.watch(demand.stopped);
  context.watch(demand.revealing);
  const std::optional<QString>& stopped = demand.stopped.value();
  const int count = demand.revealing.value() ? 0 : demand.awaiting.value();
  const QRectF run = layout.awaitingRun();
  const auto phrase = count > 0 ? awaitingMarginPhrase(count, run.width()) : std::nullopt;

  const auto asAwaiting = [&](const Widget& text) {
    return text | announcedAs(formatCount(count, "agent") + " waiting on you") |
           AnimatedOpacity{.value = stores.readingOpacity(), .duration = 250ms};
  };
  const auto inMargin = [&](const QString& text) {
    return asAwaiting(awaitingLabel(text, PanelStyle::of(context))) | aligned(Alignment::right) |
           positionedAt(inflated(run, kHaloReach));
  };
  const auto overGrid = [&](const Widget& content, double lowered) {
    return fading(content, 200ms) | maxWidth(std::max(layout.grid.width() - 12, 0.0)) |
           centeredAt({layout.width / 2, layout.grid.top() + kPillInset + lowered});
  };
  return Stack{
      .children = {
          overGrid(when(stopped, pill(stopped == "rate_limit" ? "Stopped: usage limit" : "Stopped: error")), 0),
          overGrid(when(count > 0 && !phrase, asAwaiting(pill(fmt("{} waiting on you", count)))),
                   stopped ? kPillPitch : 0),
          when(phrase, inMargin),
      }};
}

Widget MarkPills::build(Context& context) const {
  context.watch(mark);
  const Widget offer = pill("› Full check-in") | onTap([&mark = mark] { mark.escalate(); });
  const bool cancelled = mark.showsCancelled();
  const bool checkedIn = mark.showsCheckedIn() && !mark.offersFullCheckIn() && !cancelled;
  const Widget retry = pill("Not saved · Try again") | onTap([&mark = mark] { mark.tryAgain(); });
  const Positioned place = centeredAt({layout.width / 2, layout.grid.bottom() - kPillInset});
  return Stack{.children = {
                   fading(when(mark.offersFullCheckIn(), offer), 200ms) | place,
                   fading(when(mark.showsNotSaved(), retry), 200ms) | place,
                   fading(when(cancelled, pill("Cancelled")), cancelled ? 150ms : 500ms) | IgnorePointer{} | place,
                   fading(when(checkedIn, pill("Checked in")), checkedIn ? 150ms : 500ms) | IgnorePointer{} | place,
               }};
}

}  // namespace tavi::host
