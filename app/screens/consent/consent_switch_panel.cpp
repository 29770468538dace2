#include "app/screens/consent/consent_switch_panel.h"

#include "app/account/account_services.h"
#include "app/design/design.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/consent/boundary_marks.h"
#include "app/screens/consent/consent_dialogs.h"
#include "app/screens/consent/study_card.h"
#include "app/state/history_state.h"
#include "app/state/history_upload.h"
#include "app/studies/consent_presentation.h"
#include "app/studies/consent_services.h"
#include "app/studies/grant_records.h"
#include "app/studies/org_studies.h"

namespace tavi {
namespace {

constexpr double kDepthIndent = 20;

constexpr char kGrantFailedText[] = "That did not go through, so nothing was sent. Try again.";
constexpr char kRevokeFailedText[] = "That did not go through, so it is still on. Try again.";
constexpr char kUsagePhrase[] = "how you use Tavi";
constexpr char kHistoryPhrase[] = "your imported history";

enum class MasterState { none, some, all };

struct CloudGroupCounts {
  int on = 0;
  int total = 2;

  MasterState state() const { return on == 0 ? MasterState::none : on == total ? MasterState::all : MasterState::some; }
};

BoundaryDotState dotFor(bool on) { return on ? BoundaryDotState::sending : BoundaryDotState::wouldSend; }

CloudGroupCounts cloudGroupCounts(const SharingSwitches& switches, const HistoryCoverage& coverage) {
  CloudGroupCounts counts{.on = int(switches.cloudSyncGranted()) + int(switches.cloudCoachGranted())};
  if (coverage.studyConsentActive()) {
    counts.total = 3;
    counts.on += int(switches.historyRowOn(coverage));
  }
  return counts;
}

QString consentPreamble(const SharingSwitches& switches, const HistoryCoverage& coverage,
                        const ModelStoreFile& settings) {
  const bool presumedAllowed = switches.presumedCountsBasisAllowed();
  const bool usageOn = switches.usageSwitchOn();
  QStringList startsOn;
  if (presumedAllowed && usageOn) startsOn.append(kUsagePhrase);
  if (switches.presumedUsageCountsOn(coverage)) startsOn.append(kHistoryPhrase);
  QStringList startedOn;
  if (!presumedAllowed && usageOn && readCountsBasis(settings, CountsRow::usage) == ConsentBasis::presumed)
    startedOn.append(kUsagePhrase);
  if (coverage.historySendIsOn() && switches.historyCountsPresumed()) startedOn.append(kHistoryPhrase);

  if (startsOn.size() == 2)
    return fmt("Two start on: {}, and {}. Both send counts only. Turn either off and it sends nothing.", startsOn[0],
               startsOn[1]);
  if (startsOn.size() == 1)
    return fmt("One starts on: {}. It sends counts only. Turn it off and it sends nothing.", startsOn[0]);
  if (startedOn.isEmpty()) return "Everything is off until you turn it on.";
  const QString joined = capitalizeFirst(startedOn.join(" and "));
  return fmt("{} started on at setup. {} counts only. Everything else is off until you turn it on.", joined,
             startedOn.size() == 2 ? "Both send" : "It sends");
}

QString researchFailureText(const ResearchFailure& failure) {
  const QString tail = failure.wasJoin ? "so you have not joined." : "so you are still in the Lab.";
  switch (failure.failure) {
    case LabCallFailure::unreachable: return fmt("Could not reach Korvia, {} Try again.", tail);
    case LabCallFailure::accountRequired:
      return "Korvia needs a linked account for this. Link one in Profile, then try again.";
    case LabCallFailure::notFound: return "The benchmark is not open to individuals yet, " + tail;
    case LabCallFailure::refused: break;
  }
  return fmt("That did not go through, {} Try again.", tail);
}

// One sharing switch, with what it sends, what is lost while it is off, and its dot.
struct ConsentSwitchRow {
  QString rowKey;
  QString title;
  QString description;
  QString ifOffText;
  bool value = false;
  std::function<void(bool)> onChanged;  // Nothing makes the switch inert.
  int depth = 0;
  BoundaryDotState dotState = BoundaryDotState::wouldSend;
  QString statusText;
  Widget action;
  bool outsideGroup = false;
  bool showSwitch = true;

