#include "app/screens/reveal/reveal_film.h"

#include <QRandomGenerator>

#include "app/account/account_services.h"
#include "app/account/usage/screen_events.h"
#include "app/design/design.h"
#include "app/design/film_styles.h"
#include "app/design/scenes/reveal/reveal_scene.h"
#include "app/design/scenes/reveal/still_scenes.h"
#include "app/readings/patterns/history/asked_days.h"
#include "app/readings/patterns/reveal/asked_days.h"
#include "app/readings/patterns/reveal/crossings.h"
#include "app/readings/patterns/reveal/reveal_sky.h"
#include "app/readings/patterns/rhythm/aim_measures.h"
#include "app/readings/patterns/rhythm/chronotype_reading.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/past_days/last_month_payoff.h"
#include "app/screens/reveal/reveal_cards.h"
#include "app/screens/reveal/reveal_film_order.h"
#include "app/screens/reveal/reveal_film_telemetry.h"
#include "app/screens/reveal/reveal_scenes.h"
#include "app/screens/reveal/reveal_share_sheet.h"
#include "app/state/aims_state.h"
#include "app/state/history_state.h"
#include "app/state/import_walk_state.h"
#include "app/state/settings_state.h"
#include "app/state/state_areas.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr Duration kIntroLength = 18s;
constexpr std::size_t kLeastBandDays = 3;

// The film's facts, its projects named as the user named them on this Mac.
std::optional<RevealFacts> filmFacts(StateAreas& controller) {
  const ImportedHistory& history = controller.history().importedHistory();
  return RevealFacts::build(
      history, buildProjectConstellation(history.sessions(), ProjectDirectory::of(controller.history().workContexts())),
      controller.settings().showProjectNames());
}

// What the film's keys and tests can tell apart.
struct RecordFingerprint {
  std::size_t editDays = 0;
  std::optional<DateTime> lastSessionAt;
  std::size_t sessions = 0;

  static RecordFingerprint of(const ImportedHistory& history) {
    const auto& sessions = history.sessions();
    return {history.editDays().size(), sessions.empty() ? std::nullopt : std::optional(sessions.back().at),
            sessions.size()};
  }
  bool operator==(const RecordFingerprint&) const = default;
};

// The film's frame: it keeps the scene on screen and what the scenes were told, moves between them, and reports each
// moment as it ends. The scenes themselves are drawn in files of their own.
class ImportRevealFilmState final : public State<ImportRevealFilm> {
  void init() override {
    facts_ = widget().facts;
    beginMoment();
    asked_.choose(buildFilmAskedDays());
    fingerprint_ = RecordFingerprint::of(history());
    listen(controller().history(), [this] { recordChanged(); });
    listen(skyRise_, [this] { skyMotion_.notifyListeners(); });
    listen(skySway_, [this] { skyMotion_.notifyListeners(); });
    afterFrame([this] {
      // With animations off, the intro stands at its end at once, every day lit, and waits for the user.
      if (context().reducedMotion()) {
        intro_.setValue(1);
      } else {
        intro_.forward([this] { advance(TelemetryRevealExit::playedOut); });
      }
      focus_.requestFocus();
    });
  }

  void dispose() override { endMoment(TelemetryRevealExit::abandoned); }

  Widget build(Context&) override {
    const int index = sceneIndex_;
    const bool chrome = index != 0 && index != skyIndex();
    return Stack{.expand = true,
                 .children =
                     {
                         Box{.color = sceneNight},
                         when(momentPicture(index) != nullptr,
                              [&] {
                                return RevealSceneView{momentPicture(index), index == 0 ? &intro_ : nullptr} |
                                       positionedFill();
                              }),
                         Column{.cross = Cross::stretch}({
                             header(chrome),
                             scene(index) | expanded(),
                         }),
                         when(shareOpen_, [&] { return shareSheet() | positionedFill(); }),
                     }} |
           Focus{
               .onKey = [this](const KeyEvent& event) { return onKey(event); }, .autofocus = true, .handle = &focus_} |
           textStyle({.color = sceneInk}) | key("reveal-film");
  }

  // The title and Skip; the title is hidden at the intro and the sky.
  Widget header(bool chrome) {
    return Row{.gap = 12}({
               when(chrome, [&] { return Text{title(), filmStyles().title} | key("reveal-title"); }),
               Gap{} | expanded(),
               TextButton{
                   .label = "Share", .onPressed = [this] { toggleShare(); }, .color = sceneMist, .compact = true} |
                   key("reveal-share"),
               TextButton{.label = "Skip",
                          .onPressed = [this] { finish(TelemetryRevealExit::skipped); },
                          .color = sceneMist,
                          .compact = true} |
                   key("reveal-skip"),
           }) |
           padding({.left = 32, .top = 18, .right = 24});
  }

