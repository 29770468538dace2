#pragma once

#include "app/coach/local_model_channel.h"
#include "app/coach/local_model_files.h"
#include "app/coach/local_prompt.h"
#include "app/coach/routing.h"

namespace tavi {

// The coach on this machine: which model answers a turn, if any, and the local model's file. It sends nothing off the
// machine. Made once at start-up. Main thread only.
class LocalAiService {
 public:
  // Journal material for a turn's latest user text; may be empty.
  using JournalContext = std::function<std::optional<JsonObject>(const QString& latestUserText)>;

  struct Services {
    ModelStoreFile& settings;
    Messenger messenger;
    Clock& clock;
    QString modelFolder;  // "offline_models" in the app's home.
    PersonaLookup personas = [](const QString&) { return std::optional<BotPersona>(); };
    JournalContext journal = [](const QString&) { return std::optional<JsonObject>(); };
    OfflineModelCatalogue catalogue = OfflineModelCatalogue::standard();
    bool coachReachable = true;  // False where no service is set up: no turn is then kept for the Coach.
  };

  static constexpr char kEscalatedReply[] =
      "That one needs your record read back, which is more than this Mac answers on its own. The Coach can do it.";
  static constexpr char kFailedReply[] = "I could not complete this response right now. Please try again in a moment.";
  static constexpr char kTooLongReply[] =
      "That message is longer than the model on this Mac can read at once. Try it in a few shorter parts.";

  explicit LocalAiService(Services services);

  // The routing rules, first match wins: a lens that runs locally, the local coach switched on, no blocking
  // escalation while the Coach can be reached, then the on-device model when preferred and really there, then the
  // downloaded model.
  Task<LocalAiRouting> route(std::vector<TranscriptTurn> messages = {}, QString latestUserText = {});
  // Whether the on-machine mode is offered at all.
  Task<bool> canAnswerLocally();
  // Writes the switches' defaults where they are missing.
  void ensureDefaults();
  void setOfflineAiEnabled(bool enabled);

  // Answers one turn on this machine, or says why it cannot, and hands the reply to `sink`: as the model writes it
  // when the host streams it, else word by word. Nothing leaves the machine: a turn for the cloud gets a short reply
  // that says so.
  Task<> generateWithFallback(QString sessionId, std::vector<TranscriptTurn> messages,
                              std::function<void(const QString& piece)> sink, QString personaKey,
                              QString latestUserText);
  // Has the downloaded model read, while the user writes, what the prompt of their next message in the conversation
  // starts with: all that comes before the message itself, or with `draft`, what they have written of it so far, the
  // whole prompt that sending it as it stands would ask the model, built as the send builds it. The send then reads
  // only what differs, and any other request ends the reading where it is. Nothing is asked of a model that would not
  // answer it.
  void readAhead(QString sessionId, std::vector<TranscriptTurn> messages, QString personaKey, QString draft = {});
  // Ends the reading ahead of a draft, if any is under way, where it is, keeping what the model read: the draft has
  // changed.
  void stopReadingAhead();
  // Why the model on this machine wrote nothing.
  enum class GenerationFailure { noText, messageTooLong };

  // Asks the host to write. For the downloaded model the prompt is first made to fit the model's context: the oldest
  // turns of the conversation go first, then the journal's material piece by piece, and the user's latest message
  // stays whole; only a message that does not fit by itself is refused. With `onPiece`, the pieces of the reply that
  // the host streams go there as they come.
  Task<Result<QString, GenerationFailure>> generate(JsonObject context, std::vector<TranscriptTurn> messages,
                                                    std::optional<QString> modelPath, LocalAiProvider provider,
                                                    QSet<QString> anchors, LocalModelChannel::PieceSink onPiece = {});

  Task<AppleIntelligenceStatus> appleIntelligenceStatus() const { return channel_.appleIntelligenceStatus(); }
  LocalModelFiles& files() { return files_; }

  // The decision that the last local turn finally used.
  const std::optional<LocalAiRouting>& lastRouting() const { return lastRouting_; }

 private:
  // What a turn's prompt is built from.
  struct Turn {
    std::optional<BotPersona> persona;
    std::optional<CoachSession> session;
    LocalContext local;
    QSet<QString> anchors;
  };

  // A turn's routing and what it is built from, and for one that stays on this machine the request that asks its
  // model, or why there is none.
  struct Prepared {
    LocalAiRouting decision;
    Turn turn;
    Result<LocalGeneration, GenerationFailure> request = GenerationFailure::noText;
  };

  // The turn that answers the latest of the messages, routed, with the journal's material, its prompt fitted.
  Task<Prepared> prepare(QString sessionId, std::vector<TranscriptTurn> messages, QString personaKey,
                         QString latestUserText);
  // The request for a turn's context and conversation; for the downloaded model, fitted to its context.
  Task<Result<LocalGeneration, GenerationFailure>> requestFor(JsonObject context, std::vector<TranscriptTurn> messages,
                                                              std::optional<QString> modelPath,
                                                              LocalAiProvider provider, QSet<QString> anchors);
  // Has the host write the request's reply.
  Task<Result<QString, GenerationFailure>> write(LocalGeneration request, LocalModelChannel::PieceSink onPiece);
  // The turn that answers the latest of the messages, by the routing decision made for it.
  Turn turnFor(const QString& sessionId, const std::vector<TranscriptTurn>& messages, const QString& personaKey,
               const QString& latestUserText, const QStringList& reasons, const LocalAiRouting& decision) const;
  // The routing rules for a turn whose escalation reasons are worked out.
  Task<LocalAiRouting> routeWith(QStringList escalations);
  // The prompt for the downloaded model at its fullest that fits, or the full one when the host does not measure.
  Task<Result<QString, GenerationFailure>> fittedPrompt(LocalGeneration request, JsonObject context,
                                                        std::vector<TranscriptTurn> messages,
                                                        const QSet<QString>& anchors);
  // Whether the downloaded model has room for the prompt and the reply; also true when the host cannot say.
  Task<Result<bool, GenerationFailure>> promptFits(LocalGeneration request);

  ModelStoreFile& settings_;
  Clock& clock_;
  PersonaLookup personas_;
  JournalContext journal_;
  LocalModelChannel channel_;
  LocalModelFiles files_;
  LocalPromptBuilder prompts_;
  CoachSessionStore sessions_;
  bool coachReachable_;
  std::optional<LocalAiRouting> lastRouting_;
  bool draftReadAhead_ = false;  // A draft's prompt went to be read ahead since the last stop.
  TaskScope readingAhead_;
};

}  // namespace tavi