  Widget build(Context& context) const {
    const Theme& theme = Theme::of(context);
    const TextStyle small{.size = theme.type.caption, .color = theme.inkSecondary};
    return Row{.gap = 12, .cross = Cross::start}({
               BoundaryDot{dotState} | padding({.top = 6}),
               Column{.gap = 4}({
                   Wrap{.gap = 8, .runGap = 2}({
                       Text{title, theme.text.titleSmall},
                       when(outsideGroup, Text{"Not part of Cloud features", theme.mono({.size = theme.type.monoTag})}),
                   }),
                   Text{description, {.size = theme.type.compactBody, .color = theme.inkSecondary}},
                   when(!statusText.isEmpty(), Text{statusText, small.withColor(theme.ink)}),
                   when(!value && !ifOffText.isEmpty(), Text{"If off: " + ifOffText, small}),
                   action,
               }) | expanded(),
               when(showSwitch, Switch{value, onChanged, title}),
           }) |
           padding({.left = kDepthIndent * depth, .top = 8, .bottom = 8}) | key(rowKey);
  }
};

Widget note(Context& context, const QString& text) {
  const Theme& theme = Theme::of(context);
  return Text{text, {.size = theme.type.caption, .color = theme.inkSecondary}};
}

Widget disclosureLink(const QString& label, Callback onTap, const QString& linkKey) {
  return TextButton{.label = label, .onPressed = std::move(onTap), .compact = true} | key(linkKey) |
         aligned(Alignment::left);
}

struct PairedToolsExplainer {
  static StatePtr createState();
};

class PairedToolsExplainerState final : public State<PairedToolsExplainer> {
  Widget build(Context& context) override {
    const Theme& theme = Theme::of(context);
    const auto para = [&](const QString& text, const QString& paraKey = {}) {
      Widget shown = note(context, text);
      return paraKey.isEmpty() ? shown : std::move(shown) | key(paraKey);
    };
    return Column{.gap = 8, .cross = Cross::stretch}({
               Heading{"What your paired tools send", theme.text.titleSmall},
               para("A line per session: when it ran, which tool and model, how many prompts and replies, and when "
                    "an agent stopped to ask you something.",
                    "consent-paired-tool-summary"),
               para("Friction signals are a separate permission. Pairing does not turn them on.",
                    "consent-semantic-signals-summary"),
               disclosureLink(
                   "Exactly what is sent", [this] { set(sentOpen_, !sentOpen_); },
                   "consent-paired-tool-sent-disclosure"),
               when(sentOpen_,
                    [&] {
                      return Column{.gap = 8, .cross = Cross::stretch}({
                          para("Per session: start and end, which tool and model, prompt and reply counts, tokens, "
                               "errors, a duration bucket. Per turn: that your agent asked you something, and that it "
                               "stopped and waited for you. The fact that it happened — never the words."),
                          para("Friction signals are a separate grant that pairing does not give: your agent noting a "
                               "change of approach, a drift from the goal you set, or a stalled stretch. If that grant "
                               "is withdrawn, new ones stop. What was already sent is kept.",
                               "consent-semantic-signals"),
                          para("Granted when you pair a tool, or from a study card. Revoking a tool in Connections › "
                               "Bring in daily tools stops new sessions from that tool reaching Korvia. Turning it off "
                               "on a study card stops them from every tool. What was already sent is kept.",
                               "consent-paired-tool-revoke"),
                      });
                    }),
               disclosureLink(
                   "How it is kept apart from what you write", [this] { set(apartOpen_, !apartOpen_); },
                   "consent-paired-tool-apart-disclosure"),
               when(apartOpen_,
                    [&] {
                      return para(
                          "Never the question your agent asked, the options it offered, or which one you picked. "
                          "Never the wording of a notification, and never the command it was waiting on. No file "
                          "paths, no code, no prompts. When a waiting count does start, it reaches Korvia as one word: "
                          "permission_request, idle_prompt, or other. Nothing else. A test in the collector fails the "
                          "build if a content field is ever added to that event.",
                          "consent-paired-tool-never");
                    }),
           }) |
           key("consent-paired-tool-telemetry");
  }

