#include "app/screens/consent/study_card.h"

#include "app/design/design.h"
#include "app/design/widgets/walk.h"
#include "app/screens/consent/boundary_marks.h"
#include "app/screens/consent/consent_dialogs.h"
#include "app/studies/org_studies.h"
#include "app/studies/organisation_text.h"

namespace tavi {
namespace {

constexpr double kBlockGap = 12;
constexpr double kDialogWidth = 480;

constexpr char kStillOnText[] = "That did not go through, so it is still on. Try again.";
constexpr char kStillOffText[] = "That did not go through, so it is still off. Try again.";
constexpr char kYourOrganisation[] = "Your organisation";

QString organisationOf(const QString& name) { return name.isEmpty() ? QString(kYourOrganisation) : name; }

QString studyTitle(const OrgStudy& study) { return study.organisationName + " study"; }

QString studyThroughLabel(const OrgStudy& study) { return "Through " + organisationLongDate(study.grantThroughUtc); }

QString studyJoinLabel(StudyJoinMode mode) { return "Join in " + labelOf(mode); }

QString studyLeftText(const OrgStudiesModel& model, const OrgStudy& study) {
  std::optional<DateTime> end;
  if (const auto left = model.leaveResultFor(study.studyId)) end = left->leaseEndUtc;
  if (!end) end = study.leaseEndUtc;
  if (!end) return fmt("You left this study. Your share with {} has no end date.", study.organisationName);
  return fmt("You left this study. Your share with {} now ends on {}.", study.organisationName,
             organisationLongDate(*end));
}

QString studyIntroText(const OrgStudy& study) {
  const QString window = organisationLongDate(study.windowStartUtc) + " to " + organisationLongDate(study.windowEndUtc);
  if (!study.notices.empty())
    return window +
           ". Each switch is separate. Rows marked counted unless you object start on. Every other switch starts off.";
  return window +
         ". Each switch is separate. Nothing here is turned on for you. Live tool telemetry may already be on if you "
         "paired a tool.";
}

// The end an extension set, while the user has not acknowledged it and the share runs to it.
std::optional<DateTime> studyExtensionEnd(const OrgStudy& study) {
  if (!study.extendedLeaseEndUtc || study.acknowledged != false || !study.leaseEndUtc ||
      *study.leaseEndUtc != *study.extendedLeaseEndUtc)
    return std::nullopt;
  return study.extendedLeaseEndUtc;
}

QList<StudyConsentRow> noticedRowsFor(const OrgStudy& study) {
  QList<StudyConsentRow> rows;
  for (const StudyConsentRow row : kStudyConsentRows) {
    if (study.notices.contains(infoOf(row).code)) rows.append(row);
  }
  return rows;
}

QList<StudyConsentRow> studySwitchRows(const OrgStudy& study) {
  QList<StudyConsentRow> rows;
  for (const StudyConsentRow row : kStudyConsentRows) {
    if (!study.notices.contains(infoOf(row).code)) rows.append(row);
  }
  return rows;
}

// The loose noticed purposes by organisation, in the order each first appears.
QList<QList<NoticedPurpose>> looseNoticeGroups(const OrgStudiesModel& model) {
  QList<QList<NoticedPurpose>> groups;
  for (const NoticedPurpose& purpose : model.looseNoticedPurposes()) {
    auto group = std::find_if(groups.begin(), groups.end(), [&](const QList<NoticedPurpose>& each) {
      return each.first().organisationId == purpose.organisationId;
    });
    if (group == groups.end())
      groups.append({purpose});
    else
      group->append(purpose);
  }
  return groups;
}

QStringList otherOrganisationsFor(const OrgStudiesModel& model, const NoticedPurpose& purpose) {
  QStringList names;
  for (const NoticedPurpose& other : model.noticedPurposes()) {
    if (other.code == purpose.code && other.organisationId != purpose.organisationId &&
        !other.organisationName.isEmpty())
      names.append(other.organisationName);
  }
  return names;
}

std::optional<QString> noticeBasisLine(const NoticedPurpose& purpose) {
  QStringList document;
  if (purpose.documentTitle) {
    document.append(*purpose.documentTitle +
                    (purpose.documentDate ? " (" + formatShortDate(*purpose.documentDate) + ")" : QString()));
  }
  if (purpose.documentReference) document.append("ref " + *purpose.documentReference);
  const QString organisation = organisationOf(purpose.organisationName);
  const QString documentPart = document.join(", ");
  if (purpose.basisLabel && !documentPart.isEmpty())
    return fmt("{}'s basis is {}. Document: {}.", organisation, *purpose.basisLabel, documentPart);
  if (purpose.basisLabel) return fmt("{}'s basis is {}.", organisation, *purpose.basisLabel);
  if (!documentPart.isEmpty()) return fmt("{}'s document: {}.", organisation, documentPart);
  return std::nullopt;
}

QStringList noticeDetailLines(const NoticedPurpose& purpose, DateTime now) {
  QStringList lines{infoOf(purpose.row()).description};
  if (const auto basis = noticeBasisLine(purpose)) lines.append(*basis);
  if (purpose.signatoryName) lines.append("Recorded by " + *purpose.signatoryName + ".");
  lines.append(fmt("Korvia processes this for {}.", organisationOf(purpose.organisationName)));
  if (purpose.noticeFromUtc) {
    QString dates = "Notice given " + organisationLongDate(*purpose.noticeFromUtc) + ".";
    if (!purpose.objected && purpose.countingFromUtc && *purpose.countingFromUtc > now)
      dates += " Counting starts " + organisationLongDate(*purpose.countingFromUtc) + ".";
    lines.append(dates);
  }
  return lines;
}

QStringList noticeObjectionLines(const NoticedPurpose& purpose, const QStringList& others) {
  QStringList lines{purpose.objected ? QString("You objected. You are left out from the next report on.")
                                     : QString("Turn it off to object. No reason is asked. You are left out from the "
                                               "next report on, and earlier reports stay as they were.")};
  if (!others.isEmpty()) lines.append("This switch also covers " + others.join(" and ") + ".");
  return lines;
}

Widget studyDialogBody(Context& context, const QString& lead, const QStringList& lines) {
  return Column{.gap = 6}({
      Text{lead, {.size = Theme::of(context).type.compactBody}},
      each(lines, [&](const QString& line) { return Text{"• " + line}; }),
  });
}

// A question that answers yes only by its own button.
Task<bool> askStudy(Context& context, const QString& title, Widget body, const QString& yes, const QString& sheetKey,
                    const QString& yesKey) {
  const auto answer = co_await showDialog<bool>(context, [=](std::function<void(bool)> close) -> Widget {
    return Dialog{.title = title,
                  .width = kDialogWidth,
                  .child = body,
                  .actions = {Row{.gap = 8, .shrink = true}({
                      TextButton{.label = "Cancel", .onPressed = [close] { close(false); }},
                      FilledButton{.label = yes, .onPressed = [close] { close(true); }} | key(yesKey),
                  })}} |
           key(sheetKey);
  });
  co_return answer.value_or(false);
}

class OrgStudyCardState final : public State<OrgStudyCard> {
  OrgStudiesModel& model() const { return *widget().model; }

