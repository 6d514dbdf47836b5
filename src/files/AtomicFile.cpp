#include "files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace atomicfile {
namespace {

std::mutex g_syncMutex;
SyncFunction g_sync;

int syncData(int fd) {
    SyncFunction sync;
    {
        std::lock_guard<std::mutex> lock(g_syncMutex);
        sync = g_sync;
    }
    return sync ? sync(fd) : ::fdatasync(fd);
}

QString systemText(int code) {
    return QString::fromLocal8Bit(strerror(code));
}

bool fail(QString* error, int* code, int err, const QString& what) {
    if (error)
        *error = what + QStringLiteral(": ") + systemText(err);
    if (code)
        *code = err;
    return false;
}

} // namespace

void setSyncForTests(SyncFunction sync) {
    std::lock_guard<std::mutex> lock(g_syncMutex);
    g_sync = std::move(sync);
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

qint64 readAt(int fd, qint64 offset, char* data, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, data + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

bool write(const QString& requested, const QByteArray& data, QString* error, int* code, Durability durability) {
    return write(
        requested, [&data](int fd) { return writeAll(fd, data.constData(), size_t(data.size())); }, error, code,
        durability);
}

bool write(const QString& requested, const Filler& fill, QString* error, int* code, Durability durability) {
    const bool synced = durability == Durability::Synced;
    // A link to a file is followed, so the file it names is replaced and the link stays.
    const QFileInfo info(requested);
    const QString path = info.isSymLink() && info.exists() ? info.canonicalFilePath() : requested;
    const QByteArray target = QFile::encodeName(path);
    QByteArray temp = target + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(error, code, errno, QStringLiteral("cannot create a file beside %1").arg(path));
    const auto abandon = [&](int err, const QString& what) {
        ::close(fd);
        ::unlink(temp.constData());
        return fail(error, code, err, what);
    };
    // Keep the permissions of the file being replaced; a new file is readable by everyone.
    struct stat old {};
    const mode_t mode = ::stat(target.constData(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    if (::fchmod(fd, mode) != 0)
        return abandon(errno, QStringLiteral("cannot set the permissions of %1").arg(path));
    if (!fill(fd))
        return abandon(errno, QStringLiteral("cannot write %1").arg(path));
    // A failed sync means the data may never reach the disk: the save has failed.
    if (synced && syncData(fd) != 0)
        return abandon(errno, QStringLiteral("cannot write %1 to the disk").arg(path));
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.constData());
        return fail(error, code, err, QStringLiteral("cannot write %1").arg(path));
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int err = errno;
        ::unlink(temp.constData());
        return fail(error, code, err, QStringLiteral("cannot replace %1").arg(path));
    }
    if (!synced)
        return true;
    // The rename itself lives in the folder; it is durable only once the folder is synced.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return fail(error, code, errno, QStringLiteral("cannot open the folder of %1").arg(path));
    const int rc = ::fsync(dir);
    const int err = errno;
    ::close(dir);
    if (rc != 0 && err != EINVAL && err != EROFS)
        return fail(error, code, err, QStringLiteral("cannot write the folder of %1 to the disk").arg(path));
    return true;
}

bool readRegular(const QString& path, QByteArray* data, QString* error, int* code) {
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(error, code, errno, QStringLiteral("cannot open %1").arg(path));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(error, code, ENODEV, QStringLiteral("%1 is not a regular file").arg(path));
    }
    QByteArray out;
    out.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return fail(error, code, err, QStringLiteral("cannot read %1").arg(path));
        }
        if (n == 0)
            break;
        out.append(buffer, n);
    }
    ::close(fd);
    *data = std::move(out);
    return true;
}

int removeLeftovers(const QString& path) {
    const QFileInfo info(path);
    const QString base = info.fileName();
    // "<base>.XXXXXX" as mkstemp makes it, matched by hand so that start-up does not load the
    // regular-expression engine for it.
    const auto isLeftover = [&base](const QString& name) {
        if (name.size() != base.size() + 7 || !name.startsWith(base) || name[base.size()] != QLatin1Char('.'))
            return false;
        return std::all_of(name.cbegin() + base.size() + 1, name.cend(), [](QChar c) {
            return c.unicode() < 0x80 && std::isalnum(c.unicode());
        });
    };
    const QDir dir(info.absolutePath());
    int removed = 0;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!isLeftover(name))
            continue;
        const QByteArray native = QFile::encodeName(dir.filePath(name));
        struct stat st {};
        if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (::unlink(native.constData()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace atomicfile

namespace filekind {

Kind of(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        // A dangling link is nothing to read either.
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? Kind::Special : Kind::Missing;
    }
    if (S_ISREG(st.st_mode))
        return Kind::Regular;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    return Kind::Special;
}

QString describe(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("无效的链接");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("命名管道");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("设备文件");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("套接字");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("文件夹");
    return QStringLiteral("普通文件");
}

} // namespace filekind
