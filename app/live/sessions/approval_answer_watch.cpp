#include "app/live/sessions/approval_answer_watch.h"

#include <algorithm>

namespace tavi {
namespace {

constexpr Duration kReadingTime = 750ms;  // Input any sooner was not an answer to the question.
constexpr Duration kSurfaceLead = 500ms;  // Input any sooner only brought the window to the front.
constexpr Duration kTypingPause = 300ms;
constexpr double kLongestIdleSeconds = 1e9;

constexpr const char* kCodingSurfacePrefixes[] = {"com.mitchellh.ghostty",
                                                  "dev.warp.",
                                                  "com.github.wez.wezterm",
                                                  "net.kovidgoyal.kitty",
                                                  "org.alacritty",
                                                  "co.zeit.hyper",
                                                  "org.tabby",
                                                  "com.exafunction.windsurf",
                                                  "dev.zed.",
                                                  "com.anthropic.claudefordesktop",
                                                  "com.openai.codex",
                                                  "com.apple.terminal",
                                                  "com.googlecode.iterm2",
                                                  "com.microsoft.vscode",
                                                  "com.todesktop.230313mzl4w4u92",
                                                  "com.jetbrains"};

}  // namespace

std::optional<UserInputSample> UserInputSample::fromHostReply(const Json& reply, DateTime now) {
  const auto idleSeconds = reply.get<double>("deliberateIdleSeconds");
  if (!idleSeconds || !std::isfinite(*idleSeconds) || *idleSeconds < 0) return std::nullopt;
  return UserInputSample{.at = now,
                         .idle = Duration(roundToInt64(std::min(*idleSeconds, kLongestIdleSeconds) * 1e6)),
                         .codingSurface = isCodingSurface(reply.get<QString>("frontmostBundleId", {})),
                         .locked = reply["locked"].isTrue()};
}

bool isCodingSurface(const QString& bundleId) {
  return std::ranges::any_of(kCodingSurfacePrefixes, [&](const char* prefix) {
    return bundleId.startsWith(QLatin1StringView(prefix), Qt::CaseInsensitive);
  });
}

void ApprovalAnswerWatch::track(const std::optional<ApprovalWait>& wait) {
  if (std::exchange(wait_, wait) != wait) firstSurfaceAt_.reset();
}

std::optional<DateTime> ApprovalAnswerWatch::answeredAt(const UserInputSample& sample) {
  if (!wait_ || !sample.codingSurface || sample.locked) {
    firstSurfaceAt_.reset();
    return std::nullopt;
  }
  if (!firstSurfaceAt_) firstSurfaceAt_ = sample.at;
  const DateTime lastInput = sample.at - sample.idle;
  if (lastInput < wait_->since + kReadingTime || *firstSurfaceAt_ > lastInput - kSurfaceLead) return std::nullopt;
  if (sample.idle < kTypingPause) return std::nullopt;
  return lastInput;
}

}  // namespace tavi
