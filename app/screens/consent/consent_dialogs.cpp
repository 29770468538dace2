#include "app/screens/consent/consent_dialogs.h"

#include "app/coach/context_pack.h"
#include "app/design/design.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/consent/boundary_marks.h"
#include "app/studies/consent_services.h"

namespace tavi {
namespace {

constexpr char kNoPayloadText[] =
    "Your journal has nothing to summarise yet, so there is no payload to show. Granting now records the scopes "
    "below; the first summary is composed on this Mac once you have checked in, and you can revoke before then.";
constexpr char kPackWithJournalText[] =
    "This exact summary, derived signals computed on this Mac and your journal text because Reflections in summaries "
    "is on, is what would be sent. Granting sends nothing by itself; it lets the Coach receive this, and lets this Mac "
    "read your paired tools’ telemetry back.";
constexpr char kPackWithoutJournalText[] =
    "This exact summary, derived signals computed on this Mac and never your journal text, is what would be sent. "
    "Granting sends nothing by itself; it lets the Coach receive this, and lets this Mac read your paired tools’ "
    "telemetry back.";

Widget prose(Context& context, const QString& text) {
  return Text{text, {.size = Theme::of(context).type.compactBody}};
}

Widget heading(Context& context, const QString& text) {
  return Heading{text, Theme::of(context).text.titleSmall} | padding({.top = 6});
}

Task<bool> ask(Context& context, std::function<Widget(std::function<void(bool)>)> makePage) {
  co_return (co_await showDialog<bool>(context, makePage)).value_or(false);
}

Widget answers(const QString& no, const QString& yes, const std::function<void(bool)>& close,
               const QString& yesKey = {}) {
  Widget confirm = FilledButton{.label = yes, .onPressed = [close] { close(true); }};
  if (!yesKey.isEmpty()) confirm = std::move(confirm) | key(yesKey);
  return Row{.gap = 8, .shrink = true}({TextButton{.label = no, .onPressed = [close] { close(false); }}, confirm});
}

struct TurnOnDialog {
  TurnOnPlan plan;
  std::optional<JsonObject> pack;
  std::function<void(bool)> close;

  static StatePtr createState();
};

class TurnOnDialogState final : public State<TurnOnDialog> {
  Widget build(Context& context) override {
    const TurnOnPlan& plan = widget().plan;
    const int count = plan.count();
    const auto& pack = widget().pack;
    const auto coachPart = [&] {
      if (!pack) return Column{.gap = 8}({heading(context, "Give the Coach context"), prose(context, kNoPayloadText)});
      return Column{.gap = 8}({
          heading(context, "Give the Coach context"),
          prose(context, kPackWithoutJournalText),
          TextButton{.label = showPayload_ ? "Hide what the Coach would get" : "Show what the Coach would get",
                     .onPressed = [this] { set(showPayload_, !showPayload_); },
                     .compact = true} |
              key("maximise-tavi-show-pack"),
          when(showPayload_, [&] { return CoachPayloadView{*pack}; }),
      });
    };
    return Dialog{
               .title = forCount(count, "Turn this on?", fmt("Turn on these {}?", count)),
               .width = 480,
               .child = Column{.gap = 10, .cross = Cross::stretch}({
                   prose(context, "Each keeps its own switch, so you can turn any of them off afterwards."),
                   when(plan.sync,
                        [&] { return Column{.gap = 8}({heading(context, "Cloud sync"), CloudSyncDetails{}}); }),
                   when(plan.coach, coachPart),
                   when(plan.history,
                        [&] {
                          return Column{.gap = 8}({
                              heading(context, "Send imported history"),
                              prose(context,
                                    "For each past session: when it ran, how many prompts and replies, tokens and "
                                    "errors. Project and branch names are hashed on this Mac first. Nothing from "
                                    "inside a record."),
                              prose(context,
                                    "This sends when you confirm. Turning it off later deletes what was "
                                    "sent."),
                          });
                        }),
                   when(plan.coach,
                        [&] { return prose(context, "Your journal text stays off. It is a separate switch."); }),
               }),
               .actions = {answers("Not now", forCount(count, "Turn on", fmt("Turn on {}", count)), widget().close)}} |
           key("maximise-tavi-sheet");
  }

  bool showPayload_ = false;
};

StatePtr TurnOnDialog::createState() { return std::make_unique<TurnOnDialogState>(); }

constexpr char kBenchmarkExplanation[] =
    "Named Korvia staff see signals derived from your check-ins and work, under a code instead of your name. Never "
    "your words or your project names. It reads only what Cloud sync has sent, earlier history included, so it needs "
    "Cloud sync on. Turn it off whenever you like and it stops at once.";

struct BenchmarkJoinDialog {
  bool needsSync = false;
  std::function<void(bool)> close;

