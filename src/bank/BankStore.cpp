#include "bank/BankStore.h"

#include "bank/BankCrypto.h"
#include "files/AtomicFile.h"
#include "files/FolderLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <sodium.h>
#include <QSqlRecord>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bankstore {
namespace {

std::atomic<int> g_serial{0};

QString folderIdentity(const QString& folder) {
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return {};
    return QStringLiteral("%1:%2").arg(qulonglong(st.st_dev)).arg(qulonglong(st.st_ino));
}

QString cleanFolder(const QString& path) {
    QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

struct Marker {
    QString folder;   // the program folder, ending with '/'
    QString identity; // device:inode of that folder
    QByteArray fingerprint;
};

std::optional<Marker> readMarker(const QString& path) {
    QByteArray data;
    QString why;
    if (!atomicfile::readRegular(path, &data, &why))
        return std::nullopt;
    Marker m;
    for (const QByteArray& line : data.split('\n')) {
        const int eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq), value = line.mid(eq + 1);
        if (key == "folder")
            m.folder = QString::fromUtf8(value);
        else if (key == "identity")
            m.identity = QString::fromUtf8(value);
        else if (key == "fingerprint")
            m.fingerprint = value;
    }
    if (m.folder.isEmpty() || m.identity.isEmpty() || m.fingerprint.isEmpty())
        return std::nullopt;
    return m;
}

} // namespace

QString bankFileName() {
    return QStringLiteral("car.dll");
}

QString pendingFileName() {
    return QStringLiteral("copyback.pending");
}

// SHA-256 in hex, as markers already on disk hold it; libsodium's is about twice as fast as Qt's.
QByteArray fingerprintOf(const QByteArray& sealed) {
    static const bool ready = sodium_init() >= 0;
    Q_UNUSED(ready);
    QByteArray digest(crypto_hash_sha256_BYTES, Qt::Uninitialized);
    crypto_hash_sha256(reinterpret_cast<unsigned char*>(digest.data()),
                       reinterpret_cast<const unsigned char*>(sealed.constData()), quint64(sealed.size()));
    return digest.toHex();
}

QByteArray Store::fingerprint() {
    if (m_fingerprintLater.valid()) {
        m_fingerprint = m_fingerprintLater.get();
        m_fingerprintLater = {};
    }
    return m_fingerprint;
}

bool isWholeBank(const QString& path, QString* error) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = QStringLiteral("not a regular file");
        return false;
    }
    const QString name = QStringLiteral("bankcheck-%1").arg(++g_serial);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("pragma integrity_check")) || !q.next() ||
                q.value(0).toString() != QLatin1String("ok")) {
                *error = QStringLiteral("the integrity check fails");
            } else if (!q.exec(QStringLiteral("select * from Question limit 1")) || !q.next()) {
                *error = QStringLiteral("no questions");
            } else {
                const QSqlRecord rec = q.record();
                ok = true;
                for (const char* c :
                     {"QuestionID", "Question", "Ans1", "Ans2", "Ans3", "Ans4", "RightAns", "picture", "Error"})
                    if (rec.indexOf(QLatin1String(c)) < 0) {
                        *error = QStringLiteral("no column %1").arg(QLatin1String(c));
                        ok = false;
                    }
            }
            q = QSqlQuery();
            db.close();
        } else {
            *error = QStringLiteral("cannot open");
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

Store::Store(const QString& appPath, const QString& workPath, const QString& tempPath, const QByteArray& password)
    : m_app(appPath), m_work(workPath), m_temp(tempPath), m_password(password) {}

Store::~Store() {
    release();
}

void Store::release() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

QString Store::bankPath() const {
    return m_app + bankFileName();
}

QString Store::workingCopyPath() const {
    return m_work + bankFileName();
}

QString Store::keepAside(const QString& from) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString to = m_temp + QStringLiteral("青岚未存回的错题记录-%1.db").arg(stamp);
    for (int n = 2; QFileInfo::exists(to) || QFileInfo(to).isSymLink(); ++n)
        to = m_temp + QStringLiteral("青岚未存回的错题记录-%1-%2.db").arg(stamp).arg(n);
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return {};
    return to;
}

