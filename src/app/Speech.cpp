#include "app/Speech.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextToSpeech>
#include <QVoice>

namespace {

class QtSpeaker : public Speaker {
public:
    bool available(QString* why) override {
        ensure();
        if (!m_engine || m_engine->state() == QTextToSpeech::Error) {
            *why = QStringLiteral("朗读不可用：没有找到语音引擎（请安装 speech-dispatcher 和 espeak-ng）");
            return false;
        }
        if (!m_hasVoice) {
            *why = QStringLiteral("朗读不可用：没有安装普通话语音");
            return false;
        }
        return true;
    }
    void say(const QString& text) override {
        QString why;
        if (available(&why))
            m_engine->say(text);
    }
    void stop() override {
        if (m_engine)
            m_engine->stop();
    }

private:
    // The engine starts on first use: a program that never reads aloud never waits for it.
    void ensure() {
        if (m_tried)
            return;
        m_tried = true;
        const QStringList engines = QTextToSpeech::availableEngines();
        if (engines.isEmpty())
            return;
        // Owned by the application, so it goes before the application does.
        m_engine = new QTextToSpeech(
            engines.contains(QStringLiteral("speechd")) ? QStringLiteral("speechd") : engines.first(),
            QCoreApplication::instance());
        if (m_engine->state() == QTextToSpeech::Error)
            return;
        for (const QLocale& locale : m_engine->availableLocales()) {
            if (locale.language() != QLocale::Chinese)
                continue;
            m_engine->setLocale(locale);
            m_hasVoice = !m_engine->availableVoices().isEmpty();
            if (m_hasVoice)
                return;
        }
    }

    bool m_tried = false;
    bool m_hasVoice = false;
    QPointer<QTextToSpeech> m_engine;
};

Speaker* g_override = nullptr;

} // namespace

Speaker& speaker() {
    static QtSpeaker real;
    return g_override ? *g_override : real;
}

void setSpeaker(Speaker* s) {
    g_override = s;
}
