#include "app/screens/organisation/team_experiments_section.h"

#include <QTextBoundaryFinder>

#include "app/design/design.h"
#include "app/studies/organisation_text.h"
#include "base/text.h"

namespace tavi {
namespace {

QString windowValue(const TeamResultWindow& window) {
  return window.value ? formatRounded(*window.value) : QString("No reading");
}

QString windowRange(const TeamResultWindow& window) {
  const bool sameYear = window.startUtc.localDate().year() == window.endUtc.localDate().year();
  return (sameYear ? organisationShortDate(window.startUtc) : organisationLongDate(window.startUtc)) + " to " +
         organisationLongDate(window.endUtc);
}

QString daysRecordedLabel(const TeamResultWindow& window) {
  return fmt("{} of {} days recorded", window.daysRecorded, window.daysInWindow);
}

Widget block(const Theme& theme, const QString& heading, const QString& text) {
  return Column{.gap = 2}({
      Text{heading, {.size = theme.type.small, .weight = 600, .color = theme.inkSecondary}},
      Text{text, {.size = theme.type.compactBody, .color = theme.ink}},
  });
}

Widget line(const Theme& theme, const QString& text) {
  return Text{text, {.size = theme.type.compactBody, .color = theme.inkSecondary}};
}

}  // namespace

QString teamChangeText(const TeamExperimentResult& result) {
  if (!result.before.value || !result.after.value) return "Change: No reading";
  const double d = roundToHundredths(*result.after.value) - roundToHundredths(*result.before.value);
  const double m = roundToHundredths(std::abs(d));
  if (m == 0) return "Change: None";
  return (d > 0 ? "Change: Up " : "Change: Down ") + formatRounded(m);
}

QString teamLowCoverageText(const TeamResultWindow& window, const QString& side) {
  const int r = window.daysRecorded;
  if (r == 0) return "Low coverage: no day " + side + " the change has a record.";
  return fmt("Low coverage: only {} of {} days {} the change have a record. The figure is drawn from {}.", r,
             window.daysInWindow, side, forCount(r, "that day", fmt("those {} days", r)));
}

QString teamStatusLine(TeamExperimentReadState state, const std::vector<TeamExperiment>& visible, int unreadable) {
  switch (state) {
    case TeamExperimentReadState::unread: return "Checking for team experiments.";
    case TeamExperimentReadState::failed:
      return "Could not check for team experiments. That does not mean there are none.";
    case TeamExperimentReadState::nonePublished: return "Your team has not published an experiment.";
    case TeamExperimentReadState::unreadable:
      return "Could not read your team's experiments. This version of the app may need an update.";
    case TeamExperimentReadState::loaded: break;
  }
  if (visible.empty()) {
    if (unreadable > 0)
      return fmt("{} of your team's experiments could not be read by this version of the app.", unreadable);
    return "Your team has not published an experiment.";
  }
  QString text;
  if (visible.size() == 1) {
    const QString team = trim(visible.front().teamName);
    text = "1 published by " + (team.isEmpty() ? QString("your team") : team);
  } else {
    text = fmt("{} published by your team", visible.size());
  }
  if (unreadable > 0) text += fmt(". {} more could not be read by this version of the app.", unreadable);
  return text;
}

QString teamWriteFailureText(const TeamWriteFailure& failure, std::optional<int> noteMaxLength) {
  switch (failure.problem) {
    case TeamWriteProblem::notConfirmed:
      return failure.op == TeamWriteOp::share
                 ? "Could not confirm the share. This card shows what the server last confirmed."
                 : "Could not confirm it was taken back. This card shows what the server last confirmed.";
    case TeamWriteProblem::noteTooLong:
      return noteMaxLength ? fmt("Not shared. The note is longer than the server accepts ({} characters). Shorten it "
                                 "and share again.",
                                 *noteMaxLength)
                           : QString(
                                 "Not shared. The note is longer than the server accepts. Shorten it and share "
                                 "again.");
    case TeamWriteProblem::disclosureNotAcknowledged:
      return "Not shared. The server did not receive your confirmation of who will see it. Share again to confirm.";
    case TeamWriteProblem::resultNotStated: return "Not shared. The server has no reading on one side of this result.";
    case TeamWriteProblem::noLongerAMember: return "Not shared. You are no longer on this team.";
    case TeamWriteProblem::noLongerAvailable: return "This experiment is no longer available to you.";
  }
  return {};
}

bool teamCanShare(const TeamExperiment& experiment) {
  return !experiment.share && experiment.myResult && experiment.myResult->before.value &&
         experiment.myResult->after.value && !joinOwnerNames(experiment.ownerNames).isEmpty();
}

Widget TeamExperimentCard::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const TeamExperiment& e = experiment;
  Widgets result;
  if (e.myResult) {
    const TeamExperimentResult& r = *e.myResult;
    result = {
        line(theme,
             fmt("Before: {}, {}, {}", windowValue(r.before), windowRange(r.before), daysRecordedLabel(r.before))),
        line(theme, fmt("After: {}, {}, {}", windowValue(r.after), windowRange(r.after), daysRecordedLabel(r.after))),
        Text{teamChangeText(r), {.size = theme.type.compactBody, .weight = 600, .color = theme.ink}} |
            key("team-experiment-change"),
        when(r.before.lowCoverage,
             [&] {
               return Text{teamLowCoverageText(r.before, "before"),
                           {.size = theme.type.small, .color = theme.status.amber}} |
                      key("team-experiment-low-coverage-before");
             }),
        when(r.after.lowCoverage,
             [&] {
               return Text{teamLowCoverageText(r.after, "after"),
                           {.size = theme.type.small, .color = theme.status.amber}} |
                      key("team-experiment-low-coverage-after");
             }),
    };
  }
  return Column{.gap = 8, .cross = Cross::stretch}({
             when(e.isFixture, Eyebrow{"FIXTURE DATA", theme.status.amber} | key("team-experiment-fixture")),
             block(theme, "The habit", e.habit) | key("team-experiment-habit"),
             when(e.ownerReason,
                  [&](const QString& reason) {
                    return block(theme, "Why, in the Owner's words", reason) | key("team-experiment-reason");
                  }),
             line(theme, "Measure: " + organisationMeasureLabel(e.measureKey)),
             line(theme, "In effect from " + organisationLongDate(e.effectiveFromUtc)),
             Divider{},
             Eyebrow{"YOUR BEFORE AND AFTER"},
             e.myResult ? Column{.gap = 4, .cross = Cross::stretch, .children = std::move(result)} |
                              key("team-experiment-result")
                        : line(theme, "Your before and after appear here once the window closes on " +
                                          organisationLongDate(e.scoringEndUtc) + ".") |
                              key("team-experiment-not-scored"),
             shareArea(context),
         }) |
         padding(16) |
         Box{.color = theme.surfaceRaised, .radius = theme.radius.card, .border = Border{theme.lineFaint}} |
         key("team-experiment-card-" + e.id);
}