  Widget build(Context& context) override {
    OrgStudiesModel& studies = model();
    context.watch(studies);
    if (!studies.showsCard()) return {};
    const Theme& theme = Theme::of(context);
    Widgets blocks;
    for (const OrgStudy& study : studies.joinableStudies()) blocks.push_back(studyBlock(context, study));
    for (const OrgStudy& study : studies.withdrawnStudies()) blocks.push_back(studyBlock(context, study));
    for (const QList<NoticedPurpose>& group : looseNoticeGroups(studies))
      blocks.push_back(noticeGroupBlock(context, group));
    return Column{.gap = kBlockGap, .cross = Cross::stretch}({
               Eyebrow{"FOR YOUR ORGANISATION'S STUDY"},
               when(studies.readFailed(),
                    [&] {
                      return Text{"Could not check your study just now. The switches show the last read.",
                                  muted(theme).with({.italic = true})} |
                             key("study-card-read-failed");
                    }),
               Column{.gap = kBlockGap, .cross = Cross::stretch, .children = std::move(blocks)},
           }) |
           key("study-card");
  }

  static TextStyle muted(const Theme& theme) { return {.size = theme.type.caption, .color = theme.inkSecondary}; }

  static Widget panel(const Theme& theme, Widget content) {
    return std::move(content) | Box{.color = theme.surface,
                                    .radius = theme.radius.card,
                                    .border = Border{theme.line},
                                    .padding = Insets{16, 14, 16, 12}};
  }

