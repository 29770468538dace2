#include "app/screens/dashboard/aims/no_record_declaration.h"

#include "app/account/usage/usage_analytics.h"
#include "app/design/design.h"
#include "app/design/widgets/walk.h"
#include "app/model/reveal_moment.h"
#include "app/readings/patterns/rhythm/aim_measures.h"
#include "app/screens/common/controller_scope.h"
#include "app/state/aims_state.h"
#include "app/state/history_state.h"
#include "app/state/state_areas.h"
#include "base/clock.h"

namespace tavi {
namespace {

constexpr Color kNight{0xFF02020F};
constexpr Color kInk{0xFFECECEF};
constexpr Color kMuted{0xFFA6A6AE};
constexpr Color kKeep{0xFF2E5BFF};

const TextStyle kLead{.size = Theme::type.leadIn, .height = 1.55, .color = kMuted};
const TextStyle kCaption{
    .family = FontFamily::mono, .size = Theme::type.monoTag, .letterSpacing = 1.1, .color = kMuted};

TextStyle title(double size) {
  return {.family = FontFamily::display, .size = size, .weight = 500, .height = 1.28, .color = kInk};
}

class NoRecordDeclarationState final : public State<NoRecordDeclaration> {
  void init() override {
    firstReading_ = firstReadingAfter(controller().clock().today());
    openMoment(TelemetryRevealMoment::noRecordStart, 0);
  }

  void dispose() override { closeMoment(TelemetryRevealExit::abandoned); }

  Widget build(Context&) override {
    return Column{.cross = Cross::stretch}({
               WalkHeader{
                   .label = fmt("{} OF 2", step_ + 1),
                   .trailing = WalkChoice{.label = "Skip", .onTap = [this] { finish(TelemetryRevealExit::skipped); }} |
                               key("noRecordSkip")},
               walkStepBody({step_ == 0 ? timing() : aims()}) | expanded(),
           }) |
           Focus{.onKey = [this](const KeyEvent& event) { return onKey(event); }, .autofocus = true} |
           Box{.color = kNight} | key("noRecordDeclaration");
  }

  Widget timing() {
    Widgets bands;
    for (const auto& row : kDeclaredStartBands) {
      bands.push_back(
          WalkChoice{.label = row.label, .onTap = [this, band = row.value] { tasks().start(declareStartBand(band)); }} |
          key(fmt("noRecordBand-{}", row.id)));
    }
    return Column{}({
               Text{"No tool on this Mac kept a log Tavi can read.", title(34)},
               Gap{12},
               Text{"From today there is one. Two questions follow, and neither of them needs a record.", kLead} |
                   maxWidth(560),
               Gap{30},
               Text{"Left entirely to yourself, when would you start?",
                    {.size = Theme::type.reading, .weight = 600, .height = 1.4, .color = kInk}},
               Gap{6},
               Text{"Two weeks of work and Tavi can tell you whether you do.", kLead} | maxWidth(560),
               Gap{18},
               Wrap{.gap = 10, .runGap = 8}(std::move(bands)),
               failureLine(),
               Gap{22},
               Text{"A DECLARATION, WITH NO RECORD BEHIND IT YET", kCaption},
           }) |
           key("noRecordTiming");
  }