Widget TeamExperimentCard::shareArea(Context& context) const {
  const Theme& theme = Theme::of(context);
  const TeamExperiment& e = experiment;
  if (model.isGone(e.id))
    return line(theme, "This experiment is no longer available to you.") | key("team-experiment-gone");
  const auto failure = model.failureFor(e.id);
  const bool writing = model.isWriting(e.id);
  TeamExperimentsModel* const shared = &model;
  Widget last;
  if (e.share) {
    const QString owners = joinOwnerNames(e.ownerNames);
    last = Column{.gap = 4, .cross = Cross::stretch}({
        line(theme, "Shared with " + (owners.isEmpty() ? QString("the Owners") : owners) + " on " +
                        organisationLongDate(e.share->sharedAtUtc) + ".") |
            key("team-experiment-shared"),
        line(theme, "Your verdict: " + kTeamVerdicts.label(e.share->verdict)),
        when(e.share->note, [&](const QString& note) { return line(theme, "Your note: " + note); }),
        Row{.shrink = true}({OutlinedButton{.label = "Take back my result",
                                            .onPressed = [shared, id = e.id] { (void)shared->retract(id); },
                                            .enabled = !writing,
                                            .compact = true} |
                             key("team-experiment-retract")}),
    });
  } else if (e.myResult) {
    if (teamCanShare(e)) {
      last = Row{.shrink = true}({FilledButton{.label = "Share this result with the Owners…",
                                               .onPressed = [onShare = onShare, e] { onShare(e); },
                                               .enabled = !writing,
                                               .compact = true} |
                                  key("team-experiment-share")});
    } else if (failure && (failure->problem == TeamWriteProblem::resultNotStated ||
                           failure->problem == TeamWriteProblem::noLongerAMember)) {
    } else if (!e.myResult->before.value || !e.myResult->after.value) {
      last = line(theme, "A result needs a reading before and after to be shared.") |
             key("team-experiment-share-needs-readings");
    } else {
      last = line(theme, "Sharing is unavailable. No Owners are listed for you on this team.") |
             key("team-experiment-share-unavailable");
    }
  }
  return Column{.gap = 6, .cross = Cross::stretch}({
      when(failure,
           [&](const TeamWriteFailure& f) {
             return Text{teamWriteFailureText(f, e.noteMaxLength),
                         {.size = theme.type.small, .color = theme.status.amber}} |
                    key("team-experiment-write-failed-" + kTeamWriteProblems.id(f.problem));
           }),
      when(model.hasAudienceChanged(e.id),
           Text{"Not shared. The people who would see it have changed. Share again to see who they are now.",
                {.size = theme.type.small, .color = theme.status.amber}} |
               key("team-experiment-audience-changed")),
      last,
  });
}