  static Widget titleRow(const Theme& theme, const QString& title) {
    return Row{.gap = 8}({
        Heading{title, theme.text.titleSmall.withWeight(600)} | flexible(),
        BoundaryDot{BoundaryDotState::sending},
    });
  }

  Widget studyBlock(Context& context, const OrgStudy& study) {
    const Theme& theme = Theme::of(context);
    const OrgStudiesModel& studies = model();
    const bool joinable = study.isJoinable();
    const bool left = study.withdrawnUtc.has_value();
    const bool busy = studies.isStudyBusy(study.studyId);
    const TextStyle note = muted(theme);
    const QString id = study.studyId;

    Widget choice;
    if (joinable && studies.canOfferJoin(study)) {
      choice = joinPanel(context, study);
    } else if (left || studies.showsRows(study)) {
      Widgets tiles;
      for (const StudyConsentRow row : studySwitchRows(study)) tiles.push_back(rowTile(context, study, row));
      choice = Column{.cross = Cross::stretch}({
          Text{"Some of these fill in your organisation's dashboard: its work-pattern axes, its outcomes section, and "
               "its self-report reading when a study asks for it. Each draws only once ten or more people are counted "
               "in it.",
               note} |
              padding({.bottom = 10}) | key("study-card-aggregate-ask"),
          Column{.cross = Cross::stretch, .children = std::move(tiles)},
      });
    }

    return panel(theme, Column{.cross = Cross::stretch}({
                            titleRow(theme, studyTitle(study)),
                            Gap{4},
                            left ? Text{studyLeftText(studies, study), note} | key("study-card-withdrawn")
                                 : Text{studyIntroText(study), note},
                            when(studyExtensionEnd(study),
                                 [&](DateTime end) {
                                   return Row{.gap = 10}({
                                              Text{fmt("The study extended your share with {} to {}.",
                                                       study.organisationName, organisationLongDate(end)),
                                                   {.size = theme.type.compactBody}} |
                                                  expanded(),
                                              OutlinedButton{
                                                  .label = "Got it",
                                                  .onPressed = [this, id] { std::ignore = model().acknowledge(id); },
                                                  .enabled = !busy,
                                                  .compact = true} |
                                                  key("study-card-acknowledge"),
                                          }) |
                                          padding({.top = 10}) | key("study-card-extended-notice");
                                 }),
                            Box{.height = 1, .color = theme.lineFaint} | padding(Insets{0, 12}),
                            when(joinable,
                                 [&] {
                                   Widgets tiles;
                                   for (const StudyConsentRow row : noticedRowsFor(study))
                                     tiles.push_back(noticeTile(context, study.notices.at(infoOf(row).code)));
                                   return Column{.cross = Cross::stretch, .children = std::move(tiles)};
                                 }),
                            choice,
                            when(left,
                                 [&] {
                                   return Text{"Leaving did not change your grants. Turn any of them off here.",
                                               note.with({.italic = true})} |
                                          padding({.bottom = 8});
                                 }),
                            Text{studyDevicesLine(study.installations), theme.mono({.size = theme.type.footnote})} |
                                key("study-card-devices"),
                            when(studies.studyCallFailed(id),
                                 [&] {
                                   return Text{"That did not go through. Nothing changed. Try again.",
                                               note.with({.italic = true})} |
                                          padding({.top = 8});
                                 }),
                            when(joinable,
                                 [&] {
                                   return TextButton{.label = "Leave this study",
                                                     .onPressed = [this, study] { tasks().start(leave(study)); },
                                                     .enabled = !busy,
                                                     .compact = true} |
                                          key("study-card-withdraw") | aligned(Alignment::left) | padding({.top = 8});
                                 }),
                        })) |
           key("study-card-" + id);
  }