  bool sentOpen_ = false;
  bool apartOpen_ = false;
};

StatePtr PairedToolsExplainer::createState() { return std::make_unique<PairedToolsExplainerState>(); }

class ConsentSwitchPanelState final : public State<ConsentSwitchPanel> {
  StateAreas& controller() const { return TaviControllerScope::read(context()); }
  ConsentServices& consents() const { return controller().consents(); }
  SharingSwitches& switches() const { return consents().switches; }
  // Without an account service a switch that is on still sends nothing, and its dot must not say otherwise.
  bool reachesAccount() const { return controller().account().apiClient.hasBackend(); }
  BoundaryDotState accountDot(bool on) const { return dotFor(on && reachesAccount()); }

  void init() override {
    StateAreas& state = controller();
    tasks().start(state.historyUpload().fetchActiveConsents());
    tasks().start(taskOf(consents().research.loadResearchLeases()));
    tasks().start(taskOf(state.orgStudies().refresh()));
    tasks().start(readLinked());
  }

  Task<> readLinked() {
    const AccountStatus status = co_await controller().account().sessionStore.readAccountStatus();
    set(linked_, status.isLinked);
  }

  Widget build(Context& context) override {
    StateAreas& state = TaviControllerScope::read(context);
    context.watch(state.historyUpload());
    context.watch(state.history());
    context.watch(switches());
    const Theme& theme = Theme::of(context);
    const HistoryCoverage coverage = state.historyUpload().coverage();
    const std::set<ConsentSwitch> active = switches().activeConsentSwitches(coverage);
    const bool expanded = widget().alwaysExpanded || groupExpanded_;
    return Column{.gap = 14, .cross = Cross::stretch}({
        Text{consentPreamble(switches(), coverage, state.account().settings), {.size = theme.type.compactBody}} |
            key("consent-hub-preamble"),
        BoundaryLegend{},
        consentSectionLabel("For you"),
        Column{.cross = Cross::stretch}({
            groupHeader(context, coverage),
            when(!reachesAccount(),
                 [&] {
                   return note(context,
                               "No account service is set up for this copy of Tavi, so none of these can send.") |
                          padding({.bottom = 6}) | key("consent-no-service");
                 }),
            when(!expanded,
                 [&] {
                   return note(context,
                               "Keeps your dashboard in step across your devices and gives the Coach something "
                               "to go on.") |
                          key("consent-maximise-tavi-description");
                 }),
            when(!widget().alwaysExpanded,
                 [&] {
                   return disclosureLink(
                              expanded ? "Hide these" : "Choose what to share",
                              [this] { set(groupExpanded_, !groupExpanded_); }, "consent-maximise-tavi-disclosure") |
                          aligned(Alignment::left);
                 }),
            when(expanded,
                 [&] {
                   return Column{.cross = Cross::stretch}({
                              syncRow(active),
                              coachRow(active),
                              journalRow(active),
                              Gap{8},
                              historyRow(coverage),
                          }) |
                          padding({.left = kDepthIndent});
                 }),
        }) | key("consent-maximise-tavi"),
        Column{.cross = Cross::stretch}({
            consentSectionLabel("For Korvia"),
            usageRow(active),
            benchmarkRow(),
            note(context,
                 "These two help Korvia, not your own dashboard. Turning either off takes nothing away from "
                 "you."),
        }) | key("consent-for-korvia"),
        when(switches().benchmarkOfferAccepted(), [&] { return benchmarkIntentNote(context); }),
        OrgStudyCard{&state.orgStudies()},
        when(!widget().alwaysExpanded,
             [&] {
               return disclosureLink(
                          "What your paired tools send, and what lives on your phone",
                          [this] { set(moreExpanded_, !moreExpanded_); }, "consent-more-disclosure") |
                      aligned(Alignment::left);
             }),
        when(widget().alwaysExpanded || moreExpanded_, [&] { return moreNotes(context); }),
    });
  }

