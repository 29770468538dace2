#include "app/screens/dashboard/signals/demand_card.h"

#include "app/design/design.h"

namespace tavi {
namespace {

constexpr double kBarHeight = 4;

TextStyle explanationStyle(const Theme& theme) {
  return {.size = theme.type.compactBody, .height = 1.45, .color = theme.inkSecondary};
}

Widget actionButton(const std::optional<DemandAction>& action) {
  return when(action, [](const DemandAction& found) {
    return OutlinedButton{.label = found.label, .onPressed = found.action, .compact = true};
  });
}

class DemandCardState final : public State<DemandCard> {
  void init() override {
    if (!hasReading()) startTimer();
  }

  void didUpdate(const DemandCard& previous) override {
    if (hasReading() && !previous.items) {
      timer_.cancel();
      noticeShown_ = false;
    } else if (!hasReading() && previous.items) {
      startTimer();
    }
  }

  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    const DemandCard& card = widget();
    const bool live = hasReading();
    const std::vector<DemandStripItem> shown = live ? *card.items : exampleDemandStrip();
    const auto action = demandCardAction(card.availability, card.onConnect, card.onTurnOnSync, card.onSignIn);
    const QString explanation = QString::fromUtf8(kDemandAvailabilities[card.availability].explanation).trimmed();

    Widgets cells;
    for (const DemandStripItem& item : shown) cells.push_back(DemandStripCell{item} | expanded());
    Widget strip = Row{.gap = 10, .cross = Cross::start}(std::move(cells));
    if (!live && !noticeShown_) strip = strip | onTap([this] { showNotice(); }) | key("demand-example");
    if (!live && noticeShown_) {
      // The notice covers the strip from edge to edge, however short its words.
      strip = Stack{.children = {strip | opacity(0.18) | decorative(),
                                 DemandAvailabilityNotice{card.availability, card.onConnect, card.onTurnOnSync,
                                                          card.onSignIn, [this] { restorePreview(); }} |
                                     fullWidth()}};
    }
    const QString caption =
        QString::fromUtf8(!live && !noticeShown_ ? kDemandAvailabilities[card.availability].caption
                                                 : kDemandAvailabilities[DemandAvailability::live].caption);
    return Column{.gap = 12, .cross = Cross::stretch}({
               Eyebrow{"DEMAND"},
               when(!live && !noticeShown_,
                    [&] {
                      return Column{.gap = 10}({Text{explanation, explanationStyle(theme)}, actionButton(action)});
                    }),
               strip,
               Text{caption, {.size = theme.type.small, .color = theme.inkTertiary}},
           }) |
           padding(18) | SurfaceCard{.radius = theme.radius.card};
  }

  bool hasReading() const { return widget().items && !widget().items->empty(); }

  void startTimer() {
    timer_.once(kDemandExampleTime, [this] {
      if (!hasReading()) setNoticeShown();
    });
  }

  void setNoticeShown() {
    set(noticeShown_, true);
    if (widget().onNoticeShown) widget().onNoticeShown();
  }

  void showNotice() {
    timer_.cancel();
    setNoticeShown();
  }

  void restorePreview() {
    set(noticeShown_, false);
    startTimer();
    if (widget().onPreviewRestored) widget().onPreviewRestored();
  }

  bool noticeShown_ = false;
  StateTimer timer_{*this};
};

}  // namespace

std::optional<DemandAction> demandCardAction(DemandAvailability availability, const Callback& onConnect,
                                             const Callback& onTurnOnSync, const Callback& onSignIn) {
  const char* label = kDemandAvailabilities[availability].actionLabel;
  Callback action;
  switch (availability) {
    case DemandAvailability::noTelemetry: action = onConnect; break;
    case DemandAvailability::notSyncing: action = onTurnOnSync; break;
    case DemandAvailability::notSignedIn: action = onSignIn; break;
    default: break;
  }
  if (!label || !action) return std::nullopt;
  return DemandAction{QString::fromUtf8(label), action};
}

Widget DemandStripCell::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const double fill = std::clamp(item.fill, 0.0, 1.0);
  const Color color = theme.status.of(item.tint);
  const Color track = theme.lineFaint;
  return Column{.gap = 6, .cross = Cross::stretch}({
             Text{item.label, theme.monoLabel({.size = theme.type.monoTick}), 1},
             CustomPaint{.height = kBarHeight,
                         .painter =
                             [=](Canvas& canvas, QSizeF size) {
                               const QRectF box({0, 0}, size);
                               canvas.drawRoundedRect(box, kBarHeight / 2, filled(track));
                               if (fill > 0) {
                                 canvas.drawRoundedRect(
                                     QRectF(0, 0, std::max(kBarHeight, size.width() * fill), kBarHeight),
                                     kBarHeight / 2, filled(color));
                               }
                             }},
             Text{item.value, theme.mono({.color = theme.ink}), 1},
         }) |
         announcedAs(fmt("{} · {}", item.label, item.value));
}

Widget DemandToolBrandRow::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  Widgets names;
  for (const char* brand : kDemandToolBrands) {
    names.push_back(Text{QString::fromUtf8(brand), theme.mono({.color = theme.inkSecondary})} |
                    Box{.radius = theme.radius.chip, .border = Border{theme.line}, .padding = Insets{8, 3, 8, 3}});
  }
  return Wrap{.gap = 6, .runGap = 6}(std::move(names));
}

Widget DemandAvailabilityNotice::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const QString explanation = QString::fromUtf8(kDemandAvailabilities[availability].explanation).trimmed();
  return Column{.gap = 10}({
             Text{explanation, explanationStyle(theme).with({.color = theme.ink})},
             when(availability == DemandAvailability::noTelemetry, DemandToolBrandRow{}),
             Row{.gap = 8, .shrink = true}({
                 actionButton(demandCardAction(availability, onConnect, onTurnOnSync, onSignIn)),
                 TextButton{.label = "Show preview", .onPressed = onShowPreview, .compact = true},
             }),
         }) |
         Box{.color = theme.surfaceRaised, .radius = theme.radius.control, .padding = 12} | key("demand-notice");
}

StatePtr DemandCard::createState() { return std::make_unique<DemandCardState>(); }

}  // namespace tavi
