#include "app/screens/consent/study_join_sheet.h"

#include "app/design/design.h"
#include "app/state/history_upload.h"
#include "app/state/state_areas.h"
#include "app/studies/org_studies.h"
#include "app/studies/org_study_join.h"

namespace tavi {
namespace {

constexpr int kCodeLength = 6;

QString joinDate(DateTime at) { return formatShortDate(at); }

QString grantLabels(const QList<OrgStudyJoinGrant>& grants) {
  QStringList labels;
  for (const OrgStudyJoinGrant& grant : grants) labels.append(orgStudyJoinGrantLabel(grant));
  return labels.join(", ");
}

QString outcomeText(const OrgStudyJoinModel& model) {
  if (model.declined()) return "Declined. Nothing was shared.";
  const auto& confirmation = model.confirmation();
  if (!confirmation) return "Nothing more to show.";
  if (confirmation->status == OrgStudyJoinConfirmStatus::confirmed) {
    if (confirmation->granted.isEmpty()) return "Joined. Nothing was granted.";
    return "Granted: " + grantLabels(confirmation->granted) + ".";
  }
  const auto reason = confirmation->refusedReason;
  const QString refused = refusedReasonText(reason);
  if (reason == OrgStudyJoinRefusedReason::withdrawn || reason == OrgStudyJoinRefusedReason::notEnrolled)
    return refused;
  if (confirmation->granted.isEmpty()) return refused + " Nothing was granted.";
  return refused + " What did land, and can be turned off in consent settings: " + grantLabels(confirmation->granted) +
         ".";
}

QString digitsOnly(const QString&, const QString& after) {
  QString digits;
  for (const QChar c : after) {
    if (c.isDigit() && c.unicode() < 128) digits += c;
  }
  return digits.left(kCodeLength);
}

struct OrgStudyJoinSheet {
  std::shared_ptr<OrgStudyJoinModel> model;
  Callback close;

  static StatePtr createState();
};

class OrgStudyJoinSheetState final : public State<OrgStudyJoinSheet> {
  OrgStudyJoinModel& model() const { return *widget().model; }

  void init() override { focus_.requestFocus(); }

  bool canLookUp() const { return code_.text().trimmed().size() == kCodeLength && !model().isBusy(); }

  void lookUp() {
    if (canLookUp()) std::ignore = model().lookUp(code_.text());
  }

  Widget build(Context& context) override {
    const OrgStudyJoinModel& join = model();
    context.watch(join);
    context.watch(code_);
    using enum OrgStudyJoinConfirmStage;
    const OrgStudyJoinConfirmStage stage = join.stage();
    const bool busy = join.isBusy();
    // Once the field has gone, the dialog itself keeps the keyboard, so that Escape still reaches it.
    if (stage != enteringCode && !focus_.hasFocus()) afterFrame([this] { focus_.requestFocus(); });
    const Callback close = widget().close;

    Widget content;
    Widgets actions;
    const Widget cancel =
        TextButton{.label = "Cancel", .onPressed = close, .enabled = !busy} | key("study-join-cancel");
    if (stage == enteringCode || stage == previewing) {
      content = codeEntry(context);
      actions = {cancel, FilledButton{.label = stage == previewing ? "Looking up…" : "Look up",
                                      .onPressed = [this] { lookUp(); },
                                      .enabled = canLookUp()} |
                             key("study-join-look-up")};
    } else if (stage == done) {
      content = Text{outcomeText(join)} | key(outcomeKey(join));
      actions = {FilledButton{.label = "Close", .onPressed = close} | key("study-join-close")};
    } else {
      content = previewContent(context);
      actions = {cancel, TextButton{.label = stage == declining ? "Declining…" : "Decline",
                                    .onPressed = [this] { std::ignore = model().decline(); },
                                    .enabled = !busy} |
                             key("study-join-decline")};
      if (join.preview() && !join.preview()->refusedReason) {
        actions.push_back(FilledButton{.label = stage == confirming ? "Confirming…" : "Confirm",
                                       .onPressed = [this] { std::ignore = model().confirm(); },
                                       .enabled = !busy} |
                          key("study-join-confirm"));
      }
    }
    const auto onKey = [this, close](const KeyEvent& event) {
      if (event.key != Qt::Key_Escape || model().isBusy()) return false;
      close();
      return true;
    };
    return Dialog{.title = "Confirm a study join",
                  .width = 440,
                  .child = std::move(content),
                  .actions = {Row{.gap = 8, .shrink = true, .children = std::move(actions)}}} |
           Focus{.onKey = onKey, .handle = &focus_} | key("study-join-confirm-dialog");
  }

