#include "CoreSupport.h"

#include "BuildConfig.h"
#include "bank/BankFile.h"

#include <QFile>

QVector<SourceQuestion> sampleQuestions(int count) {
    QVector<SourceQuestion> out;
    static const char* letters[] = {"A", "B", "C", "D"};
    for (int n = 1; n <= count; ++n) {
        SourceQuestion q;
        q.number = n;
        q.question = QStringLiteral("第%1题的题目").arg(n);
        if (n % 3 == 0) {
            q.options[0] = QStringLiteral("正确");
            q.options[1] = QStringLiteral("错误");
            q.answer = QLatin1String(letters[n % 2]);
        } else {
            for (int i = 0; i < 4; ++i)
                q.options[i] = QStringLiteral("选项%1-%2").arg(n).arg(i + 1);
            q.answer = QLatin1String(letters[n % 4]);
        }
        q.basis = QStringLiteral("road-traffic-safety-law 1");
        q.key = QStringLiteral("制定本法");
        out << q;
    }
    return out;
}

QByteArray bankPassword() {
    return QByteArray(buildconfig::kBankPassword);
}

bool writeSampleBank(const QString& path, int count, const QHash<int, int>& errors) {
    QString why;
    return bankfile::writeSealedBank(path, bankPassword(), sampleQuestions(count), errors, &why);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}