  static StatePtr createState();
};

class BenchmarkJoinDialogState final : public State<BenchmarkJoinDialog> {
  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    const bool canJoin = benchmarkTicked_ && (syncTicked_ || !widget().needsSync);
    const auto close = widget().close;
    return Dialog{.title = "Join the benchmark?",
                  .width = 480,
                  .child = Column{.gap = 10, .cross = Cross::stretch}({
                      when(widget().needsSync,
                           [&] {
                             return Column{.gap = 10, .cross = Cross::stretch}({
                                 CheckboxRow{"Turn on Cloud sync",
                                             "The benchmark reads only what Cloud sync sends, so it needs both.",
                                             syncTicked_, [this](bool ticked) { set(syncTicked_, ticked); }} |
                                     key("benchmark-join-sync"),
                                 Box{.height = 1, .color = theme.lineFaint},
                             });
                           }),
                      CheckboxRow{"Help build the benchmark", kBenchmarkExplanation, benchmarkTicked_,
                                  [this](bool ticked) { set(benchmarkTicked_, ticked); }} |
                          key("benchmark-join-benchmark"),
                  }),
                  .actions = {Row{.gap = 8, .shrink = true}({
                      TextButton{.label = "Not now", .onPressed = [close] { close(false); }},
                      FilledButton{.label = "Join", .onPressed = [close] { close(true); }, .enabled = canJoin} |
                          key("benchmark-join-confirm"),
                  })}};
  }

  bool syncTicked_ = false;
  bool benchmarkTicked_ = false;
};

StatePtr BenchmarkJoinDialog::createState() { return std::make_unique<BenchmarkJoinDialogState>(); }

}  // namespace

Task<bool> confirmBenchmarkJoin(Context& context, StateAreas& controller, QString entry) {
  ConsentServices& consents = controller.consents();
  const bool needsSync = !consents.switches.cloudSyncGranted();
  if (!co_await ask(context, [needsSync](std::function<void(bool)> close) -> Widget {
        return BenchmarkJoinDialog{needsSync, close};
      }))
    co_return false;
  if (needsSync && !consents.switches.grantCloudSync()) co_return false;
  co_return co_await consents.research.setResearchParticipation(true, entry);
}

Task<bool> confirmCloudSync(Context& context, StateAreas& controller) {
  const bool confirmed = co_await ask(context, [&context](std::function<void(bool)> close) -> Widget {
    return Dialog{.title = "Turn on cloud sync?",
                  .child = Column{.gap = 12}({
                      CloudSyncDetails{},
                      prose(context,
                            "Never your journal text, never a plan, never a chat. The Coach is a separate "
                            "grant, off until you turn it on."),
                  }),
                  .actions = {answers("Not now", "Turn on", close)}};
  });
  co_return confirmed&& controller.consents().switches.grantCloudSync();
}

Task<bool> showCoachContextPreview(Context& context, StateAreas& controller) {
  SharingSwitches& switches = controller.consents().switches;
  const bool withJournal = switches.reflectionsShared();
  const std::optional<JsonObject> pack = buildContextPack(controller, withJournal);
  const QString scopes = switches.coachContextScopes().join(", ");
  const bool confirmed =
      co_await ask(context, [&context, pack, withJournal, scopes](std::function<void(bool)> close) -> Widget {
        const QString lead = !pack ? kNoPayloadText : withJournal ? kPackWithJournalText : kPackWithoutJournalText;
        return Dialog{.title = "Grant the Coach access?",
                      .width = 480,
                      .child = Column{.gap = 12, .cross = Cross::stretch}({
                          prose(context, lead),
                          Text{"Scopes: " + scopes, Theme::of(context).mono()},
                          when(pack, [&](const JsonObject& shown) { return CoachPayloadView{shown}; }),
                      }),
                      .actions = {answers("No thanks", "Allow", close)}};
      });
  co_return confirmed&& switches.grantCloudCoach();
}

Task<bool> confirmTurnOn(Context& context, StateAreas& controller, TurnOnPlan plan) {
  std::optional<JsonObject> pack;
  if (plan.coach) pack = buildContextPack(controller, false);
  co_return co_await ask(
      context, [plan, pack](std::function<void(bool)> close) -> Widget { return TurnOnDialog{plan, pack, close}; });
}

Task<bool> confirmTurnOffSharing(Context& context, bool includeSyncAndCoach) {
  co_return co_await ask(context, [&context, includeSyncAndCoach](std::function<void(bool)> close) -> Widget {
    return Dialog{.title = includeSyncAndCoach ? "Turn off these 3?" : "Turn off and delete what was sent?",
                  .child = Column{.gap = 10}({
                      when(includeSyncAndCoach, prose(context, "Cloud sync and Coach context stop sending.")),
                      prose(context,
                            "The imported history this Mac sent is deleted from your account, with the "
                            "figures worked out from it. Weekly work figures go blank until they are worked "
                            "out again from what is left."),
                      prose(context,
                            "Your copy on this Mac stays, and so do your check-ins. Sending it again later "
                            "is a fresh send."),
                  }),
                  .actions = {answers(includeSyncAndCoach ? "Keep them on" : "Keep it on", "Turn off and delete", close,
                                      "history-revoke-confirm")}} |
           key("history-revoke-sheet");
  });
}

}  // namespace tavi