  Widget groupHeader(Context& context, const HistoryCoverage& coverage) {
    const Theme& theme = Theme::of(context);
    const CloudGroupCounts counts = cloudGroupCounts(switches(), coverage);
    const MasterState group = counts.state();
    const BoundaryDotState dot = !reachesAccount()            ? BoundaryDotState::wouldSend
                                 : group == MasterState::all  ? BoundaryDotState::sending
                                 : group == MasterState::some ? BoundaryDotState::some
                                                              : BoundaryDotState::wouldSend;
    const GroupSwitchValue value = group == MasterState::all    ? GroupSwitchValue::on
                                   : group == MasterState::some ? GroupSwitchValue::partly
                                                                : GroupSwitchValue::off;
    const std::function<void(bool)> onChanged =
        groupBusy_ ? nullptr : std::function<void(bool)>([this](bool) { tasks().start(onCloudGroupChanged()); });
    return Row{.gap = 12}({
               BoundaryDot{dot} | key("consent-maximise-tavi-dot"),
               Heading{"Cloud features", theme.text.titleMedium},
               when(group == MasterState::some,
                    [&] {
                      return Text{fmt("{} of {}", counts.on, counts.total), theme.mono()} |
                             key("consent-maximise-tavi-count");
                    }),
               Gap{} | expanded(),
               GroupSwitch{value, onChanged, "Cloud features"} | key("consent-maximise-tavi-switch"),
           }) |
           padding(Insets{0, 6});
  }

  Widget syncRow(const std::set<ConsentSwitch>& active) {
    const bool on = active.contains(ConsentSwitch::sync);
    return ConsentSwitchRow{
        .rowKey = "consent-cloud-sync",
        .title = "Cloud sync",
        .description =
            "Sends your check-ins, your week’s readings and the answers you give when you rate a day. Brings "
            "back your dashboard, what your paired tools reported, and Recovery from your phone.",
        .ifOffText =
            "See how hard your tools are working. This Mac is not syncing yet, so nothing your tools report "
            "can be read back. Recovery stays dark on this Mac too.",
        .value = on,
        .onChanged = [this](bool value) { tasks().start(changeCloudSync(value)); },
        .dotState = accountDot(on)};
  }

  Widget coachRow(const std::set<ConsentSwitch>& active) {
    const bool on = active.contains(ConsentSwitch::coach);
    const bool syncOn = active.contains(ConsentSwitch::sync);
    return ConsentSwitchRow{
        .rowKey = "consent-coach-context",
        .title = "Give the Coach context",
        .description =
            "Sends a short summary of your recent work patterns and check-ins with each chat message. You "
            "see it before it goes.",
        .ifOffText = "The Coach answers from what is on this Mac.",
        .value = on,
        .onChanged =
            syncOn ? std::function<void(bool)>([this](bool value) { tasks().start(changeCoach(value)); }) : nullptr,
        .depth = 1,
        .dotState = accountDot(on),
        .statusText = syncOn ? QString() : "Turn on Cloud sync first."};
  }

  Widget journalRow(const std::set<ConsentSwitch>& active) {
    const bool on = active.contains(ConsentSwitch::journal);
    const bool coachOn = active.contains(ConsentSwitch::coach);
    const auto change = [this](bool value) { reportIfFailed(context(), switches().setJournalInCoachContext(value)); };
    return ConsentSwitchRow{.rowKey = "consent-reflections",
                            .title = "Include my journal",
                            .description = "Lets the Coach read your notes and reflections as well.",
                            .ifOffText = "The Coach reads only derived signals.",
                            .value = on,
                            .onChanged = coachOn ? std::function<void(bool)>(change) : nullptr,
                            .depth = 2,
                            .dotState = accountDot(on),
                            .statusText = coachOn ? QString() : "Turn on Give the Coach context first.",
                            .outsideGroup = true};
  }

