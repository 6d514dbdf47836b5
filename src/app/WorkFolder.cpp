#include "app/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace workfolder {

bool prepare(const QString& dir, QString* error) {
    QString path = dir;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QFileInfo parent(path);
    QDir().mkpath(parent.absolutePath());
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        *error = QStringLiteral("无法创建（%1）").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) {
        *error = QStringLiteral("无法查看（%1）").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        *error = QStringLiteral("是一个符号链接");
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *error = QStringLiteral("不是文件夹");
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        *error = QStringLiteral("属于其他用户");
        return false;
    }
    if ((st.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0) {
        *error = QStringLiteral("无法设为仅本人可用（%1）").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    return true;
}

} // namespace workfolder
