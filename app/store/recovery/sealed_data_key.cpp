#include "app/store/recovery/sealed_data_key.h"

#include <openssl/evp.h>
#include <openssl/kdf.h>

#include <memory>

#include "base/crypto.h"

namespace tavi {
namespace {

// Every Recovery Key that was ever written down depends on this text.
constexpr QByteArrayView kWrapLabel = "korvia-tavi-recovery-key-wrap-v1";
constexpr int kWrapKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kMacBytes = 16;

using Cipher = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
enum class Direction { unseal = 0, seal = 1 };

const unsigned char* input(QByteArrayView bytes) { return reinterpret_cast<const unsigned char*>(bytes.data()); }
unsigned char* output(QByteArray& bytes) { return reinterpret_cast<unsigned char*>(bytes.data()); }

Error cipherFailure() { return {"The Recovery Key's cipher failed"}; }

Result<QByteArray> deriveWrapKey(const RecoveryKey& key) {
  const std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> hkdf(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr),
                                                                         EVP_PKEY_CTX_free);
  QByteArray wrapKey(kWrapKeyBytes, '\0');
  std::size_t length = kWrapKeyBytes;
  const bool derived = hkdf && EVP_PKEY_derive_init(hkdf.get()) > 0 &&
                       EVP_PKEY_CTX_set_hkdf_md(hkdf.get(), EVP_sha256()) > 0 &&
                       EVP_PKEY_CTX_set1_hkdf_key(hkdf.get(), input(key.bytes()), int(key.bytes().size())) > 0 &&
                       EVP_PKEY_CTX_add1_hkdf_info(hkdf.get(), input(kWrapLabel), int(kWrapLabel.size())) > 0 &&
                       EVP_PKEY_derive(hkdf.get(), output(wrapKey), &length) > 0;
  if (!derived) return cipherFailure();
  return wrapKey;
}

// Enciphers or deciphers `bytes` in place, and gives the cipher for its tag to be read or checked.
Result<Cipher> runCipher(Direction direction, const RecoveryKey& key, const QByteArray& nonce, QByteArray& bytes) {
  const auto wrapKey = deriveWrapKey(key);
  TAVI_TRY(wrapKey);
  Cipher cipher(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  unsigned char* const data = output(bytes);
  int length = 0;
  const bool ran =
      cipher &&
      EVP_CipherInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, input(*wrapKey), input(nonce), int(direction)) > 0 &&
      EVP_CipherUpdate(cipher.get(), data, &length, data, int(bytes.size())) > 0;
  if (!ran) return cipherFailure();
  return cipher;
}

bool finish(const Cipher& cipher) {
  unsigned char rest[EVP_MAX_BLOCK_LENGTH];
  int length = 0;
  return EVP_CipherFinal_ex(cipher.get(), rest, &length) > 0;
}

}  // namespace

Result<SealedDataKey> wrapDataKey(const QString& dataKey, const RecoveryKey& key) {
  SealedDataKey sealed{.nonce = randomBytes(kNonceBytes), .cipherText = dataKey.toUtf8(), .mac = {kMacBytes, '\0'}};
  const auto cipher = runCipher(Direction::seal, key, sealed.nonce, sealed.cipherText);
  TAVI_TRY(cipher);
  if (!finish(*cipher) || EVP_CIPHER_CTX_ctrl(cipher->get(), EVP_CTRL_GCM_GET_TAG, kMacBytes, sealed.mac.data()) <= 0) {
    return cipherFailure();
  }
  return sealed;
}

Result<std::optional<QString>> unwrapDataKey(const SealedDataKey& sealed, const RecoveryKey& key) {
  if (sealed.nonce.size() != kNonceBytes || sealed.mac.size() != kMacBytes) return std::nullopt;
  auto [nonce, bytes, mac] = sealed;
  const auto cipher = runCipher(Direction::unseal, key, nonce, bytes);
  TAVI_TRY(cipher);
  if (EVP_CIPHER_CTX_ctrl(cipher->get(), EVP_CTRL_GCM_SET_TAG, kMacBytes, mac.data()) <= 0) return cipherFailure();
  if (!finish(*cipher)) return std::nullopt;
  return QString::fromUtf8(bytes);
}

}  // namespace tavi