  QString title() const {
    const FilmOrder order = this->order();
    if (sceneIndex_ == order.changeIndex()) return "ONE THING TO CHANGE";
    if (order.closingAt(sceneIndex_) == FilmClosing::askedDays) {
      const std::size_t n = asked_.days().size();
      return fmt("{} · {} OF {}", askedDaysPhrase(n), std::min(asked_.index() + 1, n), n);
    }
    return fmt("YOUR RECORD · {} OF {}", sceneIndex_ + 1, order.sceneCount());
  }

  Widget scene(int index) {
    const auto clickedThrough = [this] { advance(TelemetryRevealExit::clickedThrough); };
    const auto advanced = [this] { advance(TelemetryRevealExit::advanced); };
    if (index == 0) return RevealIntroScene{.facts = facts_, .intro = &intro_, .onTap = clickedThrough};
    if (index == skyIndex()) {
      return RevealSkyScene{.facts = facts_,
                            .layout = skyLayout(),
                            .namesShown = controller().settings().showProjectNames(),
                            .rise = &skyRise_,
                            .sway = &skySway_,
                            .motion = &skyMotion_,
                            .onName = [this](const ProjectStar& star) { tasks().start(nameProject(star)); },
                            .onShowNames = [this](bool shown) { setShowProjectNames(shown); },
                            .onContinue = advanced};
    }
    const FilmOrder order = this->order();
    if (const std::optional<FilmClosing> closing = order.closingAt(index)) {
      switch (*closing) {
        case FilmClosing::bird:
          return RevealBirdScene{.declaration = &*bird(),
                                 .onKeep =
                                     [this](const ChronotypeLabel& label) {
                                       birdSettled_ = true;
                                       set(pickedBird_, label.bird);
                                       return controller().aims().keepChronotypeLabel(label);
                                     },
                                 .onContinue =
                                     [this] {
                                       birdSettled_ = true;
                                       advance(TelemetryRevealExit::advanced);
                                     }};
        case FilmClosing::askedDays:
          return RevealAskedDaysScene{
              .days = &asked_.days(),
              .index = asked_.index(),
              .facts = facts_,
              .namesShown = controller().settings().showProjectNames(),
              .busyDays = asked_.done() ? nullptr : &busyDays(),
              .firstMoodPoint = !asked_.done() && asked_.firstMoodPoint(controller()),
              .onAnswer = [this](const QString& id, MoodPoint point) { answerAskedDay(id, point); },
              .onSettle = [this](const QString& id, ImportWalkOutcome outcome) { settleAskedDay(id, outcome); },
              .onContinue = advanced};
        case FilmClosing::band: return RevealBandScene{.onContinue = advanced};
        case FilmClosing::crossing:
          return RevealCrossingScene{.crossing = &*crossing_, .onTap = clickedThrough, .onContinue = advanced};
        case FilmClosing::receipt:
          return RevealReceiptScene{.facts = facts_, .onTap = clickedThrough, .onContinue = advanced};
      }
    }
    if (index == order.changeIndex()) {
      const auto leave = [this] { finish(TelemetryRevealExit::advanced); };
      return RevealChangeScene{.options = &change_.options(history()),
                               .chosen = change_.chosen(),
                               .entry = widget().entry,
                               .onPick = [this](const AimCandidate& option) { pickChange(option); },
                               .onWeeklyNotice = [this](bool armed) { setWeeklyNotice(armed); },
                               .onKeep = leave,
                               .onDrop = [this] { dropChange(); }};
    }
    return RevealFactScene{.fact = &facts_->facts[index - 1], .index = index - 1, .onTap = clickedThrough};
  }

