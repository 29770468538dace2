#pragma once

#include <optional>

#include "app/live/sessions/live_session_book.h"
#include "base/json.h"

// No hook tells when the user answers an approval. Input in a terminal or an editor while one is awaited does.
namespace tavi {

// The host's answer to "sampleUserInput".
struct UserInputSample {
  DateTime at;
  Duration idle{};
  bool codingSurface = false;  // A terminal or an editor is in front.
  bool locked = false;

  // Nothing without a valid idle time.
  static std::optional<UserInputSample> fromHostReply(const Json& reply, DateTime now);
};

bool isCodingSurface(const QString& bundleId);

class ApprovalAnswerWatch {
 public:
  // Starts over when it is another wait than before, or none.
  void track(const std::optional<ApprovalWait>& wait);

  // The time of the input that answered the tracked wait, once a sample shows one.
  std::optional<DateTime> answeredAt(const UserInputSample& sample);

 private:
  std::optional<ApprovalWait> wait_;
  std::optional<DateTime> firstSurfaceAt_;
};

}  // namespace tavi
