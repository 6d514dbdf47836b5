#include "study/Study.h"

#include "bank/BankSource.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace study {

QString chineseNumber(int n) {
    static const QString digits = QStringLiteral("零一二三四五六七八九");
    if (n < 0)
        return QString::number(n);
    if (n < 10)
        return digits.at(n);
    static const QString units[] = {QString(), QStringLiteral("十"), QStringLiteral("百"), QStringLiteral("千")};
    if (n >= 10000)
        return QString::number(n);
    QString out;
    bool zero = false;
    for (int p = 3; p >= 0; --p) {
        int pow = 1;
        for (int i = 0; i < p; ++i)
            pow *= 10;
        const int d = (n / pow) % 10;
        if (d == 0) {
            if (!out.isEmpty())
                zero = true;
            continue;
        }
        if (zero)
            out += digits.at(0);
        zero = false;
        // 十二, not 一十二, when ten leads.
        if (!(p == 1 && d == 1 && out.isEmpty()))
            out += digits.at(d);
        out += units[p];
    }
    return out;
}

namespace {
QString articleText(const QString& article) {
    // "133-1" is the article inserted after 133: 第一百三十三条之一.
    const QStringList parts = article.split(QLatin1Char('-'));
    bool ok = false;
    const int whole = parts.value(0).toInt(&ok);
    if (!ok)
        return article;
    QString text = QStringLiteral("第%1条").arg(chineseNumber(whole));
    if (parts.size() == 2) {
        const int sub = parts[1].toInt(&ok);
        if (!ok)
            return article;
        text += QStringLiteral("之") + chineseNumber(sub);
    }
    return text;
}
} // namespace

QString basisText(const QString& basis) {
    const QString b = basis.trimmed();
    if (b.isEmpty())
        return {};
    const QString prefix = QStringLiteral("依据：");
    if (b.startsWith(QLatin1String("external ")))
        return prefix + b.mid(9).trimmed();
    const int space = b.indexOf(QLatin1Char(' '));
    const QString id = space < 0 ? b : b.left(space);
    const QString title = BankSource::lawTitle(id);
    if (title.isEmpty())
        return prefix + b;
    if (space < 0)
        return prefix + QStringLiteral("《%1》").arg(title);
    return prefix + QStringLiteral("《%1》").arg(title) + articleText(b.mid(space + 1).trimmed());
}

QString Progress::text() const {
    QString t = QStringLiteral("已做 %1/%2").arg(done).arg(total);
    if (seen > 0)
        t += QStringLiteral(" · 正确率 %1%").arg(qRound(100.0 * right / seen));
    return t;
}

QStringList tableNames() {
    return {QStringLiteral("StudyProgress"), QStringLiteral("ExamHistory")};
}

bool Store::ensureTables() {
    QSqlQuery q(m_db);
    return q.exec(QStringLiteral("create table if not exists StudyProgress (QuestionID integer primary key, "
                                 "Seen integer not null default 0, RightCount integer not null default 0)")) &&
           q.exec(QStringLiteral("create table if not exists ExamHistory (ExamID integer primary key, "
                                 "HandedIn text not null, SecondsUsed integer not null, Score integer not null, "
                                 "Passed integer not null, Paper text not null)"));
}

// The tables are made when a statement first finds them missing, not checked before each one:
// an answer or a hand-in then costs one statement.
bool Store::run(QSqlQuery& q, const QString& statement, const QVariantList& values) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (q.prepare(statement)) {
            for (const QVariant& v : values)
                q.addBindValue(v);
            if (q.exec())
                return true;
        }
        if (attempt == 0 && !ensureTables())
            return false;
    }
    return false;
}

bool Store::recordAnswer(int questionId, bool right) {
    QSqlQuery q(m_db);
    return run(q,
               QStringLiteral("insert into StudyProgress (QuestionID, Seen, RightCount) values (?, 1, ?) "
                              "on conflict(QuestionID) do update set Seen = Seen + 1, "
                              "RightCount = RightCount + excluded.RightCount"),
               {questionId, right ? 1 : 0});
}

Progress Store::progress(int first, int last) {
    Progress p;
    p.total = std::max(0, last - first + 1);
    QSqlQuery q(m_db);
    if (run(q,
            QStringLiteral("select count(*), coalesce(sum(Seen), 0), coalesce(sum(RightCount), 0) "
                           "from StudyProgress where QuestionID between ? and ? and Seen > 0"),
            {first, last}) &&
        q.next()) {
        p.done = q.value(0).toInt();
        p.seen = q.value(1).toInt();
        p.right = q.value(2).toInt();
    }
    return p;
}

namespace {
// "12:A,57:,..." — question number and letter per place on the paper.
QString paperText(const ExamRecord& r) {
    QString text;
    text.reserve(int(r.questionIds.size()) * 8);
    for (int i = 0; i < r.questionIds.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += QString::number(r.questionIds[i]) + QLatin1Char(':') + r.answers.value(i);
    }
    return text;
}
} // namespace

bool Store::addExam(const ExamRecord& record) {
    QSqlQuery q(m_db);
    return run(q,
               QStringLiteral("insert into ExamHistory (HandedIn, SecondsUsed, Score, Passed, Paper) "
                              "values (?, ?, ?, ?, ?)"),
               {record.handedIn.toString(Qt::ISODate), record.secondsUsed, record.score, record.passed ? 1 : 0,
                paperText(record)});
}

QList<ExamRecord> Store::exams() {
    QList<ExamRecord> list;
    QSqlQuery q(m_db);
    if (!run(q, QStringLiteral("select HandedIn, SecondsUsed, Score, Passed, Paper from ExamHistory order by ExamID")))
        return list;
    while (q.next()) {
        ExamRecord r;
        r.handedIn = QDateTime::fromString(q.value(0).toString(), Qt::ISODate);
        r.secondsUsed = q.value(1).toInt();
        r.score = q.value(2).toInt();
        r.passed = q.value(3).toInt() != 0;
        const QString paper = q.value(4).toString();
        for (const QString& item : paper.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const int colon = item.indexOf(QLatin1Char(':'));
            r.questionIds << item.left(colon).toInt();
            r.answers << (colon < 0 ? QString() : item.mid(colon + 1));
        }
        list << r;
    }
    return list;
}

} // namespace study
