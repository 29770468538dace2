#include "app/screens/check_in/commitment_quote_card.h"

#include "app/design/design.h"
#include "app/model/declared_push.h"
#include "base/numbers.h"

namespace tavi {
namespace {

constexpr char kTitle[] = "Name the finish line";
constexpr int kDefaultDays = 14;
constexpr int kDaysPerStep = 2;

struct CommitmentQuoteCard {
  Date today;
  std::function<void(FinishLine)> onSave;

  static StatePtr createState();
};

class CommitmentQuoteCardState final : public State<CommitmentQuoteCard> {
  Widget build(Context& context) override {
    context.watch(what_);
    const Callback submit = [this] { save(); };
    return Dialog{
        .title = kTitle,
        .width = 468,
        .child = Column{}({
            Text{"Tavi keeps this on your machine and quotes it back. It doesn't read anything into "
                 "what you write.",
                 {.size = Theme::of(context).type.caption}},
            Gap{14},
            TextField{.controller = &what_,
                      .label = "What are you pushing toward?",
                      .hint = "the 2.0 release",
                      .autofocus = true,
                      .onSubmitted = submit},
            Gap{16},
            Text{"Done by", Theme::of(context).monoLabel()},
            Gap{6},
            dueRow(Theme::of(context)),
        }),
        .actions = {TextButton{.label = "Cancel", .onPressed = [&context] { closeDialog(context); }},
                    FilledButton{.label = "Save", .onPressed = submit, .enabled = !isBlank(what_.text())}},
    };
  }

  Widget dueRow(const Theme& theme) {
    const QString label = days_ == 0 ? "today" : fmt("{}  ·  {}d", formatDayMonth(due()), days_);
    return Row{.gap = 8}({
        Slider{.value = static_cast<double>(days_),
               .max = kLongestPushDays,
               .divisions = kLongestPushDays / kDaysPerStep,
               .onChanged = [this](double days) { set(days_, roundToInt(days)); },
               .label = "Done by"} |
            expanded(),
        oneLine(label, {.size = theme.type.compactBody, .color = theme.ink}, TextAlign::end) | width(92),
    });
  }

  void save() {
    if (const auto what = nonBlank(what_.text())) widget().onSave({*what, due()});
  }

  Date due() const { return widget().today.plusDays(days_); }

  TextController what_;
  int days_ = kDefaultDays;
};

StatePtr CommitmentQuoteCard::createState() { return std::make_unique<CommitmentQuoteCardState>(); }

}  // namespace

Future<std::optional<FinishLine>> showCommitmentQuoteCard(Context& context, Date today) {
  return showDialog<FinishLine>(context, [today](auto close) { return CommitmentQuoteCard{today, close}; },
                                {.label = kTitle});
}

}  // namespace tavi