  Widget historyRow(const HistoryCoverage& coverage) {
    const bool consented = coverage.coversAny();
    const bool presumed = switches().presumedUsageCountsOn(coverage);
    const bool on = consented || presumed;
    const StoreIds uncovered = coverage.uncoveredSources();
    const auto& lastFailure = controller().historyUpload().sendGrant().lastGrantFailure();

    QString failureLine;
    if (revokeFailed_)
      failureLine = kRevokeFailedText;
    else if (grantFailed_ && lastFailure)
      failureLine = historyRefusalMessage(lastFailure).value_or(kGrantFailedText);

    QString busyLine;
    Widget action;
    if (granting_) {
      busyLine = "Granting…";
    } else if (revoking_) {
      busyLine = "Turning off…";
    } else if (presumed) {
    } else if (!consented && coverage.importSources.empty()) {
      busyLine = "Nothing imported yet.";
      if (widget().onImportHistory)
        action = OutlinedButton{.label = "Bring in", .onPressed = widget().onImportHistory, .compact = true};
    } else if (consented && !uncovered.empty()) {
      const int count = int(uncovered.size());
      action = OutlinedButton{.label = "Add " + formatCount(count, "more source", "more sources"),
                              .onPressed = [this] { tasks().start(grantHistorySend()); },
                              .compact = true};
    }
    const std::function<void(bool)> onChanged =
        busyLine.isEmpty() ? std::function<void(bool)>([this](bool value) { tasks().start(changeHistory(value)); })
                           : nullptr;
    return ConsentSwitchRow{
        .rowKey = "consent-history-send",
        .title = "Send imported history",
        .description =
            "For each past session: when it ran, how many prompts and replies, tokens and errors. Project "
            "and branch names are hashed on this Mac first. Nothing from inside a record.",
        .ifOffText = "Your account reads only the days recorded from now on. The imported months stay on this Mac.",
        .value = on,
        .onChanged = onChanged,
        .dotState = accountDot(on),
        .statusText = busyLine.isEmpty() ? failureLine : busyLine,
        .action = action | aligned(Alignment::left)};
  }

  Widget usageRow(const std::set<ConsentSwitch>& active) {
    const bool on = active.contains(ConsentSwitch::usage);
    // Events leave only with a usage service and an explicit yes; a switch on by default has had neither said.
    const UsageAnalytics& usage = controller().account().usage;
    const QString status = !on || usage.isEnabled() ? QString()
                           : !usage.hasService() ? "Nothing is sent: no usage service is set up for this copy of Tavi."
                                                 : "Nothing is sent until you say yes: turn this off and on again.";
    return ConsentSwitchRow{
        .rowKey = "consent-analytics",
        .title = "How you use Tavi",
        .description =
            "Which screens you open and which buttons you press, as counts. No name is attached until you "
            "link an account. It goes to PostHog, the analytics service Korvia uses.",
        .ifOffText = "Nothing on this Mac changes. Korvia sees no usage from it.",
        .value = on,
        .onChanged = [this](bool value) { reportIfFailed(context(), switches().expressUsageConsent(value)); },
        .dotState = dotFor(usage.isEnabled()),
        .statusText = status};
  }

