#include "app/coach/conversation_identity.h"

#include <QRegularExpression>

#include "app/account/session/guest_session_service.h"
#include "base/crypto.h"
#include "base/text.h"

namespace tavi {
namespace {

constexpr char kPrefix[] = "conversation-";
#define TAVI_UUID "[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[1-5][0-9a-fA-F]{3}-[89abAB][0-9a-fA-F]{3}-[0-9a-fA-F]{12}"
const QRegularExpression kUuid("^" TAVI_UUID "\\z");
const QRegularExpression kConversationId("^conversation-(" TAVI_UUID ")-(" TAVI_UUID ")\\z");
const QRegularExpression kTrailingUuid("-(" TAVI_UUID ")\\z");
#undef TAVI_UUID

// The session UUID of a conversation id, or nothing when it is none.
std::optional<QString> sessionOf(QStringView candidate, QStringView userId) {
  if (const auto match = kConversationId.match(candidate.toString()); match.hasMatch()) return match.captured(2);
  const QString ownPrefix = kPrefix + userId.toString();
  if (userId.isEmpty() || !candidate.startsWith(ownPrefix)) return std::nullopt;
  const QStringView rest = candidate.sliced(ownPrefix.size());
  if (rest.size() < 2 || rest[0] != '-' || !isUuid(rest.sliced(1))) return std::nullopt;
  return rest.sliced(1).toString();
}

}  // namespace

bool isUuid(QStringView text) { return kUuid.match(text.toString()).hasMatch(); }

bool isConversationId(QStringView candidate, QStringView userId) { return sessionOf(candidate, userId).has_value(); }

QString sessionUuidFrom(QStringView candidate, QStringView userId) {
  const QString seed = trim(candidate);
  if (const auto session = sessionOf(seed, userId)) return *session;
  if (isUuid(seed)) return seed;
  return newUuid();
}

QString normalizeConversationId(QStringView candidate, const QString& sessionUuid, const QString& userId) {
  const QString seed = trim(candidate);
  if (isConversationId(seed, userId)) return seed;
  return kPrefix + userId + "-" + (isUuid(seed) ? seed : sessionUuid);
}

ConversationIdentity ConversationIdentity::create(const QString& userId) {
  const QString session = newUuid();
  return {userId, session, kPrefix + userId + "-" + session};
}

ConversationIdentity ConversationIdentity::adopt(const QString& seed) const {
  const QString session = sessionUuidFrom(seed, userId);
  const QString id = normalizeConversationId(seed, session, userId);
  if (id == conversationId) return *this;
  return {userId, session, id};
}

Task<ConversationIdentity> createConversationIdentity(GuestSessionService& session) {
  co_return ConversationIdentity::create(co_await session.coachUserId());
}

QString ConversationIds::storageId(DateTime now) {
  if (stored_) return *stored_;
  if (identity_) return identity_->conversationId;
  if (!local_) local_ = fmt("local-{}", now.microsecondsSinceEpoch());
  return *local_;
}

void ConversationIds::setIdentity(ConversationIdentity identity) {
  identity_ = stored_ && !stored_->startsWith("local-") ? identity.adopt(*stored_) : std::move(identity);
}

void ConversationIds::adopt(const QString& reported) {
  if (identity_) identity_ = identity_->adopt(reported);
}

}  // namespace tavi
