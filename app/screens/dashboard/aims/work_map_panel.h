#pragma once

#include "app/readings/patterns/experiments/work_map.h"
#include "ui/core/widget.h"

// The work map: the last four weeks in five short sections, each drawn only from what the user said or did.
namespace tavi {

// Each gives the widgets of its section, none when it has nothing to show.
Widgets workMapIntentionsSection(const WorkMap& map);
Widgets workMapReadingsSection(const WorkMap& map);
// With `showPlaceholder`, a map without projects says so when any of the first three sections is ready.
Widgets workMapProjectsSection(const WorkMap& map, bool showPlaceholder);
Widgets workMapRecurringSection(const WorkMap& map);
Widgets workMapTriedSection(const WorkMap& map);

// The panel's content under "YOUR WORK MAP · LAST 28 DAYS"; nothing when no section has anything.
Widget workMapPanelContent(const WorkMap& map);

}  // namespace tavi
