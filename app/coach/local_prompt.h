#pragma once

#include <QSet>

#include "app/coach/conversation_states.h"
#include "app/coach/routing.h"
#include "base/clock.h"

namespace tavi {

class ModelStoreFile;
class StateAreas;

// What one turn's local context is made of; the local model service computes the numbers.
struct LocalContextInputs {
  int complexityScore = 0;
  QString entrypoint;  // The turn's session id.
  QStringList escalationReasons;
  QString latestUserText;
  std::vector<TranscriptTurn> messages;
  int conversationTurnCount = 0;
  std::optional<CoachSession> session;
  QString routingReason;
  QString routingProvider;
  int riskScore = 40;
  QString personaKey;
  int psychTemperature = 0;
};

struct LocalContext {
  JsonObject map;
  std::vector<TranscriptTurn> recentMessages;  // At most 20, each at most 400 characters.
};

// The one plain-text prompt of a coach turn answered on this machine: a fixed instruction, "LOCAL_CONTEXT: " and a
// JSON object, then the recent transcript and "ASSISTANT:". It reads only local data. Main thread only.
class LocalPromptBuilder {
 public:
  LocalPromptBuilder(const ModelStoreFile& settings, PersonaLookup personas, const Clock& clock)
      : settings_(settings), personas_(std::move(personas)), clock_(clock) {}

  LocalContext localContext(const LocalContextInputs& inputs) const;
  // The map written after "LOCAL_CONTEXT: ": the snake_case keys without their camelCase repeats, and a state that
  // gives away neither its exits nor, when anchors are given, its key and the prompts that name them.
  static JsonObject promptContext(const JsonObject& context, const QSet<QString>& anchors);
  static QString buildPrompt(const JsonObject& context, std::span<const TranscriptTurn> messages,
                             const QSet<QString>& anchors);

 private:
  const ModelStoreFile& settings_;
  PersonaLookup personas_;
  const Clock& clock_;
};

// A transcript message as the model gets it: trimmed and cut at 397 characters and "...". Journal entries are cut the
// same way, so that a long one cannot push the conversation out of the model's context.
QString cutForModel(const QString& text);

// The reply without a leading bracket tag or role words at the start of its lines.
QString cleanModelOutput(const QString& reply);

// Cleans a reply piece by piece as it is written, as `cleanModelOutput` cleans it whole: the text up to a word's end
// goes on once nothing that may follow can change it, and all that goes on makes the cleaned reply.
class CleanedReplyStream {
 public:
  explicit CleanedReplyStream(std::function<void(const QString& piece)> sink) : sink_(std::move(sink)) {}

  void add(const QString& piece);
  // Hands on the rest of the cleaned reply, given whole.
  void finish(const QString& reply);

  bool started() const { return !handed_.isEmpty(); }
  // The pieces added so far.
  const QString& received() const { return received_; }

 private:
  void handOn(const QString& cleaned);

  std::function<void(const QString&)> sink_;
  QString received_;
  QString handed_;
};

// What the journal says that may ground a local reply: the context pack with the notes in it, and up to four
// entries found for the user's words. Nothing when there is neither.
std::optional<JsonObject> journalContextForCoach(StateAreas& controller, const QString& latestUserText);

}  // namespace tavi
