#include "app/screens/organisation/initiatives_section.h"

#include "app/design/design.h"
#include "app/screens/common/controller_scope.h"
#include "app/state/plan_state.h"
#include "app/studies/initiatives.h"
#include "app/studies/organisation_text.h"
#include "base/clock.h"
#include "base/text.h"

namespace tavi {
namespace {

QString numberText(const std::optional<double>& value) {
  return value ? shortestNumber(*value) : QString("Not stated");
}

QString originLine(const Initiative& initiative) {
  return trim(initiative.organisationName).isEmpty() ? QString("From your organisation")
                                                     : "From " + initiative.organisationName;
}

QString statusLabel(const Initiative& initiative) {
  if (initiative.status == "withdrawn")
    return initiative.withdrawnUtc ? "WITHDRAWN " + organisationShortDate(*initiative.withdrawnUtc)
                                   : QString("WITHDRAWN");
  if (initiative.status == "scored") return "SCORED";
  if (initiative.status == "published") return "PUBLISHED";
  return "STATUS NOT RECOGNISED";
}

std::optional<QString> withheldPhrase(const QString& reason) {
  if (reason == "cohort_below_minimum" || reason == "below_minimum_cohort" || reason == "below_minimum_cohort_size")
    return "the cohort was too small to report on when the scoring window closed";
  if (reason == "baseline_withheld") return "the baseline was withheld";
  return std::nullopt;
}

Widget labelledBlock(const Theme& theme, const QString& heading, const QString& text) {
  return Column{.gap = 2}({
      Text{heading, {.size = theme.type.small, .weight = 600, .color = theme.inkSecondary}},
      Text{text, {.size = theme.type.compactBody, .color = theme.ink}},
  });
}

Widget plainLine(const Theme& theme, const QString& text) {
  return Text{text, {.size = theme.type.compactBody, .color = theme.inkSecondary}};
}

std::optional<PlanRecord> adoptedPlanOf(const std::vector<PlanRecord>& plans, const QString& id) {
  for (const PlanRecord& plan : plans) {
    if (plan.adoptedInitiativeId == id && plan.status == PlanStatus::active) return plan;
  }
  return std::nullopt;
}

}  // namespace

QString initiativeDirectionLabel(const QString& direction) {
  if (direction == "up") return "Expected to rise";
  if (direction == "down") return "Expected to fall";
  if (direction.isEmpty() || direction == "none_declared") return "No direction declared";
  return "A direction this app does not recognise";
}

QString initiativeOutcomeLabel(const QString& outcome) {
  if (outcome.isEmpty()) return "Not stated";
  if (outcome == "moved_as_declared") return "Moved the way declared, beyond the cohort's own variation";
  if (outcome == "moved_against_declared") return "Moved the other way, beyond the cohort's own variation";
  if (outcome == "moved_no_direction_declared")
    return "Moved beyond the cohort's own variation; no direction was declared";
  if (outcome == "within_own_variation")
    return "No further from the baseline than the cohort's own week-to-week variation";
  if (outcome == "withheld") return "Withheld";
  return "An outcome this app does not recognise";
}

QStringList initiativeResultLines(const InitiativeResult& result) {
  QStringList lines{"Scored on " + organisationLongDate(result.scoredAtUtc) + "."};
  const bool withheld = result.outcome == "withheld" || (!result.value && result.withheldReason);
  if (withheld) {
    const auto phrase = result.withheldReason ? withheldPhrase(*result.withheldReason) : std::nullopt;
    lines.append(phrase ? "Withheld: " + *phrase + "."
                        : QString("Withheld, for a reason this version of the app doesn't name yet."));
    lines.append("Frozen baseline: " + numberText(result.baselineValue));
  } else {
    lines.append("Result: " + numberText(result.value));
    if (result.outcome == "within_own_variation") {
      lines.append("No material change against frozen baseline");
    } else if (!result.delta) {
      lines.append("No reading");
    } else if (*result.delta > 0) {
      lines.append("Up " + shortestNumber(*result.delta) + " against frozen baseline");
    } else if (*result.delta < 0) {
      lines.append("Down " + shortestNumber(-*result.delta) + " against frozen baseline");
    } else {
      lines.append("No change against frozen baseline");
    }
    lines.append("Frozen baseline: " + numberText(result.baselineValue));
    lines.append(initiativeOutcomeLabel(result.outcome));
    if (const QString basis = trim(result.basis); !basis.isEmpty()) lines.append(basis);
  }
  lines.append("The result covers the change and its announcement.");
  return lines;
}

namespace {

class InitiativeCardState final : public State<InitiativeCard> {
  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    StateAreas& controller = TaviControllerScope::read(context);
    const Initiative& i = widget().initiative;
    const bool noLongerListed = widget().noLongerListed;
    const QString measure = organisationMeasureLabel(i.measureKey);
    const QString unit = trim(i.measureUnit);
    const bool named = !trim(i.organisationName).isEmpty();
    context.watch(controller.plans());
    const auto adopted = adoptedPlanOf(controller.plans().plans(), i.id);
    const bool adoptable = !noLongerListed && (i.status == "published" || i.status == "scored");
    Widgets result;
    if (i.result) {
      for (const QString& text : initiativeResultLines(*i.result)) result.push_back(plainLine(theme, text));
    }
    return Column{.gap = 8, .cross = Cross::stretch}({
               Row{.gap = 12, .cross = Cross::start}({
                   Text{i.title, {.size = theme.type.cardTitle, .weight = 600, .color = theme.ink}} | expanded(),
                   Eyebrow{statusLabel(i)} | key("initiative-status"),
               }),
               oneLine(originLine(i), {.size = theme.type.small, .color = theme.inkTertiary}),
               when(noLongerListed, Text{"No longer listed for you. Shown as you last read it.",
                                         {.size = theme.type.small, .color = theme.inkTertiary, .italic = true}} |
                                        key("initiative-no-longer-listed")),
               when(i.status == "withdrawn",
                    [&] {
                      return Text{i.withdrawnUtc
                                      ? "This initiative was withdrawn on " + organisationLongDate(*i.withdrawnUtc) +
                                            ". Its result, if it has one, is below."
                                      : QString("This initiative was withdrawn. Its result, if it has one, "
                                                "is below."),
                                  {.size = theme.type.compactBody, .color = theme.status.amber}} |
                             key("initiative-withdrawn");
                    }),
               labelledBlock(theme, "The change", i.change),
               when(!trim(i.summaryForCohort).isEmpty(),
                    [&] {
                      return labelledBlock(
                          theme,
                          named ? "What " + i.organisationName + " says" : QString("What your organisation says"),
                          i.summaryForCohort);
                    }),
               when(i.orgReason,
                    [&](const QString& reason) {
                      return labelledBlock(
                          theme, named ? "Why, in " + i.organisationName + "'s words" : QString("Why, in their words"),
                          reason);
                    }),
               Column{.gap = 2}({
                   plainLine(theme, "Measure: " + measure),
                   when(!unit.isEmpty() && unit.compare(measure, Qt::CaseInsensitive) != 0,
                        [&] { return plainLine(theme, "Unit: " + unit); }),
                   plainLine(theme, "Declared direction: " + initiativeDirectionLabel(i.direction)),
                   plainLine(theme, "Takes effect " + organisationLongDate(i.effectiveFromUtc)),
                   plainLine(theme, "Scored over " + organisationLongDate(i.scoringStartUtc) + " to " +
                                        organisationLongDate(i.scoringEndUtc)),
               }),
               when(i.result.has_value(),
                    [&] {
                      return Column{.gap = 10, .cross = Cross::stretch}({
                          Divider{},
                          Column{.gap = 4, .cross = Cross::stretch, .children = std::move(result)} |
                              key("initiative-result"),
                      });
                    }),
               adopted ? Text{"In your Plan since " + organisationLongDate(adopted->effectiveDate) +
                                  ". Your organisation is not told.",
                              {.size = theme.type.compactBody, .color = theme.status.green}} |
                             key("initiative-adopted")
               : adoptable ? Row{.shrink = true}({OutlinedButton{.label = "Adopt into my Plan",
                                                                 .onPressed = [this] { tasks().start(adopt()); },
                                                                 .compact = true} |
                                                  key("initiative-adopt")})
                           : Widget{},
           }) |
           padding(16) | Box{.color = theme.surfaceRaised, .radius = theme.radius.card, .border = Border{theme.line}} |
           key("initiative-card-" + i.id);
  }