  RevealScenePtr momentPicture(int index) const {
    if (index == 0) return stillRevealScene(RevealSceneId::film);
    if (index == skyIndex()) return stillRevealScene(RevealSceneId::sky);
    const FilmOrder order = this->order();
    if (const std::optional<FilmClosing> closing = order.closingAt(index)) {
      switch (*closing) {
        case FilmClosing::bird: return birdPicture(pickedBird_.value_or(bird()->bird));
        case FilmClosing::askedDays:
          return askingDays() ? stillRevealScene(RevealSceneId::askedDays) : RevealScenePtr();
        case FilmClosing::band: return stillRevealScene(RevealSceneId::band);
        case FilmClosing::crossing: return stillRevealScene(RevealSceneId::crossing);
        case FilmClosing::receipt: return receiptPicture(controller(), *facts_);
      }
    }
    if (index == order.changeIndex()) return stillRevealScene(RevealSceneId::closing);
    return factPicture(facts_->facts[index - 1], *facts_);
  }

  // The scenes in their order, each closing moment only when it has something to show. Asking each closing moment
  // whether it has reads the history, so the intro and the sky, which come before them, are found without.
  int skyIndex() const { return int(facts_->facts.size()) + 1; }
  FilmOrder order() const {
    FilmOrder order{.factCount = int(facts_->facts.size())};
    if (bird()) order.closings.push_back(FilmClosing::bird);
    if (!asked_.days().empty()) order.closings.push_back(FilmClosing::askedDays);
    if (bandShown()) order.closings.push_back(FilmClosing::band);
    if (crossing()) order.closings.push_back(FilmClosing::crossing);
    order.closings.push_back(FilmClosing::receipt);
    return order;
  }

  bool onKey(const KeyEvent& event) {
    const std::optional<FilmKey> filmKey = filmKeyOf(event);
    if (!filmKey) return false;
    switch (*filmKey) {
      case FilmKey::leave:
        if (shareOpen_) return toggleShare(), true;
        finish(TelemetryRevealExit::esc);
        break;
      case FilmKey::back: stepBack(); break;
      case FilmKey::forward: advance(TelemetryRevealExit::advanced); break;
    }
    return true;
  }

  // While days are being asked, only their own answers move the film on; the last scene is left only by its buttons.
  void advance(TelemetryRevealExit exit) {
    if (shareOpen_ || askingDays() || !order().mayAdvanceFrom(sceneIndex_)) return;
    if (sceneIndex_ == 0) intro_.stop();
    goTo(sceneIndex_ + 1, exit);
  }

  void stepBack() {
    if (shareOpen_ || askingDays() || !order().mayStepBackFrom(sceneIndex_)) return;
    goTo(sceneIndex_ - 1, TelemetryRevealExit::steppedBack);
  }

  bool askingDays() const { return order().closingAt(sceneIndex_) == FilmClosing::askedDays && !asked_.done(); }

  void goTo(int index, TelemetryRevealExit exit) {
    endMoment(exit);
    set(sceneIndex_, index);
    beginMoment();
    const bool sky = index == skyIndex();
    if (sky && !context().reducedMotion()) {
      skyRise_.restart();
      skySway_.repeat(true);
    } else {
      if (sky) skyRise_.setValue(1);
      skySway_.stop();
    }
  }

  void finish(TelemetryRevealExit exit) {
    endMoment(exit);
    if (widget().onClose) widget().onClose();
  }

  void beginMoment() { moments_.begin(controller().clock().now(), sceneIndex_, momentAt(sceneIndex_)); }

  TelemetryRevealMoment momentAt(int index) const {
    if (index == 0) return TelemetryRevealMoment::film;
    if (index == skyIndex()) return TelemetryRevealMoment::sky;
    return order().momentAt(index, *facts_);
  }

  void endMoment(TelemetryRevealExit exit) {
    StateAreas& controller = this->controller();
    moments_.end(controller.account().usage, {.entry = widget().entry, .revealId = widget().revealId},
                 controller.clock().now(), exit);
  }

  // A new record is told again only when it differs from the one on screen, from the scene the user was on.
  void recordChanged() {
    const RecordFingerprint fingerprint = RecordFingerprint::of(history());
    if (fingerprint == fingerprint_) return;
    fingerprint_ = fingerprint;
    auto rebuilt = filmFacts(controller());
    if (!rebuilt) return;

    const FilmOrder before = order();
    const bool mayReaskDays = asked_.index() == 0 && before.closingAt(sceneIndex_) != FilmClosing::askedDays;
    crossing_.reset();
    crossingRead_ = false;
    bandShown_.reset();
    busyDays_.reset();
    change_.remeasure();
    if (!birdSettled_) birdRead_ = false;
    facts_ = std::make_shared<const RevealFacts>(std::move(*rebuilt));
    skyLayout_.reset();
    if (mayReaskDays) asked_.choose(buildFilmAskedDays());

    const FilmOrder after = order();
    sceneIndex_ = after.landingFrom(before, sceneIndex_);
    moments_.relabel(sceneIndex_, after.momentAt(sceneIndex_, *facts_));
    setState();
  }

