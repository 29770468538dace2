#include "app/screens/reveal/reveal_film.h"

#include <QRandomGenerator>

#include "app/account/account_services.h"
#include "app/account/usage/screen_events.h"
#include "app/design/design.h"
#include "app/design/reveal/day_strip.h"
#include "app/design/reveal/heaviest_quietest_chart.h"
#include "app/design/reveal/reveal_tables.h"
#include "app/design/reveal/sky_chart.h"
#include "app/design/scenes/reveal/data_scenes.h"
#include "app/design/scenes/reveal/reveal_scene.h"
#include "app/design/scenes/reveal/still_scenes.h"
#include "app/readings/patterns/check_ins/insight_priority.h"
#include "app/readings/patterns/history/asked_days.h"
#include "app/readings/patterns/reveal/asked_days.h"
#include "app/readings/patterns/reveal/crossings.h"
#include "app/readings/patterns/reveal/reveal_sky.h"
#include "app/readings/patterns/rhythm/aim_measures.h"
#include "app/readings/patterns/rhythm/chronotype_reading.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/past_days/beat_ask_card.h"
#include "app/screens/past_days/days_so_far_card.h"
#include "app/screens/past_days/import_walk.h"
#include "app/screens/past_days/last_month_payoff.h"
#include "app/screens/past_days/work_window_card.h"
#include "app/screens/projects/project_name_sheet.h"
#include "app/screens/reveal/reveal_receipts.h"
#include "app/screens/reveal/reveal_share_sheet.h"
#include "app/state/tavi_controller.h"
#include "app/studies/consent_services.h"
#include "base/wording.h"

