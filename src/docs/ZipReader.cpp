#include "docs/ZipReader.h"

#include "files/AtomicFile.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace zipreader {
namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
constexpr size_t kCryptHeader = 12;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr uint16_t kStrongEncryption = 0x40;
constexpr uint16_t kUnixHost = 3;

uint16_t u16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t u32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

// Exactly size bytes at offset, or false.
bool readAt(int fd, uint64_t offset, unsigned char* out, size_t size) {
    return atomicfile::readAt(fd, qint64(offset), reinterpret_cast<char*>(out), qint64(size)) == qint64(size);
}

// The traditional PKWARE cipher: three keys stepped by every plain byte.
class Cipher {
public:
    explicit Cipher(const QByteArray& password) {
        for (const char c : password)
            update(uchar(c));
    }
    void decrypt(unsigned char* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const uint32_t t = (m_keys[2] & 0xffff) | 2;
            p[i] ^= uchar((t * (t ^ 1)) >> 8);
            update(p[i]);
        }
    }

private:
    static uint32_t crcStep(uint32_t crc, uchar b) {
        static const z_crc_t* const table = get_crc_table();
        return uint32_t(table[(crc ^ b) & 0xff]) ^ (crc >> 8);
    }
    void update(uchar b) {
        m_keys[0] = crcStep(m_keys[0], b);
        m_keys[1] = (m_keys[1] + (m_keys[0] & 0xff)) * 134775813u + 1;
        m_keys[2] = crcStep(m_keys[2], uchar(m_keys[1] >> 24));
    }
    std::array<uint32_t, 3> m_keys{0x12345678u, 0x23456789u, 0x34567890u};
};

} // namespace

bool Entry::isUnixLink() const {
    return (madeBy >> 8) == kUnixHost && ((externalAttributes >> 16) & S_IFMT) == S_IFLNK;
}

Archive::~Archive() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool Archive::open(const QString& path, QString* error) {
    m_entries.clear();
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return fail(error, QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))
        return fail(error, QStringLiteral("%1: not a regular file").arg(path));
    m_size = uint64_t(st.st_size);
    const QString notZip = QStringLiteral("%1: not a ZIP archive").arg(path);
    if (m_size < kEndSize)
        return fail(error, notZip);

    // The end record is in the last 22 bytes plus at most a 64 KiB comment.
    const size_t tail = size_t(std::min<uint64_t>(m_size, kEndSize + 0xffff));
    std::vector<unsigned char> end(tail);
    if (!readAt(m_fd, m_size - tail, end.data(), tail))
        return fail(error, QStringLiteral("%1: cannot be read").arg(path));
    const unsigned char* record = nullptr;
    for (size_t i = tail - kEndSize + 1; i-- > 0;) {
        if (u32(&end[i]) == kEndSignature && i + kEndSize + u16(&end[i + 20]) == tail) {
            record = &end[i];
            break;
        }
    }
    if (!record)
        return fail(error, notZip);
    const uint64_t endAt = m_size - tail + uint64_t(record - end.data());
    const uint16_t disk = u16(record + 4), centralDisk = u16(record + 6);
    const uint16_t onDisk = u16(record + 8), count = u16(record + 10);
    const uint32_t centralSize = u32(record + 12), centralAt = u32(record + 16);
    if (count == 0xffff || centralSize == 0xffffffffu || centralAt == 0xffffffffu)
        return fail(error, QStringLiteral("%1: ZIP64 archives are not read").arg(path));
    if (disk != 0 || centralDisk != 0 || onDisk != count)
        return fail(error, QStringLiteral("%1: spanned archives are not read").arg(path));
    if (uint64_t(centralAt) + centralSize != endAt)
        return fail(error, QStringLiteral("%1: the central directory is damaged").arg(path));

    std::vector<unsigned char> central(centralSize);
    if (!readAt(m_fd, centralAt, central.data(), central.size()))
        return fail(error, QStringLiteral("%1: cannot be read").arg(path));
    size_t at = 0;
    m_entries.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        const QString damaged = QStringLiteral("%1: central directory entry %2 is damaged").arg(path).arg(i);
        if (at + kCentralSize > central.size() || u32(&central[at]) != kCentralSignature)
            return fail(error, damaged);
        const unsigned char* c = &central[at];
        const size_t nameLength = u16(c + 28), extraLength = u16(c + 30), commentLength = u16(c + 32);
        if (at + kCentralSize + nameLength + extraLength + commentLength > central.size())
            return fail(error, damaged);
        Entry e;
        e.madeBy = u16(c + 4);
        e.flags = u16(c + 8);
        e.method = u16(c + 10);
        e.modTime = u16(c + 12);
        e.crc = u32(c + 16);
        e.packedSize = u32(c + 20);
        e.size = u32(c + 24);
        e.externalAttributes = u32(c + 38);
        e.localHeader = u32(c + 42);
        e.name = QByteArray(reinterpret_cast<const char*>(c + kCentralSize), qsizetype(nameLength));
        if (u16(c + 34) != 0 || e.packedSize == 0xffffffffu || e.size == 0xffffffffu || e.localHeader == 0xffffffffu)
            return fail(error, QStringLiteral("%1: entry %2 needs ZIP64, which is not read").arg(path).arg(i));
        if (uint64_t(e.localHeader) + kLocalSize + nameLength + e.packedSize > centralAt)
            return fail(error, damaged);
        m_entries.push_back(std::move(e));
        at += kCentralSize + nameLength + extraLength + commentLength;
    }
    if (at != central.size())
        return fail(error, QStringLiteral("%1: the central directory is damaged").arg(path));
    return true;
}