namespace {

class TeamExperimentsSectionState final : public State<TeamExperimentsSection> {
  void init() override { readSoon(); }

  void didUpdate(const TeamExperimentsSection& previous) override {
    if (&previous.model != &widget().model) readSoon();
  }

  Widget build(Context& context) override {
    TeamExperimentsModel& model = widget().model;
    context.watch(model);
    const Theme& theme = Theme::of(context);
    const TeamExperimentReadState state = model.readState();
    const bool any = !model.experiments().empty();
    const bool retry = state == TeamExperimentReadState::failed || state == TeamExperimentReadState::unreadable;
    const Widget header = Row{.gap = 12}({
        Eyebrow{"TEAM EXPERIMENTS"},
        Text{teamStatusLine(state, model.visibleExperiments(), model.unreadableCount()),
             {.size = theme.type.compactBody, .color = theme.inkSecondary}} |
            expanded() | key("team-experiment-state-" + kTeamExperimentReadStates.id(state)),
        when(retry, TextButton{.label = "Check again",
                               .onPressed = [this] { widget().model.refresh(); },
                               .enabled = !model.reading(),
                               .compact = true} |
                        key("team-experiment-retry")),
        when(any, TextButton{.label = expanded_ ? "Hide" : "Show",
                             .onPressed = [this] { set(expanded_, !expanded_); },
                             .compact = true} |
                      key("team-experiment-toggle")),
    });
    if (!any || !expanded_) return header | key("team-experiment-shelf");
    std::vector<Widget> cards;
    const auto onShare = [this](const TeamExperiment& experiment) {
      tasks().start(openTeamShareDialog(this->context(), widget().model, experiment));
    };
    for (const TeamExperiment& experiment : model.experiments())
      cards.push_back(TeamExperimentCard{experiment, model, onShare});
    return Column{.gap = 8, .cross = Cross::stretch}({
               header,
               line(theme, "Your before and after are shown to you. The Owners see a result only if you share it.") |
                   key("team-experiment-privacy"),
               when(state == TeamExperimentReadState::failed,
                    line(theme, "Shown as last read. They may be out of date.") | key("team-experiment-stale")),
               Column{.gap = 10, .cross = Cross::stretch, .children = std::move(cards)},
           }) |
           key("team-experiment-shelf");
  }

  void readSoon() { widget().model.refresh(); }

  bool expanded_ = false;
};

}  // namespace

StatePtr TeamExperimentsSection::createState() { return std::make_unique<TeamExperimentsSectionState>(); }

int trimmedLength(const QString& text) { return int(trim(text).size()); }

QString limitTrimmedLength(const QString& before, const QString& after, int limit) {
  if (trimmedLength(after) <= limit || trimmedLength(after) <= trimmedLength(before)) return after;
  qsizetype prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
  qsizetype suffix = 0;
  while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  const QString head = after.left(prefix);
  const QString tail = after.right(suffix);
  const QString inserted = after.mid(prefix, after.size() - prefix - suffix);
  QString kept;
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, inserted);
  qsizetype from = 0;
  for (qsizetype to = graphemes.toNextBoundary(); to != -1; to = graphemes.toNextBoundary()) {
    const QString character = inserted.mid(from, to - from);
    if (trimmedLength(head + kept + character + tail) > limit) break;
    kept += character;
    from = to;
  }
  if (kept.isEmpty()) return before;
  return head + kept + tail;
}