  Widget joinPanel(Context& context, const OrgStudy& study) {
    const Theme& theme = Theme::of(context);
    const bool busy = model().isStudyBusy(study.studyId);
    const QString id = study.studyId;
    Widgets options;
    for (const StudyJoinMode mode : model().joinModesFor(study))
      options.push_back(joinModeOption(context, study, mode));
    return Column{.gap = 10, .cross = Cross::stretch}({
               Text{"How would you like to join?", theme.text.titleSmall} | key("study-mode-question"),
               Column{.gap = 8, .cross = Cross::stretch, .children = std::move(options)},
               Row{.gap = 8, .shrink = true}({
                   OutlinedButton{.label = "Choose each",
                                  .onPressed = [this, id] { model().chooseEach(id); },
                                  .enabled = !busy,
                                  .compact = true} |
                       key("study-card-choose-each"),
                   TextButton{.label = "Not now",
                              .onPressed = [this, id] { model().notNow(id); },
                              .enabled = !busy,
                              .compact = true} |
                       key("study-card-not-now"),
               }),
               Text{"Your organisation sees group counts, never who joined or how.", muted(theme)} |
                   key("study-mode-privacy-line"),
           }) |
           padding({.bottom = 10});
  }

  Widget joinModeOption(Context& context, const OrgStudy& study, StudyJoinMode mode) {
    const Theme& theme = Theme::of(context);
    const bool busy = model().isStudyBusy(study.studyId);
    const QString wire = wireIdOf(mode);
    return Column{.gap = 4, .cross = Cross::stretch}({
               Row{.gap = 8}({
                   Text{labelOf(mode), theme.text.titleSmall},
                   Text{studyThroughLabel(study), muted(theme)} | expanded(),
               }),
               each(model().rowsToGrant(mode, study),
                    [&](StudyConsentRow row) {
                      return Text{"• " + QString(infoOf(row).label), {.size = theme.type.compactBody}};
                    }),
               FilledButton{.label = studyJoinLabel(mode),
                            .onPressed = [this, study, mode] { tasks().start(join(study, mode)); },
                            .enabled = !busy,
                            .compact = true} |
                   key("study-mode-" + wire + "-join") | aligned(Alignment::left) | padding({.top = 6}),
           }) |
           Box{.radius = theme.radius.banner, .border = Border{theme.line}, .padding = 12} | key("study-mode-" + wire);
  }

