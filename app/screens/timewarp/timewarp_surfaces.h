#pragma once

#include <memory>

#include "app/checkins/timewarp.h"
#include "ui/core/widget.h"

namespace tavi {

// The mood map, on which the beats up to the current one leave a fading trail. A square as large as allowed.
struct TimewarpMoodField {
  std::shared_ptr<const TimewarpRead> read;
  int index = 0;

  Widget build(Context& context) const;
};

// A ruler of all beats, the newest at the top. A tap or a drag seeks.
struct TimewarpBeatTrack {
  std::shared_ptr<const TimewarpRead> read;
  int index = 0;
  std::function<void(int index)> onSeek;

  Widget build(Context& context) const;
};

}  // namespace tavi
