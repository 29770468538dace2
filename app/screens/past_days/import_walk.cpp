#include "app/screens/past_days/import_walk.h"

#include "app/account/account_services.h"
#include "app/account/usage/screen_events.h"
#include "app/design/design.h"
#include "app/design/reveal/day_strip.h"
#include "app/design/scenes/reveal/reveal_scene.h"
#include "app/readings/patterns/history/asked_days.h"
#include "app/screens/common/controller_scope.h"
#include "app/screens/past_days/beat_ask_card.h"
#include "app/state/check_in_state.h"
#include "app/state/history_state.h"
#include "app/state/import_walk_state.h"
#include "app/state/settings_state.h"
#include "app/state/state_areas.h"

namespace tavi {
namespace {

constexpr double kTextWidth = 620;
constexpr double kSentenceWidth = 760;
constexpr double kStripHeight = 140;
constexpr Duration kResize = 220ms;

TextStyle titleStyle() {
  return {.family = FontFamily::display, .size = Theme::type.display, .weight = 500, .color = sceneInk};
}
TextStyle bodyStyle() {
  return {.family = FontFamily::sans, .size = Theme::type.leadIn, .height = 1.55, .color = sceneMist};
}

Widget title(const QString& text) { return Heading{text, titleStyle()}; }
Widget body(const QString& text) { return Text{text, bodyStyle()} | maxWidth(kTextWidth); }
Widget caption(const QString& text, double size = Theme::type.footnote) {
  return Text{text, monoCaption({.size = size})} | maxWidth(kTextWidth);
}

QString closingCounts(std::span<const ImportWalkOutcome> outcomes) {
  const auto count = [&](ImportWalkOutcome outcome) { return std::ranges::count(outcomes, outcome); };
  QStringList parts;
  if (const auto n = count(ImportWalkOutcome::recorded)) parts << fmt("{} recorded", n);
  if (const auto n = count(ImportWalkOutcome::noMemory)) parts << fmt("{} left as a gap", n);
  if (const auto n = count(ImportWalkOutcome::skipped)) parts << fmt("{} skipped", n);
  return parts.isEmpty() ? QString("Nothing recorded.") : parts.join(", ") + ".";
}

// What the strip draws of a history, counted as the film counts it: each day's sessions, the days with edits and no
// session, and the days that the record spans. Made once for each history, when a step first shows it.
struct WalkStripDays {
  explicit WalkStripDays(const ImportedHistory& history) {
    if (!history.isSubstantial()) return;
    std::map<Date, int> sessions;
    for (const HistoricalSession& session : history.sessions()) {
      for (const SessionDay& entry : session.dayEntries()) ++sessions[entry.day];
    }
    std::set<Date> editsOnly;
    for (const HistoricalEditDay& edit : history.editDays()) {
      if (!sessions.contains(edit.date)) editsOnly.insert(edit.date);
    }
    first = *history.activeDays().begin();
    last = std::max(*history.activeDays().rbegin(), history.sessions().back().at.localDate());
    if (!history.editDays().empty()) {
      first = std::min(first, history.editDays().front().date);
      last = std::max(last, history.editDays().back().date);
    }
    sessionsByDay = std::make_shared<const std::map<Date, int>>(std::move(sessions));
    editOnlyDays = std::make_shared<const std::set<Date>>(std::move(editsOnly));
  }

  std::shared_ptr<const std::map<Date, int>> sessionsByDay;  // Null for a history too thin for the film.
  std::shared_ptr<const std::set<Date>> editOnlyDays;
  Date first;
  Date last;
};

class ImportWalkViewState final : public State<ImportWalkView> {
  void init() override {
    StateAreas& controller = TaviControllerScope::read(context());
    beats_ = unansweredWalkBeats(widget().beats, controller.importWalk().importWalkAnswers());
    guided_ = std::ranges::none_of(controller.checkIns().earliestFirst(),
                                   [](const CheckIn& checkIn) { return checkIn.moodPoint().has_value(); });
  }