namespace {

class TeamShareDialogState final : public State<TeamShareDialog> {
  void init() override { note_.setText(widget().initialNote.value_or("")); }

  Widget build(Context& context) override {
    context.watch(note_);
    const Theme& theme = Theme::of(context);
    const TeamShareDialog& dialog = widget();
    const QString disclosure = teamShareDisclosure(dialog.ownerNames);
    const int length = trimmedLength(note_.text());
    const bool over = dialog.noteMaxLength && length > *dialog.noteMaxLength;
    std::vector<ChoiceChip> chips;
    for (const auto& row : kTeamVerdicts.rows) chips.push_back({QString::fromUtf8(row.label)});
    std::function<QString(const QString&, const QString&)> filter;
    if (const auto limit = dialog.noteMaxLength)
      filter = [limit = *limit](const QString& before, const QString& after) {
        return limitTrimmedLength(before, after, limit);
      };
    return Dialog{
        .title = "Share your result with the Owners?",
        .width = 460,
        .child = Column{.gap = 12, .cross = Cross::stretch}({
            Text{disclosure, {.size = theme.type.lead, .weight = 600, .color = theme.ink}} |
                key("team-share-disclosure"),
            Text{"They will see the habit, the measure, your before and after with coverage, your verdict, and your "
                 "note if you write one.",
                 {.size = theme.type.compactBody, .color = theme.inkSecondary}},
            Eyebrow{"YOUR VERDICT"},
            ChoiceChips{.options = chips,
                        .selected = verdict_ ? std::optional(int(*verdict_)) : std::nullopt,
                        .onChanged =
                            [this](std::optional<int> index) {
                              verdict_ = index ? std::optional(TeamVerdict(*index)) : std::nullopt;
                              setState();
                            },
                        .allowEmpty = true} |
                key("team-share-verdict"),
            TextField{.controller = &note_,
                      .label = "A note (optional)",
                      .minLines = 1,
                      .maxLines = 3,
                      .trailing = when(dialog.noteMaxLength,
                                       [&](int limit) {
                                         return oneLine(fmt("{}/{}", length, limit),
                                                        {.size = theme.type.small, .color = theme.inkTertiary}) |
                                                key("team-share-note-counter");
                                       }),
                      .filter = filter} |
                key("team-share-note"),
            when(over,
                 [&] {
                   return Text{fmt("Longer than the server accepts. Shorten it to {} characters to share.",
                                   *dialog.noteMaxLength),
                               {.size = theme.type.small, .color = theme.status.amber}} |
                          key("team-share-note-over");
                 }),
        }),
        .actions = {TextButton{.label = "Keep it to myself",
                               .onPressed =
                                   [this] {
                                     // Closes without an answer, as a click outside does.
                                     if (widget().onCancel) return widget().onCancel();
                                     closeDialog(State::context());
                                   }} |
                        key("team-share-cancel"),
                    FilledButton{.label = "Share with the Owners",
                                 .onPressed =
                                     [this, disclosure] {
                                       const QString note = trim(note_.text());
                                       widget().onShare({*verdict_, disclosure,
                                                         note.isEmpty() ? std::nullopt : std::optional(note)});
                                     },
                                 .enabled = verdict_.has_value() && !over} |
                        key("team-share-confirm")},
    };
  }

  std::optional<TeamVerdict> verdict_;
  TextController note_;
};

}  // namespace

StatePtr TeamShareDialog::createState() { return std::make_unique<TeamShareDialogState>(); }

Task<> openTeamShareDialog(Context& context, TeamExperimentsModel& model, TeamExperiment experiment) {
  const std::optional<TeamShareDraft> draft =
      co_await showDialog<TeamShareDraft>(context, [&](std::function<void(TeamShareDraft)> close) -> Widget {
        return TeamShareDialog{.ownerNames = experiment.ownerNames,
                               .noteMaxLength = experiment.noteMaxLength,
                               .initialNote = model.keptNoteFor(experiment.id),
                               .onShare = close};
      });
  if (!draft) co_return;
  co_await model.share(experiment.id, draft->disclosureShown, draft->note, draft->verdict);
}

}  // namespace tavi
