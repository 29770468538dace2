#pragma once

#include <QByteArray>
#include <QString>

// Digests, secure random bytes and identifiers. Thread-safe.
namespace tavi {

QByteArray sha256(QByteArrayView bytes);
QString sha256Hex(QByteArrayView bytes);

// Loads the library's configuration and readies its digests and random source, as their first use would. For a
// thread of its own while the program starts.
void prepareCrypto();

// Throws std::runtime_error when the system has no randomness to give.
QByteArray randomBytes(int count);

// A random UUID, in lower case.
QString newUuid();

// The URL-safe alphabet, without padding.
QString base64Url(const QByteArray& bytes);

// For secrets: the time taken does not tell where they differ.
bool constantTimeEquals(QByteArrayView a, QByteArrayView b);

}  // namespace tavi
