#pragma once

#include <optional>

#include "base/enum_table.h"

namespace tavi {

// How far the user lets the app reach out. The notches are ordered: each allows what those before it do.
enum class InterferenceNotch { reflect, suggest, interrupt, anticipate };

// Where a suggested move may be put in front of the user.
enum class MoveDelivery { none, whereYouAre, ahead };

struct InterferenceNotchRow {
  InterferenceNotch value;
  const char* id;
  MoveDelivery moveDelivery;
  int unbiddenPerWeek;  // Notifications and banners that the user did not ask for.
  const char* title;
  const char* description;
};

inline constexpr auto kInterferenceNotches = enumTable<InterferenceNotch, InterferenceNotchRow>({
    {InterferenceNotch::reflect, "reflect", MoveDelivery::none, 0, "Show what you saw. I’ll come to you.",
     "Nothing arrives unbidden. No notifications, no banner, nothing proposed. Everything still lands in your inbox."},
    {InterferenceNotch::suggest, "suggest", MoveDelivery::whereYouAre, 0, "Offer things to try, where I already am.",
     "Experiments and moves appear on screens you open. Nothing interrupts."},
    {InterferenceNotch::interrupt, "interrupt", MoveDelivery::whereYouAre, 2, "Tell me when something looks off.",
     "Notifications may fire, and your weekly synthesis may reach you as a banner."},
    {InterferenceNotch::anticipate, "anticipate", MoveDelivery::ahead, 3, "Say what’s coming, and offer to protect it.",
     "Tavi says what the week ahead looks like as well as how it went. Once you name something to protect, it offers "
     "to hold time for it."},
});

// The user's notch, which everything that is brought to them unasked must pass. `reflect` until they choose.
struct InterferenceLine {
  InterferenceNotch notch = InterferenceNotch::reflect;
  bool chosen = false;

  static constexpr InterferenceLine fromNotch(std::optional<InterferenceNotch> notch) {
    return notch ? InterferenceLine{.notch = *notch, .chosen = true} : InterferenceLine{};
  }

  constexpr bool offersMoves() const { return kInterferenceNotches[notch].moveDelivery != MoveDelivery::none; }
  constexpr bool allowsNotifications() const { return notch >= InterferenceNotch::interrupt; }

  bool operator==(const InterferenceLine&) const = default;
};

}  // namespace tavi
