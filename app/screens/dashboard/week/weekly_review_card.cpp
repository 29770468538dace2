#include "app/screens/dashboard/week/weekly_review_card.h"

#include "app/design/design.h"
#include "app/screens/dashboard/week/rail_explainer.h"

namespace tavi {
namespace {

constexpr char kAntiScoreNote[] = "Tavi shows this back to you. It does not keep score.";

Widget divider(const Theme& theme) { return Box{.height = 1, .color = theme.lineFaint}; }

Widget section(const QString& title, const Theme& theme, Widget content) {
  return Column{.cross = Cross::stretch}({Heading{title, theme.text.titleMedium}, Gap{12}, std::move(content)});
}

Widget header(const WeeklyReviewCard& card, const Theme& theme) {
  const MondayReview& review = card.review;
  const bool reading = review.readStatus && review.readStatus->state == WeeklyRecordReadState::reading;
  return Row{.cross = Cross::start}({
      Column{}({
          Text{formatDayRange(review.weekStart, review.weekEnd).toUpper(),
               theme.monoLabel({.color = theme.inkSecondary})},
          Gap{6},
          Heading{"Last week", theme.text.titleLarge},
          when(reading,
               [&] {
                 return Text{"Reading last week's record", theme.text.bodySmall.with({.color = theme.inkSecondary})} |
                        padding(0, 4, 0, 0) | key("monday-review-reading-record");
               }),
      }) | expanded(),
      TextButton{.label = "Done", .onPressed = card.onDone} | key("monday-review-done"),
  });
}

Widget saidPanel(const BothRecordsWeek& said, const Theme& theme) {
  Widgets lines;
  if (said.fridayNote) {
    lines.push_back(SelectableText{
        "“" + said.fridayNote->text + "”",
        {.family = FontFamily::serif, .size = theme.type.quote, .weight = 400, .height = 1.35, .color = theme.ink}});
    lines.push_back(Gap{12});
    lines.push_back(Text{said.fridayNote->caption, {.size = theme.type.compactBody, .color = theme.inkSecondary}});
  } else {
    lines.push_back(Text{said.nothingWrittenNote.value_or(QString()),
                         {.size = theme.type.cardTitle, .height = 1.5, .color = theme.ink}});
  }
  const std::optional<QString> further[] = {said.checkInComparison.text, said.rememberedRun.text,
                                            said.declaredDayRun.text};
  bool shown = false;
  for (std::size_t i = 0; i < std::size(further); ++i) {
    if (!further[i] || further[i]->isEmpty()) continue;
    if (i == 0) {
      lines.insert(lines.end(), {Gap{16}, divider(theme), Gap{16}});
    } else {
      lines.push_back(Gap{shown ? 8.0 : 16.0});
    }
    lines.push_back(Text{*further[i], {.size = i == 0 ? 13.5 : 12.5, .height = 1.5, .color = theme.inkSecondary}});
    shown = true;
  }
  return Column{.cross = Cross::stretch}(std::move(lines)) | padding(22, 20) |
         SurfaceCard{.border = Border{theme.line}};
}

QString countPhrase(int n, const QString& word) { return formatCount(n, word); }

Widget heldRow(const WeeklyReviewCard& card, const PlanReviewRow& row, const std::optional<MoveFollowUp>& followUp,
               const Theme& theme) {
  const TextStyle mono = theme.mono({.color = theme.inkSecondary});
  const bool isMove = row.kind == PlanReviewRowKind::move;
  const Widget head = isMove ? Widget(Text{row.title, {.size = theme.type.cardBody, .weight = 600, .color = theme.ink}})
                             : Widget(SelectableText{row.title,
                                                     {.family = FontFamily::serif,
                                                      .size = theme.type.question,
                                                      .weight = 400,
                                                      .height = 1.4,
                                                      .color = theme.ink}});
  QStringList badge;
  if (isMove && row.thisWeek) {
    badge << "THIS WEEK'S MOVE";
  } else {
    if (row.date) badge << "SINCE " + formatDayMonth(*row.date).toUpper();
    if (row.readout && row.readout->tag) badge << row.readout->tag->toUpper();
  }

  Widgets record;
  if (row.kind == PlanReviewRowKind::aim && row.readout && !row.readout->values.isEmpty()) {
    record = {Text{row.readout->metric, mono}, Gap{2},
              Text{row.readout->values.join(" · "), theme.mono({.color = theme.ink, .size = theme.type.body})}, Gap{4},
              Text{row.readout->caption, mono}};
  } else if (row.kind == PlanReviewRowKind::plan) {
    const int checkIns = row.zones.placed;
    record.push_back(Text{
        checkIns == 0 ? "Nothing recorded across " + countPhrase(row.expectedDays, "day") + "."
                      : countPhrase(checkIns, "check-in") + " across " + countPhrase(row.expectedDays, "day") + ".",
        theme.mono({.color = theme.ink})});
    QStringList words;
    for (const TaviZone zone : {TaviZone::flow, TaviZone::engaged, TaviZone::strained, TaviZone::flat}) {
      if (row.zones[zone] > 0) words << fmt("{} {}", row.zones[zone], kZones.id(zone));
    }
    if (checkIns > 0 && !words.isEmpty()) record.insert(record.end(), {Gap{4}, Text{words.join(" · "), mono}});
    if (row.missedDays > 0)
      record.insert(record.end(), {Gap{4}, Text{countPhrase(row.missedDays, "day") + " with nothing recorded.", mono}});
  } else if (isMove) {
    if (row.baselineText) {
      record.push_back(Text{*row.baselineText, theme.mono({.color = theme.ink})});
    } else if (followUp && followUp->debriefAsk && followUp->debriefAsk->moveReadout) {
      record.push_back(Text{followUp->debriefAsk->moveReadout->sentence,
                            {.size = theme.type.compactBody, .color = theme.inkSecondary}});
    }
  }

  Widget answers;
  const Color quiet = theme.inkSecondary;
  if (!isMove) {
    answers = Wrap{.gap = 4}({
        TextButton{.label = "Keep it",
                   .onPressed =
                       [on = card.onKeepHeld, row] {
                         if (on) on(row);
                       },
                   .color = quiet} |
            key("held-keep-" + row.id),
        TextButton{.label = "Change it",
                   .onPressed =
                       [on = card.onChangeHeld, row] {
                         if (on) on(row);
                       },
                   .color = quiet} |
            key("held-change-" + row.id),
    });
  } else if (const ExperimentCardModel* move = followUp && followUp->debriefAsk ? &*followUp->debriefAsk : nullptr;
             move && move->workExperiment && !move->workExperiment->verdict) {
    // The work loop asks how the try went; a move of the user's own ends with an outcome, as its card does.
    const std::pair<WorkVerdict, const char*> verdicts[] = {{WorkVerdict::helped, "It helped"},
                                                            {WorkVerdict::neutral, "No difference"},
                                                            {WorkVerdict::hindered, "It got in the way"},
                                                            {WorkVerdict::notTried, "I didn't really try it"}};
    Widgets chips;
    for (const auto& [verdict, label] : verdicts) {
      chips.push_back(Chip{.label = label, .selected = false, .onPressed = [on = card.onVerdict, row, verdict] {
                             if (on) on(row, verdict);
                           }});
    }
    answers = Column{}({Text{"Did it help?", {.size = theme.type.compactBody, .color = quiet}}, Gap{8},
                        Wrap{.gap = 8}(std::move(chips))});
  } else if (followUp) {
    const auto& debrief = followUp->debriefAsk;
    const bool keepable = debrief ? debrief->moveReadout && debrief->moveReadout->hasComparison
                                  : followUp->recentResolution && !followUp->recentResolution->sentence.isEmpty();
    Widgets buttons;
    for (const auto& [label, outcome] :
         {std::pair{"Keep it", "kept"}, {"Run it again", "rerun"}, {"Drop it", "dropped"}}) {
      if (QLatin1String(outcome) == QLatin1String("kept") && !keepable) continue;
      buttons.push_back(TextButton{.label = label,
                                   .onPressed =
                                       [on = card.onOutcome, row, word = QString(outcome)] {
                                         if (on) on(row, word);
                                       },
                                   .color = quiet});
    }
    answers = Wrap{.gap = 8}(std::move(buttons));
  }

  return Column{.cross = Cross::stretch}({
      Row{.cross = Cross::baseline}({
          head | expanded(),
          when(!badge.isEmpty(),
               [&] {
                 return Text{badge.join(" · "), theme.monoLabel({.color = theme.inkSecondary})} | padding({.left = 16});
               }),
      }),
      when(!record.empty(), [&] { return Column{}({Gap{8}, Column{}(std::move(record))}); }),
      when(bool(answers), [&] { return Column{}({Gap{12}, answers}); }),
  });
}

Widget heldPanel(const WeeklyReviewCard& card, const HeldReview& held, const Theme& theme) {
  Widgets items{Text{"SAID · RECORDED", theme.monoLabel({.color = theme.inkSecondary})}};
  for (std::size_t i = 0; i < held.review.rows.size(); ++i) {
    if (i > 0) items.insert(items.end(), {Gap{16}, divider(theme)});
    items.push_back(Gap{16});
    items.push_back(heldRow(card, held.review.rows[i], held.followUp, theme) |
                    key("held-row-" + held.review.rows[i].id));
  }
  return Column{.cross = Cross::stretch}({
      Column{.cross = Cross::stretch}(std::move(items)) | padding(20) | SurfaceCard{.border = Border{theme.line}},
      when(card.review.refusal == MondayReviewRefusal::antiScore,
           [&] {
             return Text{kAntiScoreNote, {.size = theme.type.footnote, .color = theme.inkSecondary}} |
                    padding(0, 10, 0, 0);
           }),
  });
}

}  // namespace

std::optional<QString> nextReadLine(const MondayReview& review) {
  if (!review.held || !review.held->nextRead) return std::nullopt;
  return "Next read: " + formatWeekdayDayMonth(*review.held->nextRead) + ".";
}

std::optional<QString> recordReadLine(const MondayReview& review) {
  const auto& status = review.readStatus;
  if (!status || status->state != WeeklyRecordReadState::read || !status->importWalkDay) return std::nullopt;
  return "Record read " + formatShortWeekdayDayMonth(*status->importWalkDay) + ".";
}

Widget WeeklyReviewCard::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  Widgets sections;
  if (review.said) sections.push_back(section("What you said", theme, saidPanel(*review.said, theme)));
  if (weekHeld) sections.push_back(section("What the week held", theme, weekHeld));
  if (review.held && !review.held->review.rows.empty())
    sections.push_back(section("What you held", theme, heldPanel(*this, *review.held, theme)));
  if ((review.proposal || review.experiment) && oneMove) sections.push_back(section("One move", theme, oneMove));

  return Column{.cross = Cross::stretch}({
             header(*this, theme),
             Gap{24},
             Column{.gap = 28, .cross = Cross::stretch}(std::move(sections)),
             RailExplainer{coverage, review.omissions, nextReadLine(review), recordReadLine(review)},
             when(bool(question), [&] { return Column{.cross = Cross::stretch}({Gap{28}, question}); }),
         }) |
         padding(24) | SurfaceCard{.border = Border{theme.line}} | key("weekly-review");
}

}  // namespace tavi
