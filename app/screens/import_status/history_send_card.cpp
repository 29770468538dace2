#include "app/screens/import_status/history_send_card.h"

#include "app/design/design.h"
#include "app/screens/common/controller_scope.h"
#include "app/state/history_state.h"
#include "app/state/history_upload.h"
#include "app/studies/consent_presentation.h"

namespace tavi {
namespace {

constexpr std::array kWhatIsSent{
    "Per session: when it started and ended, how long it ran, how much of that was you rather than the agent working "
    "alone, how much fell after hours, and the time-zone offset your Mac was on.",
    "Which models served it, by name and by tier, and how often it changed between them.",
    "Counts: prompts and replies, how quickly one followed another, tool calls and the name of each tool, tokens and "
    "how full the context window got, failures, interruptions, cancellations, compactions, subagent runs, edits you "
    "made to what the agent wrote, and the lines the reader could not parse or judged machine-written.",
    "Project and branch names are hashed on this Mac first, with a key that stays here.",
    "Nothing from inside a record: not prompts, not replies, not code, not file contents.",
};

Widget panel(const Theme& theme, const QString& title, Widgets children) {
  return Column{.gap = 8, .cross = Cross::stretch}({
             Heading{title, {.size = theme.type.cardTitle, .weight = 600}},
             Column{.gap = 8, .cross = Cross::stretch, .children = std::move(children)},
         }) |
         padding(16) | SurfaceCard{};
}

Widget body(const Theme& theme, const QString& text) {
  return Text{text, {.size = theme.type.compactBody, .color = theme.inkSecondary}};
}

struct HistorySendConsentPrompt {
  const HistorySendCard& card;

  Widget build(Context& context) const {
    const Theme& theme = Theme::of(context);
    using enum HistorySendConsentState;
    if (card.state == granted) {
      return Row{.gap = 8, .cross = Cross::start}({
          Glyph{Icon::checkCircle, 16, theme.status.green},
          body(theme, card.toolPaired ? "Sending is on. Turn it off in Connections whenever you like."
                                      : "Agreed. Sending goes out as one of your paired tools, and none is paired to "
                                        "this Mac yet. Pair one in Your Agent and the import will carry it.") |
              expanded(),
      });
    }
    QString label = "Send my history";
    Callback onPressed = card.onSend;
    if (card.state == granting) {
      label = "Sending…";
      onPressed = nullptr;
    } else if (card.state == nothingToSend) {
      onPressed = nullptr;
    } else if (card.state == partiallyGranted) {
      label = "Include " + historySourcesPhrase(card.uncoveredStores);
    }
    return Column{.gap = 10}({
        when(card.state == partiallyGranted,
             [&] {
               return body(theme, "Your agreement covers " + historySourcesPhrase(card.coveredStores) + ". " +
                                      historySourcesPhrase(card.uncoveredStores) + " came after it, so " +
                                      forCount(card.uncoveredStores.size(), "that history is", "those histories are") +
                                      " not covered yet.");
             }),
        FilledButton{.label = label, .icon = Icon::cloudUpload, .onPressed = onPressed} | key("history-send"),
    });
  }
};

}  // namespace

QString historySendOutcomeLabel(const ToolEventSendSummary& summary) {
  if (summary.stoppedOnConsent) return "Sending stopped early";
  if (summary.unsent > 0 || summary.httpFailures > 0 || summary.rejected > 0)
    return summary.accepted > 0 || summary.duplicate > 0 ? "Partly sent" : "Not sent";
  if (summary.accepted > 0) return "Your history is in your account";
  if (summary.duplicate > 0) return "Already in your account";
  return "Nothing needed sending";
}

QStringList historySendSummaryLines(const ToolEventSendSummary& summary) {
  QStringList lines;
  if (summary.accepted > 0) lines.append(groupThousands(summary.accepted) + " events are now in your account.");
  if (summary.duplicate > 0)
    lines.append(groupThousands(summary.duplicate) +
                 " were already there from an earlier send. The server kept its one copy — nothing was stored twice.");
  if (summary.rejected > 0 && !summary.stoppedOnConsent)
    lines.append(groupThousands(summary.rejected) + " were refused by the server and are not in your account.");
  if (summary.stoppedOnConsent)
    lines.append("The server refused " + groupThousands(summary.rejected) +
                 " because your account’s permission does not cover this history, so the send stopped there rather "
                 "than offering the rest: " +
                 groupThousands(summary.unsent) +
                 " events were never sent. The permission above is where this changes.");
  if (summary.httpFailures > 0)
    lines.append(formatCount(summary.httpFailures, "request") + " got no answer, so some events may not have arrived.");
  if (summary.unsent > 0 && !summary.stoppedOnConsent)
    lines.append(groupThousands(summary.unsent) + " events were never sent. The send stopped early.");
  if (lines.isEmpty()) lines.append("This history held nothing that needed the wire.");
  return lines;
}

Widget HistorySendCard::build(Context& context) const {
  const Theme& theme = Theme::of(context);
  const QString intro =
      sourceCount && *sourceCount > 0
          ? fmt("The history you brought in from {} is on this Mac. Sending it to your account is a separate "
                "choice, "
                "and this is it.",
                formatCount(*sourceCount, "tool"))
          : QString(
                "The history you brought in is on this Mac. Sending it to your account is a separate choice, and "
                "this is it.");
  std::optional<QString> stateLine;
  if (state == HistorySendConsentState::failed) {
    stateLine = historyRefusalMessage(lastFailure)
                    .value_or("That did not go through, so nothing has been sent. You can try again.");
  } else if (state == HistorySendConsentState::nothingToSend) {
    stateLine =
        "There is no imported history on this Mac yet, so there is nothing to send. Bring one in first and "
        "this becomes the next choice.";
  }
  return Column{.gap = 10, .cross = Cross::stretch}({
             Row{.gap = 8}({
                 Glyph{Icon::cloudUpload, 18, theme.accent},
                 Heading{"Send this history to your account", {.size = theme.type.cardTitle, .weight = 600}} |
                     expanded(),
             }),
             body(theme, intro),
             Column{.gap = 4, .cross = Cross::stretch}({each(kWhatIsSent,
                                                             [&](const char* line) {
                                                               return Row{.gap = 8, .cross = Cross::start}({
                                                                   oneLine("•", {.color = theme.inkTertiary}),
                                                                   body(theme, line) | expanded(),
                                                               });
                                                             })}),
             body(theme,
                  "Your account can then read the imported months the way it reads the days you record from "
                  "now on."),
             body(theme,
                  "You can turn this off later in Settings, under What may leave this Mac. Turning it off "
                  "deletes what was sent."),
             HistorySendConsentPrompt{*this},
             when(stateLine,
                  [&](const QString& line) {
                    return Text{line, {.size = theme.type.compactBody, .color = theme.status.amber}} |
                           key("history-send-state");
                  }),
         }) |
         padding(18) | SurfaceCard{} | key("history-send-card");
}

Widget HistoryUploadStatusView::build(Context& context) const {
  StateAreas& controller = TaviControllerScope::read(context);
  HistoryUpload& upload = controller.historyUpload();
  HistoryState& history = controller.history();
  context.watch(upload);
  context.watch(history);
  const Theme& theme = Theme::of(context);
  if (const auto& progress = upload.sendProgress()) {
    return panel(theme, "Sending your history",
                 {
                     body(theme,
                          groupThousands(progress->sent) + " of " + groupThousands(progress->total) + " events sent."),
                     ProgressBar{progress->total > 0
                                     ? std::optional(std::clamp(double(progress->sent) / progress->total, 0.0, 1.0))
                                     : std::nullopt},
                     body(theme,
                          "You can keep using Tavi — this runs in the background. Quitting the app stops it; "
                          "sending again later is safe, and nothing is stored twice."),
                 }) |
           key("history-upload-status");
  }
  const auto& summary = upload.lastSummary();
  if (!summary) return {};
  if (history.importRunning()) {
    return panel(theme, "Reading your history",
                 {body(theme, "Reading your tools on this Mac first. Sending starts when the read finishes.")}) |
           key("history-upload-status");
  }
  Widgets children;
  for (const QString& line : historySendSummaryLines(*summary)) children.push_back(body(theme, line));
  if (upload.coverage().historySendIsOn() && upload.toolPairedHere() == true) {
    children.push_back(Row{.gap = 12, .cross = Cross::start}({
        OutlinedButton{.label = "Send again",
                       .icon = Icon::refresh,
                       .onPressed = [&history] { history.runHistoryImport(); },
                       .enabled = history.importRunAllowed()} |
            key("history-send-again"),
        Text{"Reads your tools again and sends what it finds. Events already in your account come back as "
             "already-there and are not stored twice; anything missed lands fresh.",
             {.size = theme.type.small, .color = theme.inkTertiary}} |
            expanded(),
    }));
  }
  return panel(theme, historySendOutcomeLabel(*summary), std::move(children)) | key("history-upload-status");
}

namespace {

class HistorySendBlockState final : public State<HistorySendBlock> {
  void init() override {
    tasks().start(upload().fetchActiveConsents());
    tasks().start(upload().readPairedTool());
  }