  Widget rowTile(Context& context, const OrgStudy& study, StudyConsentRow row) {
    const Theme& theme = Theme::of(context);
    const StudyConsentRowInfo& info = infoOf(row);
    const OrgStudiesModel& studies = model();
    const auto grant = study.grantFor(info.code);
    const bool on = grant && grant->granted;
    const bool busy = studies.isRowBusy(row);
    const auto failure = studies.rowFailure(row);
    const auto block = studies.blockReason(row);
    const bool left = !study.isJoinable();

    QString note;
    bool enabled = true;
    bool extend = false;
    if (busy) {
      note = on ? "Turning off…" : "Turning on…";
      enabled = false;
    } else if (!grant) {
      note = "This study does not ask for this.";
      enabled = false;
    } else if (!on && left) {
      note = "You left this study.";
      enabled = false;
    } else if (!on && block) {
      note = *block;
      enabled = false;
    } else if (failure == StudyRowFailure::turningOff && on) {
      note = kStillOnText;
    } else if (failure == StudyRowFailure::turningOn && !on) {
      note = kStillOffText;
    } else if (on && !grant->reachesGrantThrough && !left) {
      note = "On, but it ends before the study does.";
      extend = !block;
    }

    const QString code = QString::number(info.code);
    const TextStyle mutedText = muted(theme);
    const TextStyle labelStyle =
        !enabled && !on ? theme.text.titleSmall.withColor(theme.inkSecondary) : theme.text.titleSmall;
    const std::function<void(bool)> onChanged =
        enabled ? std::function<void(bool)>([this, row](bool value) { tasks().start(changeRow(row, value)); })
                : nullptr;
    return Row{.gap = 12, .cross = Cross::start}({
               Column{.gap = 3, .cross = Cross::stretch}({
                   Text{info.label, labelStyle},
                   Text{info.description, mutedText},
                   Text{info.turnOffText, mutedText.with({.italic = true})} | key("study-row-" + code + "-off"),
                   when(!note.isEmpty(),
                        [&] {
                          return Text{note, mutedText.with({.italic = true})} | key("study-row-" + code + "-note");
                        }),
                   when(extend,
                        [&] {
                          return OutlinedButton{.label = "Extend",
                                                .onPressed = [this, row] { std::ignore = model().setRow(row, true); },
                                                .compact = true} |
                                 key("study-row-" + code + "-extend") | aligned(Alignment::left) | padding({.top = 4});
                        }),
               }) | expanded(),
               Switch{on, onChanged, info.label},
           }) |
           padding({.bottom = 10}) | key("study-row-" + code);
  }

  Widget noticeTile(Context& context, const NoticedPurpose& purpose) {
    const Theme& theme = Theme::of(context);
    const OrgStudiesModel& studies = model();
    const StudyConsentRow row = purpose.row();
    const bool counted = !purpose.objected;
    const bool busy = studies.isNoticeBusy(row);
    const auto failure = studies.noticeFailure(row);
    QString note;
    if (busy)
      note = counted ? "Turning off…" : "Turning on…";
    else if (failure == StudyRowFailure::turningOff)
      note = kStillOnText;
    else if (failure == StudyRowFailure::turningOn)
      note = kStillOffText;

    const QString noticeKey = "study-notice-" + purpose.organisationId + "-" + QString::number(purpose.code);
    const TextStyle mutedText = muted(theme);
    const std::function<void(bool)> onChanged =
        busy ? nullptr
             : std::function<void(bool)>([this, row](bool value) { std::ignore = model().setObjection(row, !value); });
    OrgStudiesModel* reported = widget().model;
    const auto report = [reported, purpose]() -> Task<bool> {
      reported->markNoticeShown(purpose);
      co_return true;
    };
    return Row{.gap = 12, .cross = Cross::start}({
               Column{.gap = 3, .cross = Cross::stretch}({
                   Text{"Counted unless you object", theme.mono({.size = theme.type.footnote})},
                   Text{infoOf(row).label, theme.text.titleSmall},
                   each(noticeDetailLines(purpose, context.clock().now()),
                        [&](const QString& line) { return Text{line, mutedText}; }),
                   each(noticeObjectionLines(purpose, otherOrganisationsFor(studies, purpose)),
                        [&](const QString& line) { return Text{line, mutedText.with({.italic = true})}; }),
                   when(!note.isEmpty(), [&] { return Text{note, mutedText.with({.italic = true})}; }),
               }) | expanded(),
               Switch{counted, onChanged, "Counted"} | key(noticeKey + "-switch"),
           }) |
           NoticeShownTracker{report} | padding({.bottom = 12}) | key(noticeKey);
  }

