#include "app/mainwindow/PictureLoader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QThreadPool>
#include <functional>
#include <stdexcept>

QImage loadQuestionImage(const QString& path) {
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
    return image;
}

QPixmap loadQuestionPicture(const QString& path) {
    return QPixmap::fromImage(loadQuestionImage(path));
}

QImage fitQuestionImage(const QImage& image) {
    if (image.width() > 330 || image.height() > 180)
        return image.scaled(330, 180, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

namespace {
// What identifies a file's content well enough to reuse a picture read from it a moment ago.
QString stamp(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    return QStringLiteral("%1|%2|%3")
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(info.metadataChangeTime().toMSecsSinceEpoch());
}

// A read handed to the thread pool when the event loop comes to it.
class StartRead : public QEvent {
public:
    explicit StartRead(std::function<void()> task) : QEvent(kind()), read(std::move(task)) {}
    static QEvent::Type kind() {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    std::function<void()> read;
};

class ReadStarter : public QObject {
protected:
    bool event(QEvent* e) override {
        if (e->type() != StartRead::kind())
            return QObject::event(e);
        QThreadPool::globalInstance()->start(std::move(static_cast<StartRead*>(e)->read));
        return true;
    }
};
} // namespace

struct PictureAhead::State {
    struct Entry {
        QString path, stamp; // stamp empty while the read is under way, or when it failed
        QImage image;
    };
    QMutex mutex;
    QList<Entry> entries; // newest last; a few, so going back and forth finds them too
};

PictureAhead::PictureAhead() : m_state(std::make_shared<State>()), m_starter(std::make_unique<ReadStarter>()) {
    // The reader's thread stays for the next question however long a learner reads this one:
    // starting a thread again would fall inside the click that moves on.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
}

PictureAhead::~PictureAhead() = default;

void PictureAhead::prefetch(const QString& path) {
    {
        QMutexLocker lock(&m_state->mutex);
        for (const auto& e : m_state->entries)
            if (e.path == path)
                return;
        if (m_state->entries.size() >= 4)
            m_state->entries.removeFirst();
        m_state->entries.append({path, QString(), QImage()});
    }
    // The state outlives the window if the read is still going when it closes. The read starts
    // once the paints already asked for are done: on two cores it would otherwise take a
    // processor from the click's own paint and the display server showing it.
    auto read = [state = m_state, path] {
        const QString before = stamp(path);
        QImage image;
        try {
            image = fitQuestionImage(loadQuestionImage(path));
        } catch (const std::exception&) {
            image = QImage(); // read again, and reported, when it is shown
        }
        QMutexLocker lock(&state->mutex);
        for (auto& e : state->entries)
            if (e.path == path && !image.isNull() && !before.isEmpty()) {
                e.stamp = before;
                e.image = image;
            }
    };
    QCoreApplication::postEvent(m_starter.get(), new StartRead(std::move(read)), Qt::LowEventPriority);
}

std::optional<QImage> PictureAhead::take(const QString& path) {
    QMutexLocker lock(&m_state->mutex);
    for (auto it = m_state->entries.begin(); it != m_state->entries.end(); ++it)
        if (it->path == path) {
            if (it->stamp.isEmpty() || it->stamp != stamp(path)) {
                // Under way, failed or changed since: read it here, and ahead again another time.
                m_state->entries.erase(it);
                return std::nullopt;
            }
            return it->image;
        }
    return std::nullopt;
}