Pending Store::finishPending() {
    Pending result;
    const QString marker = m_work + pendingFileName();
    const QString copy = workingCopyPath();
    struct stat st {};
    const bool hasMarker = ::lstat(QFile::encodeName(marker).constData(), &st) == 0;
    if (!hasMarker)
        return result;
    const auto done = [&](Pending::Outcome outcome) {
        ::unlink(QFile::encodeName(marker).constData());
        result.outcome = outcome;
        return result;
    };
    // Nothing to keep: no copy, or a link that points who knows where.
    if (::lstat(QFile::encodeName(copy).constData(), &st) != 0)
        return done(Pending::Outcome::Dropped);
    if (!S_ISREG(st.st_mode)) {
        ::unlink(QFile::encodeName(copy).constData());
        return done(Pending::Outcome::Dropped);
    }
    const auto setAside = [&] {
        result.keptPath = keepAside(copy);
        return done(Pending::Outcome::KeptAside);
    };
    const std::optional<Marker> m = readMarker(marker);
    QString why;
    if (!m || !isWholeBank(copy, &why))
        return setAside();
    result.target = m->folder + bankFileName();

    // Only into the bank it came from: the same folder, and car.dll as that run left it.
    const bool here = cleanFolder(m->folder) == cleanFolder(m_app);
    FolderLock otherFolder;
    if (!here && otherFolder.lock(m->folder) == FolderLock::Result::Busy)
        return setAside();
    if (folderIdentity(m->folder) != m->identity)
        return setAside();
    QByteArray current;
    if (!atomicfile::readRegular(result.target, &current, &why) || fingerprintOf(current) != m->fingerprint)
        return setAside();

    QByteArray plain;
    if (!atomicfile::readRegular(copy, &plain, &why))
        return setAside();
    QByteArray written;
    if (seal(std::move(plain), result.target, m_password, &written, &why)) {
        ::unlink(QFile::encodeName(copy).constData());
        return done(Pending::Outcome::WrittenBack);
    }
    if (!here)
        return setAside();
    // Still cannot be written here: the kept copy holds the newest counters, so it stays the
    // bank of this run and stays marked.
    m_fingerprintLater = {};
    m_fingerprint = m->fingerprint;
    result.outcome = Pending::Outcome::StillPending;
    return result;
}