  Widget noticeGroupBlock(Context& context, const QList<NoticedPurpose>& group) {
    const Theme& theme = Theme::of(context);
    Widgets tiles;
    for (const NoticedPurpose& purpose : group) tiles.push_back(noticeTile(context, purpose));
    return panel(theme, Column{.cross = Cross::stretch}({
                            titleRow(theme, organisationOf(group.first().organisationName)),
                            Gap{12},
                            Column{.cross = Cross::stretch, .children = std::move(tiles)},
                        })) |
           key("study-notice-group-" + group.first().organisationId);
  }

  // The questions. Each acts only on its own yes; the model then runs the call in a scope of its own.

  Task<> join(OrgStudy study, StudyJoinMode mode) {
    const QString title = studyJoinLabel(mode);
    const QStringList labels = [&] {
      QStringList names;
      for (const StudyConsentRow row : model().rowsToGrant(mode, study)) names.append(infoOf(row).label);
      return names;
    }();
    const Widget body =
        studyDialogBody(context(), "Through " + organisationLongDate(study.grantThroughUtc) + ", this grants:", labels);
    if (!co_await askStudy(context(), title, body, "Join", "study-mode-confirm-sheet", "study-mode-confirm-action"))
      co_return;
    std::ignore = model().join(study.studyId, mode);
  }

  Task<> leave(OrgStudy study) {
    const QString name = study.organisationName;
    const Widget body = Text{fmt("You stop counting in its figures from now on, for every week. Your share with {} "
                                 "goes back to the end it had before the study, or runs seven more days if that has "
                                 "passed. Your grants stay as they are.",
                                 name),
                             {.size = Theme::of(context()).type.compactBody}};
    if (!co_await askStudy(context(), fmt("Leave the {} study?", name), body, "Leave", "study-withdraw-sheet",
                           "study-withdraw-confirm"))
      co_return;
    std::ignore = model().leave(study.studyId);
  }

  Task<> changeRow(StudyConsentRow row, bool on) {
    if (!on && infoOf(row).confirmsBeforeOff && !co_await confirmTurnOffSharing(context())) co_return;
    std::ignore = model().setRow(row, on);
  }
};

}  // namespace

QString studyToolLabel(const QString& toolType) {
  static const std::pair<const char*, const char*> kLabels[] = {
      {"claude_code", "Claude Code"},
      {"cursor", "Cursor"},
      {"cursor_mcp", "Cursor"},
      {"vscode", "VS Code"},
      {"vscode_extension", "VS Code"},
      {"codex", "Codex"},
      {"copilot_otel", "Copilot"},
      {"cli_agent", "CLI agent"},
      {"mcp_server", "MCP server"},
      {"github", "GitHub"},
      {"git", "Git"},
  };
  for (const auto& [type, label] : kLabels) {
    if (toolType == type) return label;
  }
  return toolType;
}

QString studyDevicesLine(const QList<StudyInstallation>& installations) {
  if (installations.isEmpty())
    return "Your grants cover you on every device. No paired tool counts for this study yet.";
  QStringList reported;
  QStringList notYet;
  for (const StudyInstallation& installation : installations) {
    const QString name = installation.displayName.value_or(studyToolLabel(installation.toolType));
    (installation.collectorVersionSeen ? reported : notYet).append(name);
  }
  QStringList sentences{"Your grants cover you on every device."};
  if (!reported.isEmpty()) sentences.append("Reporting a version: " + reported.join(", ") + ".");
  if (!notYet.isEmpty())
    sentences.append("Not reported yet: " + notYet.join(", ") + ". Older tool versions do not report one.");
  return sentences.join(' ');
}

StatePtr OrgStudyCard::createState() { return std::make_unique<OrgStudyCardState>(); }

}  // namespace tavi
