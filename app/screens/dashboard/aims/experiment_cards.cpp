#include "app/screens/dashboard/aims/experiment_cards.h"

#include "app/design/design.h"

namespace tavi {
namespace {

constexpr Duration kGrowth = 220ms;
constexpr Duration kStageChange = 260ms;

TextStyle footnote(const Theme& theme) { return {.size = theme.type.footnote, .color = theme.inkSecondary}; }

Color proposedBorder(const Theme& theme) { return theme.accent.withAlpha(0.28); }

QString plainFigure(double value) {
  return value == std::trunc(value) ? QString::number(std::int64_t(value)) : formatFixed(value, 1);
}

class ProposedExperimentCardState final : public State<ProposedExperimentCard> {
  Widget build(Context& context) override {
    const ProposedExperimentCard& card = widget();
    if (!card.choice.primary) return Widget{};
    const Theme& theme = Theme::of(context);
    const ExperimentProposal& primary = *card.choice.primary;
    const bool armed = armed_.value_or(card.notifyArmed);
    const bool hasAlternative = card.choice.alternative.has_value();
    const auto accept = [this](const ExperimentProposal& proposal) {
      if (widget().onArmedChanged) widget().onArmedChanged(armed_.value_or(widget().notifyArmed));
      if (widget().onAccept) widget().onAccept(proposal);
    };
    const TextStyle body{.size = theme.type.cardBody, .height = 1.45, .color = theme.ink};
    return Column{.cross = Cross::stretch}({
               Eyebrow{"EXPERIMENT · PROPOSED"},
               Gap{10},
               when(card.note,
                    [&](const QString& note) {
                      return Text{note, {.size = theme.type.small, .color = theme.inkSecondary, .italic = true}} |
                             padding({.bottom = 8});
                    }),
               Text{primary.move.title, {.size = theme.type.lead, .weight = 600, .color = theme.ink}},
               Gap{6},
               Text{primary.move.description,
                    {.size = theme.type.compactBody, .height = 1.45, .color = theme.inkSecondary}},
               Gap{14},
               Text{trackingSentence(primary), body},
               Text{formatItWasOver(primary), body},
               Gap{4},
               Text{"Next Monday you'll see the same measure beside this figure. You'd know what moved it.",
                    footnote(theme)},
               Gap{12},
               Text{"Tell us on Friday whether it helped.",
                    {.size = theme.type.compactBody, .weight = 500, .color = theme.ink}},
               Gap{12},
               Row{.gap = 6}({
                   Checkbox{.value = armed, .onChanged = [this](bool on) { set(armed_, std::optional(on)); }} |
                       key("move-weekly-notice"),
                   Text{"Tell me when the read is in.", {.size = theme.type.compactBody, .color = theme.ink}} |
                       expanded(),
               }),
               Gap{16},
               Wrap{.gap = 8, .runGap = 8}({
                   FilledButton{.label = "Accept", .onPressed = [accept, primary] { accept(primary); }},
                   when(hasAlternative && !editing_,
                        TonalButton{.label = "Edit", .onPressed = [this] { set(editing_, true); }}),
                   TextButton{.label = "Skip this week", .onPressed = card.onSkip, .color = theme.inkSecondary},
               }),
               Gap{6},
               Text{"Skip this week: nothing is proposed again until Monday.", footnote(theme)},
               when(hasAlternative && editing_,
                    [&] {
                      const ExperimentProposal alternative = *card.choice.alternative;
                      return Column{.cross = Cross::stretch}({
                          Gap{16},
                          Divider{.color = theme.line},
                          Gap{14},
                          AlternativeProposalBlock{alternative, [accept, alternative] { accept(alternative); }},
                      });
                    }),
           }) |
           AnimatedSize{.duration = kGrowth} | clipped() | padding(20) |
           SurfaceCard{.border = Border{proposedBorder(theme)}} | key("proposed-experiment");
  }