bool Store::holdWorkingCopy(QString* error) {
    release();
    m_fd = ::open(QFile::encodeName(workingCopyPath()).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (m_fd < 0) {
        *error = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    return true;
}

bool Store::makeWorkingCopy(OpenFailure* failure, QString* error) {
    *failure = OpenFailure::None;
    const QString bank = bankPath();
    switch (filekind::of(bank)) {
    case filekind::Kind::Missing:
        *failure = OpenFailure::Missing;
        return false;
    case filekind::Kind::Special:
    case filekind::Kind::Folder:
        *failure = OpenFailure::Special;
        *error = filekind::describe(bank);
        return false;
    case filekind::Kind::Regular:
        break;
    }
    QByteArray sealed;
    int code = 0;
    if (!atomicfile::readRegular(bank, &sealed, error, &code)) {
        *failure = code == EACCES || code == EPERM ? OpenFailure::Unreadable : OpenFailure::Damaged;
        return false;
    }
    const auto plain = bankcrypto::open(sealed, m_password);
    if (!plain) {
        *failure = OpenFailure::Damaged;
        *error = QStringLiteral("not a question bank of this program, or damaged");
        return false;
    }
    // A journal left by a killed run belongs to the old copy; the engine would replay it
    // into the new one.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(workingCopyPath() + QLatin1String(suffix));
    // The working copy is scratch: car.dll, synced, stays the record until a checkpoint or the exit.
    if (!atomicfile::write(workingCopyPath(), *plain, error, nullptr, atomicfile::Durability::Scratch) ||
        !holdWorkingCopy(error)) {
        *failure = OpenFailure::WorkFolder;
        return false;
    }
    m_fingerprint.clear();
    // The bytes go with the task and are let go as soon as they are hashed: the task's state
    // lives as long as the future, and the bank's bytes need not.
    m_fingerprintLater = std::async(std::launch::async, [sealed = std::move(sealed)]() mutable {
                             const QByteArray fingerprint = fingerprintOf(sealed);
                             sealed = QByteArray();
                             return fingerprint;
                         }).share();
    return true;
}

bool Store::adoptWorkingCopy(QString* error) {
    return holdWorkingCopy(error);
}

bool Store::restoreWorkingCopy() {
    struct stat st {};
    if (::lstat(QFile::encodeName(workingCopyPath()).constData(), &st) == 0)
        return false;
    QString why;
    const auto plain = snapshot(&why);
    if (!plain)
        return false;
    return atomicfile::write(workingCopyPath(), *plain, &why) && holdWorkingCopy(&why);
}

std::optional<QByteArray> Store::snapshot(QString* error) const {
    if (m_fd < 0) {
        *error = QStringLiteral("the working copy is not open");
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        *error = QString::fromLocal8Bit(strerror(errno));
        return std::nullopt;
    }
    // Room for the seal's header and tag, so that sealing it in place needs no larger buffer.
    QByteArray data;
    data.reserve(qsizetype(st.st_size) + bankcrypto::kHeaderSize + bankcrypto::kTagSize);
    data.resize(qsizetype(st.st_size));
    const qint64 done = atomicfile::readAt(m_fd, 0, data.data(), data.size());
    if (done < 0) {
        *error = QString::fromLocal8Bit(strerror(errno));
        return std::nullopt;
    }
    data.resize(done);
    return data;
}

bool Store::seal(QByteArray plain, const QString& bankPath, const QByteArray& password, QByteArray* fingerprint,
                 QString* error) {
    const QByteArray sealed = bankcrypto::seal(std::move(plain), password);
    if (!atomicfile::write(bankPath, sealed, error))
        return false;
    *fingerprint = fingerprintOf(sealed);
    return true;
}

bool Store::recordPending(const QByteArray& plain) {
    // The working copy may have gone with its folder; the counters are in memory still.
    struct stat st {};
    if (::lstat(QFile::encodeName(workingCopyPath()).constData(), &st) != 0) {
        QString why;
        QDir().mkpath(m_work);
        ::chmod(QFile::encodeName(m_work).constData(), 0700);
        if (!atomicfile::write(workingCopyPath(), plain, &why))
            return false;
    }
    const QByteArray text = "folder=" + cleanFolder(m_app).toUtf8() + "\nidentity=" + folderIdentity(m_app).toUtf8() +
                            "\nfingerprint=" + fingerprint() + "\n";
    QString why;
    return atomicfile::write(m_work + pendingFileName(), text, &why);
}

bool Store::copyBack(QString* error, bool* kept) {
    *kept = false;
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) {
        *error = m_fd < 0 ? QStringLiteral("the working copy is not open") : QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    // Sealed as it is read, straight into car.dll: the bank is not held in memory at exit.
    // Read through the descriptor held, so even a working copy whose folder went is read.
    const qint64 size = qint64(st.st_size);
    qint64 at = 0;
    const auto read = [this, &at](char* buffer, qint64 wanted) -> qint64 {
        const qint64 got = atomicfile::readAt(m_fd, at, buffer, wanted);
        if (got != wanted) {
            if (got >= 0)
                errno = EIO; // the copy is shorter than it was
            return -1;
        }
        at += got;
        return got;
    };
    crypto_hash_sha256_state hash;
    crypto_hash_sha256_init(&hash);
    const auto fill = [&](int fd) {
        return bankcrypto::sealStream(size, read, m_password, [&hash, fd](const char* data, qint64 n) {
            crypto_hash_sha256_update(&hash, reinterpret_cast<const unsigned char*>(data), quint64(n));
            return atomicfile::writeAll(fd, data, size_t(n));
        });
    };
    if (atomicfile::write(bankPath(), fill, error)) {
        QByteArray digest(crypto_hash_sha256_BYTES, Qt::Uninitialized);
        crypto_hash_sha256_final(&hash, reinterpret_cast<unsigned char*>(digest.data()));
        m_fingerprintLater = {};
        m_fingerprint = digest.toHex(); // what fingerprintOf gives for the file written
        ::unlink(QFile::encodeName(m_work + pendingFileName()).constData());
        return true;
    }
    QString why;
    const auto again = snapshot(&why);
    *kept = again && recordPending(*again);
    return false;
}

} // namespace bankstore
