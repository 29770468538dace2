#pragma once

#include <QByteArray>

#include <map>
#include <set>
#include <vector>

#include "app/live/sessions/live_signal.h"

namespace tavi {

enum class TranscriptEnding { halted, toolRunning, none };

// How the main conversation in a Claude Code transcript ends. Unless `wholeFile`, the first line may be a fragment.
TranscriptEnding classifyTranscriptTail(const QByteArray& bytes, bool wholeFile);

// Claude Code runs no hook when the user interrupts it or a request fails. For a session that went quiet without a
// stop, the end of its transcript tells. A file that cannot be read is tried again at the next poll. A flood of
// sessions keeps only the newest `kMaxCandidates`, so an event costs log n and a poll looks only at quiet ones.
class TranscriptTailer {
 public:
  static constexpr std::size_t kMaxCandidates = 1000;

  explicit TranscriptTailer(QString projectsDirectory) : projectsDirectory_(std::move(projectsDirectory)) {}

  void noteSignal(const LiveSignal& signal, DateTime now);

  // A `halted` signal for each session whose transcript has come to end that way.
  std::vector<LiveSignal> poll(DateTime now);

  bool isIdle() const { return candidates_.empty(); }

 private:
  struct InterruptCandidate {
    QString sessionId;
    DateTime lastEventAt;
    std::optional<std::int64_t> pid;
    std::optional<QString> path;
    std::optional<DateTime> lookedUpAt;
    std::optional<std::int64_t> lastSize;
  };

  bool hasHalted(InterruptCandidate& candidate, DateTime now) const;
  std::optional<QString> findTranscript(const QString& sessionId) const;

  QString projectsDirectory_;
  std::map<QString, InterruptCandidate> candidates_;    // By session key.
  std::set<std::pair<DateTime, QString>> byLastEvent_;  // The keys of `candidates_`, oldest event first.
};

}  // namespace tavi
