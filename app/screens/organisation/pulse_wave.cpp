#include "app/screens/organisation/pulse_wave.h"

#include "app/design/design.h"

namespace tavi {
namespace {

struct SurveyOptionButton {
  QString label;
  bool selected = false;
  Callback onTap;

  Widget build(Context& context) const {
    const Theme& theme = Theme::of(context);
    if (selected) return FilledButton{.label = label, .onPressed = onTap, .color = theme.accent} | fullWidth();
    return OutlinedButton{.label = label, .onPressed = onTap} | fullWidth();
  }
};

class PulseWaveSheetState final : public State<PulseWaveSheet> {
  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    PulseRun& run = *widget().run;
    const PulseModule& module = run.module();
    const int count = int(module.items.size());
    const TextStyle question{.size = theme.type.question, .weight = 600, .height = 1.35, .color = theme.ink};
    const TextStyle small{.size = theme.type.compactBody, .color = theme.inkSecondary};
    Widget content;
    if (const PulseItem* item = run.currentItem()) {
      std::vector<Widget> options;
      for (const PulseResponseOption& option : run.optionsFor()) {
        const bool chosen = pending_ && pending_->value == option.value && pending_->label == option.label;
        options.push_back(SurveyOptionButton{.label = option.label,
                                             .selected = chosen,
                                             .onTap = pending_ ? Callback() : [this, option] { tap(option); }} |
                          key(fmt("pulse-option-{}", option.value)));
      }
      content = Column{.cross = Cross::stretch}({
          Row{.gap = 8}({
              oneLine(fmt("{} of {}", run.index() + 1, count),
                      {.size = theme.type.compactBody, .color = theme.inkTertiary}) |
                  expanded(),
              TextButton{.label = "Skip this one",
                         .onPressed = [this] { widget().onClose(PulseOutcome::skipped); },
                         .enabled = !pending_,
                         .compact = true} |
                  key("pulse-skip"),
          }),
          Gap{8},
          when(!module.prompt.isEmpty(),
               [&] { return Column{.gap = 8, .cross = Cross::stretch}({Text{module.prompt, small}, Gap{0}}); }),
          Text{item->text, question},
          Gap{18},
          Column{.gap = 8, .cross = Cross::stretch, .children = std::move(options)},
          when(failed_,
               [&] {
                 return Text{"That answer didn't save. Try again, or leave it.",
                             small.with({.color = theme.status.amber})} |
                        padding({.top = 4});
               }),
          when(!module.attribution.isEmpty(),
               [&] {
                 return Text{module.attribution, {.size = theme.type.note, .color = theme.inkTertiary}} |
                        padding({.top = 12});
               }),
      });
    } else {
      Widget after;
      if (!completion_) {
        after = Column{.cross = Cross::start}({Gap{18}, Spinner{.size = 16}});
      } else if (*completion_) {
        after = Column{.cross = Cross::stretch}({
            Gap{8},
            Text{"Your answers go into your organisation’s totals. Nobody sees them as yours.", small},
            Gap{18},
            Row{.shrink = true}(
                {FilledButton{.label = "Done", .onPressed = [this] { widget().onClose(PulseOutcome::completed); }} |
                 key("pulse-done")}),
        });
      } else {
        after = Column{.cross = Cross::stretch}({
            Gap{8},
            Text{"The last step didn't reach the server, so the wave is still open.", small},
            Gap{18},
            Row{.gap = 8, .shrink = true}({
                OutlinedButton{
                    .label = "Try again", .onPressed = [this] { tasks().start(finish()); }, .enabled = !finishing_} |
                    key("pulse-try-again"),
                TextButton{.label = "Close", .onPressed = [this] { widget().onClose(PulseOutcome::left); }},
            }),
        });
      }
      content = Column{.cross = Cross::stretch}({Text{fmt("{} of {} answered.", run.index(), count), question}, after});
    }
    return Dialog{.title = "", .width = 480, .child = content};
  }