  Task<> nameProject(ProjectStar star) {
    if (co_await nameSkyProject(context(), controller(), star)) refreshRevealNames();
  }

  void setShowProjectNames(bool shown) {
    reportIfFailed(context(), controller().settings().setShowProjectNames(shown));
    refreshRevealNames();
  }

  // The names changed: the facts and the sky that carry them are built again; everything else stays.
  void refreshRevealNames() {
    if (auto rebuilt = filmFacts(controller())) {
      facts_ = std::make_shared<const RevealFacts>(std::move(*rebuilt));
    }
    skyLayout_.reset();
    setState();
  }

  // Only the answers of the day on view, while the film is on it, move the film on.
  void answerAskedDay(const QString& id, MoodPoint point) {
    if (askingDays() && asked_.answer(context(), controller(), id, point)) askedDaySettled();
  }

  void settleAskedDay(const QString& id, ImportWalkOutcome outcome) {
    if (askingDays() && asked_.settle(context(), controller(), id, outcome)) askedDaySettled();
  }

  void askedDaySettled() {
    setState();
    if (asked_.done()) advance(TelemetryRevealExit::advanced);
  }

  void pickChange(const AimCandidate& option) {
    if (change_.pick(context(), controller(), option)) setState();
  }

  void dropChange() {
    change_.drop(context(), controller());
    setState();
    finish(TelemetryRevealExit::advanced);
  }

  void setWeeklyNotice(bool armed) {
    change_.setWeeklyNotice(context(), controller(), armed);
    setState();
  }

  // Opening stops the intro, and closing lets it run on.
  void toggleShare() {
    if (shareOpen_) {
      set(shareOpen_, false);
      if (std::exchange(introStoppedForShare_, false) && sceneIndex_ == 0 && !context().reducedMotion()) {
        intro_.forward([this] { advance(TelemetryRevealExit::playedOut); });
      }
      focus_.requestFocus();
      return;
    }
    trackFilmShareOpened(controller().account().usage);
    if (sceneIndex_ == 0 && intro_.isAnimating()) {
      intro_.stop();
      introStoppedForShare_ = true;
    }
    set(shareOpen_, true);
  }

  Widget shareSheet() {
    const FilmOrder order = this->order();
    const std::optional<QString> picked = revealCardIdForMoment(
        sceneIndex_, order.factCount, order.indexOf(FilmClosing::bird), order.indexOf(FilmClosing::crossing));
    RevealFilmMoments moments{.facts = facts_,
                              .sky = skyLayout(),
                              .birdMoment = bird().has_value(),
                              .crossing = crossing(),
                              .importSent = importSendState(controller())};
    for (const RevealFactLine& fact : facts_->facts) moments.factPictures.push_back(factPicture(fact, *facts_));
    return revealShareOverlay({.cards = buildRevealCards(controller(), moments),
                               .initialPicked = picked ? QStringList{*picked} : QStringList{}},
                              [this] { toggleShare(); });
  }

  std::shared_ptr<const SkyLayout> skyLayout() {
    if (!skyLayout_) {
      const std::vector<Date> edits(facts_->editOnlyDays.begin(), facts_->editOnlyDays.end());
      skyLayout_ = std::make_shared<const SkyLayout>(layoutConstellations(history().sessions(), facts_->constellation,
                                                                          edits, facts_->window.start.midnight(),
                                                                          facts_->window.end.midnight()));
    }
    return skyLayout_;
  }

  const std::optional<CrossingComparison>& crossing() const {
    if (!crossingRead_) {
      crossing_ = pickRevealCrossing(history());
      crossingRead_ = true;
    }
    return crossing_;
  }

  const std::optional<ChronotypeDeclaration>& bird() const {
    if (!birdRead_) {
      bird_ = buildRevealBird(history());
      birdRead_ = true;
    }
    return bird_;
  }

  bool bandShown() const {
    if (!bandShown_)
      bandShown_ = fitBusyDayModelFromHistory(history(), controller().clock().now()).size() >= kLeastBandDays;
    return *bandShown_;
  }

  // The busy-day model over the whole history, for the asked days' counts.
  const std::vector<BusyDayPoint>& busyDays() {
    if (!busyDays_) busyDays_ = fitBusyDayModelIfLoaded(history());
    return *busyDays_;
  }

