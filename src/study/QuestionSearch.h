#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// Finding questions by number or by words of their stem, options and explanation. The bank is
// read once into memory and searched there, so typed text never becomes part of a statement.
namespace study {

struct SearchHit {
    int questionId;
    QString question;
    QString chapter; // the catalogue's chapter (and sub-chapter) caption, empty past it
};

class QuestionSearch {
public:
    void load(const QSqlDatabase& db); // throws DbError
    bool isLoaded() const { return m_loaded; }
    // A number finds that question; otherwise every word (split at spaces) must occur.
    QList<SearchHit> find(const QString& text, int limit = 200) const;

private:
    struct Entry {
        int id;
        QString question;
        QString haystack; // folded text of stem, options and explanation
    };
    QVector<Entry> m_entries;
    bool m_loaded = false;
};

// The chapter caption for a question number, as the chapter lists show it.
QString chapterCaption(int questionId);

} // namespace study