  static QString outcomeKey(const OrgStudyJoinModel& join) {
    if (join.declined()) return "study-join-declined";
    if (join.confirmation() && join.confirmation()->status == OrgStudyJoinConfirmStatus::refused)
      return "study-join-refused";
    return "study-join-confirmed";
  }

  Widget errorLine(Context& context) const {
    const auto& error = model().error();
    if (!error) return {};
    return Text{*error, {.size = Theme::of(context).type.compactBody, .color = ControlStyle::of(context).error}} |
           key("study-join-error");
  }

  Widget codeEntry(Context& context) {
    return Column{.gap = 12, .cross = Cross::stretch}({
        Text{"Enter the 6-digit code shown on the command line. Looking it up shares nothing yet."},
        TextField{.controller = &code_,
                  .name = "Study join code",
                  .hint = "000000",
                  .enabled = !model().isBusy(),
                  .autofocus = true,
                  .style = {.family = FontFamily::mono, .size = Theme::type.code, .letterSpacing = 4},
                  .filter = digitsOnly,
                  .onSubmitted = [this] { lookUp(); }} |
            key("study-join-code-field"),
        errorLine(context),
    });
  }

  Widget previewContent(Context& context) {
    const Theme& theme = Theme::of(context);
    const OrgStudyJoinPreview& preview = *model().preview();
    const QString end = joinDate(preview.windowEndUtc);
    Widget grants;
    if (preview.refusedReason) {
      grants = Text{refusedReasonText(preview.refusedReason), {.color = ControlStyle::of(context).error}} |
               key("study-join-preview-refused");
    } else if (preview.grants.isEmpty()) {
      grants = Text{"This code grants nothing on its own."};
    } else {
      grants = Column{.gap = 4, .cross = Cross::stretch}({
          Text{"This would grant, by name:"},
          each(preview.grants,
               [](const OrgStudyJoinGrant& grant) {
                 return Text{"•  " + orgStudyJoinGrantLabel(grant)} |
                        key("study-join-grant-" + QString::number(grant.code));
               }),
          Text{"Every grant here lasts until the study ends, on " + end + ".", {.color = theme.inkSecondary}} |
              key("study-join-grants-last-until"),
      });
    }
    return Column{.gap = 10, .cross = Cross::stretch}({
               Heading{preview.organisationName, theme.text.titleMedium},
               Text{"A study running from " + joinDate(preview.windowStartUtc) + " to " + end + "."},
               Text{"Mode: " + orgStudyJoinModeLabel(preview)},
               grants,
               errorLine(context),
           }) |
           key("study-join-preview");
  }

  TextController code_;
  FocusHandle focus_;
};

StatePtr OrgStudyJoinSheet::createState() { return std::make_unique<OrgStudyJoinSheetState>(); }

}  // namespace

Task<> showOrgStudyJoinSheet(Context& context, StateAreas& controller) {
  const std::shared_ptr<OrgStudyJoinModel> model = controller.createOrgStudyJoinModel();
  const Promise<> closed;
  pushRoute(
      context, [model](Callback close) -> Widget { return OrgStudyJoinSheet{model, std::move(close)}; },
      {.dismissible = false, .label = "Confirm a study join"}, [closed] { closed.resolve(); });
  co_await closed.future();
  if (!model->confirmation()) co_return;
  // What the join granted shows at once on the study card and in the account's consents.
  const Future<> studies = controller.orgStudies().refresh();
  co_await controller.historyUpload().fetchActiveConsents();
  co_await studies;
}

}  // namespace tavi