  std::vector<ImportBeat> buildFilmAskedDays() const {
    StateAreas& controller = this->controller();
    return buildAskedDays(facts_->window, widget().importBeats, history(), controller.clock().now(),
                          controller.importWalk().walkAnswerDays());
  }

  const ImportedHistory& history() const { return controller().history().importedHistory(); }
  StateAreas& controller() const { return TaviControllerScope::read(context()); }

  std::shared_ptr<const RevealFacts> facts_;
  int sceneIndex_ = 0;
  AnimationController intro_{*this, kIntroLength};
  AnimationController skyRise_{*this, 1800ms};
  AnimationController skySway_{*this, 11s};
  ChangeNotifier skyMotion_;  // Either of the two above.
  std::shared_ptr<const SkyLayout> skyLayout_;
  mutable std::optional<CrossingComparison> crossing_;
  mutable bool crossingRead_ = false;
  mutable std::optional<ChronotypeDeclaration> bird_;
  mutable bool birdRead_ = false;
  bool birdSettled_ = false;  // Kept or passed: a new record no longer changes the bird.
  std::optional<ChronotypeBird> pickedBird_;
  mutable std::optional<bool> bandShown_;
  std::optional<std::vector<BusyDayPoint>> busyDays_;
  AskedDaysWalk asked_;
  ChangeChoice change_;
  RecordFingerprint fingerprint_;
  FocusHandle focus_;
  bool shareOpen_ = false;
  bool introStoppedForShare_ = false;
  FilmMomentLog moments_;
};

}  // namespace

StatePtr ImportRevealFilm::createState() { return std::make_unique<ImportRevealFilmState>(); }

QString makeRevealId() {
  QString id;
  for (int i = 0; i < 8; ++i) id += QString::asprintf("%02x", QRandomGenerator::system()->bounded(256));
  return id;
}

RevealDoorVerdict revealFilmVerdict(StateAreas& controller) {
  if (!controller.history().unloadedHistoryStores().isEmpty()) return RevealDoorVerdict::unfinished;
  if (!controller.history().importedHistory().isSubstantial()) return RevealDoorVerdict::declare;
  return RevealDoorVerdict::play;
}

Task<> openRevealFilm(Context& context, StateAreas& controller, TelemetryRevealEntry entry) {
  const RevealDoorVerdict verdict = revealFilmVerdict(controller);
  if (verdict == RevealDoorVerdict::declare || verdict == RevealDoorVerdict::skip) co_return;
  if (verdict == RevealDoorVerdict::unfinished) {
    // Only an explicit yes opens a film of part of the record; a dismissal waits.
    const bool openNow = co_await showConfirmDialog(
        context, {.title = "Still reading your record.",
                  .message = "Tavi has not finished reading this Mac, so this would be a film about part of your "
                             "history. Wait and it plays whole; open it now and it fills in as the rest arrives.",
                  .confirmLabel = "Open it now",
                  .cancelLabel = "Wait"});
    if (!openNow) co_return;
  }
  SettingsState& settings = controller.settings();
  std::optional<RevealFacts> facts = filmFacts(controller);
  if (!facts) co_return;
  trackInsightSurfaced(controller.account().usage, controller.account().settings,
                       {.type = "import_reveal",
                        .surface = "import_reveal",
                        .hoursSinceInstall = settings.fmiReachedAt() ? std::nullopt : settings.hoursSinceInstall(),
                        .tier = "guest"});
  reportIfFailed(context, settings.ensureFmiReachedAt());
  reportIfFailed(context, settings.markRevealSeen(true));
  // The film is the first thing the history gives back.
  settings.stampHistoryBenefit();

  Promise<void> closed;
  auto shared = std::make_shared<const RevealFacts>(std::move(*facts));
  const QString revealId = makeRevealId();
  const std::vector<ImportBeat> importBeats = controller.importWalk().importBeats();
  pushRoute(
      context,
      [=](Callback close) -> Widget {
        return ImportRevealFilm{
            .facts = shared, .entry = entry, .revealId = revealId, .importBeats = importBeats, .onClose = close};
      },
      {.barrier = sceneNight, .dismissible = false, .fullWindow = true, .transition = 240ms, .label = "Your record"},
      [closed]() mutable { closed.resolve(); });
  co_await closed.future();
  // The days that stand out in the film's last month come next, one question each, and then what they come to.
  co_await startImportWalk(context, controller, controller.importWalk().importBeats());
}

}  // namespace tavi
