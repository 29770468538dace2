#include "app/screens/dashboard/checks/both_records_cards.h"

#include "app/design/design.h"

namespace tavi {
namespace {

class MondayReviewCardState final : public State<MondayReviewCard> {
  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    Widgets rows;
    for (const BothRecordsRow& row : widget().data.rows) rows.push_back(BothRecordsRows{row} | padding({.top = 14}));
    return Column{}({
               Eyebrow{"BOTH RECORDS", theme.inkSecondary},
               Gap{10},
               Heading{"Here's what you said, beside what was recorded.",
                       {.size = theme.type.cardTitle, .weight = 600, .color = theme.ink}},
               Column{.cross = Cross::stretch, .children = std::move(rows)},
               Gap{12},
               Text{"Both records cover the same days. Tavi can't tell which moved which.",
                    {.size = theme.type.note, .color = theme.inkSecondary}},
               Gap{16},
               Heading{"What do you make of that?", {.size = theme.type.body, .weight = 600, .color = theme.ink}},
               Gap{4},
               Text{"One line, in your own words.", {.size = theme.type.caption, .color = theme.inkSecondary}},
               Gap{12},
               TextField{.controller = &answer_,
                         .name = "What do you make of that?",
                         .hint = "e.g. The migration went sideways on Tuesday and I left it there",
                         .maxLines = 2,
                         .onSubmitted = [this] { submit(); }} |
                   key("monday-review-field"),
               Gap{14},
               Wrap{.gap = 8, .runGap = 8}({
                   FilledButton{.label = "Save", .onPressed = [this] { submit(); }} | key("monday-review-save"),
                   TextButton{
                       .label = "Not this week", .onPressed = widget().onNotThisWeek, .color = theme.inkSecondary} |
                       key("monday-review-not-this-week"),
               }),
               when(!failure_.isEmpty(), [&] { return ErrorLine{failure_} | padding({.top = 10}); }),
               Gap{6},
               Text{"Not this week asks again on Monday.", {.size = theme.type.note, .color = theme.inkSecondary}},
           }) |
           padding(20) | SurfaceCard{.border = Border{theme.line}} | key("monday-review");
  }

  void submit() {
    const QString words = trim(answer_.text());
    if (!words.isEmpty()) set(failure_, notSavedMessage(widget().onAnswer(words)));
  }

  TextController answer_;
  QString failure_;
};

}  // namespace

Widget BothRecordsRows::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  Widgets notes;
  for (const QString& note : row.notes) {
    notes.push_back(Row{.gap = 4, .shrink = true}({
                        Text{note, {.size = theme.type.note, .color = theme.inkSecondary}} | flexible(),
                        EmptyStateExplainer{note},
                    }) |
                    padding({.top = 4}));
  }
  return Column{}({
      Text{row.label.toUpper(), theme.monoLabel({.color = theme.inkSecondary, .size = theme.type.monoBadge})},
      Gap{6},
      Text{row.said, {.size = theme.type.compactBody, .height = 1.45, .color = theme.ink}},
      Gap{3},
      Text{row.recorded, {.size = theme.type.compactBody, .height = 1.45, .color = theme.inkSecondary}},
      Column{.children = std::move(notes)},
  });
}

StatePtr MondayReviewCard::createState() { return std::make_unique<MondayReviewCardState>(); }

}  // namespace tavi
