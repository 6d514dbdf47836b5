#include "bank/BankCrypto.h"

#include "files/AtomicFile.h"

#include <sodium.h>

namespace bankcrypto {
namespace {

const char kMagic[8] = {'Q', 'L', 'B', 'A', 'N', 'K', 1, 0};
constexpr int kSalt = 16;
constexpr int kNonce = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
static_assert(kNonce == 24);
static_assert(kSalt >= crypto_generichash_KEYBYTES_MIN);

void ensureSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        qFatal("libsodium could not be initialised");
}

// The password ships with the program, so a slow hash would protect nothing: a keyed
// BLAKE2b over it, salted per file, is enough.
QByteArray deriveKey(const QByteArray& password, const unsigned char* salt) {
    QByteArray key(crypto_aead_xchacha20poly1305_ietf_KEYBYTES, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(key.data()), key.size(),
                       reinterpret_cast<const unsigned char*>(password.constData()), password.size(), salt, kSalt);
    return key;
}

} // namespace

QByteArray seal(const QByteArray& plain, const QByteArray& password) {
    ensureSodium();
    QByteArray out(kHeaderSize + plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, Qt::Uninitialized);
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    memcpy(p, kMagic, sizeof kMagic);
    randombytes_buf(p + 8, kSalt);
    randombytes_buf(p + 8 + kSalt, kNonce);
    QByteArray key = deriveKey(password, p + 8);
    unsigned long long clen = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        p + kHeaderSize, &clen, reinterpret_cast<const unsigned char*>(plain.constData()), plain.size(), p, kHeaderSize,
        nullptr, p + 8 + kSalt, reinterpret_cast<const unsigned char*>(key.constData()));
    sodium_memzero(key.data(), key.size());
    out.resize(kHeaderSize + int(clen));
    return out;
}

std::optional<QByteArray> open(const QByteArray& sealed, const QByteArray& password) {
    ensureSodium();
    if (sealed.size() < kHeaderSize + int(crypto_aead_xchacha20poly1305_ietf_ABYTES))
        return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(sealed.constData());
    if (memcmp(p, kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    QByteArray key = deriveKey(password, p + 8);
    QByteArray plain(sealed.size() - kHeaderSize - crypto_aead_xchacha20poly1305_ietf_ABYTES, Qt::Uninitialized);
    unsigned long long plen = 0;
    const int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(
        reinterpret_cast<unsigned char*>(plain.data()), &plen, nullptr, p + kHeaderSize, sealed.size() - kHeaderSize, p,
        kHeaderSize, p + 8 + kSalt, reinterpret_cast<const unsigned char*>(key.constData()));
    sodium_memzero(key.data(), key.size());
    if (rc != 0)
        return std::nullopt;
    plain.resize(int(plen));
    return plain;
}

namespace {
bool writeAtomically(const QString& path, const QByteArray& data, QString* error) {
    QString why;
    if (atomicfile::write(path, data, &why))
        return true;
    if (error)
        *error = why;
    return false;
}

bool readAll(const QString& path, QByteArray* data, QString* error) {
    QString why;
    if (atomicfile::readRegular(path, data, &why))
        return true;
    if (error)
        *error = why;
    return false;
}
} // namespace

bool decryptFile(const QString& sealedPath, const QString& plainPath, const QByteArray& password, QString* error) {
    QByteArray sealed;
    if (!readAll(sealedPath, &sealed, error))
        return false;
    auto plain = open(sealed, password);
    if (!plain) {
        if (error)
            *error = QStringLiteral("not a question bank of this program, or damaged");
        return false;
    }
    return writeAtomically(plainPath, *plain, error);
}

bool encryptFile(const QString& plainPath, const QString& sealedPath, const QByteArray& password, QString* error) {
    QByteArray plain;
    if (!readAll(plainPath, &plain, error))
        return false;
    return writeAtomically(sealedPath, seal(plain, password), error);
}

} // namespace bankcrypto