  Widget benchmarkRow() {
    const ResearchParticipation& research = consents().research;
    const ResearchStanding standing = research.researchStatus();
    const ResearchBusy busy = research.researchBusy();
    const bool syncOn = switches().cloudSyncGranted();
    const bool idle = busy == ResearchBusy::none;

    QString status;
    if (busy == ResearchBusy::reading)
      status = "Checking…";
    else if (busy == ResearchBusy::joining)
      status = "Joining…";
    else if (busy == ResearchBusy::leaving)
      status = "Leaving…";
    else if (research.researchFailure())
      status = researchFailureText(*research.researchFailure());
    else if (standing == ResearchStanding::unknown)
      status = "Could not check this just now.";
    else if (standing == ResearchStanding::guest)
      status = "Link your Korvia account in Profile to take part.";
    else if (standing == ResearchStanding::notOpen)
      status = "Not open to individuals yet. Your team’s study is separate.";
    else if (standing == ResearchStanding::on)
      status = researchOnStatus(research.researchLease(), syncOn);

    Widget action;
    if (idle && standing == ResearchStanding::unknown) {
      action = OutlinedButton{.label = "Check again",
                              .onPressed = [this] { tasks().start(taskOf(consents().research.loadResearchLeases())); },
                              .compact = true} |
               key("consent-research-retry");
    } else if (idle && standing == ResearchStanding::guest && widget().onOpenProfile) {
      action = OutlinedButton{.label = "Open Profile", .onPressed = widget().onOpenProfile, .compact = true} |
               key("consent-research-open-profile");
    }
    const bool live = idle && (standing == ResearchStanding::on || standing == ResearchStanding::off);
    const bool on = standing == ResearchStanding::on;
    return ConsentSwitchRow{
        .rowKey = "consent-research",
        .title = "Help build the benchmark",
        .description =
            "Named Korvia staff see signals derived from your check-ins and work, under a code instead of "
            "your name. Never your words or your project names. It reads only what Cloud sync has sent, "
            "earlier history included, so it needs Cloud sync on. Turn it off whenever you like and it "
            "stops at once.",
        .ifOffText = "Nothing is shared with the benchmark.",
        .value = on,
        .onChanged = live ? std::function<void(bool)>([this](bool value) { changeBenchmark(value); }) : nullptr,
        .dotState = accountDot(on),
        .statusText = status,
        .action = action | aligned(Alignment::left),
        .showSwitch = standing != ResearchStanding::unknown};
  }

  static QString researchOnStatus(const std::optional<ResearchLease>& lease, bool syncOn) {
    const QString syncOff = syncOn ? QString() : QString("Cloud sync is off, so nothing is counted yet.");
    if (!lease || !lease->endUtc) return syncOff;
    const QString until = fmt("You’re in until {}.", formatShortDate(*lease->endUtc));
    return syncOff.isEmpty() ? until : until + " " + syncOff;
  }

  Widget benchmarkIntentNote(Context& context) {
    const Theme& theme = Theme::of(context);
    const QString text =
        linked_ ? "Your team’s study: you said yes. Nothing is sent until the team’s code finishes the join, after the "
                  "setup call."
                : "Your team’s study: you said yes. It needs an account, so link one in Profile. Nothing is sent until "
                  "the team’s code finishes the join, after the setup call.";
    const auto withdraw = [this] { reportIfFailed(this->context(), switches().benchmarkOffer(false)); };
    return Row{.gap = 10, .cross = Cross::start}({
               Glyph{Icon::study, 16, theme.inkSecondary},
               note(context, text) | expanded(),
               TextButton{.label = "Change", .onPressed = withdraw, .compact = true} |
                   key("consent-benchmark-intent-change"),
           }) |
           Box{.radius = theme.radius.control, .border = Border{theme.lineFaint}, .padding = 12} |
           key("consent-benchmark-intent");
  }

  Widget moreNotes(Context& context) {
    return Column{.gap = 10, .cross = Cross::stretch}({
        PairedToolsExplainer{},
        note(context, "Health pairing lives on your phone. Recovery reaches this Mac once the phone pairs and syncs."),
        Row{.gap = 10}({
            note(context, "Each agent’s read scopes: Connections › Your Agent.") | expanded(),
            when(widget().onOpenConnections,
                 [&] { return TextButton{.label = "Open", .onPressed = widget().onOpenConnections, .compact = true}; }),
        }),
    });
  }

