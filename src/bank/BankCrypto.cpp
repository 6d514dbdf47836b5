#include "bank/BankCrypto.h"

#include "files/AtomicFile.h"

#include <sodium.h>

#include <algorithm>
#include <vector>

namespace bankcrypto {
namespace {

const char kMagic[8] = {'Q', 'L', 'B', 'A', 'N', 'K', 1, 0};
constexpr int kSalt = 16;
constexpr int kNonce = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
static_assert(kNonce == 24);
static_assert(kTagSize == crypto_aead_xchacha20poly1305_ietf_ABYTES);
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

QByteArray seal(QByteArray plain, const QByteArray& password) {
    ensureSodium();
    const qsizetype length = plain.size();
    QByteArray out = std::move(plain);
    out.resize(kHeaderSize + length + qsizetype(crypto_aead_xchacha20poly1305_ietf_ABYTES));
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    memmove(p + kHeaderSize, p, size_t(length));
    memcpy(p, kMagic, sizeof kMagic);
    randombytes_buf(p + 8, kSalt);
    randombytes_buf(p + 8 + kSalt, kNonce);
    QByteArray key = deriveKey(password, p + 8);
    unsigned long long clen = 0;
    // In place: the cipher writes each byte where it read it, the tag after the text.
    crypto_aead_xchacha20poly1305_ietf_encrypt(p + kHeaderSize, &clen, p + kHeaderSize, quint64(length), p,
                                               kHeaderSize, nullptr, p + 8 + kSalt,
                                               reinterpret_cast<const unsigned char*>(key.constData()));
    sodium_memzero(key.data(), key.size());
    out.resize(kHeaderSize + qsizetype(clen));
    return out;
}

bool sealStream(qint64 size, const std::function<qint64(char*, qint64)>& read, const QByteArray& password,
                const std::function<bool(const char*, qint64)>& put) {
    ensureSodium();
    unsigned char header[kHeaderSize];
    memcpy(header, kMagic, sizeof kMagic);
    randombytes_buf(header + 8, kSalt);
    randombytes_buf(header + 8 + kSalt, kNonce);
    QByteArray key = deriveKey(password, header + 8);
    // XChaCha20-Poly1305 (IETF) as the one-shot call computes it: a subkey from the first 16
    // bytes of the nonce, ChaCha20 with the last 8, its first block keying Poly1305 over the
    // header, the cipher text and both lengths.
    unsigned char subkey[crypto_core_hchacha20_OUTPUTBYTES];
    crypto_core_hchacha20(subkey, header + 8 + kSalt, reinterpret_cast<const unsigned char*>(key.constData()), nullptr);
    sodium_memzero(key.data(), key.size());
    unsigned char nonce[crypto_stream_chacha20_ietf_NONCEBYTES] = {};
    memcpy(nonce + 4, header + 8 + kSalt + crypto_core_hchacha20_INPUTBYTES, 8);
    unsigned char block0[64] = {};
    crypto_stream_chacha20_ietf(block0, sizeof block0, nonce, subkey);
    crypto_onetimeauth_poly1305_state mac;
    crypto_onetimeauth_poly1305_init(&mac, block0);
    sodium_memzero(block0, sizeof block0);
    static const unsigned char zeros[16] = {};
    static_assert(kHeaderSize % 16 == 0, "the header needs no padding");
    crypto_onetimeauth_poly1305_update(&mac, header, kHeaderSize);
    bool ok = put(reinterpret_cast<const char*>(header), kHeaderSize);

    // Whole 64-byte blocks per piece, so that the block counter carries on from piece to piece.
    constexpr qint64 kPiece = qint64(1) << 16;
    std::vector<unsigned char> piece(size_t(std::min(kPiece, std::max<qint64>(size, 1))));
    quint32 counter = 1;
    for (qint64 done = 0; ok && done < size;) {
        const qint64 wanted = std::min<qint64>(kPiece, size - done);
        const qint64 got = read(reinterpret_cast<char*>(piece.data()), wanted);
        if (got != wanted) {
            ok = false;
            break;
        }
        crypto_stream_chacha20_ietf_xor_ic(piece.data(), piece.data(), quint64(got), nonce, counter, subkey);
        crypto_onetimeauth_poly1305_update(&mac, piece.data(), quint64(got));
        ok = put(reinterpret_cast<const char*>(piece.data()), got);
        counter += quint32(got / 64);
        done += got;
    }
    sodium_memzero(subkey, sizeof subkey);
    if (!ok)
        return false;
    crypto_onetimeauth_poly1305_update(&mac, zeros, size_t((16 - size % 16) % 16));
    unsigned char lengths[16];
    const quint64 adLength = kHeaderSize, textLength = quint64(size);
    for (int i = 0; i < 8; ++i) {
        lengths[i] = uchar(adLength >> (8 * i));
        lengths[8 + i] = uchar(textLength >> (8 * i));
    }
    crypto_onetimeauth_poly1305_update(&mac, lengths, sizeof lengths);
    unsigned char tag[kTagSize];
    crypto_onetimeauth_poly1305_final(&mac, tag);
    return put(reinterpret_cast<const char*>(tag), kTagSize);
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
