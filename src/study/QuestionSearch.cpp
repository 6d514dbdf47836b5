#include "study/QuestionSearch.h"

#include "bank/Catalogue.h"
#include "bank/DbError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace study {

void QuestionSearch::load(const QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select * from Question order by QuestionID")))
        throw DbError(q.lastError().text());
    const QSqlRecord rec = q.record();
    QList<int> textColumns;
    for (const char* name : {"Question", "Ans1", "Ans2", "Ans3", "Ans4", "Explain"})
        if (const int c = rec.indexOf(QLatin1String(name)); c >= 0)
            textColumns << c;
    const int idColumn = rec.indexOf(QStringLiteral("QuestionID"));
    const int questionColumn = rec.indexOf(QStringLiteral("Question"));
    m_entries.clear();
    while (q.next()) {
        Entry e{q.value(idColumn).toInt(), q.value(questionColumn).toString(), {}};
        QStringList parts;
        for (int c : textColumns)
            parts << q.value(c).toString();
        e.haystack = parts.join(QLatin1Char('\n')).toCaseFolded();
        m_entries << e;
    }
    m_loaded = true;
}

QList<SearchHit> QuestionSearch::find(const QString& text, int limit) const {
    QList<SearchHit> out;
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return out;
    bool isNumber = false;
    const int number = wanted.toInt(&isNumber);
    const QStringList words = wanted.toCaseFolded().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const Entry& e : m_entries) {
        bool match;
        if (isNumber)
            match = e.id == number;
        else
            match = std::all_of(words.cbegin(), words.cend(), [&](const QString& w) { return e.haystack.contains(w); });
        if (!match)
            continue;
        out << SearchHit{e.id, e.question, chapterCaption(e.id)};
        if (out.size() >= limit)
            break;
    }
    return out;
}

QString chapterCaption(int questionId) {
    const QString section = catalogue::sectionOf(questionId);
    if (section.isEmpty())
        return {};
    const QStringList parts = section.split(QLatin1Char('.'));
    const auto& chapter = catalogue::chapters().value(parts[0].toInt() - 1);
    if (parts.size() < 2)
        return chapter.caption;
    return chapter.caption + QStringLiteral(" / ") + chapter.rows.value(parts[1].toInt() - 1).caption;
}

} // namespace study
