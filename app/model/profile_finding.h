#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "app/model/focus_vocabulary.h"
#include "base/date_time.h"

// What the record suggests about the user, in the terms of their starting model.
namespace tavi {

// Strongest first.
enum class SeedConfidence { strong, moderate, tentative };

// A sentence of evidence for a derailer, a protection target or an intention.
template <class Subject>
struct ProfileFinding {
  Subject subject;
  QString text;
  SeedConfidence confidence = SeedConfidence::tentative;

  bool operator==(const ProfileFinding&) const = default;
};

using DerailerFinding = ProfileFinding<TaviDerailer>;

// Derailers that the record cannot see, each with the sentence that says so.
using UnobservedDerailers = std::vector<std::pair<TaviDerailer, QString>>;

enum class BlockWindowOrigin { declaredHours, observedSession };

// The stretch of one day that the user wants kept free.
struct BlockWindow {
  DateTime start;
  DateTime end;
  BlockWindowOrigin origin = BlockWindowOrigin::declaredHours;

  bool operator==(const BlockWindow&) const = default;
};

// The meetings that cut into a block.
struct BlockOverlap {
  BlockWindow block;
  int meetingCount = 0;
  int overlapMinutes = 0;

  bool operator==(const BlockOverlap&) const = default;
};

// What may be loading the user today. The default value has nothing to say.
struct DemandExplanations {
  std::vector<DerailerFinding> findings;  // Strongest first.
  UnobservedDerailers unobserved;
  std::optional<BlockOverlap> blockOverlap;
  int dayCount = 0;  // The days and sessions that the findings rest on.
  int sessionTotal = 0;

  bool operator==(const DemandExplanations&) const = default;
};

}  // namespace tavi