  Widget aims() {
    Widgets rows;
    for (const auto& row : kCommittedChangeKinds) {
      const bool held = aim_ == row.value;
      rows.push_back(Row{}({
                         Text{row.label, {.size = Theme::type.cardTitle, .weight = 600, .color = kInk}} | expanded(),
                         when(held, Text{"HELD", kCaption}),
                     }) |
                     Box{.radius = Theme::radius.control,
                         .border = Border{kInk.withAlpha(held ? 0.44 : 0.16)},
                         .padding = Insets{16, 14}} |
                     Pressable{.onPressed = [this, kind = row.value] { tasks().start(holdAim(kind)); },
                               .radius = Theme::radius.control} |
                     maxWidth(620) | padding({.bottom = 10}) | key(fmt("noRecordAim-{}", row.id)));
    }
    return Column{}({
               Text{"One thing to change, once there's something to measure it against.", title(30)},
               Gap{12},
               Text{"Pick one now and Tavi holds it. It can't say where you stand on it yet.", kLead} | maxWidth(620),
               Gap{22},
               Column{.cross = Cross::stretch}(std::move(rows)) | maxWidth(620),
               when(aim_.has_value(),
                    [&] {
                      return Text{firstReadingLine(firstReading_),
                                  {.size = Theme::type.cardTitle, .weight = 600, .color = kInk}} |
                             padding({.top = 2}) | key("noRecordReturn");
                    }),
               failureLine(),
               Gap{22},
               aim_ ? Widget(Row{.gap = 10, .shrink = true}({
                          FilledButton{.label = "Keep this",
                                       .onPressed = [this] { finish(TelemetryRevealExit::advanced); },
                                       .color = kKeep} |
                              key("noRecordKeep"),
                          TextButton{.label = "Not now",
                                     .onPressed = [this] { tasks().start(releaseAimAndDecline()); },
                                     .color = kMuted},
                      }))
                    : WalkChoice{.label = "Not now", .onTap = [this] { finish(TelemetryRevealExit::declined); }},
           }) |
           key("noRecordClose");
  }

  Widget failureLine() {
    if (failure_.isEmpty()) return Widget{};
    return ErrorLine{failure_} | padding({.top = 12}) | key("noRecordFailed");
  }

  Task<> declareStartBand(DeclaredStartBand band) {
    if (bandSaving_) co_return;
    set(bandSaving_, true);
    const Result<> kept = controller().aims().keepDeclaredStartBand(
        {.band = band, .declaredAt = controller().clock().now(), .readableFrom = firstReading_});
    set(bandSaving_, false);
    if (!kept) {
      set(failure_, "Your answer could not be kept: " + kept.error().message + " Try again.");
      co_return;
    }
    set(failure_, QString());
    advance();
  }

  Task<> holdAim(CommittedChangeKind kind) {
    if (aimBusy_) co_return;
    set(aimBusy_, true);
    std::optional<CommittedAim> before = controller().aims().committedAim();
    const Result<> committed = controller().aims().commitAim(kind, firstReading_);
    set(aimBusy_, false);
    if (!committed) {
      set(failure_, "The aim could not be kept: " + committed.error().message + " Try again.");
      co_return;
    }
    // The first pick here is what "Not now" takes back; a second only moves it.
    if (!aim_) aimBeforePick_ = std::move(before);
    set(failure_, QString());
    set(aim_, std::optional(kind));
  }

  Task<> releaseAimAndDecline() {
    // Only the pick is taken back: an aim held before is held again, as it was.
    if (const Result<> released = controller().aims().restoreAim(aimBeforePick_); !released) {
      set(failure_, "The aim could not be let go: " + released.error().message);
      co_return;
    }
    set(aim_, std::optional<CommittedChangeKind>());
    finish(TelemetryRevealExit::declined);
  }

  void advance() {
    if (step_ == 0) {
      closeMoment(TelemetryRevealExit::advanced);
      openMoment(TelemetryRevealMoment::noRecordClose, 1);
      set(step_, 1);
      return;
    }
    finish(TelemetryRevealExit::advanced);
  }

  void finish(TelemetryRevealExit exit) {
    closeMoment(exit);
    closeDialog(context());
  }

  bool onKey(const KeyEvent& event) {
    if (event.key != Qt::Key_Escape) return false;
    finish(TelemetryRevealExit::esc);
    return true;
  }

  void openMoment(TelemetryRevealMoment moment, int index) { moment_ = {controller().clock().now(), index, moment}; }

  // Each moment is reported once, when it closes.
  void closeMoment(TelemetryRevealExit exit) {
    if (!moment_) return;
    const auto [startedAt, index, moment] = *std::exchange(moment_, std::nullopt);
    controller().usage().track(TelemetryEvent::revealMoment,
                               {{"moment", kTelemetryRevealMoments.id(moment)},
                                {"moment_index", index},
                                {"dwell_ms", std::int64_t(inMilliseconds(controller().clock().now() - startedAt))},
                                {"left_by", kTelemetryRevealExits.id(exit)},
                                {"entry", kTelemetryRevealEntries.id(TelemetryRevealEntry::noRecordDeclaration)},
                                {"reveal_id", widget().revealId}});
  }

