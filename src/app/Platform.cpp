#include "app/Platform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QUrl>
#include <cstdlib>

namespace {
QString withSlash(QString path) {
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}
Platform g_real;
Platform* g_current = &g_real;
} // namespace

QString Platform::appPath() const {
    // An installed copy runs from the learner's own folder, named by its launcher; the
    // executable itself lies read-only elsewhere.
    const QString own = qEnvironmentVariable("QINGLAN_PROGRAM_DIR");
    if (!own.isEmpty())
        return withSlash(QDir(own).absolutePath());
    return withSlash(QCoreApplication::applicationDirPath());
}

QString Platform::tempPath() const {
    // QDir::tempPath() gives "" for a TMPDIR that does not exist, which would make the work
    // folder "/snow.tmp"; keep the name so the learner can be told which folder is missing.
    QString temp = qEnvironmentVariable("TMPDIR");
    if (temp.isEmpty())
        temp = QStringLiteral("/tmp");
    const QString canonical = QDir(temp).canonicalPath();
    return withSlash(canonical.isEmpty() ? QDir::cleanPath(QDir(temp).absolutePath()) : canonical);
}

void Platform::openUrl(const QString& target) {
    if (target.isEmpty())
        return;
    const QUrl url = QUrl::fromUserInput(target, QDir::currentPath(), QUrl::AssumeLocalFile);
    QDesktopServices::openUrl(url);
}

void Platform::exitProcess(int code) {
    std::_Exit(code);
}

QDateTime Platform::now() const {
    return QDateTime::currentDateTime();
}

Platform& platform() {
    return *g_current;
}

void setPlatform(Platform* p) {
    g_current = p ? p : &g_real;
}

void Platform::playSound(const QString& file) {
    // The sound module lies in the folder sound/ beside the program; it is loaded with the first
    // sound. Without it the program runs on silently.
    using Play = void (*)(const char*);
    static Play play = nullptr;
    static bool tried = false;
    if (play)
        play(""); // the sound still playing stops, whatever comes next
    if (!QFileInfo(file).isFile())
        return;
    if (!tried) {
        tried = true;
        QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/sound/libqinglan-sound"));
        play = reinterpret_cast<Play>(module.resolve("qinglanPlaySound"));
    }
    if (play)
        play(file.toUtf8().constData());
}
