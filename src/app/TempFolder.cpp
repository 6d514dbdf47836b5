#include "app/TempFolder.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tempfolder {

Diagnosis check(const QString& tempPath, qint64 neededBytes) {
    const QByteArray native = QFile::encodeName(tempPath);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {Problem::Missing, {}};
    QByteArray probe = native;
    if (!probe.endsWith('/'))
        probe += '/';
    probe += ".qinglan-probe-XXXXXX";
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        const QString why = QString::fromLocal8Bit(strerror(err));
        return {err == ENOSPC || err == EDQUOT ? Problem::Full : Problem::NotWritable, why};
    }
    // A folder that takes a name but no data is full as well.
    int err = 0;
    if (::write(fd, "q", 1) != 1)
        err = errno ? errno : ENOSPC;
    else if (::fsync(fd) != 0 && errno != EINVAL)
        err = errno;
    ::close(fd);
    ::unlink(probe.constData());
    if (err)
        return {err == ENOSPC || err == EDQUOT ? Problem::Full : Problem::NotWritable,
                QString::fromLocal8Bit(strerror(err))};
    struct statvfs vfs {};
    if (::statvfs(native.constData(), &vfs) == 0 && qint64(vfs.f_bavail) * qint64(vfs.f_frsize) < neededBytes)
        return {Problem::Full, QString::fromLocal8Bit(strerror(ENOSPC))};
    return {};
}

} // namespace tempfolder