  // The switches' handlers. Each checks that the panel is still shown by running in its tasks, which end with it.

  Task<> changeCloudSync(bool on) {
    if (on)
      co_await confirmCloudSync(context(), controller());
    else
      reportIfFailed(context(), co_await switches().turnOffCloudSync());
  }

  Task<> changeCoach(bool on) {
    if (on)
      co_await showCoachContextPreview(context(), controller());
    else
      reportIfFailed(context(), switches().revokeCloudCoachGrant());
  }

  void changeBenchmark(bool on) {
    if (!on) {
      std::ignore = consents().research.setResearchParticipation(false);
    } else if (switches().cloudSyncGranted()) {
      std::ignore = consents().research.setResearchParticipation(true, "hub");
    } else {
      tasks().start(confirmBenchmarkJoin(context(), controller(), "hub"));
    }
  }

  Task<> changeHistory(bool on) {
    if (on) co_return co_await grantHistorySend();
    if (switches().presumedUsageCountsOn(controller().historyUpload().coverage())) {
      reportIfFailed(context(), switches().expressHistoryCounts());
      co_return;
    }
    if (co_await confirmTurnOffSharing(context()))
      co_await revokeHistorySend(controller().historyUpload().withdrawHistorySend());
  }

  Task<> grantHistorySend() {
    set(granting_, true);
    set(grantFailed_, false);
    const bool granted = co_await controller().historyUpload().sendGrant().requestHistorySendGrant(widget().surface);
    set(granting_, false);
    set(grantFailed_, !granted);
  }

  // The withdrawal is started, once confirmed, in the history area's own scope, so that closing the panel cannot cut
  // it off between revokes; only what the panel shows of it ends with the panel.
  Task<> revokeHistorySend(Future<bool> withdrawal) {
    set(revoking_, true);
    set(revokeFailed_, false);
    set(grantFailed_, false);
    const bool revoked = co_await withdrawal;
    set(revoking_, false);
    set(revokeFailed_, !revoked);
  }

  Task<> onCloudGroupChanged() {
    set(groupBusy_, true);
    co_await changeCloudGroup();
    set(groupBusy_, false);
  }

  Task<> changeCloudGroup() {
    StateAreas& state = controller();
    const HistoryCoverage coverage = state.historyUpload().coverage();
    if (cloudGroupCounts(switches(), coverage).state() == MasterState::all) {
      if (coverage.historySendIsOn()) {
        if (!co_await confirmTurnOffSharing(context(), true)) co_return;
        const Future<Result<>> syncOff = switches().turnOffCloudSync();
        co_await revokeHistorySend(state.historyUpload().withdrawHistorySend());
        reportIfFailed(context(), co_await syncOff);
        co_return;
      }
      if (switches().historyCountsPresumed()) reportIfFailed(context(), switches().expressHistoryCounts());
      reportIfFailed(context(), co_await switches().turnOffCloudSync());
      co_return;
    }
    const TurnOnPlan plan{.sync = !switches().cloudSyncGranted(),
                          .coach = !switches().cloudCoachGranted(),
                          .history = coverage.studyConsentActive() && !switches().historyRowOn(coverage)};
    if (plan.count() == 0 || !co_await confirmTurnOn(context(), state, plan)) co_return;
    if (plan.coach)
      reportIfFailed(context(), switches().grantCloudCoach());
    else if (plan.sync)
      reportIfFailed(context(), switches().grantCloudSync());
    if (plan.history) co_await grantHistorySend();
  }

  bool granting_ = false;
  bool grantFailed_ = false;
  bool revoking_ = false;
  bool revokeFailed_ = false;
  bool groupBusy_ = false;
  bool groupExpanded_ = false;
  bool moreExpanded_ = false;
  bool linked_ = false;
};

}  // namespace

StatePtr ConsentSwitchPanel::createState() { return std::make_unique<ConsentSwitchPanelState>(); }

}  // namespace tavi
