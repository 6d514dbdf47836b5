#include "app/mainwindow/PictureLoader.h"

#include <QFileInfo>
#include <QImageReader>
#include <stdexcept>

QPixmap loadQuestionPicture(const QString& path) {
    const QFileInfo info(path);
    const QString ext = info.suffix().toLower();
    QByteArray format;
    QList<QByteArray> allowed;
    if (ext == QLatin1String("bmp")) {
        format = "bmp";
    } else if (ext == QLatin1String("ico")) {
        format = "ico";
    } else if (ext.isEmpty()) {
        allowed = {"bmp", "jpeg", "gif", "ico"};
    } else {
        throw std::runtime_error(
            QStringLiteral("Unknown picture file extension (.%1)").arg(info.suffix()).toStdString());
    }
    if (!info.isFile())
        throw std::runtime_error(
            QStringLiteral("Cannot open file \"%1\". 系统找不到指定的文件。").arg(path).toStdString());
    QImageReader reader(path, format);
    if (format.isEmpty()) {
        reader.setDecideFormatFromContent(true);
        if (!allowed.contains(reader.format()))
            throw std::runtime_error(QStringLiteral("Invalid picture format in \"%1\"").arg(path).toStdString());
    }
    const QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error(
            QStringLiteral("Cannot read picture \"%1\": %2").arg(path, reader.errorString()).toStdString());
    return QPixmap::fromImage(image);
}