  Task<> adopt() {
    StateAreas& controller = TaviControllerScope::read(context());
    const Initiative initiative = widget().initiative;
    QString message = "This becomes your own Plan: \"" + initiative.title + "\".";
    if (const auto current = controller.plans().activePlanOnDay(controller.clock().today())) {
      if (const QString text = trim(current->planText); !text.isEmpty())
        message += " It replaces your current Plan, \"" + text + "\", which stays on your Timeline.";
    }
    message += " Your organisation is not told.";
    if (!co_await showConfirmDialog(
            context(),
            {.title = "Adopt into your Plan?", .message = message, .confirmLabel = "Adopt", .cancelLabel = "Not now"}))
      co_return;
    reportIfFailed(context(), controller.adoptInitiative(initiative));
  }
};

class InitiativesSectionState final : public State<InitiativesSection> {
  void init() override { widget().model.refresh(); }

  void didUpdate(const InitiativesSection& previous) override {
    if (&previous.model != &widget().model) widget().model.refresh();
  }

  Widget build(Context& context) override {
    InitiativesModel& model = widget().model;
    context.watch(model);
    const Theme& theme = Theme::of(context);
    const InitiativeReadState state = model.readState();
    if (state == InitiativeReadState::noOrganisation) return Widget{} | key("initiative-shelf-hidden");
    QString status;
    QString statusKey;
    switch (state) {
      case InitiativeReadState::unread:
        status = "Checking for initiatives.";
        statusKey = "initiative-unread";
        break;
      case InitiativeReadState::failed:
        status = "Could not check for initiatives. That does not mean there are none.";
        statusKey = "initiative-failed";
        break;
      case InitiativeReadState::nonePublished:
        status = "Your organisation has not published an initiative for you.";
        statusKey = "initiative-none-published";
        break;
      case InitiativeReadState::noOrganisation:
      case InitiativeReadState::loaded: {
        const std::vector<Initiative> listed = model.listedInitiatives();
        status = listed.size() == 1 ? originLine(listed.front()) : fmt("{} published for you", listed.size());
        statusKey = "initiative-count";
        break;
      }
    }
    const bool any = !model.initiatives().empty();
    std::vector<Widget> cards;
    if (any && expanded_) {
      for (const Initiative& initiative : model.initiatives())
        cards.push_back(InitiativeCard{initiative, !model.isListed(initiative.id)});
    }
    return Column{.gap = 8, .cross = Cross::stretch}({
               Row{.gap = 12}({
                   Heading{"Initiatives", {.size = theme.type.cardTitle, .weight = 600}} |
                       tooltip("Initiatives are changes your organisation has chosen to offer you. Your organisation "
                               "is never told who has read or adopted one."),
                   Text{status, {.size = theme.type.compactBody, .color = theme.inkSecondary}} | expanded() |
                       key(statusKey),
                   when(state == InitiativeReadState::failed,
                        TextButton{.label = "Check again",
                                   .onPressed = [this] { widget().model.refresh(); },
                                   .enabled = !model.loading(),
                                   .compact = true} |
                            key("initiative-retry")),
                   when(any, TextButton{.label = expanded_ ? "Hide" : "Show",
                                        .onPressed = [this] { set(expanded_, !expanded_); },
                                        .compact = true} |
                                 key("initiative-toggle")),
               }),
               when(any && expanded_,
                    [&] {
                      return Column{.gap = 8, .cross = Cross::stretch}({
                          Text{"Your organisation is not told who has read or adopted it.",
                               {.size = theme.type.small, .color = theme.inkTertiary}} |
                              key("initiative-privacy"),
                          Column{.gap = 10, .cross = Cross::stretch, .children = std::move(cards)},
                      });
                    }),
           }) |
           key("initiative-shelf");
  }

  bool expanded_ = false;
};

}  // namespace

StatePtr InitiativeCard::createState() { return std::make_unique<InitiativeCardState>(); }
StatePtr InitiativesSection::createState() { return std::make_unique<InitiativesSectionState>(); }

}  // namespace tavi
