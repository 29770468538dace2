#include "app/coach/conversation_identity.h"

#include "app/state/testing/controller_rig.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

constexpr char kUser[] = "2f1b0c3e-8a4d-4c2b-9e7f-1a2b3c4d5e6f";
constexpr char kSession[] = "7d9e6f5a-4b3c-4d2e-8f1a-0b9c8d7e6f5a";
constexpr char kOther[] = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";

TEST(ConversationIds, AreNormalisedFromWhatASeedNames) {
  const QString full = QString("conversation-") + kOther + "-" + kSession;
  const QString own = QString("conversation-installation-7-") + kSession;
  const struct {
    QString seed;
    QString userId;
    QString id;
  } cases[] = {
      {"", kUser, QString("conversation-") + kUser + "-" + kOther},
      {full, kUser, full},  // Another user's id is kept.
      {kSession, kUser, QString("conversation-") + kUser + "-" + kSession},
      {"local-1741176000000000", kUser, QString("conversation-") + kUser + "-" + kOther},
      {own, "installation-7", own},  // A user id that is no UUID still resumes.
      {own, "installation-8", QString("conversation-installation-8-") + kOther},
  };
  for (const auto& [seed, userId, id] : cases) {
    EXPECT_EQ(normalizeConversationId(seed, kOther, userId), id) << seed.toStdString();
    if (isConversationId(id, userId)) EXPECT_EQ(sessionUuidFrom(id, userId), id.right(36));
  }
  EXPECT_TRUE(isUuid(sessionUuidFrom(u"nonsense", u"user")));
  EXPECT_FALSE(isUuid(u"7d9e6f5a-4b3c-6d2e-8f1a-0b9c8d7e6f5a"));  // Version 6.
}

TEST(ConversationIdentities, AdoptAResumedIdOnlyWhenItChanges) {
  const ConversationIdentity identity = ConversationIdentity::create("installation-7");
  EXPECT_TRUE(identity.conversationId.startsWith("conversation-installation-7-"));
  EXPECT_EQ(identity.adopt(identity.conversationId), identity);
  const ConversationIdentity resumed = identity.adopt(QString("conversation-installation-7-") + kSession);
  EXPECT_EQ(resumed,
            (ConversationIdentity{"installation-7", kSession, QString("conversation-installation-7-") + kSession}));
}

TEST(ConversationIds, KeepTheStorageIdOfTheFirstSave) {
  const DateTime now = "2025-03-05T12:00"_at;
  ConversationIds local;
  const QString first = local.storageId(now);
  EXPECT_TRUE(first.startsWith("local-"));
  local.markSaved(now);
  local.setIdentity(ConversationIdentity::create(kUser));
  local.adopt(QString("conversation-") + kUser + "-" + kSession);
  EXPECT_EQ(local.storageId(now + 1min), first);
  EXPECT_EQ(local.identity()->conversationId, QString("conversation-") + kUser + "-" + kSession);

  const QString stored = QString("conversation-") + kUser + "-" + kSession;
  ConversationIds resumed(stored);
  resumed.setIdentity(ConversationIdentity::create(kUser));
  EXPECT_EQ(resumed.identity()->conversationId, stored);
  EXPECT_EQ(resumed.storageId(now), stored);

  ConversationIds cloudFirst;
  cloudFirst.setIdentity(ConversationIdentity::create(kUser));
  EXPECT_EQ(cloudFirst.storageId(now), cloudFirst.identity()->conversationId);
}

TEST(ConversationRecords, KeepOneRowForAChatThatStartsLocallyAndGoesToTheCloud) {
  ControllerRig rig;
  rig.storeCheckIns({{CheckIn{.id = "morning", .at = rig.clock.now() - 1h}}});
  std::vector<TranscriptTurn> turns{{kUserRole, "Rough start"}, {kAssistantRole, "What happened?"}};
  ConversationIds ids;
  const auto save = [&] {
    ASSERT_TRUE(rig->conversations().recordCoachConversation(ids.storageId(rig.clock.now()), turns, {}, rig.clock.now(),
                                                             "morning"));
    ids.markSaved(rig.clock.now());
  };
  save();  // Answered on this machine.
  ids.setIdentity(ConversationIdentity::create(kUser));
  turns.push_back({kUserRole, "Can the coach look at my week?"});
  turns.push_back({kAssistantRole, "Here is what stands out."});
  save();  // The first cloud turn.
  ids.adopt(QString("conversation-") + kUser + "-" + kSession);
  save();

  ASSERT_EQ(rig->conversations().conversationLogsByTime().size(), 1u);
  EXPECT_EQ(rig->conversations().conversationLogsByTime()[0].turnCount, 4);
  EXPECT_EQ(rig->checkIns().earliestFirst()[0].conversationId, ids.storageId(rig.clock.now()));

  ConversationIds resumed(ids.storageId(rig.clock.now()));
  resumed.setIdentity(ConversationIdentity::create(kUser));
  turns.push_back({kUserRole, "Back again"});
  ASSERT_TRUE(
      rig->conversations().recordCoachConversation(resumed.storageId(rig.clock.now()), turns, {}, rig.clock.now()));
  EXPECT_EQ(rig->conversations().conversationLogsByTime().size(), 1u);
}

}  // namespace
}  // namespace tavi
