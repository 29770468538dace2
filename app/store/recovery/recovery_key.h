#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavi {

// The secret that the user writes down, which opens the journal's key on another machine. Never stored.
class RecoveryKey {
 public:
  static RecoveryKey generate();

  // Forgives case, separators, a missing prefix and O, I or L for a digit. Nothing when the check characters differ.
  static std::optional<RecoveryKey> parse(const QString& text);

  // "KT-XXXXX-XXXXX-XXXXX-XXXXX-XXXXX-XXXXX": Crockford's Base32 of the 16 bytes, then four check characters.
  QString format() const;

  // These two tell keys apart without giving one away.
  QString displayTail() const;
  QString keyId() const;

  const QByteArray& bytes() const { return bytes_; }

  bool operator==(const RecoveryKey&) const = default;

 private:
  explicit RecoveryKey(QByteArray bytes) : bytes_(std::move(bytes)) {}

  QByteArray bytes_;
};

}  // namespace tavi