bool Archive::read(const Entry& entry, const QByteArray& password,
                   const std::function<bool(const char*, size_t)>& sink, QString* error) const {
    const QString name = QString::fromLocal8Bit(entry.name);
    const auto damaged = [&](const QString& why) { return fail(error, QStringLiteral("%1: %2").arg(name, why)); };

    // The local header must agree with the central directory about the entry.
    unsigned char local[kLocalSize];
    if (!readAt(m_fd, entry.localHeader, local, kLocalSize) || u32(local) != kLocalSignature)
        return damaged(QStringLiteral("its local header is damaged"));
    const size_t nameLength = u16(local + 26), extraLength = u16(local + 28);
    QByteArray localName(qsizetype(nameLength), '\0');
    if (!readAt(m_fd, entry.localHeader + kLocalSize, reinterpret_cast<unsigned char*>(localName.data()), nameLength) ||
        localName != entry.name || u16(local + 8) != entry.method || (u16(local + 6) & 0x1) != (entry.flags & 0x1))
        return damaged(QStringLiteral("its local header does not match the central directory"));
    uint64_t at = uint64_t(entry.localHeader) + kLocalSize + nameLength + extraLength;
    uint64_t left = entry.packedSize;
    if (at + left > m_size)
        return damaged(QStringLiteral("the archive is truncated"));

    if (entry.method != kStored && entry.method != kDeflated)
        return damaged(QStringLiteral("compression method %1 is not read").arg(entry.method));
    std::optional<Cipher> cipher;
    if (entry.encrypted()) {
        if (entry.flags & kStrongEncryption || entry.method == 99)
            return damaged(QStringLiteral("this kind of encryption is not read"));
        if (password.isEmpty())
            return damaged(QStringLiteral("a password is needed"));
        if (left < kCryptHeader)
            return damaged(QStringLiteral("the entry is truncated"));
        unsigned char header[kCryptHeader];
        if (!readAt(m_fd, at, header, kCryptHeader))
            return damaged(QStringLiteral("cannot be read"));
        cipher.emplace(password);
        cipher->decrypt(header, kCryptHeader);
        // The header's last byte repeats the CRC's top byte, or the time's with a data descriptor.
        const uchar check = (entry.flags & 0x8) ? uchar(entry.modTime >> 8) : uchar(entry.crc >> 24);
        if (header[kCryptHeader - 1] != check)
            return damaged(QStringLiteral("wrong password"));
        at += kCryptHeader;
        left -= kCryptHeader;
    }
    if (entry.method == kStored && left != entry.size)
        return damaged(QStringLiteral("its sizes do not agree"));

    z_stream z{};
    const bool deflated = entry.method == kDeflated;
    if (deflated && inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return damaged(QStringLiteral("cannot start to inflate it"));
    struct InflateEnd {
        z_stream* z;
        ~InflateEnd() {
            if (z)
                inflateEnd(z);
        }
    } inflateEndGuard{deflated ? &z : nullptr};

    constexpr size_t kChunk = size_t(1) << 16;
    std::vector<unsigned char> in(kChunk), out(deflated ? kChunk : 0);
    uLong crc = crc32(0, nullptr, 0);
    uint64_t produced = 0;
    const auto give = [&](const unsigned char* p, size_t n) {
        produced += n;
        if (produced > entry.size)
            return false;
        crc = crc32(crc, p, uInt(n));
        return sink(reinterpret_cast<const char*>(p), n);
    };
    bool ended = !deflated;
    while (left > 0 || (deflated && !ended && z.avail_in > 0)) {
        if (left > 0 && (!deflated || z.avail_in == 0)) {
            const size_t n = size_t(std::min<uint64_t>(left, kChunk));
            if (!readAt(m_fd, at, in.data(), n))
                return damaged(QStringLiteral("cannot be read"));
            if (cipher)
                cipher->decrypt(in.data(), n);
            at += n;
            left -= n;
            if (!deflated) {
                if (!give(in.data(), n))
                    return damaged(QStringLiteral("cannot be written"));
                continue;
            }
            z.next_in = in.data();
            z.avail_in = uInt(n);
        }
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            const int r = inflate(&z, Z_NO_FLUSH);
            if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR)
                return damaged(QStringLiteral("its compressed data is damaged"));
            const size_t n = out.size() - z.avail_out;
            if (n > 0 && !give(out.data(), n))
                return damaged(produced > entry.size ? QStringLiteral("it is longer than recorded")
                                                     : QStringLiteral("cannot be written"));
            if (r == Z_STREAM_END) {
                ended = true;
                break;
            }
            if (r == Z_BUF_ERROR && z.avail_in == 0)
                break;
        } while (z.avail_out == 0 || z.avail_in > 0);
        if (ended && (left > 0 || z.avail_in > 0))
            return damaged(QStringLiteral("data follows the end of its compressed stream"));
    }
    if (!ended)
        return damaged(QStringLiteral("its compressed data ends early"));
    if (produced != entry.size)
        return damaged(QStringLiteral("its length does not agree with the directory"));
    if (crc != entry.crc)
        return damaged(QStringLiteral("CRC error"));
    return true;
}

} // namespace zipreader
