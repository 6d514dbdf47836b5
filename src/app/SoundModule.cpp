// The answer sounds, in a module of their own: Qt Multimedia and the audio libraries it pulls in
// are loaded the first time a sound plays, not with every start of the program.
#include <QCoreApplication>
#include <QSoundEffect>
#include <QUrl>

extern "C" Q_DECL_EXPORT void qinglanPlaySound(const char* utf8Path) {
    static QSoundEffect* effect = nullptr;
    if (effect)
        effect->stop();
    const QString file = QString::fromUtf8(utf8Path);
    if (file.isEmpty())
        return;
    if (!effect)
        effect = new QSoundEffect(QCoreApplication::instance());
    effect->setSource(QUrl::fromLocalFile(file));
    effect->play();
}
