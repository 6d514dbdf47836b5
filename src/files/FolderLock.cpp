#include "files/FolderLock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

FolderLock::~FolderLock() {
    unlock();
}

FolderLock::Result FolderLock::lock(const QString& folder) {
    unlock();
    const QByteArray native = QFile::encodeName(folder);
    // The folder may be removed and made again by the run that held it; lock until the folder
    // locked is the one at the path.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return Result::Failed;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            return err == EWOULDBLOCK ? Result::Busy : Result::Failed;
        }
        struct stat held {
        }, now{};
        if (::fstat(fd, &held) == 0 && ::stat(native.constData(), &now) == 0 && held.st_dev == now.st_dev &&
            held.st_ino == now.st_ino) {
            m_fd = fd;
            return Result::Locked;
        }
        ::close(fd);
    }
    return Result::Failed;
}

void FolderLock::unlock() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