namespace tavi {
namespace {

constexpr Color kGround = sceneNight;
constexpr Color kInk = sceneInk;
constexpr Color kInkSecondary = sceneMist;
constexpr Color kButton = sceneCobalt;

constexpr Duration kIntroLength = 18s;
constexpr Duration kAskedDaySwitch = 240ms;
constexpr std::size_t kLeastBandDays = 3;

// "One day", "Two days", "Three days", then "4 days".
QString dayPhrase(std::size_t n) {
  switch (n) {
    case 1: return "One day";
    case 2: return "Two days";
    case 3: return "Three days";
    default: return fmt("{} days", n);
  }
}

// The film's facts, its projects named as the user named them on this Mac.
std::optional<RevealFacts> filmFacts(TaviController& controller) {
  const ImportedHistory& history = controller.history().importedHistory();
  return RevealFacts::build(
      history, buildProjectConstellation(history.sessions(), ProjectDirectory::of(controller.history().workContexts())),
      controller.settings().showProjectNames());
}

// The first of the sky's projects that has no name here; those beyond the sky's are never offered.
const ProjectStar* firstUnnamed(const ProjectConstellation& projects) {
  return firstWhere(skyProjects(projects), [](const ProjectStar& star) { return !star.name; });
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

TextStyle headlineStyle(double size) {
  return {.family = FontFamily::display, .size = size, .weight = 500, .height = 1.28, .color = kInk};
}
TextStyle bodyStyle() { return {.family = FontFamily::sans, .size = 14.5, .height = 1.55, .color = kInkSecondary}; }
TextStyle captionStyle(double size = 11.5, double spacing = 1.6) {
  return {.family = FontFamily::mono, .size = size, .letterSpacing = spacing, .color = kInkSecondary};
}

std::optional<QString> unreadableStoresSentence(const RevealFacts& facts) {
  const auto& stores = facts.unreadableStoreLabels;
  if (stores.isEmpty()) return std::nullopt;
  const bool one = stores.size() == 1;
  return listWithAnd(stores) + (one ? " is" : " are") + " on this Mac but could not be read — what follows leaves " +
         (one ? "it" : "them") + " out.";
}

std::vector<double> projectShares(const RevealFacts& facts) {
  std::vector<double> shares;
  for (const ProjectStar& star : skyProjects(facts.constellation)) {
    shares.push_back(facts.sessionCount == 0 ? 0 : double(star.sessions) / facts.sessionCount);
  }
  return shares;
}

// The picture of a fact; none for a fact that draws its own chart.
RevealScenePtr factPicture(const RevealFactLine& fact, const RevealFacts& facts) {
  if (!std::holds_alternative<std::monostate>(fact.figure)) return nullptr;
  using enum TelemetryRevealMoment;
  switch (fact.moment) {
    case factWindow: return stillRevealScene(RevealSceneId::window);
    case factStores: {
      auto scene = std::make_shared<StoresScene>();
      scene->storeCount = int(facts.storeLabels.size());
      return scene;
    }
    case factCadence: return stillRevealScene(RevealSceneId::cadence);
    case factEditDays: return stillRevealScene(RevealSceneId::editDays);
    case factActiveHours: return stillRevealScene(RevealSceneId::activeHours);
    case factAfterHours: return stillRevealScene(RevealSceneId::afterHours);
    case factHeaviestDay: {
      if (facts.promptsByDay.empty()) return nullptr;
      const auto heaviest =
          std::ranges::max_element(facts.promptsByDay, {}, [](const auto& day) { return day.second; });
      return buildHeaviestDayScene(facts.promptsByDay, heaviest->first, facts.window.start, facts.window.end);
    }
    case factProjects: {
      auto scene = std::make_shared<ProjectsScene>();
      scene->shares = projectShares(facts);
      return scene;
    }
    case factLongestStretch: return stillRevealScene(RevealSceneId::longestStretch);
    case factEras: {
      auto scene = std::make_shared<ErasScene>();
      scene->hasLaterEra = facts.constellation.eras.size() > 1;
      return scene;
    }
    case factEvenings: return stillRevealScene(RevealSceneId::evenings);
    case factConstellationHours: return stillRevealScene(RevealSceneId::oneProject);
    default: return nullptr;
  }
}

Widget checkBox(bool value) {
  return value ? Widget{Box{.width = 14,
                            .height = 14,
                            .color = kButton,
                            .radius = 4,
                            .border = Border{kButton},
                            .alignment = Alignment::center,
                            .child = Glyph{Icon::check, 11, Color::white}}}
               : Widget{Box{.width = 14, .height = 14, .radius = 4, .border = Border{kInk.withAlpha(0.34)}}};
}

Widget outlinedExit(const QString& label, Callback onPressed) {
  return Box{.radius = 8,
             .border = Border{kInk.withAlpha(0.16)},
             .padding = Insets{16, 9},
             .child = Text{label, {.family = FontFamily::sans, .size = 13, .weight = 600, .color = kInk}}} |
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

Widget continueButton(Callback onPressed) {
  return FilledButton{.label = "Continue",
                      .onPressed = std::move(onPressed),
                      .color = kButton,
                      .style = {.color = Color::white}} |
         key("reveal-continue");
}

// The switch that shows or blurs the project names in the sky.
Widget projectNamesToggle(bool value, std::function<void(bool)> onChanged) {
  return Row{.gap = 8, .shrink = true}({
             checkBox(value),
             Text{"Show project names", {.family = FontFamily::sans, .size = 12, .color = kInkSecondary}},
             Text{value ? "readable on this screen" : "blurred",
                  {.family = FontFamily::mono, .size = 10, .color = kInkSecondary}},
         }) |
         padding({.left = 2, .top = 4, .right = 2, .bottom = 4}) |
         Pressable{.onPressed = [=] { onChanged(!value); }, .label = "Show project names", .checked = value} |
         key("reveal-project-names");
}

class ImportRevealFilmState final : public State<ImportRevealFilm> {
  // The closing moments, in their order, each only when it has something to show.
  enum class Closing { bird, askedDays, band, crossing, receipt };

  void init() override {
    facts_ = widget().facts;
    beginMoment();
    askedDays_ = buildFilmAskedDays();
    fingerprint_ = RecordFingerprint::of(history());
    listen(controller().history(), [this] { recordChanged(); });
    listen(skyRise_, [this] { skyMotion_.notifyListeners(); });
    listen(skySway_, [this] { skyMotion_.notifyListeners(); });
    afterFrame([this] {
      if (!context().reducedMotion()) intro_.forward([this] { advance(TelemetryRevealExit::playedOut); });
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
                         Box{.color = kGround},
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
           textStyle({.color = kInk}) | key("reveal-film");
  }

  // The title and Skip; the title is hidden at the intro and the sky.
  Widget header(bool chrome) {
    return Row{.gap = 12}({
               when(chrome, [&] { return Text{title(), captionStyle(10.5, 1.4)} | key("reveal-title"); }),
               Gap{} | expanded(),
               TextButton{
                   .label = "Share", .onPressed = [this] { toggleShare(); }, .color = kInkSecondary, .compact = true} |
                   key("reveal-share"),
               TextButton{.label = "Skip",
                          .onPressed = [this] { finish(TelemetryRevealExit::skipped); },
                          .color = kInkSecondary,
                          .compact = true} |
                   key("reveal-skip"),
           }) |
           padding({.left = 32, .top = 18, .right = 24});
  }

  QString title() const {
    if (sceneIndex_ == changeIndex()) return "ONE THING TO CHANGE";
    if (closingAt(sceneIndex_) == Closing::askedDays) {
      const std::size_t n = askedDays_.size();
      return fmt("{} · {} OF {}", dayPhrase(n), std::min(askedIndex_ + 1, n), n);
    }
    return fmt("YOUR RECORD · {} OF {}", sceneIndex_ + 1, sceneCount());
  }

  Widget scene(int index) {
    if (index == 0) return intro();
    if (index == skyIndex()) return sky();
    if (const std::optional<Closing> closing = closingAt(index)) return closingScene(*closing);
    if (index == changeIndex()) return changeScene();
    return factScene(facts_->facts[index - 1]);
  }

  // Opening: where the record was read from, a strip of its days and the days each tool arrived.
  Widget intro() {
    const RevealFacts& facts = *facts_;
    std::vector<Date> arrivals;
    std::vector<RevealMilestone> chips;
    for (const RevealMilestone& milestone : facts.milestones) {
      if (milestone.kind == RevealMilestoneKind::storeArrival || milestone.kind == RevealMilestoneKind::origin) {
        arrivals.push_back(milestone.date);
        chips.push_back(milestone);
      }
    }
    auto sessions = std::make_shared<const std::map<Date, int>>(facts.sessionsByDay);
    auto edits = std::make_shared<const std::set<Date>>(facts.editOnlyDays);
    const Date first = facts.window.start;
    const Date last = facts.window.end;
    const AnimationController* intro = &intro_;
    const auto painter = [=](Canvas& canvas, QSizeF size) {
      DaySessionsStripPainter{sessions, edits, arrivals, first, last, Curve::easeInOutCubic(intro->value())}(canvas,
                                                                                                             size);
    };
    const int span = last - first;
    return Column{}({
               Column{}({
                   Heading{"Your AI tools have been keeping a log.", headlineStyle(34)},
                   Gap{14},
                   Text{"Tavi reads how heavy your days have been from the tools you already use. They can't say "
                        "how those days felt, so Tavi asks you.",
                        bodyStyle()} |
                       maxWidth(900),
                   Gap{18},
                   // An upload that finishes while the film plays moves the import: the line follows it.
                   Watch{controller().historyUpload(),
                         [this, stores = readFromStoresLine(facts)] {
                           return Text{stores + importWhereaboutsLine(importSendState()), captionStyle(10, 1.1)};
                         }},
               }) | key("film-title"),
               when(unreadableStoresSentence(facts),
                    [](const QString& line) { return Text{line, captionStyle()} | padding({.top = 8}); }),
               Gap{28},
               CustomPaint{.height = 140, .painter = painter, .repaint = &intro_} | maxWidth(900),
               Gap{18},
               Watch{intro_,
                     [=] {
                       const double p = Curve::easeInOutCubic(intro->value());
                       Widgets row;
                       for (const RevealMilestone& chip : chips) {
                         const double at = span <= 0 ? 0 : double(chip.date - first) / span;
                         row.push_back(arrivalChip(chip) | opacity(p >= at ? 1 : 0));
                       }
                       return Wrap{.gap = 8, .runGap = 8, .children = std::move(row)};
                     }},
           }) |
           padding({.left = 56, .top = 72, .right = 56, .bottom = 44}) | ScrollView{.fillViewport = true} |
           onTap([this] { advance(TelemetryRevealExit::clickedThrough); });
  }

  static Widget arrivalChip(const RevealMilestone& arrival) {
    const TextStyle style{.family = FontFamily::mono, .size = 10, .color = kInkSecondary};
    return RichText{{{fmt("{} {} ", arrival.date.day(), shortMonthName(arrival.date.month()).toUpper()),
                      style.with({.weight = 600, .color = kInk})},
                     {arrival.label, style}}} |
           Box{.radius = 8, .border = Border{kInk.withAlpha(0.14)}, .padding = Insets{9, 5}};
  }

  Widget factScene(const RevealFactLine& fact) {
    const bool charted = !std::holds_alternative<std::monostate>(fact.figure);
    Widget chart;
    if (const auto* placed = std::get_if<DaysPlacedFigure>(&fact.figure)) {
      chart = HeaviestQuietestChart{std::make_shared<const DaysPlacedFigure>(*placed)};
    } else if (const auto* climb = std::get_if<ClimbFigure>(&fact.figure)) {
      // A year holds some fifty weeks: the table scrolls within the room the film leaves it.
      chart = WeeksClimbTable{std::make_shared<const ClimbFigure>(*climb)} | ScrollView{} | maxHeight(360);
    }
    Widget detail;
    if (fact.moment == TelemetryRevealMoment::factStores && !fact.receipts.empty()) {
      detail = StoreReceiptsTable{fact.receipts, storeSwatchColours(int(fact.receipts.size())), fact.detail};
    } else {
      detail = Text{fact.detail, captionStyle()};
    }
    return Column{}({
               Heading{fact.headline, headlineStyle(charted ? 26 : 34)},
               when(fact.note,
                    [](const QString& body) -> Widget {
                      return Text{body, bodyStyle()} | maxWidth(720) | padding({.top = 12});
                    }),
               when(charted, [&] { return chart | maxWidth(900) | padding({.top = 26}); }),
               Gap{22},
               detail,
               Gap{4},
               Text{fact.method, captionStyle(10, 1.1)},
           }) |
           maxWidth(charted ? 860 : 640) | padding({.left = 56, .top = 40, .right = 56, .bottom = 44}) |
           aligned(Alignment::left) | ScrollView{.fillViewport = true} |
           onTap([this] { advance(TelemetryRevealExit::clickedThrough); }) |
           key(fmt("reveal-fact-{}", sceneIndex_ - 1));
  }

  // Every session as a star, grouped by project.
  Widget sky() {
    const RevealFacts& facts = *facts_;
    const bool names = controller().settings().showProjectNames();
    const SkyPainter painter{.layout = skyLayout(), .names = names ? SkyNames::shown : SkyNames::blurred};
    const AnimationController* rise = &skyRise_;
    const AnimationController* sway = &skySway_;
    const auto paint = [=](Canvas& canvas, QSizeF size) {
      SkyPainter moving = painter;
      moving.reveal = Curve::easeOutCubic(rise->value());
      moving.sway = skySway(sway->value());
      moving(canvas, size);
    };
    const int unnamed = facts.constellation.unnamedStarCount();
    const QString caption = fmt(
        "{} stars · {} projects{} · {} · amber = ran past 7 pm", groupThousands(facts.sessionCount),
        groupThousands(std::ssize(facts.constellation.stars)),
        unnamed > 0 ? fmt(", {} without a name", groupThousands(unnamed)) : QString(), listWithAnd(facts.storeLabels));
    const std::optional<QString> editNote =
        facts.editOnlyDays.empty()
            ? std::nullopt
            : std::optional(fmt("The strip below marks the {} days your editor logged edits but no session ran. There "
                                "is no clock time to place them by, so they sit outside the hours.",
                                groupThousands(std::ssize(facts.editOnlyDays))));
    return Column{.cross = Cross::stretch}({
               CustomPaint{
                   .height = std::max(SkyPainter::chartHeight, 320.0), .painter = paint, .repaint = &skyMotion_} |
                   key("reveal-sky-chart"),
               Gap{20},
               Column{.gap = 6}({
                   Heading{"Every session, as a star. Stars group by project.", headlineStyle(22)},
                   Gap{4},
                   Text{caption, captionStyle()},
                   Text{"Left to right is time. Lower down is later in the day, 5 am at the top to 11 pm at the "
                        "bottom. Sessions outside those hours sit on the nearest edge, which is why the top and "
                        "bottom rows are crowded.",
                        captionStyle(10.5)},
                   when(editNote, [](const QString& note) { return Text{note, captionStyle(10.5)}; }),
                   when(unreadableStoresSentence(facts),
                        [](const QString& line) { return Text{line, captionStyle(10.5)}; }),
                   Text{
                       facts.storeLabels.size() == 1 ? "RECONSTRUCTED FROM THE STORE" : "RECONSTRUCTED FROM THE STORES",
                       captionStyle(10, 1.1)},
                   when(firstUnnamed(facts.constellation) != nullptr,
                        [&] { return namingNote(*firstUnnamed(facts.constellation)) | padding({.top = 6}); }),
                   Gap{8},
                   projectNamesToggle(names, [this](bool shown) { setShowProjectNames(shown); }),
                   Gap{8},
                   Row{.shrink = true}({continueButton([this] { advance(TelemetryRevealExit::advanced); })}),
               }) | padding({.left = 32, .right = 32}),
           }) |
           padding({.left = 24, .top = 56, .right = 24, .bottom = 28}) | ScrollView{.fillViewport = true} |
           key("reveal-sky");
  }

  // Names live in the user's dictionary here; the sheet is the one the Dashboard's map names projects with.
  Widget namingNote(const ProjectStar& star) {
    return Column{.gap = 8}({
        Text{"One of these has no name on this Mac. Names live in your dictionary here and travel nowhere; a folder "
             "renamed or deleted since the work happened leaves a shape nothing can put a word to.",
             captionStyle(10.5)},
        TextButton{.label = "Name this project…",
                   .onPressed = [this, star] { tasks().start(nameProject(star)); },
                   .color = sceneAccent} |
            Box{.radius = Theme::of(context()).radius.control, .border = Border{sceneAccent.withAlpha(0.45)}} |
            key("reveal-sky-name"),
    });
  }

  Task<> nameProject(ProjectStar star) {
    const std::optional<QString> name = co_await showProjectNameSheet(
        context(), {star.key, star.sessions, star.firstDay, star.lastDay}, Brightness::dark);
    if (!name) co_return;
    if (!controller().history().nameWorkContext(star.key, *name))
      showSnackBar(context(), {.message = "The name could not be saved."});
    refreshRevealNames();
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

  Widget closingScene(Closing closing) {
    switch (closing) {
      case Closing::bird: return birdScene();
      case Closing::askedDays: return askedDaysScene();
      case Closing::band: return bandPanel();
      case Closing::crossing: return crossingPanel();
      case Closing::receipt:
        return ReceiptPanel{.receipts = gatherRevealReceipts(),
                            .onTapAnywhere = [this] { advance(TelemetryRevealExit::clickedThrough); },
                            .onContinue = [this] { advance(TelemetryRevealExit::advanced); }};
    }
    return {};
  }

  // The bird of the last thirty days, and the one question it asks back. Keeping it stores the label; the card moves
  // the film on when the user continues.
  Widget birdScene() {
    const ChronotypeDeclaration& declaration = *bird();
    return Column{}({
               WorkWindowCard{.declaration = declaration,
                              .daysMatchingBird = daysMatchingBird(declaration.bird, history(), declaration.windowStart,
                                                                   declaration.windowEnd),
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
                                  }} |
                   key(fmt("reveal-bird-{}", kChronotypeBirds.id(declaration.bird))),
               Gap{4},
               Text{"FROM THE STORE'S OWN TIMESTAMPS", captionStyle(10, 1.1)},
           }) |
           maxWidth(760) | padding({.left = 56, .top = 40, .right = 56, .bottom = 44}) | aligned(Alignment::left) |
           key("reveal-bird");
  }

  // A few past days, one at a time, each asked how it felt. Only the days' own answers move the film on.
  Widget askedDaysScene() {
    const std::size_t n = askedDays_.size();
    if (askedIndex_ >= n) {
      return Column{}({
                 Heading{n == 1 ? QString("You told us about one day.")
                                : "You told us about " + dayPhrase(n).toLower() + ".",
                         headlineStyle(34)},
                 Gap{22},
                 continueButton([this] { advance(TelemetryRevealExit::advanced); }),
             }) |
             maxWidth(760) | padding({.left = 56, .top = 40, .right = 56, .bottom = 44}) | aligned(Alignment::left) |
             ScrollView{.fillViewport = true} | key("reveal-asked-days");
    }
    const ImportBeat beat = askedDays_[askedIndex_];
    const bool names = controller().settings().showProjectNames();
    const AskedDayHeader header =
        buildAskedDayHeader(beat, history().sessions(), busyDays(), names ? &facts_->constellation : nullptr);
    const QString id = beat.walkId();
    const Widget day = Column{}({
                           Text{header.label, captionStyle(11)},
                           Gap{8},
                           Text{header.summary, bodyStyle().with({.color = kInk})},
                           Gap{20},
                           Text{"How did that feel? Honestly, where were you at?", captionStyle(13)},
                           Gap{12},
                           BeatAskCard{.beat = beat,
                                       .onAnswer = [this, id](MoodPoint point) { answerAskedDay(id, point); },
                                       .onNoMemory = [this, id] { settleAskedDay(id, ImportWalkOutcome::noMemory); },
                                       .onSkip = [this, id] { settleAskedDay(id, ImportWalkOutcome::skipped); },
                                       .showHeader = false,
                                       .showLegend = firstMoodPoint()} |
                               key("film-stop-" + id),
                           Gap{14},
                           Text{header.note, captionStyle(10.5)},
                       }) |
                       key("asked-day-" + id);
    return Column{.cross = Cross::stretch}({
               Heading{n == 1 ? QString("One day from your record. How did it feel?")
                              : dayPhrase(n) + " from your record. How did each one feel?",
                       headlineStyle(34)},
               askedDayStrip(beat.anchorDate()),
               Gap{22},
               CrossFade{
                   .id = id, .duration = context().reducedMotion() ? Duration::zero() : kAskedDaySwitch, .child = day},
           }) |
           maxWidth(760) | padding({.left = 56, .top = 40, .right = 56, .bottom = 44}) | aligned(Alignment::left) |
           ScrollView{.fillViewport = true} | key("reveal-asked-days");
  }

  // The film's days, the asked one marked; nothing for a day outside them.
  Widget askedDayStrip(Date day) {
    const RevealFacts& facts = *facts_;
    if (day < facts.window.start || day > facts.window.end) return {};
    return CustomPaint{.height = 84,
                       .painter =
                           DaySessionsStripPainter{
                               .sessionsByDay = std::make_shared<const std::map<Date, int>>(facts.sessionsByDay),
                               .editOnlyDays = std::make_shared<const std::set<Date>>(facts.editOnlyDays),
                               .firstDay = facts.window.start,
                               .lastDay = facts.window.end,
                               .highlightDay = day,
                               .markAt = walkStripPosition(facts.window.start, facts.window.end, day)}} |
           padding({.top = 20}) | key("reveal-asked-day-strip");
  }

  // True while no check-in yet places a day on the map, so that the card explains it.
  bool firstMoodPoint() {
    if (!firstMoodPoint_) {
      firstMoodPoint_ = std::ranges::none_of(controller().checkIns().earliestFirst(),
                                             [](const CheckIn& checkIn) { return checkIn.moodPoint().has_value(); });
    }
    return *firstMoodPoint_;
  }

  // Each action names the day it was given for: one that arrives for a day already settled changes nothing.
  const ImportBeat* askedDayOnView(const QString& id) const {
    if (!askingDays() || askedDays_[askedIndex_].walkId() != id) return nullptr;
    return &askedDays_[askedIndex_];
  }

  // A check-in on that day, remembered later, and the day's answer; a day that already had a check-in is skipped.
  void answerAskedDay(const QString& id, MoodPoint point) {
    const ImportBeat* beat = askedDayOnView(id);
    if (!beat) return;
    const auto added = controller().checkIns().addRetrospectiveCheckIn(beat->anchorDate(), point);
    if (!added) return reportIfFailed(context(), Result<>(added.error()));
    settleAskedDay(id, *added ? ImportWalkOutcome::recorded : ImportWalkOutcome::skipped);
  }

  void settleAskedDay(const QString& id, ImportWalkOutcome outcome) {
    const ImportBeat* beat = askedDayOnView(id);
    if (!beat) return;
    TaviController& controller = this->controller();
    const Result<> stored = controller.importWalk().saveImportWalkAnswer(
        {.beatId = id, .day = beat->anchorDate(), .outcome = outcome, .answeredAt = controller.clock().now()});
    // A day whose answer was not stored stays on view.
    if (!stored) return reportIfFailed(context(), stored);
    set(askedIndex_, askedIndex_ + 1);
    if (askedIndex_ >= askedDays_.size()) advance(TelemetryRevealExit::advanced);
  }

  // The last month from the quietest day to the heaviest, with the days already answered.
  Widget bandPanel() {
    const LastMonthShape& shape = controller().recordReadings().lastMonthShape();
    const QString note = shape.heaviestStretch
                             ? fmt("The heaviest stretch ran from {}.",
                                   formatDaysFromTo(shape.heaviestStretch->days.start, shape.heaviestStretch->days.end))
                             : QString("No stretch of the month stands clear of the rest.");
    return Column{.cross = Cross::stretch}({
               Heading{"The last month, day by day.", headlineStyle(34)},
               Gap{12},
               Text{"The higher the line, the busier the day ran. The days you told us about are ringed.",
                    bodyStyle()} |
                   maxWidth(720),
               Gap{22},
               // The card stands on the film's night in either theme.
               Themed{
                   buildAppTheme(Brightness::dark),
                   DaysSoFarCard{.fit = shape.fit, .days = shape.days, .answered = shape.answeredDays, .note = note}},
               Gap{22},
               Row{.shrink = true}({continueButton([this] { advance(TelemetryRevealExit::advanced); })}),
           }) |
           maxWidth(980) | padding({.left = 56, .top = 40, .right = 56, .bottom = 44}) | aligned(Alignment::left) |
           ScrollView{.fillViewport = true} | key("reveal-band");
  }

  // Two sides of the same days, and what they showed. The column keeps to the scene's text column on the left, as the
  // receipt's does: centred in the window it ran across the crossing runways.
  Widget crossingPanel() {
    const CrossingComparison& crossing = *crossing_;
    const TextStyle mono{.family = FontFamily::mono, .size = 11.5, .height = 1.6, .color = kInkSecondary};
    return Column{.cross = Cross::start}({
               Heading{crossing.headline,
                       {.family = FontFamily::display, .size = 30, .weight = 500, .height = 1.3, .color = kInk}},
               Gap{14},
               Text{crossing.caption,
                    {.family = FontFamily::sans, .size = 14, .height = 1.45, .color = kInkSecondary}} |
                   maxWidth(620),
               Gap{26},
               Text{crossing.detail, mono},
               Gap{6},
               Text{"A PAIRING, NOT A CAUSE", mono.with({.size = 10, .letterSpacing = 0.8})},
               Gap{30},
               continueButton([this] { advance(TelemetryRevealExit::advanced); }),
           }) |
           maxWidth(680) | padding({.left = 56, .top = 72, .right = 56, .bottom = 72}) | aligned(Alignment::left) |
           ScrollView{.fillViewport = true} | onTap([this] { advance(TelemetryRevealExit::clickedThrough); }) |
           key("reveal-crossing");
  }

  // The changes the record could show moving, each with where the user stands on it now.
  Widget changeScene() {
    const std::vector<AimCandidate>& options = changeOptions();
    const TextStyle note{.family = FontFamily::sans, .size = 13, .color = kInkSecondary};
    Widgets column;
    if (options.empty()) {
      column = {
          Heading{"Nothing in the month stands out as something to change.", headlineStyle(34)},
          Gap{10},
          Text{"Your evenings, mornings and projects all held steady. The dashboard opens on the month.", note},
          Gap{26},
          outlinedExit("Open the dashboard", [this] { finish(TelemetryRevealExit::advanced); }),
      };
    } else {
      column = {
          Heading{"Pick one thing to change this month.", headlineStyle(34)},
          Gap{10},
          Text{"Each one shows where you are right now. Pick one.", note},
          Gap{22},
      };
      Widgets cards;
      for (const AimCandidate& option : options) cards.push_back(changeCard(option));
      column.push_back(Column{.gap = 10, .cross = Cross::stretch}(std::move(cards)) | maxWidth(620));
      if (const AimCandidate* chosen = chosenOption()) {
        column.push_back(declaration(*chosen));
        const TelemetryRevealEntry entry = widget().entry;
        if (entry == TelemetryRevealEntry::onboardingHinge || entry == TelemetryRevealEntry::endDoor) {
          column.push_back(startingModelBlock());
        }
      } else {
        column.push_back(Gap{12});
        column.push_back(outlinedExit("Not now", [this] { finish(TelemetryRevealExit::advanced); }));
      }
    }
    return Column{}(std::move(column)) | padding({.left = 56, .top = 40, .right = 56, .bottom = 44}) |
           aligned(Alignment::left) | ScrollView{.fillViewport = true} | key("reveal-closing");
  }

  Widget changeCard(const AimCandidate& option) {
    const bool chosen = chosen_ == option.kind;
    const Widget title = Text{option.label, {.family = FontFamily::sans, .size = 15, .weight = 600, .color = kInk}};
    const Widget content = chosen ? Widget{Row{.gap = 8}({Glyph{Icon::check, 16, sceneAccent}, title | expanded()})}
                                  : Widget{Column{.gap = 4}({title, Text{option.evidence, captionStyle(11, 0)}})};
    return Box{.color = chosen ? sceneAccent.withAlpha(0.12) : Color::transparent,
               .radius = 10,
               .border = chosen ? Border{sceneAccent, 2} : Border{kInk.withAlpha(0.16)},
               .padding = Insets{16, 14},
               .child = content} |
           Pressable{.onPressed = [this, option] { pickChange(option); }, .label = option.label, .checked = chosen} |
           key("reveal-change-" + changeKindName(option.kind));
  }

  // What the user said beside what the log says, and when Tavi comes back to it.
  Widget declaration(const AimCandidate& option) {
    TaviController& controller = this->controller();
    const std::optional<CommittedAim> aim = controller.aims().committedAim();
    const Date back =
        aim && aim->returnDate ? aim->returnDate->localDate() : nextMondayAfter(controller.clock().today());
    const bool armed = controller.notices().storedWeeklyNoticeArmed().value_or(false);
    return Column{}({
               Box{.height = 1, .color = kInk.withAlpha(0.16)},
               Gap{18},
               Text{"WHAT YOU SAID · WHAT THE LOG SAYS", captionStyle(10.5)},
               Gap{10},
               Text{describeCommittedChange(option.kind),
                    {.family = FontFamily::serif, .size = 20, .height = 1.35, .color = kInk}},
               Gap{8},
               Text{option.evidence, captionStyle(12, 0)},
               Gap{16},
               Text{fmt("Tavi comes back to this on {} {} {}.", weekdayName(back), back.day(), monthName(back.month())),
                    {.family = FontFamily::sans, .size = 15, .weight = 600, .color = kInk}},
               Gap{8},
               Row{.gap = 8, .shrink = true}(
                   {checkBox(armed), Text{"Tell me when the read is in.",
                                          {.family = FontFamily::sans, .size = 13, .color = kInkSecondary}}}) |
                   padding({.top = 4, .bottom = 4}) |
                   Pressable{.onPressed = [this, armed] { setWeeklyNotice(!armed); },
                             .label = "Tell me when the read is in.",
                             .checked = armed} |
                   key("reveal-closing-weekly-notice"),
               Gap{10},
               Text{"You can change or drop this any time. Tavi will show it back, and it won't keep score.",
                    {.family = FontFamily::sans, .size = 13, .color = kInkSecondary}},
               Gap{20},
               Row{.gap = 10, .shrink = true}({
                   FilledButton{.label = "Keep this and continue",
                                .onPressed = [this] { finish(TelemetryRevealExit::advanced); },
                                .color = kButton,
                                .style = {.color = Color::white}} |
                       key("reveal-closing-confirm"),
                   TextButton{.label = "Not now", .onPressed = [this] { dropChange(); }, .color = kInkSecondary} |
                       key("reveal-closing-exit"),
               }),
           }) |
           maxWidth(620) | padding({.top = 22}) | key("reveal-closing-pairing");
  }

  // What Tavi starts from, as onboarding stored it, for a film that follows onboarding.
  Widget startingModelBlock() {
    const std::optional<StartingModel>& model = controller().profile().startingModel();
    if (!model) return {};
    return Column{}({
               Box{.height = 1, .color = kInk.withAlpha(0.16)},
               Gap{18},
               Text{"STARTING MODEL · FROM YOUR RECORD", captionStyle(10.5)},
               Gap{10},
               Text{startingModelSummary(*model), bodyStyle()},
           }) |
           maxWidth(620) | padding({.top = 26}) | key("reveal-starting-model");
  }

  // Stored at once, before the declaration shows; a tap while one is held does nothing until "Not now".
  void pickChange(const AimCandidate& option) {
    if (committing_) return;
    committing_ = true;
    TaviController& controller = this->controller();
    std::optional<CommittedAim> before = controller.aims().committedAim();
    const Result<> committed = controller.aims().commitAim(option.kind, nextMondayAfter(controller.clock().today()));
    reportIfFailed(context(), committed);
    if (!committed) {
      committing_ = false;
      return;
    }
    aimBeforePick_ = std::move(before);
    // A choice the user made before stands; only a week with none takes what their line implies, and only that write
    // is taken back by "Not now".
    NoticeState& notices = controller.notices();
    noticeArmedByPick_ = !notices.storedWeeklyNoticeArmed().has_value();
    if (noticeArmedByPick_) reportIfFailed(context(), notices.setWeeklyNoticeArmed(notices.weeklyNoticeArmed()));
    set(chosen_, option.kind);
  }

  void dropChange() {
    TaviController& controller = this->controller();
    // Only the pick is taken back: an aim held before the film is held again, as it was.
    reportIfFailed(context(), controller.aims().restoreAim(std::exchange(aimBeforePick_, std::nullopt)));
    if (std::exchange(noticeArmedByPick_, false)) {
      reportIfFailed(context(), controller.notices().setWeeklyNoticeArmed(std::nullopt));
    }
    committing_ = false;
    set(chosen_, std::nullopt);
    finish(TelemetryRevealExit::advanced);
  }

  // The user's own choice, which "Not now" leaves as it is.
  void setWeeklyNotice(bool armed) {
    reportIfFailed(context(), controller().notices().setWeeklyNoticeArmed(armed));
    noticeArmedByPick_ = false;
    setState();
  }

  const std::vector<AimCandidate>& changeOptions() {
    if (!changeOptions_) changeOptions_ = measureCommittedChange(history(), readChronotype(history()));
    return *changeOptions_;
  }

  const AimCandidate* chosenOption() {
    if (!chosen_) return nullptr;
    const auto found = std::ranges::find(changeOptions(), *chosen_, &AimCandidate::kind);
    return found == changeOptions().end() ? nullptr : &*found;
  }

  // Read afresh at each build, so that a send finishing while the film is open shows at once.
  RevealReceipts gatherRevealReceipts() const {
    TaviController& controller = this->controller();
    const std::optional<ToolEventSendSummary>& summary = controller.historyUpload().lastSummary();
    const std::optional<int> accepted = receiptAcceptedCount(summary);
    const ImportedHistory& imported = history();
    const UsageAnalytics& usage = controller.account().usage;
    return buildRevealReceipts(accepted, controller.consents().switches.cloudCoachGranted(), imported.activeDayCount(),
                               listWithAnd(facts_->storeLabels), groupThousands(imported.totalPrompts()),
                               accepted && summary ? summary->unsent : 0,
                               usage.isEnabled()    ? UsageEventsSending::sending
                               : usage.hasService() ? UsageEventsSending::notAllowed
                                                    : UsageEventsSending::noService);
  }

  ReceiptSendState importSendState() const {
    const std::optional<ToolEventSendSummary>& summary = controller().historyUpload().lastSummary();
    const std::optional<int> accepted = receiptAcceptedCount(summary);
    return receiptSendState(accepted, accepted && summary ? summary->unsent : 0);
  }

  // The scenes, by index: the intro, the facts, the sky, then the closing moments.
  int factCount() const { return int(facts_->facts.size()); }
  int skyIndex() const { return factCount() + 1; }
  int changeIndex() const { return factCount() + 2 + int(closings().size()); }
  int sceneCount() const { return changeIndex() + 1; }

  std::vector<Closing> closings() const {
    std::vector<Closing> present;
    if (bird()) present.push_back(Closing::bird);
    if (!askedDays_.empty()) present.push_back(Closing::askedDays);
    if (bandShown()) present.push_back(Closing::band);
    if (crossing()) present.push_back(Closing::crossing);
    present.push_back(Closing::receipt);
    return present;
  }

  std::optional<Closing> closingAt(int index) const {
    const std::vector<Closing> present = closings();
    const int position = index - skyIndex() - 1;
    if (position < 0 || position >= int(present.size())) return std::nullopt;
    return present[position];
  }

  TelemetryRevealMoment momentAt(int index) const {
    if (index == 0) return TelemetryRevealMoment::film;
    if (index == skyIndex()) return TelemetryRevealMoment::sky;
    if (const std::optional<Closing> closing = closingAt(index)) {
      switch (*closing) {
        case Closing::bird: return TelemetryRevealMoment::chronotypeBird;
        case Closing::askedDays: return TelemetryRevealMoment::askedDays;
        case Closing::band: return TelemetryRevealMoment::band;
        case Closing::crossing: return TelemetryRevealMoment::crossing;
        case Closing::receipt: return TelemetryRevealMoment::receipt;
      }
    }
    if (index == changeIndex()) return TelemetryRevealMoment::closingQuestion;
    return facts_->facts[index - 1].moment;
  }

  RevealScenePtr momentPicture(int index) const {
    if (index == 0) return stillRevealScene(RevealSceneId::film);
    if (index == skyIndex()) return stillRevealScene(RevealSceneId::sky);
    if (const std::optional<Closing> closing = closingAt(index)) {
      switch (*closing) {
        case Closing::bird: {
          auto scene = std::make_shared<ChronotypeBirdScene>();
          scene->bird = pickedBird_ ? pickedBird_ : std::optional(bird()->bird);
          return scene;
        }
        case Closing::askedDays: return askingDays() ? stillRevealScene(RevealSceneId::askedDays) : RevealScenePtr();
        case Closing::band: return stillRevealScene(RevealSceneId::band);
        case Closing::crossing: return stillRevealScene(RevealSceneId::crossing);
        case Closing::receipt: {
          auto scene = std::make_shared<ReceiptScene>();
          scene->count = int(facts_->storeLabels.size());
          const std::optional<int> accepted = receiptAcceptedCount(controller().historyUpload().lastSummary());
          scene->sent = accepted.value_or(0) > 0;
          return scene;
        }
      }
    }
    if (index == changeIndex()) return stillRevealScene(RevealSceneId::closing);
    return factPicture(facts_->facts[index - 1], *facts_);
  }

  bool onKey(const KeyEvent& event) {
    if (event.key == Qt::Key_Escape) {
      if (shareOpen_) return toggleShare(), true;
      finish(TelemetryRevealExit::esc);
      return true;
    }
    if (!(event.modifiers & Qt::ControlModifier)) return false;
    if (event.key == Qt::Key_Left) {
      stepBack();
      return true;
    }
    if (event.key == Qt::Key_Right) {
      advance(TelemetryRevealExit::advanced);
      return true;
    }
    return false;
  }

  // While days are being asked, only their own answers move the film on; the last scene is left only by its buttons.
  void advance(TelemetryRevealExit exit) {
    if (shareOpen_ || askingDays() || sceneIndex_ >= changeIndex()) return;
    if (sceneIndex_ == 0) intro_.stop();
    goTo(sceneIndex_ + 1, exit);
  }

  void stepBack() {
    if (shareOpen_ || askingDays() || sceneIndex_ == 0 || sceneIndex_ > changeIndex()) return;
    goTo(sceneIndex_ - 1, TelemetryRevealExit::steppedBack);
  }

  bool askingDays() const { return closingAt(sceneIndex_) == Closing::askedDays && askedIndex_ < askedDays_.size(); }

  void goTo(int index, TelemetryRevealExit exit) {
    endMoment(exit);
    set(sceneIndex_, index);
    beginMoment();
    if (index == skyIndex() && !context().reducedMotion()) {
      skyRise_.restart();
      skySway_.repeat(true);
    } else {
      if (index == skyIndex()) skyRise_.setValue(1);
      skySway_.stop();
    }
  }

  void finish(TelemetryRevealExit exit) {
    endMoment(exit);
    if (widget().onClose) widget().onClose();
  }

  void beginMoment() { moment_ = {controller().clock().now(), sceneIndex_, momentAt(sceneIndex_)}; }

  // Each moment shown is reported once, when it ends.
  void endMoment(TelemetryRevealExit exit) {
    if (!moment_) return;
    const auto [startedAt, index, moment] = *std::exchange(moment_, std::nullopt);
    const auto dwell = std::chrono::duration_cast<std::chrono::milliseconds>(controller().clock().now() - startedAt);
    controller().account().usage.track(TelemetryEvent::revealMoment,
                                       {{"moment", kTelemetryRevealMoments.id(moment)},
                                        {"moment_index", index},
                                        {"dwell_ms", std::int64_t(dwell.count())},
                                        {"left_by", kTelemetryRevealExits.id(exit)},
                                        {"entry", kTelemetryRevealEntries.id(widget().entry)},
                                        {"reveal_id", widget().revealId}});
  }

  // A new record is told again only when it differs from the one on screen, from the scene the user was on.
  void recordChanged() {
    const ImportedHistory& now = history();
    const RecordFingerprint fingerprint = RecordFingerprint::of(now);
    if (fingerprint == fingerprint_) return;
    fingerprint_ = fingerprint;
    auto rebuilt = filmFacts(controller());
    if (!rebuilt) return;

    const int index = sceneIndex_;
    const std::optional<Closing> closing = closingAt(index);
    const bool onIntro = index == 0;
    const bool onSky = index == skyIndex();
    const bool onChange = index >= changeIndex();
    const bool mayReaskDays = askedIndex_ == 0 && closing != Closing::askedDays;

    crossing_.reset();
    crossingRead_ = false;
    bandShown_.reset();
    busyDays_.reset();
    changeOptions_.reset();
    if (!birdSettled_) birdRead_ = false;
    facts_ = std::make_shared<const RevealFacts>(std::move(*rebuilt));
    skyLayout_.reset();
    if (mayReaskDays) askedDays_ = buildFilmAskedDays();

    int landed = std::clamp(index, 1, skyIndex());
    if (onIntro) {
      landed = 0;
    } else if (onChange) {
      landed = changeIndex();
    } else if (onSky) {
      landed = skyIndex();
    } else if (closing) {
      landed = closingIndexOr(*closing, *closing);
    }
    sceneIndex_ = landed;
    // The moment on screen keeps its start, under its new place.
    if (moment_) moment_ = {std::get<0>(*moment_), sceneIndex_, momentAt(sceneIndex_)};
    setState();
  }

  // Where a closing moment now stands; one that has gone gives way to the next that is there.
  int closingIndexOr(Closing wanted, Closing shown) const {
    const std::vector<Closing> present = closings();
    const auto at = [&](Closing closing) {
      const auto found = std::ranges::find(present, closing);
      return found == present.end() ? -1 : skyIndex() + 1 + int(found - present.begin());
    };
    if (const int found = at(wanted); found >= 0) return found;
    switch (shown) {
      case Closing::bird: return skyIndex();
      case Closing::askedDays: return at(Closing::band) >= 0 ? at(Closing::band) : at(Closing::receipt);
      case Closing::band:
      case Closing::crossing:
      case Closing::receipt: return at(Closing::receipt);
    }
    return at(Closing::receipt);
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
    controller().account().usage.track(TelemetryEvent::shareOpened,
                                       {{"surface", "reveal_cards"}, {"insight_type", "import_reveal_sheet"}});
    if (sceneIndex_ == 0 && intro_.isAnimating()) {
      intro_.stop();
      introStoppedForShare_ = true;
    }
    set(shareOpen_, true);
  }

  Widget shareSheet() {
    const auto indexOf = [&](Closing closing) {
      const std::vector<Closing> present = closings();
      const auto found = std::ranges::find(present, closing);
      return found == present.end() ? -1 : skyIndex() + 1 + int(found - present.begin());
    };
    const std::optional<QString> picked =
        revealCardIdForMoment(sceneIndex_, factCount(), indexOf(Closing::bird), indexOf(Closing::crossing));
    RevealFilmMoments moments{.facts = facts_,
                              .sky = skyLayout(),
                              .birdMoment = bird().has_value(),
                              .crossing = crossing(),
                              .importSent = importSendState()};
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
    TaviController& controller = this->controller();
    return buildAskedDays(facts_->window, widget().importBeats, history(), controller.clock().now(),
                          controller.importWalk().walkAnswerDays());
  }

  const ImportedHistory& history() const { return controller().history().importedHistory(); }
  TaviController& controller() const { return TaviControllerScope::read(context()); }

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
  std::vector<ImportBeat> askedDays_;
  std::size_t askedIndex_ = 0;
  std::optional<bool> firstMoodPoint_;
  std::optional<std::vector<AimCandidate>> changeOptions_;
  std::optional<CommittedChangeKind> chosen_;
  bool committing_ = false;
  std::optional<CommittedAim> aimBeforePick_;  // What the pick replaced.
  bool noticeArmedByPick_ = false;
  RecordFingerprint fingerprint_;
  FocusHandle focus_;
  bool shareOpen_ = false;
  bool introStoppedForShare_ = false;
  std::optional<std::tuple<DateTime, int, TelemetryRevealMoment>> moment_;
};

}  // namespace

StatePtr ImportRevealFilm::createState() { return std::make_unique<ImportRevealFilmState>(); }

QString makeRevealId() {
  QString id;
  for (int i = 0; i < 8; ++i) id += QString::asprintf("%02x", QRandomGenerator::system()->bounded(256));
  return id;
}

RevealDoorVerdict revealFilmVerdict(TaviController& controller) {
  if (!controller.history().unloadedHistoryStores().isEmpty()) return RevealDoorVerdict::unfinished;
  if (!controller.history().importedHistory().isSubstantial()) return RevealDoorVerdict::declare;
  return RevealDoorVerdict::play;
}

Task<> openRevealFilm(Context& context, TaviController& controller, TelemetryRevealEntry entry) {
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