  bool editing_ = false;
  std::optional<bool> armed_;
};

Widget eyebrowFor(const QString& text, Color color) { return Eyebrow{text, color}; }

Widget buttonRow(Widgets buttons) { return Wrap{.gap = 8, .runGap = 8}(std::move(buttons)); }

Widget proposedMove(const Theme& theme, const ExperimentCard& card) {
  const ExperimentCardModel& model = card.model;
  const auto respond = card.onRespond;
  const QString watch = [&] {
    if (!model.workExperiment) return QString("We'll watch your check-ins. 4 that week is enough to score it.");
    const WorkExperiment& experiment = *model.workExperiment;
    if (!experiment.before)
      return fmt("We'll watch {}. No baseline for it yet, so this week sets one.", experimentMetricLabel(experiment));
    return fmt("We'll watch {}, currently {}.", experimentMetricLabel(experiment),
               experimentFigure(experiment, *experiment.before));
  }();
  return Column{.cross = Cross::stretch}({
      eyebrowFor("EXPERIMENT · PROPOSED", theme.accent),
      Gap{10},
      Text{model.title, {.size = theme.type.lead, .weight = 600, .color = theme.ink}},
      when(model.detail,
           [&](const QString& detail) {
             return Text{detail, {.size = theme.type.compactBody, .color = theme.inkSecondary}} | padding({.top = 4});
           }),
      Gap{10},
      Text{watch, {.size = theme.type.small, .color = theme.inkSecondary}},
      Gap{16},
      buttonRow({
          FilledButton{.label = "Try it this week", .onPressed = [respond, model] { respond(model, true); }},
          TonalButton{.label = "Not this week", .onPressed = [respond, model] { respond(model, false); }},
      }),
      Gap{8},
      Text{"Not this week: nothing is proposed again until Monday.", footnote(theme)},
  });
}

Widget proposedSuggestion(const Theme& theme, const ExperimentCard& card) {
  const ExperimentCardModel& model = card.model;
  const ClinicianSuggestion& suggestion = *model.clinicianSuggestion;
  const auto respond = card.onRespond;
  const QString clinician = model.clinicianName().value_or("your clinician");
  QStringList suggested;
  if (suggestion.prescribedAt) suggested << "Suggested " + formatDayMonth(suggestion.prescribedAt->localDate());
  if (!suggestion.clinicianSpecialty.isEmpty()) suggested << suggestion.clinicianSpecialty;
  return Column{.cross = Cross::stretch}({
      eyebrowFor("SUGGESTED BY " + clinician.toUpper(), theme.accent),
      Gap{10},
      Text{model.title, {.size = theme.type.lead, .weight = 600, .color = theme.ink}},
      when(!suggested.isEmpty(),
           [&] {
             return Text{suggested.join(" · "), {.size = theme.type.caption, .color = theme.inkSecondary}} |
                    padding({.top = 4});
           }),
      when(suggestion.body,
           [&](const QString& body) {
             return Text{body, {.size = theme.type.compactBody, .color = theme.inkSecondary}} | padding({.top = 8});
           }),
      when(!suggestion.remedies.empty(),
           [&] {
             return Column{.cross = Cross::stretch}(each(
                        suggestion.remedies,
                        [&](const SuggestedRemedy& remedy) {
                          std::vector<Span> spans{{remedy.name, {.weight = 600, .color = theme.ink}}};
                          if (!remedy.description.isEmpty())
                            spans.push_back({" — " + remedy.description, {.weight = 400, .color = theme.inkSecondary}});
                          return Row{.cross = Cross::start}({
                                     Text{"·  ", {.size = theme.type.compactBody, .color = theme.inkSecondary}},
                                     RichText{.spans = std::move(spans), .style = {.size = theme.type.compactBody}} |
                                         expanded(),
                                 }) |
                                 padding({.bottom = 6});
                        })) |
                    padding({.top = 10});
           }),
      Gap{6},
      Text{fmt("Your call at the end of the week (kept, run again, or dropped) is what goes back to {}.", clinician),
           {.size = theme.type.small, .color = theme.inkSecondary}},
      Gap{16},
      buttonRow({
          FilledButton{.label = "Take it on", .onPressed = [respond, model] { respond(model, true); }},
          TonalButton{.label = "Not this week", .onPressed = [respond, model] { respond(model, false); }},
      }),
      Gap{8},
      Text{"Not this week: recorded here. The plan itself is untouched.", footnote(theme)},
  });
}

Widget running(const Theme& theme, const ExperimentCardModel& model) {
  const std::optional<QString> clinician = model.clinicianName();
  const QString line = [&]() -> QString {
    if (!model.progress) return {};
    const ExperimentProgress& progress = *model.progress;
    if (model.workExperiment)
      return fmt("Watching {}. Day {} of {}.", experimentMetricLabel(*model.workExperiment), progress.count,
                 progress.target);
    if (progress.count >= progress.target)
      return fmt("{} check-ins so far this week. Enough to score it.", progress.count);
    return fmt("{} of {} check-ins so far this week.", progress.count, progress.target);
  }();
  return Column{.cross = Cross::stretch}({
      Eyebrow{clinician ? "SUGGESTED BY " + clinician->toUpper() + " · RUNNING" : QString("EXPERIMENT · RUNNING")},
      Gap{10},
      Row{.gap = 8}({
          Glyph{Icon::experiment, 16, theme.status.lime},
          Text{model.title + ", running this week.", {.size = theme.type.cardBody, .weight = 600, .color = theme.ink}} |
              expanded(),
      }),
      when(!line.isEmpty(),
           [&] { return Text{line, {.size = theme.type.caption, .color = theme.inkSecondary}} | padding({.top = 6}); }),
  });
}

QString comparisonOf(const WorkExperiment& experiment) {
  const QString label = experimentMetricLabel(experiment);
  if (!experiment.before || !experiment.after) return fmt("Not enough record to compare {} this week.", label);
  const QString change = fmt("{}: {} → {}", label, experimentFigure(experiment, *experiment.before),
                             experimentFigure(experiment, *experiment.after));
  switch (experiment.impact()) {
    case WorkImpact::improved:
    case WorkImpact::regressed: return change + ".";
    case WorkImpact::noChange: return change + ", about the same.";
    case WorkImpact::notAssessable: break;
  }
  return fmt("Not enough record to compare {}.", label);
}

QString verdictSentence(WorkVerdict verdict) {
  switch (verdict) {
    case WorkVerdict::helped: return "You said it helped.";
    case WorkVerdict::neutral: return "You said it made no difference.";
    case WorkVerdict::hindered: return "You said it got in the way.";
    case WorkVerdict::notTried: return "You said you didn't really try it.";
  }
  return {};
}

Widget workLoopDebrief(const Theme& theme, const ExperimentCard& card) {
  const ExperimentCardModel& model = card.model;
  const WorkExperiment& experiment = *model.workExperiment;
  const auto answer = card.onAnswer;
  const bool unassessable = experiment.impact() == WorkImpact::notAssessable;
  const auto verdictButton = [&](const char* label, WorkVerdict verdict) {
    return TonalButton{.label = label, .onPressed = [answer, model, verdict] { answer(model, verdict); }};
  };
  return Column{.cross = Cross::stretch}({
      Text{fmt("You tried: {}.", experiment.displayName().value_or(model.title)),
           {.size = theme.type.cardBody, .color = theme.ink}},
      Gap{6},
      Text{comparisonOf(experiment), {.size = theme.type.cardTitle, .weight = 600, .color = theme.ink}},
      when(unassessable,
           [&] {
             const QString missing = experiment.notCollected.isEmpty()
                                         ? QString("Some of the week was not recorded.")
                                         : "Not collected: " + experiment.notCollected.join(", ") + ".";
             return Text{missing, {.size = theme.type.small, .color = theme.inkSecondary}} | padding({.top = 6});
           }),
      experiment.verdict
          ? Text{verdictSentence(*experiment.verdict), {.size = theme.type.caption, .color = theme.inkSecondary}} |
                padding({.top = 10})
          : Column{.cross = Cross::stretch}({
                Gap{16},
                Text{"Did it help?", {.size = theme.type.compactBody, .color = theme.inkSecondary}},
                Gap{8},
                buttonRow({
                    verdictButton("It helped", WorkVerdict::helped),
                    verdictButton("No difference", WorkVerdict::neutral),
                    verdictButton("It got in the way", WorkVerdict::hindered),
                    verdictButton("I didn't really try it", WorkVerdict::notTried),
                }),
            }),
  });
}

Widget localDebrief(const Theme& theme, const ExperimentCard& card) {
  const ExperimentCardModel& model = card.model;
  const MoveReadout& readout = *model.moveReadout;
  const auto resolve = card.onResolve;
  const auto resolveWith = [resolve, model](MoveOutcome outcome) { return [=] { resolve(model, outcome); }; };
  return Column{.cross = Cross::stretch}({
      Text{readout.clinicianName ? fmt("{}'s suggestion: {}", *readout.clinicianName, readout.title)
                                 : "What you tried: " + readout.title,
           {.size = theme.type.lead, .weight = 600, .color = theme.ink}},
      Gap{4},
      Text{readout.sentence, {.size = theme.type.compactBody, .color = theme.inkSecondary}},
      when(readout.clinicianName,
           [&](const QString& name) {
             return Text{fmt("Your answer goes back to {}.", name), footnote(theme)} | padding({.top = 4});
           }),
      Gap{16},
      buttonRow({
          when(readout.hasComparison, FilledButton{.label = "Keep it", .onPressed = resolveWith(MoveOutcome::kept)}),
          TonalButton{.label = "Run it again", .onPressed = resolveWith(MoveOutcome::rerun)},
          TextButton{.label = "Drop it", .onPressed = resolveWith(MoveOutcome::dropped), .color = theme.inkSecondary},
      }),
  });
}

Widget debrief(const Theme& theme, const ExperimentCard& card) {
  const ExperimentCardModel& model = card.model;
  const std::optional<QString> clinician = model.clinicianName();
  const auto snooze = card.onSnooze;
  return Column{.cross = Cross::stretch}({
      Eyebrow{clinician ? "SUGGESTED BY " + clinician->toUpper() + " · DEBRIEF" : QString("EXPERIMENT · DEBRIEF")},
      Gap{10},
      model.workExperiment ? workLoopDebrief(theme, card)
      : model.moveReadout  ? localDebrief(theme, card)
                           : Widget{},
      when(bool(snooze),
           [&] {
             return Wrap{.gap = 8, .runGap = 8}({
                        TextButton{.label = "Tomorrow",
                                   .onPressed = [snooze, model] { snooze(model); },
                                   .color = theme.inkSecondary},
                        Text{"Comes back once a day until it is answered.", footnote(theme)},
                    }) |
                    padding({.top = 8});
           }),
  });
}

QString stageName(ExperimentStage stage) {
  switch (stage) {
    case ExperimentStage::proposed: return "proposed";
    case ExperimentStage::running: return "running";
    case ExperimentStage::debrief: return "debrief";
  }
  return {};
}

}  // namespace

StatePtr ProposedExperimentCard::createState() { return std::make_unique<ProposedExperimentCardState>(); }

Widget AlternativeProposalBlock::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  return Column{.cross = Cross::stretch}({
      Eyebrow{"OR, IF THAT IS WRONG", theme.inkSecondary, 9.5},
      Gap{8},
      Text{proposal.move.title, {.size = theme.type.body, .weight = 600, .color = theme.ink}},
      Gap{4},
      Text{trackingSentence(proposal) + " " + formatItWasOver(proposal),
           {.size = theme.type.caption, .height = 1.45, .color = theme.ink}},
      Gap{12},
      Row{.shrink = true}({TonalButton{.label = "Take this one instead", .onPressed = onTake}}),
  });
}

QString experimentMetricLabel(const WorkExperiment& experiment) {
  if (experiment.metric) return kWorkTargetMetrics.label(*experiment.metric);
  return QString(experiment.targetMetric).replace('_', ' ');
}

QString experimentFigure(const WorkExperiment& experiment, double value) {
  return experiment.metric ? formatMetricValue(*experiment.metric, value) : plainFigure(value);
}

Widget ExperimentCard::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const Widget body = [&] {
    switch (model.stage) {
      case ExperimentStage::proposed:
        return model.clinicianSuggestion ? proposedSuggestion(theme, *this) : proposedMove(theme, *this);
      case ExperimentStage::running: return running(theme, model);
      case ExperimentStage::debrief: return debrief(theme, *this);
    }
    return Widget{};
  }();
  const bool proposed = model.stage == ExperimentStage::proposed;
  return CrossFade{.id = model.id + "-" + stageName(model.stage),
                   .duration = kStageChange,
                   .alignment = Alignment::topLeft,
                   .child = body} |
         AnimatedSize{.duration = kStageChange} | clipped() | padding(20) |
         SurfaceCard{.border = Border{proposed ? proposedBorder(theme) : theme.line}} | key("experiment-card");
}

}  // namespace tavi