  Widget build(Context& context) override {
    StateAreas& controller = TaviControllerScope::read(context);
    context.watch(upload());
    context.watch(controller.history());
    const HistorySendGrant& grant = upload().sendGrant();
    const StoreIds sources = controller.history().importSources();
    const StoreIds uncovered = grant.uncoveredImportSources();
    QStringList covered;
    for (const QString& store : sources) {
      if (!uncovered.contains(store)) covered.append(store);
    }
    HistorySendConsentState state = grant.consentState(granting_, failed_);
    if (state == HistorySendConsentState::needsAccount) state = HistorySendConsentState::askable;
    return Column{.gap = 12, .cross = Cross::stretch}({
        HistorySendCard{.state = state,
                        .onSend = [this] { tasks().start(send()); },
                        .toolPaired = upload().toolPairedHere() == true,
                        .uncoveredStores = QStringList(uncovered.begin(), uncovered.end()),
                        .coveredStores = covered,
                        .lastFailure = grant.lastGrantFailure(),
                        .sourceCount = int(sources.size())},
        HistoryUploadStatusView{},
    });
  }

  Task<> send() {
    set(granting_, true);
    const bool granted = co_await upload().sendGrant().requestHistorySendGrant(widget().surface);
    granting_ = false;
    set(failed_, !granted);
    if (granted) TaviControllerScope::read(context()).history().runHistoryImport();
  }

  HistoryUpload& upload() const { return TaviControllerScope::read(context()).historyUpload(); }

  bool granting_ = false;
  bool failed_ = false;
};

}  // namespace

StatePtr HistorySendBlock::createState() { return std::make_unique<HistorySendBlockState>(); }

}  // namespace tavi
