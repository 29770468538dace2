#pragma once

#include <QString>

#include <optional>

#include "base/date_time.h"
#include "base/task.h"

namespace tavi {

class GuestSessionService;

// RFC 4122, versions 1 to 5, in either case.
bool isUuid(QStringView text);

// "conversation-" + a UUID + "-" + a UUID, or "conversation-" + this user's id + "-" + a UUID: an id that a user
// whose id is no UUID also gets back when a conversation resumes.
bool isConversationId(QStringView candidate, QStringView userId);

// The session UUID that a seed names: the last UUID of a conversation id, a bare UUID itself, else a new one.
QString sessionUuidFrom(QStringView candidate, QStringView userId);
// A conversation id stays; a bare UUID is given this user; anything else becomes this user's id for the session.
QString normalizeConversationId(QStringView candidate, const QString& sessionUuid, const QString& userId);

// The ids under which the cloud coach and this machine know one conversation.
struct ConversationIdentity {
  QString userId;
  QString sessionUuid;
  QString conversationId;

  static ConversationIdentity create(const QString& userId);
  // Takes on a stored or reported id; itself when nothing changes.
  ConversationIdentity adopt(const QString& seed) const;

  bool operator==(const ConversationIdentity&) const = default;
};

// With the coach's user id of the account, or of this installation when there is none.
Task<ConversationIdentity> createConversationIdentity(GuestSessionService& session);

// Which id a chat is stored under, and which one goes on the wire. A chat is filed under a local id until it has an
// identity; once saved, its storage id stays, whatever the identity becomes later, so that it keeps one log row and
// its check-in stays linked to that row.
class ConversationIds {
 public:
  // `resumed` is the stored id of a conversation that is opened again.
  explicit ConversationIds(std::optional<QString> resumed = std::nullopt) : stored_(std::move(resumed)) {}

  // The id to save under; after the first save, always the same one.
  QString storageId(DateTime now);
  void markSaved(DateTime now) { stored_ = storageId(now); }

  // For the cloud: the identity's id, which a resumed chat takes from its stored id.
  const std::optional<ConversationIdentity>& identity() const { return identity_; }
  void setIdentity(ConversationIdentity identity);
  // A conversation id that the server reported.
  void adopt(const QString& reported);

 private:
  std::optional<QString> stored_;
  std::optional<QString> local_;
  std::optional<ConversationIdentity> identity_;
};

}  // namespace tavi
