#pragma once

#include "base/notifier.h"
#include "ui/core/widget.h"

namespace tavi {

inline constexpr char kBenchmarkInvitationTitle[] = "You’re invited to the Korvia benchmark.";
inline constexpr char kBenchmarkInvitationSubtitle[] =
    "A study of how small teams work with coding agents. Taking part is your choice, and nothing is sent until your "
    "team joins.";

// What the benchmark looks at, and a yes that is only recorded: ticking it sends nothing and joins nothing.
struct BenchmarkInvitation {
  bool accepted = false;
  std::function<void(bool)> onChanged;
  // Opens the benchmark's page; without it there is no link.
  Callback onReadMore;

  Widget build(Context& context) const;
};

}  // namespace tavi
