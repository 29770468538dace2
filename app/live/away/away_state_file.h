#pragma once

#include "app/live/sessions/live_demand_source.h"
#include "app/model/saver_style.h"
#include "base/clock.h"
#include "base/json.h"

namespace tavi {

// Publishes the live reading in `.korvia/away_state.json` for a screen saver to draw: once the window's first frame is
// shown, at once when it changes, and every two and a half seconds to show that it is still true. Destroying it after
// `start` removes the file.
class AwayStateFile {
 public:
  struct Sources {
    const LiveDemandSource& live;
    std::function<int()> severity;  // Negative for none.
    std::function<SaverStyle()> style;
  };

  AwayStateFile(const QString& home, Sources sources, Clock& clock);
  ~AwayStateFile();

  void start();
  // For when the severity or the style may have changed. Does nothing before `start`.
  void write();

 private:
  JsonObject currentState(DateTime now);

  QString path_;
  QString containerPath_;  // Where a sandboxed screen saver looks; written only when its folder exists.
  Sources sources_;
  Clock& clock_;
  std::optional<LiveImpulse> lastImpulse_;
  DateTime lastImpulseAt_;
  JsonObject lastState_;
  DateTime lastWriteAt_;
  Subscription following_;
  Subscription firstWrite_;
  Timer refresh_{clock_};
};

}  // namespace tavi
