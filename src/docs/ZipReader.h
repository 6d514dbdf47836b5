#pragma once
// Reads the help archive: a ZIP file whose entries are stored or deflated and may be encrypted
// the traditional PKWARE way. Nothing more is read (no ZIP64, no AES, no spanned archives); an
// archive that needs more is refused with a message, as is any damage or a wrong password.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace zipreader {

struct Entry {
    QByteArray name; // as stored
    uint16_t madeBy = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint16_t modTime = 0;
    uint32_t crc = 0;
    uint32_t packedSize = 0;
    uint32_t size = 0;
    uint32_t externalAttributes = 0;
    uint32_t localHeader = 0;

    bool encrypted() const { return flags & 0x1; }
    bool isUnixLink() const;
};

class Archive {
public:
    Archive() = default;
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // Maps the file and reads its central directory; false with the reason in error.
    bool open(const QString& path, QString* error);
    const std::vector<Entry>& entries() const { return m_entries; }

    // Hands the entry's bytes to sink in pieces, then checks their length and CRC. False (with
    // the reason) on damage, a wrong or missing password, or when sink returns false.
    bool read(const Entry& entry, const QByteArray& password, const std::function<bool(const char*, size_t)>& sink,
              QString* error) const;

private:
    int m_fd = -1;
    uint64_t m_size = 0;
    std::vector<Entry> m_entries;
};

} // namespace zipreader