  Widget build(Context&) override {
    const bool stepping = index_ >= 0 && index_ < std::ssize(beats_);
    const QString label = stepping ? fmt("{} OF {}", index_ + 1, beats_.size()) : QString("THE WALK");
    return Column{.cross = Cross::stretch}({
               Row{}({
                   Text{label, monoCaption()} | key("import-walk-label") | expanded(),
                   TextButton{.label = "Stop the walk", .onPressed = [this] { stop(); }, .color = sceneMist} |
                       key("import-walk-stop"),
               }) | padding({28, 20, 28, 0}),
               AnimatedSize{.duration = kResize, .curve = Curve::easeOutCubic, .child = view() | clipped()} |
                   padding({56, 36, 56, 40}) | ScrollView{} | expanded(),
           }) |
           Box{.color = sceneNight};
  }

  Widget view() {
    if (beats_.empty()) return emptyView();
    if (index_ < 0) return openingView();
    if (index_ >= std::ssize(beats_)) return closingView();
    return stepView(beats_[std::size_t(index_)]);
  }

  Widget emptyView() {
    return Column{}({
               title("Nothing to walk through"),
               Gap{12},
               body("There are no moments here that still need a question."),
               Gap{24},
               FilledButton{.label = "Done", .onPressed = widget().onClose},
           }) |
           key("import-walk-empty");
  }

  Widget openingView() {
    const qsizetype n = std::ssize(beats_);
    return Column{}({
               title("Some of it stood out"),
               Gap{12},
               body(forCount(n,
                             "Your tools kept a log. One moment in it is unusual enough to be worth a question — and "
                             "only you know how it actually went.",
                             fmt("Your tools kept a log. {} moments in it are unusual enough to be worth a question — "
                                 "and only you know how they actually went.",
                                 n))),
               Gap{14},
               caption("You can leave any of them, and stop whenever you like. Stop it and it won't come back."),
               Gap{28},
               Row{.shrink = true}({
                   FilledButton{.label = "Start the walk", .onPressed = [this] { set(index_, 0); }} |
                       key("import-walk-start"),
                   Gap{14},
                   TextButton{.label = "Don't ask again", .onPressed = [this] { stop(); }, .color = sceneMist} |
                       key("import-walk-never"),
               }),
           }) |
           key("import-walk-opening");
  }

  Widget strip(const ImportBeat& beat) {
    const WalkStripDays& days = TaviControllerScope::read(context()).history().importedHistory().memo<WalkStripDays>();
    const Date day = beat.anchorDate();
    if (!days.sessionsByDay || days.sessionsByDay->empty() || day < days.first || day > days.last) return {};
    return CustomPaint{.height = kStripHeight,
                       .painter = DaySessionsStripPainter{.sessionsByDay = days.sessionsByDay,
                                                          .editOnlyDays = days.editOnlyDays,
                                                          .firstDay = days.first,
                                                          .lastDay = days.last,
                                                          .highlightDay = day,
                                                          .markAt = walkStripPosition(days.first, days.last, day)}} |
           key("import-walk-strip");
  }

  Widget stepView(const ImportBeat& beat) {
    Widget dayStrip = strip(beat);
    const bool embedded = bool(dayStrip);
    BeatAskCard ask{.beat = beat,
                    .onAnswer = [this](MoodPoint point) { answer(point); },
                    .onNoMemory = [this] { record(ImportWalkOutcome::noMemory); },
                    .onSkip = [this] { record(ImportWalkOutcome::skipped); },
                    .showHeader = !embedded,
                    .showLegend = guided_};
    if (!embedded) return ask;
    return Column{.cross = Cross::stretch}({
               Text{dashRange(beat), monoCaption({.size = Theme::type.monoDetail})},
               Gap{10},
               Heading{beat.sentence, titleStyle()} | maxWidth(kSentenceWidth),
               Gap{28},
               std::move(dayStrip),
               Gap{18},
               Text{"How did that feel? Honestly, where were you at?", monoCaption({.size = Theme::type.compactBody})},
               Gap{12},
               std::move(ask),
           }) |
           key("import-walk-beat-" + beat.walkId());
  }

