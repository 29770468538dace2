#include "app/screens/dashboard/week/try_this_week_card.h"

#include "app/design/design.h"

namespace tavi {
namespace {

class FailedCallsByHourSectionState final : public State<FailedCallsByHourSection> {
  void init() override { startFresh(); }

  void didUpdate(const FailedCallsByHourSection& previous) override {
    // A card kept across midnight into a new week, or handed another change, must not carry the old one's answer.
    if (previous.suggestion.stateKey() != widget().suggestion.stateKey()) startFresh();
  }

  void startFresh() {
    trying_ = widget().suggestion.tryingNow;
    busy_ = false;
    failure_.reset();
    ++attempt_;
  }

  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    const TryThisWeekSuggestion& suggestion = widget().suggestion;
    const TextStyle line{.size = theme.type.compactBody, .height = 1.45};
    const QString metric = kWorkTargetMetrics.label(suggestion.measure.value.metric);
    const QString measure = capitalizeFirst(metric) + ". " + trackingSentence(suggestion.measure) + " " +
                            formatItWasOver(suggestion.measure);
    return Column{.cross = Cross::stretch}({
               Text{suggestion.label, theme.monoLabel()},
               Gap{10},
               Text{suggestion.title, theme.text.titleMedium},
               trying_ ? Column{.cross = Cross::stretch}({
                             Gap{14},
                             Text{"You're trying it this week. Monday's review puts it next to last week.",
                                  {.size = theme.type.compactBody, .color = theme.ink}} |
                                 key("try-this-week-trying"),
                         })
                       : Column{.cross = Cross::stretch}({
                             when(suggestion.lastRunNote,
                                  [&](const QString& note) {
                                    return Column{.cross = Cross::stretch}(
                                        {Gap{14}, Text{note, line.with({.color = theme.ink})}});
                                  }),
                             Gap{14},
                             Text{measure, line.with({.color = theme.inkSecondary})},
                             when(bool(suggestion.onTry),
                                  [&] {
                                    return Column{}({
                                        Gap{12},
                                        FilledButton{.label = suggestion.lastRunNote ? "Run it again this week"
                                                                                     : "Try it this week",
                                                     .onPressed = [this] { startTryThisWeek(); },
                                                     .enabled = !busy_} |
                                            key("try-this-week-start"),
                                    });
                                  }),
                             when(failure_,
                                  [&](const QString& why) {
                                    return Column{.cross = Cross::stretch}({
                                        Gap{8},
                                        Text{"It could not be started: " + why,
                                             {.size = theme.type.caption, .color = theme.status.orange}} |
                                            key("try-this-week-failed"),
                                    });
                                  }),
                         }),
           }) |
           padding(20) | SurfaceCard{.border = Border{theme.line}};
  }

  void startTryThisWeek() {
    if (!widget().suggestion.onTry || busy_) return;
    tasks().start(start(widget().suggestion.onTry, attempt_));
  }

  Task<> start(std::function<Task<Result<>>()> onTry, std::uint64_t attempt) {
    busy_ = true;
    failure_.reset();
    setState();
    const Result<> started = co_await onTry();
    if (attempt != attempt_) co_return;  // The card has moved on to another week or change meanwhile.
    busy_ = false;
    if (started) {
      trying_ = true;
    } else {
      failure_ = started.error().message;
    }
    setState();
  }

  bool trying_ = false;
  bool busy_ = false;
  std::optional<QString> failure_;
  std::uint64_t attempt_ = 0;
};

}  // namespace

StatePtr FailedCallsByHourSection::createState() { return std::make_unique<FailedCallsByHourSectionState>(); }

}  // namespace tavi
