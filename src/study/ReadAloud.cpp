#include "study/ReadAloud.h"

namespace study {

QString readAloudText(const QString& question, const std::array<QString, 4>& options) {
    QString text = question.trimmed();
    for (int i = 0; i < 4; ++i) {
        const QString option = options[size_t(i)].trimmed();
        if (option.isEmpty())
            continue;
        // A full stop between parts gives the voice a pause.
        if (!text.isEmpty() && !text.endsWith(QChar(u'。')))
            text += QChar(u'。');
        text += QChar(u'A' + i) + QStringLiteral("，") + option;
    }
    return text;
}

} // namespace study