  Widget closingView() {
    const bool anyRecorded = std::ranges::count(outcomes_, ImportWalkOutcome::recorded) > 0;
    const std::size_t had = alreadyHad_.size();
    const bool yearReady = widget().yearReady && widget().yearReady();
    return Column{}({
               title("That's the walk"),
               Gap{12},
               body(closingCounts(outcomes_)),
               when(had > 0,
                    [&] {
                      return caption(forCount(had,
                                              "One of those days already had a check-in on it, so it was left as it "
                                              "was.",
                                              fmt("{} of those days already had a check-in on them, so they were left "
                                                  "as they were.",
                                                  had))) |
                             padding({.top = 12});
                    }),
               when(anyRecorded,
                    [&] {
                      return caption(forCount(std::ranges::count(outcomes_, ImportWalkOutcome::recorded),
                                              "It sits on your timeline on the day it belongs to, marked as recorded "
                                              "later.",
                                              "They sit on your timeline on the days they belong to, marked as "
                                              "recorded later.")) |
                             padding({.top = 12});
                    }),
               Gap{24},
               FilledButton{.label = yearReady ? "See your year" : "Done", .onPressed = widget().onClose} |
                   key("import-walk-done"),
           }) |
           key("import-walk-closing");
  }

  void answer(MoodPoint point) {
    if (busy_) return;
    const ImportBeat beat = beats_[std::size_t(index_)];
    auto added = TaviControllerScope::read(context()).checkIns().addRetrospectiveCheckIn(beat.anchorDate(), point);
    if (!added) {
      reportIfFailed(context(), Result<>(added.error()));
      return;
    }
    if (!*added) alreadyHad_.insert(beat.walkId());
    record(*added ? ImportWalkOutcome::recorded : ImportWalkOutcome::skipped);
  }

  void record(ImportWalkOutcome outcome) {
    if (busy_ || index_ < 0 || index_ >= std::ssize(beats_)) return;
    const ImportBeat& beat = beats_[std::size_t(index_)];
    StateAreas& controller = TaviControllerScope::read(context());
    busy_ = true;
    const Result<> stored = controller.importWalk().saveImportWalkAnswer({.beatId = beat.walkId(),
                                                                          .day = beat.anchorDate(),
                                                                          .outcome = outcome,
                                                                          .answeredAt = controller.clock().now()});
    busy_ = false;
    // A failed store leaves the step where it is.
    if (!stored) return reportIfFailed(context(), stored);
    outcomes_.push_back(outcome);
    set(index_, index_ + 1);
  }

  void stop() {
    const Result<> closed = TaviControllerScope::read(context()).importWalk().closeImportWalk();
    if (!closed) return reportIfFailed(context(), closed);
    widget().onClose();
  }

  std::vector<ImportBeat> beats_;
  bool guided_ = false;
  int index_ = -1;
  std::vector<ImportWalkOutcome> outcomes_;
  std::set<QString> alreadyHad_;
  bool busy_ = false;
};

}  // namespace

double walkStripPosition(Date firstDay, Date lastDay, Date day) {
  const int span = lastDay - firstDay;
  if (span <= 0) return 1;
  return std::clamp(double(day - firstDay) / span, 0.0, 1.0);
}

Task<bool> openImportWalk(Context& context, StateAreas& controller, std::vector<ImportBeat> beats,
                          std::function<bool()> yearReady) {
  if (unansweredWalkBeats(beats, controller.importWalk().importWalkAnswers()).empty()) co_return false;
  SettingsState& settings = controller.settings();
  trackInsightSurfaced(controller.account().usage, controller.account().settings,
                       {.type = "import_walk",
                        .surface = "import_walk",
                        .hoursSinceInstall = settings.fmiReachedAt() ? std::nullopt : settings.hoursSinceInstall(),
                        .tier = "guest"});
  reportIfFailed(context, settings.ensureFmiReachedAt());
  Promise<void> closed;
  pushRoute(
      context,
      [beats, yearReady](Callback close) -> Widget {
        return ImportWalkView{.beats = beats, .yearReady = yearReady, .onClose = close};
      },
      {.barrier = sceneNight, .dismissible = false, .fullWindow = true, .transition = 240ms, .label = "The walk"},
      [closed]() mutable { closed.resolve(); });
  co_await closed.future();
  co_return true;
}

StatePtr ImportWalkView::createState() { return std::make_unique<ImportWalkViewState>(); }

}  // namespace tavi
