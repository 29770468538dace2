#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/design/scenes/reveal/reveal_scene.h"
#include "app/model/check_in.h"
#include "app/model/committed_change.h"
#include "app/model/day_records.h"
#include "app/model/import_beat.h"
#include "app/model/telemetry_vocabulary.h"
#include "app/readings/patterns/reveal/crossings.h"
#include "app/readings/patterns/reveal/reveal_facts.h"
#include "app/readings/patterns/rhythm/aim_measures.h"
#include "app/readings/patterns/rhythm/chronotype_reading.h"
#include "app/screens/reveal/reveal_receipts.h"
#include "base/result.h"
#include "base/task.h"
#include "ui/core/widget.h"

// The film's scenes, one file each. Each is drawn from what the film hands it and tells the film what the user did;
// the film keeps the state and the order.
namespace tavi {

class AnimationController;
class ImportedHistory;
class StateAreas;
struct BusyDayPoint;
struct ProjectStar;
struct SkyLayout;

// Opening: where the record was read from, a strip of its days and the days each tool arrived. A tap moves on.
struct RevealIntroScene {
  std::shared_ptr<const RevealFacts> facts;
  const AnimationController* intro = nullptr;
  Callback onTap;

  Widget build(Context& context) const;
};

// One fact line, with its chart when it has one. A tap moves on.
struct RevealFactScene {
  const RevealFactLine* fact = nullptr;
  int index = 0;  // Among the facts.
  Callback onTap;

  Widget build(Context& context) const;
};

// The picture behind a fact; none for a fact that draws its own chart.
RevealScenePtr factPicture(const RevealFactLine& fact, const RevealFacts& facts);

// Every session as a star, grouped by project, with the switch that shows or blurs their names.
struct RevealSkyScene {
  std::shared_ptr<const RevealFacts> facts;
  std::shared_ptr<const SkyLayout> layout;
  bool namesShown = true;
  const AnimationController* rise = nullptr;
  const AnimationController* sway = nullptr;
  const ChangeNotifier* motion = nullptr;  // Either of the two.
  std::function<void(const ProjectStar&)> onName;
  std::function<void(bool)> onShowNames;
  Callback onContinue;

  Widget build(Context& context) const;
};

// Offers the sheet that names projects elsewhere; true once a name was given, stored or not.
Task<bool> nameSkyProject(Context& context, StateAreas& controller, ProjectStar star);

// The bird of the last thirty days, and the one question it asks back.
struct RevealBirdScene {
  const ChronotypeDeclaration* declaration = nullptr;
  std::function<Result<>(const ChronotypeLabel&)> onKeep;
  Callback onContinue;

  Widget build(Context& context) const;
};

RevealScenePtr birdPicture(ChronotypeBird bird);

// "One day", "Two days", "Three days", then "4 days".
QString askedDaysPhrase(std::size_t n);

// The past days the film asks about, one at a time, and how far the user has come through them.
class AskedDaysWalk {
 public:
  void choose(std::vector<ImportBeat> days) { days_ = std::move(days); }
  const std::vector<ImportBeat>& days() const { return days_; }
  std::size_t index() const { return index_; }  // The day on view; past the last once all are settled.
  bool done() const { return index_ >= days_.size(); }
  // True while no check-in places a day on the map, as it stood when first asked, so that the card explains it.
  bool firstMoodPoint(StateAreas& controller);

  // Each action names the day it was given for: one for a day no longer on view changes nothing. True once the day
  // is settled and the next is on view. A day whose answer was not stored stays on view.
  // The answer as a check-in on that day, remembered later, and as the day's answer; a day that already had a
  // check-in is settled as skipped.
  bool answer(Context& context, StateAreas& controller, const QString& id, MoodPoint point);
  bool settle(Context& context, StateAreas& controller, const QString& id, ImportWalkOutcome outcome);

 private:
  const ImportBeat* onView(const QString& id) const;

  std::vector<ImportBeat> days_;
  std::size_t index_ = 0;
  std::optional<bool> firstMoodPoint_;
};

// A few past days, one at a time, each asked how it felt; once all are answered, what they came to.
struct RevealAskedDaysScene {
  const std::vector<ImportBeat>* days = nullptr;
  std::size_t index = 0;  // The day on view; past the last once all are settled.
  std::shared_ptr<const RevealFacts> facts;
  bool namesShown = true;
  const std::vector<BusyDayPoint>* busyDays = nullptr;
  bool firstMoodPoint = false;  // No check-in places a day on the map yet.
  std::function<void(const QString& id, MoodPoint point)> onAnswer;
  std::function<void(const QString& id, ImportWalkOutcome outcome)> onSettle;
  Callback onContinue;

  Widget build(Context& context) const;
};

// The last month from the quietest day to the heaviest, with the days already answered.
struct RevealBandScene {
  Callback onContinue;

  Widget build(Context& context) const;
};

// Two sides of the same days, and what they showed.
struct RevealCrossingScene {
  const CrossingComparison* crossing = nullptr;
  Callback onTap;
  Callback onContinue;

  Widget build(Context& context) const;
};

// What stayed on this Mac, read afresh at each build so that a send finishing while the film is open shows at once.
struct RevealReceiptScene {
  std::shared_ptr<const RevealFacts> facts;
  Callback onTap;
  Callback onContinue;

  Widget build(Context& context) const;
};

RevealScenePtr receiptPicture(StateAreas& controller, const RevealFacts& facts);

// Where the import stands, by the last send of its events.
ReceiptSendState importSendState(StateAreas& controller);

// What the change scene holds for the film's length: the options, measured once for a record, and the pick with what
// it replaced, so that "Not now" takes back only what the pick stored.
class ChangeChoice {
 public:
  const std::vector<AimCandidate>& options(const ImportedHistory& history);
  std::optional<CommittedChangeKind> chosen() const { return chosen_; }
  // The record changed: the options are measured again.
  void remeasure() { options_.reset(); }

  // Stored at once, before the declaration shows; a pick while one is held does nothing until "Not now". True when
  // the pick holds.
  bool pick(Context& context, StateAreas& controller, const AimCandidate& option);
  // Only the pick is taken back: an aim held before the film is held again, as it was.
  void drop(Context& context, StateAreas& controller);
  // The user's own choice, which "Not now" leaves as it is.
  void setWeeklyNotice(Context& context, StateAreas& controller, bool armed);

 private:
  std::optional<std::vector<AimCandidate>> options_;
  std::optional<CommittedChangeKind> chosen_;
  bool committing_ = false;
  std::optional<CommittedAim> aimBeforePick_;  // What the pick replaced.
  bool noticeArmedByPick_ = false;
};

// The changes the record could show moving, each with where the user stands on it now; under the one picked, what
// the user said beside what the log says.
struct RevealChangeScene {
  const std::vector<AimCandidate>* options = nullptr;
  std::optional<CommittedChangeKind> chosen;
  TelemetryRevealEntry entry = TelemetryRevealEntry::timeline;
  std::function<void(const AimCandidate&)> onPick;
  std::function<void(bool)> onWeeklyNotice;
  Callback onKeep;  // Leaves with the pick, or with none when there is nothing to pick.
  Callback onDrop;  // "Not now" under the pick.

  Widget build(Context& context) const;
};

}  // namespace tavi
