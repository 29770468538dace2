#include "app/store/open_journal_store.h"
#include "app/store/opening/cipher_key.h"
#include "app/store/recovery/recovery_key_service.h"
#include "app/store/testing/journal_key_fixture.h"
#include "base/files.h"
#include "base/testing/testing.h"

namespace tavi {
namespace {

TEST(RecoveryKey, ReadsItsTextHoweverItIsTyped) {
  const RecoveryKey key = RecoveryKey::parse(kKeyText).value();
  EXPECT_EQ(key.bytes().toHex(), "000102030405060708090a0b0c0d0e0f");
  EXPECT_EQ(key.format(), kKeyText);
  EXPECT_EQ(key.keyId(), "be45cb26");

  const auto edited = [](const char* from, const char* to) { return QString(kKeyText).replace(from, to); };
  for (const QString& text :
       {kKeyText.toLower(), edited("-", " "), edited("KT-", ""), edited("0", "o"), edited("1", "l")}) {
    EXPECT_EQ(RecoveryKey::parse(text), key) << text;
  }
  for (const QString& text : {edited("KT", "XT"), edited("G", "U"), kKeyText.chopped(1), kKeyText.chopped(1) + 'Z'}) {
    EXPECT_EQ(RecoveryKey::parse(text), std::nullopt) << text;
  }
}

TEST(SealedDataKey, OpensASealMadeByAnotherImplementationAndNoAlteredOne) {
  const RecoveryKey key = RecoveryKey::parse(kKeyText).value();
  const SealedDataKey sealed{"twelve bytes", QByteArray::fromHex("8bb5e84bbc0dc2d8"),
                             QByteArray::fromHex("54209f4a5c7f4b09c7c343c8f5082c08")};
  EXPECT_EQ(*unwrapDataKey(sealed, key), "data key");
  EXPECT_EQ(*unwrapDataKey(sealed, RecoveryKey::generate()), std::nullopt);
  EXPECT_EQ(*unwrapDataKey({sealed.nonce, sealed.cipherText + 'x', sealed.mac}, key), std::nullopt);
  EXPECT_EQ(*unwrapDataKey({sealed.nonce, sealed.cipherText, sealed.mac.first(4)}, key), std::nullopt);
}

using RecoveryTest = JournalKeyTest;

TEST_F(RecoveryTest, GoesFromUnavailableToConfirmedAndBackWithEachNewKey) {
  const auto status = [&] { return *waitFor(service_.status()); };
  EXPECT_EQ(status(), RecoveryKeyStatus::unavailable);
  EXPECT_EQ(waitFor(service_.exportKey()).error().message, "RecoveryKeyService.export: no data key to cover");
  open();
  EXPECT_EQ(status(), RecoveryKeyStatus::none);

  const QString first = *waitFor(service_.exportKey());
  EXPECT_FALSE(*service_.confirm(kKeyText));
  EXPECT_EQ(status(), RecoveryKeyStatus::exported);
  EXPECT_TRUE(*service_.confirm(first.toLower()));
  EXPECT_EQ(status(), RecoveryKeyStatus::confirmed);
  EXPECT_EQ((*readJsonFile(paths_.recoveryManifest()))["confirmedAt"], "2025-03-05T12:00:00.000Z");

  const QString second = *waitFor(service_.exportKey());
  EXPECT_EQ(status(), RecoveryKeyStatus::exported);
  EXPECT_EQ(*waitFor(service_.restore(first)), RecoveryRestoreOutcome::wrongKey);
  for (const char* manifest : {"[]", R"({"version": 1})"}) {
    ASSERT_TRUE(writeFileAtomically(paths_.recoveryManifest(), manifest));
    EXPECT_EQ(*waitFor(service_.restore(second)), RecoveryRestoreOutcome::noManifest);
  }
}

}  // namespace
}  // namespace tavi
