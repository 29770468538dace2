#pragma once

#include <QString>

#include <optional>

#include "app/readings/load/demand/demand_card.h"
#include "app/readings/load/sustain/sustain_sync.h"

namespace tavi {

// Both open the settings; the first at the cloud-sync switch.
enum class SustainNoteAction { turnOnSync, connectTool };
inline constexpr auto kSustainNoteActions = enumTable<SustainNoteAction>({
    {SustainNoteAction::turnOnSync, "turnOnSync", "Turn on sync"},
    {SustainNoteAction::connectTool, "connectTool", "Connect a tool"},
});

struct SustainDimensionStatus {
  QString message;
  std::optional<SustainNoteAction> action;
};

// Why the first dark axis is dark, and what would light it. Work Clarity never has a note.
std::optional<SustainDimensionStatus> sustainAvailabilityNote(const SustainAxesSnapshot& snapshot,
                                                              DemandAvailability demand, SustainWireAbsence recovery);

}  // namespace tavi
