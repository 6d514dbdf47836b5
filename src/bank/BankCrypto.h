#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// The bank file at rest: magic, salt and nonce, then the SQLite image sealed with
// XChaCha20-Poly1305. The header is authenticated too, so any change to the file is caught.
namespace bankcrypto {

inline constexpr int kHeaderSize = 8 + 16 + 24;
inline constexpr int kTagSize = 16; // what sealing adds after the text

// Sealed in the plain text's own buffer when that is not shared (hand it over with std::move):
// the bank is not held twice in memory while it is written.
QByteArray seal(QByteArray plain, const QByteArray& password);
// The same sealed file, made piece by piece: read fills the buffer it is given with the next
// bytes of the size bytes of plain text (returning how many, or -1), put takes each piece of the
// sealed file in order. False as soon as either fails. For a bank written without holding it.
bool sealStream(qint64 size, const std::function<qint64(char* buffer, qint64 wanted)>& read,
                const QByteArray& password, const std::function<bool(const char* data, qint64 size)>& put);
// Empty optional when the data is not a sealed bank, was sealed with another password,
// is truncated or was altered.
std::optional<QByteArray> open(const QByteArray& sealed, const QByteArray& password);

// File helpers; both replace their output atomically and report failures in *error.
bool decryptFile(const QString& sealedPath, const QString& plainPath, const QByteArray& password, QString* error);
bool encryptFile(const QString& plainPath, const QString& sealedPath, const QByteArray& password, QString* error);

} // namespace bankcrypto