  void tap(PulseResponseOption option) {
    if (pending_ || finishing_) return;
    pending_ = option;
    failed_ = false;
    setState();
    tasks().start(save(std::move(option)));
  }

  Task<> save(PulseResponseOption option) {
    const bool saved = co_await widget().run->answer(std::move(option));
    pending_.reset();
    set(failed_, !saved);
    if (saved && widget().run->isFinished()) co_await finish();
  }

  Task<> finish() {
    set(finishing_, true);
    const bool done = co_await widget().run->complete();
    finishing_ = false;
    if (done && widget().confirmed) *widget().confirmed = true;
    set(completion_, done);
  }

  std::optional<PulseResponseOption> pending_;
  bool failed_ = false;
  std::optional<bool> completion_;
  bool finishing_ = false;
};

class PulseOfferCardState final : public State<PulseOfferCard> {
  Widget build(Context& context) override {
    PulseOffer& offer = widget().offer;
    context.watch(offer);
    if (!offer.offer() || offer.isDeferredToday()) return {};
    if (const PulseOfferCard::Face& face = widget().face) {
      return face(
          offer.offer()->module,
          [this] {
            if (!running_) tasks().start(runWave());
          },
          [this] { widget().offer.deferForToday(); });
    }
    const Theme& theme = Theme::of(context);
    const int count = int(offer.offer()->module.items.size());
    return Column{.gap = 10, .cross = Cross::stretch}({
               Row{.gap = 8}({
                   Glyph{Icon::survey, 18, theme.accent},
                   Heading{"A short survey from your organisation", {.size = theme.type.cardTitle, .weight = 600}} |
                       expanded(),
               }),
               Text{fmt("{}. Each answer is sent as you give it, and goes only into your organisation's totals.",
                        formatCount(count, "question")),
                    {.size = theme.type.compactBody, .color = theme.inkSecondary}},
               Row{.gap = 8, .shrink = true}({
                   FilledButton{.label = opening_ ? "Opening…" : "Answer now",
                                .onPressed = [this] { tasks().start(runWave()); },
                                .enabled = !running_} |
                       key("pulse-offer-start"),
                   TextButton{.label = "Not today", .onPressed = [this] { widget().offer.deferForToday(); }} |
                       key("pulse-offer-defer"),
               }),
           }) |
           padding(18) | SurfaceCard{} | key("pulse-offer-card");
  }

  Task<> runWave() {
    if (running_) co_return;
    set(running_, true);
    PulseOffer& offer = widget().offer;
    set(opening_, true);
    const std::shared_ptr<PulseRun> run = co_await offer.start();
    set(opening_, false);
    if (run) {
      const PulseOutcome outcome = co_await showWaveSheet(context(), run);
      if (outcome == PulseOutcome::skipped) co_await run->skip();
      if (outcome != PulseOutcome::completed) offer.deferForToday();
      co_await offer.runDueWaveCheck();
    }
    set(running_, false);
  }

  bool running_ = false;
  bool opening_ = false;
};

}  // namespace

StatePtr PulseWaveSheet::createState() { return std::make_unique<PulseWaveSheetState>(); }
StatePtr PulseOfferCard::createState() { return std::make_unique<PulseOfferCardState>(); }

Task<PulseOutcome> showWaveSheet(Context& context, std::shared_ptr<PulseRun> run) {
  const auto confirmed = std::make_shared<bool>(false);
  const std::optional<PulseOutcome> outcome =
      co_await showDialog<PulseOutcome>(context, [run, confirmed](std::function<void(PulseOutcome)> close) -> Widget {
        return PulseWaveSheet{.run = run, .onClose = close, .confirmed = confirmed};
      });
  if (outcome) co_return *outcome;
  co_return *confirmed ? PulseOutcome::completed : PulseOutcome::left;
}

}  // namespace tavi
