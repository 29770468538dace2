#include "app/design/design.h"
#include "app/design/film_styles.h"
#include "app/model/week_word.h"
#include "app/readings/patterns/check_ins/insight_priority.h"
#include "app/readings/patterns/rhythm/aim_measures.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/reveal/reveal_film_parts.h"
#include "app/screens/reveal/reveal_scenes.h"
#include "app/state/aims_state.h"
#include "app/state/notice_state.h"
#include "app/state/profile_state.h"
#include "app/state/state_areas.h"

namespace tavi {
namespace {

Widget outlinedExit(const Theme& theme, const QString& label, Callback onPressed) {
  return Box{.radius = theme.radius.control,
             .border = Border{sceneInk.withAlpha(0.16)},
             .padding = Insets{16, 9},
             .child = Text{label, filmStyles().action}} |
         Pressable{.onPressed = std::move(onPressed), .label = label} | key("reveal-closing-exit");
}

// The kind as the automation keys name it.
QString changeKindName(CommittedChangeKind kind) {
  switch (kind) {
    case CommittedChangeKind::startEarlier: return "startEarlier";
    case CommittedChangeKind::stopEarlier: return "stopEarlier";
    case CommittedChangeKind::fewerProjects: return "fewerProjects";
    case CommittedChangeKind::longerStretches: return "longerStretches";
  }
  return {};
}

Widget changeCard(const AimCandidate& option, bool chosen, std::function<void(const AimCandidate&)> onPick) {
  const FilmStyles& film = filmStyles();
  const Widget title = Text{option.label, film.choice};
  const Widget content = chosen ? Widget{Row{.gap = 8}({Glyph{Icon::check, 16, sceneAccent}, title | expanded()})}
                                : Widget{Column{.gap = 4}({title, Text{option.evidence, film.evidence}})};
  return Box{.color = chosen ? sceneAccent.withAlpha(0.12) : Color::transparent,
             .radius = film.choiceRadius,
             .border = chosen ? Border{sceneAccent, 2} : Border{sceneInk.withAlpha(0.16)},
             .padding = Insets{16, 14},
             .child = content} |
         Pressable{.onPressed = [onPick, option] { onPick(option); }, .label = option.label, .checked = chosen} |
         key("reveal-change-" + changeKindName(option.kind));
}

// What Tavi starts from, as onboarding stored it, for a film that follows onboarding.
Widget startingModelBlock(StateAreas& controller) {
  const std::optional<StartingModel>& model = controller.profile().startingModel();
  if (!model) return {};
  const FilmStyles& film = filmStyles();
  return Column{}({
             Box{.height = 1, .color = sceneInk.withAlpha(0.16)},
             Gap{18},
             Text{"STARTING MODEL · FROM YOUR RECORD", film.aside},
             Gap{10},
             Text{startingModelSummary(*model), film.body},
         }) |
         maxWidth(620) | padding({.top = 26}) | key("reveal-starting-model");
}

// What the user said beside what the log says, and when Tavi comes back to it.
Widget declaration(StateAreas& controller, const AimCandidate& option, const RevealChangeScene& scene) {
  const FilmStyles& film = filmStyles();
  const std::optional<CommittedAim> aim = controller.aims().committedAim();
  const Date back = aim && aim->returnDate ? aim->returnDate->localDate() : nextMondayAfter(controller.clock().today());
  const bool armed = controller.notices().storedWeeklyNoticeArmed().value_or(false);
  const std::function<void(bool)> onWeeklyNotice = scene.onWeeklyNotice;
  return Column{}({
             Box{.height = 1, .color = sceneInk.withAlpha(0.16)},
             Gap{18},
             Text{"WHAT YOU SAID · WHAT THE LOG SAYS", film.aside},
             Gap{10},
             Text{describeCommittedChange(option.kind), film.declaration},
             Gap{8},
             Text{option.evidence, film.evidenceLead},
             Gap{16},
             Text{fmt("Tavi comes back to this on {} {} {}.", weekdayName(back), back.day(), monthName(back.month())),
                  film.choice},
             Gap{8},
             Row{.gap = 8, .shrink = true}({filmCheckBox(armed), Text{"Tell me when the read is in.", film.note}}) |
                 padding({.top = 4, .bottom = 4}) |
                 Pressable{.onPressed = [onWeeklyNotice, armed] { onWeeklyNotice(!armed); },
                           .label = "Tell me when the read is in.",
                           .checked = armed} |
                 key("reveal-closing-weekly-notice"),
             Gap{10},
             Text{"You can change or drop this any time. Tavi will show it back, and it won't keep score.", film.note},
             Gap{20},
             Row{.gap = 10, .shrink = true}({
                 FilledButton{.label = "Keep this and continue",
                              .onPressed = scene.onKeep,
                              .color = sceneCobalt,
                              .style = {.color = Color::white}} |
                     key("reveal-closing-confirm"),
                 TextButton{.label = "Not now", .onPressed = scene.onDrop, .color = sceneMist} |
                     key("reveal-closing-exit"),
             }),
         }) |
         maxWidth(620) | padding({.top = 22}) | key("reveal-closing-pairing");
}

}  // namespace

const std::vector<AimCandidate>& ChangeChoice::options(const ImportedHistory& history) {
  if (!options_) options_ = measureCommittedChange(history, readChronotype(history));
  return *options_;
}

bool ChangeChoice::pick(Context& context, StateAreas& controller, const AimCandidate& option) {
  if (committing_) return false;
  committing_ = true;
  std::optional<CommittedAim> before = controller.aims().committedAim();
  const Result<> committed = controller.aims().commitAim(option.kind, nextMondayAfter(controller.clock().today()));
  reportIfFailed(context, committed);
  if (!committed) {
    committing_ = false;
    return false;
  }
  aimBeforePick_ = std::move(before);
  // A choice the user made before stands; only a week with none takes what their line implies, and only that write
  // is taken back by "Not now".
  NoticeState& notices = controller.notices();
  noticeArmedByPick_ = !notices.storedWeeklyNoticeArmed().has_value();
  if (noticeArmedByPick_) reportIfFailed(context, notices.setWeeklyNoticeArmed(notices.weeklyNoticeArmed()));
  chosen_ = option.kind;
  return true;
}

void ChangeChoice::drop(Context& context, StateAreas& controller) {
  reportIfFailed(context, controller.aims().restoreAim(std::exchange(aimBeforePick_, std::nullopt)));
  if (std::exchange(noticeArmedByPick_, false)) {
    reportIfFailed(context, controller.notices().setWeeklyNoticeArmed(std::nullopt));
  }
  committing_ = false;
  chosen_ = std::nullopt;
}

void ChangeChoice::setWeeklyNotice(Context& context, StateAreas& controller, bool armed) {
  reportIfFailed(context, controller.notices().setWeeklyNoticeArmed(armed));
  noticeArmedByPick_ = false;
}

Widget RevealChangeScene::build(Context& context) const {
  const FilmStyles& film = filmStyles();
  const Theme& theme = Theme::of(context);
  StateAreas& controller = TaviControllerScope::read(context);
  Widgets column;
  if (options->empty()) {
    column = {
        Heading{"Nothing in the month stands out as something to change.", film.heading},
        Gap{10},
        Text{"Your evenings, mornings and projects all held steady. The dashboard opens on the month.", film.note},
        Gap{26},
        outlinedExit(theme, "Open the dashboard", onKeep),
    };
  } else {
    column = {
        Heading{"Pick one thing to change this month.", film.heading},
        Gap{10},
        Text{"Each one shows where you are right now. Pick one.", film.note},
        Gap{22},
    };
    Widgets cards;
    for (const AimCandidate& option : *options) cards.push_back(changeCard(option, chosen == option.kind, onPick));
    column.push_back(Column{.gap = 10, .cross = Cross::stretch}(std::move(cards)) | maxWidth(620));
    const auto picked = chosen ? std::ranges::find(*options, *chosen, &AimCandidate::kind) : options->end();
    if (picked != options->end()) {
      column.push_back(declaration(controller, *picked, *this));
      if (entry == TelemetryRevealEntry::onboardingHinge || entry == TelemetryRevealEntry::endDoor) {
        column.push_back(startingModelBlock(controller));
      }
    } else {
      column.push_back(Gap{12});
      column.push_back(outlinedExit(theme, "Not now", onKeep));
    }
  }
  return Column{}(std::move(column)) | padding({.left = 56, .top = 40, .right = 56, .bottom = 44}) |
         aligned(Alignment::left) | ScrollView{.fillViewport = true} | key("reveal-closing");
}

}  // namespace tavi
