#include "app/store/recovery/recovery_key.h"

#include <QRegularExpression>

#include "base/crypto.h"

namespace tavi {
namespace {

constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr QLatin1StringView kPrefix("KT");
constexpr int kKeyBytes = 16;
constexpr int kBodyLength = 26;
constexpr int kCheckLength = 4;
constexpr int kTextLength = kBodyLength + kCheckLength;
constexpr int kGroupLength = 5;
constexpr int kKeyIdLength = 8;

// Most significant bit first, with zeros once the bytes run out.
QString encodeBase32(const QByteArray& bytes, int length) {
  QString text;
  unsigned buffer = 0;
  for (int bits = 0, next = 0; text.size() < length;) {
    if (bits < 5) {
      buffer = buffer << 8 | (next < bytes.size() ? std::uint8_t(bytes[next++]) : 0U);
      bits += 8;
    }
    bits -= 5;
    text += QChar::fromLatin1(kAlphabet[buffer >> bits & 31]);
  }
  return text;
}

// Bits that fill no byte are dropped.
std::optional<QByteArray> decodeBase32(const QString& text) {
  QByteArray bytes;
  unsigned buffer = 0;
  for (int bits = 0; const QChar character : text) {
    const std::size_t value = kAlphabet.find(character.toLatin1());
    if (value == kAlphabet.npos) return std::nullopt;
    buffer = buffer << 5 | unsigned(value);
    bits += 5;
    if (bits >= 8) {
      bits -= 8;
      bytes += char(buffer >> bits & 255);
    }
  }
  return bytes;
}

QString checkChars(const QByteArray& bytes) { return encodeBase32(sha256(bytes), kCheckLength); }

}  // namespace

RecoveryKey RecoveryKey::generate() { return RecoveryKey(randomBytes(kKeyBytes)); }

std::optional<RecoveryKey> RecoveryKey::parse(const QString& text) {
  static const QRegularExpression separators("[^0-9A-Z]");
  QString typed = text.toUpper().replace('O', '0').replace('I', '1').replace('L', '1').remove(separators);
  if (typed.size() == kPrefix.size() + kTextLength && typed.startsWith(kPrefix)) typed.remove(0, kPrefix.size());
  if (typed.size() != kTextLength) return std::nullopt;
  const auto bytes = decodeBase32(typed.first(kBodyLength));
  if (!bytes || checkChars(*bytes) != typed.last(kCheckLength)) return std::nullopt;
  return RecoveryKey(*bytes);
}

QString RecoveryKey::format() const {
  const QString characters = encodeBase32(bytes_, kBodyLength) + checkChars(bytes_);
  QString text = kPrefix;
  for (int start = 0; start < kTextLength; start += kGroupLength) text += '-' + characters.sliced(start, kGroupLength);
  return text;
}

QString RecoveryKey::displayTail() const { return format().last(kGroupLength); }

QString RecoveryKey::keyId() const { return sha256Hex(bytes_).first(kKeyIdLength); }

}  // namespace tavi