  StateAreas& controller() { return TaviControllerScope::read(context()); }

  int step_ = 0;
  bool bandSaving_ = false;
  bool aimBusy_ = false;
  std::optional<CommittedChangeKind> aim_;
  std::optional<CommittedAim> aimBeforePick_;  // What the first pick replaced.
  Date firstReading_;
  QString failure_;
  std::optional<std::tuple<DateTime, int, TelemetryRevealMoment>> moment_;
};

}  // namespace

StatePtr NoRecordDeclaration::createState() { return std::make_unique<NoRecordDeclarationState>(); }

Date firstReadingAfter(Date today) { return nextMondayAfter(today).plusDays(7); }

QString firstReadingLine(Date day) {
  return fmt("{} {} {}, the first reading.", weekdayName(day.weekday()), day.day(), monthName(day.month()));
}

Task<> showNoRecordDeclaration(Context& context, StateAreas& controller, QString revealId) {
  if (controller.aims().noRecordDeclarationSeen()) co_return;
  reportIfFailed(context, controller.aims().markNoRecordDeclarationSeen());
  Promise<void> closed;
  pushRoute(
      context, [revealId](Callback) -> Widget { return NoRecordDeclaration{revealId}; },
      {.barrier = kNight, .dismissible = false, .fullWindow = true, .transition = 240ms, .label = "Two questions"},
      [closed]() mutable { closed.resolve(); });
  co_await closed.future();
}

Future<std::optional<AimPick>> aimPickerDialog(Context& context, std::vector<CommittedChangeKind> offered) {
  return showDialog<AimPick>(context, [offered](std::function<void(AimPick)> close) -> Widget {
    return Builder{[offered, close](Context& context) {
      const Theme& theme = Theme::of(context);
      Widgets aims;
      for (const CommittedChangeKind kind : offered) {
        aims.push_back(Row{.shrink = true}({TextButton{.label = kCommittedChangeKinds.label(kind),
                                                       .onPressed = [close, kind] { close(kind); },
                                                       .color = theme.inkSecondary}}) |
                       padding({.bottom = 4}));
      }
      return Dialog{
          .title = "Change what you are holding",
          .width = 420,
          .child = Column{}({
              Text{"Pick another, or finish with this one."},
              Gap{12},
              Column{}(std::move(aims)),
          }),
          .actions = {
              TextButton{
                  .label = "Cancel", .onPressed = [&context] { closeDialog(context); }, .color = theme.inkSecondary},
              TextButton{.label = "Finish with this one",
                         .onPressed = [close] { close(FinishHeldAim{}); },
                         .color = theme.inkSecondary},
          }};
    }};
  });
}

Task<ChangeAimOutcome> openAimPicker(Context& context, StateAreas& controller) {
  const std::optional<CommittedAim> held = controller.aims().committedAim();
  const ImportedHistory& history = controller.history().importedHistory();
  std::vector<CommittedChangeKind> offered;
  for (const AimCandidate& candidate : measureCommittedChange(history, readChronotype(history)))
    offered.push_back(candidate.kind);
  if (offered.empty()) {
    for (const auto& row : kCommittedChangeKinds) offered.push_back(row.value);
  }
  std::erase_if(offered, [&](CommittedChangeKind kind) { return held && held->kind == kind; });
  const std::optional<AimPick> pick = co_await aimPickerDialog(context, offered);
  if (!pick) co_return ChangeAimOutcome::kept;
  const Date today = controller.clock().today();
  if (std::holds_alternative<FinishHeldAim>(*pick)) {
    const Result<> cleared = controller.aims().commitAim(std::nullopt, today);
    reportIfFailed(context, cleared);
    co_return cleared ? ChangeAimOutcome::retired : ChangeAimOutcome::kept;
  }
  const Result<> changed = controller.aims().commitAim(std::get<CommittedChangeKind>(*pick), nextMondayAfter(today));
  reportIfFailed(context, changed);
  co_return changed ? ChangeAimOutcome::changed : ChangeAimOutcome::kept;
}

}  // namespace tavi
