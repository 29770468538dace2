#include "base/crypto.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <uuid/uuid.h>

#include <stdexcept>
#include <tuple>

namespace tavi {

QByteArray sha256(QByteArrayView bytes) {
  QByteArray digest(SHA256_DIGEST_LENGTH, Qt::Uninitialized);
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
         reinterpret_cast<unsigned char*>(digest.data()));
  return digest;
}

QString sha256Hex(QByteArrayView bytes) { return QString::fromLatin1(sha256(bytes).toHex()); }

void prepareCrypto() {
  OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr);
  std::ignore = sha256({});
  unsigned char byte = 0;
  std::ignore = RAND_bytes(&byte, 1);
}

QByteArray randomBytes(int count) {
  QByteArray bytes(count, Qt::Uninitialized);
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1) {
    throw std::runtime_error("The system has no secure random bytes to give");
  }
  return bytes;
}

QString newUuid() {
  uuid_t id;
  char text[UUID_STR_LEN];
  uuid_generate_random(id);
  uuid_unparse_lower(id, text);
  return QString::fromLatin1(text);
}

QString base64Url(const QByteArray& bytes) {
  return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool constantTimeEquals(QByteArrayView a, QByteArrayView b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace tavi
