#pragma once

#include <map>

#include "app/design/scenes/reveal/reveal_scene.h"
#include "app/model/chronotype.h"
#include "base/date_time.h"

// The six reveal scenes that draw figures of the imported history. The film makes them with its figures; each draws
// only the numbers it is given, and any of them may be empty.
namespace tavi {

// The heaviest day's Monday-to-Sunday week as columns of blocks, the heaviest one tumbling over.
struct HeaviestDayScene final : RevealScene {
  std::vector<std::int64_t> dayValues;  // The days of that week that lie in the record, in order.
  int heaviestIndex = 0;

  RevealSceneId id() const override { return RevealSceneId::heaviestDay; }
  std::vector<double> sceneProps() const override;
  void paintScene(Canvas& canvas, const SceneFrame& frame) const override;
};

// The week round `heaviest`, cut to the record's first and last day, with a day's value from `valueByDay` (0 where it
// has none). Nothing when there is no heaviest day.
std::shared_ptr<const HeaviestDayScene> buildHeaviestDayScene(const std::map<Date, std::int64_t>& valueByDay,
                                                              std::optional<Date> heaviest,
                                                              std::optional<Date> rangeStart,
                                                              std::optional<Date> rangeEnd);

// The first seven projects as rows of a split-flap board, lit by their share of the sessions.
struct ProjectsScene final : RevealScene {
  std::vector<double> shares;  // 0 to 1, in the film's order.

  RevealSceneId id() const override { return RevealSceneId::projects; }
  std::vector<double> sceneProps() const override;
  void paintScene(Canvas& canvas, const SceneFrame& frame) const override;
};

// Two to five streams, one for each store found, running into a dial.
struct StoresScene final : RevealScene {
  int storeCount = 0;

  RevealSceneId id() const override { return RevealSceneId::stores; }
  std::vector<double> sceneProps() const override { return {double(storeCount)}; }
  void paintScene(Canvas& canvas, const SceneFrame& frame) const override;
};

// One to four lines fanning into a ring; `sent` carries the last line through, else it is barred.
struct ReceiptScene final : RevealScene {
  int count = 0;
  bool sent = false;

  RevealSceneId id() const override { return RevealSceneId::receipt; }
  std::vector<double> sceneProps() const override { return {double(count), double(sent)}; }
  void paintScene(Canvas& canvas, const SceneFrame& frame) const override;
};

// The working eras as a banded line; a later era lights its last stretch.
struct ErasScene final : RevealScene {
  bool hasLaterEra = false;

  RevealSceneId id() const override { return RevealSceneId::eras; }
  std::vector<double> sceneProps() const override { return {double(hasLaterEra)}; }
  void paintScene(Canvas& canvas, const SceneFrame& frame) const override;
};

// The four birds and the swift as constellations, the kept one lit; all dim without one.
struct ChronotypeBirdScene final : RevealScene {
  std::optional<ChronotypeBird> bird;

  RevealSceneId id() const override { return RevealSceneId::bird; }
  std::vector<double> sceneProps() const override { return {bird ? double(*bird) : -1}; }
  void paintScene(Canvas& canvas, const SceneFrame& frame) const override;
};

}  // namespace tavi
