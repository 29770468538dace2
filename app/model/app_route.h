#pragma once

#include "base/enum_table.h"

namespace tavi {

// A place in the main window that a notification, the menu-bar item or a link opens. Its id travels through the
// desktop and back.
enum class AppRoute { mondayReview, dayMorning, dayClose, connections, reveal, synthesis };

inline constexpr auto kAppRoutes = enumTable<AppRoute>({
    {AppRoute::mondayReview, "monday_review"},
    {AppRoute::dayMorning, "day_morning"},
    {AppRoute::dayClose, "day_close"},
    {AppRoute::connections, "connections"},
    {AppRoute::reveal, "reveal"},
    {AppRoute::synthesis, "synthesis"},
});

}  // namespace tavi
