#pragma once

#include "app/design/theme.h"
#include "app/screens/timeline/model/check_in_mark.h"
#include "app/screens/timeline/model/timeline_data.h"

namespace tavi {

// The card of each kind of item. All are `kTimelineCardHeight` high.

// Opens the coach on the conversation with this id. Without it a card does not offer that.
using ResumeConversation = std::function<void(const QString&)>;

Widget checkInRow(const CheckInMark& mark, const Theme& theme, const ResumeConversation& onResume);
Widget chatRow(const ConversationSummary& log, const QString& title, const Theme& theme,
               const ResumeConversation& onResume);
Widget milestoneRow(const DemandEvent& event, const Theme& theme);
Widget protectedWindowRow(const TimelineProtectedWindowItem& item, const Theme& theme);
Widget agentItemRow(const TimelineAgentItem& item, const ProjectNamer& nameOf, const Theme& theme);

}  // namespace tavi
