#pragma once
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QVariantList>
#include <QString>
#include <QStringList>

// What the learner has done, kept in tables of their own beside the questions so they travel
// with the bank file: each practice answer per question, and every handed-in exam paper.
class QSqlQuery;

namespace study {

// "依据：《中华人民共和国道路交通安全法》第四十七条" for "road-traffic-safety-law 47"; an
// "external …" basis reads as its name and article. "" for an empty basis.
QString basisText(const QString& basis);
// 47 → 四十七, 133 → 一百三十三, 1000 → 一千.
QString chineseNumber(int n);

struct Progress {
    int total = 0; // questions in the range
    int done = 0;  // of them answered at least once
    int seen = 0;  // answers given
    int right = 0; // of them right
    // "已做 35/131 · 正确率 86%"; without a rate while nothing is done.
    QString text() const;
};

struct ExamRecord {
    QDateTime handedIn;
    int secondsUsed = 0;
    int score = 0;
    bool passed = false;
    QList<int> questionIds; // the paper in order
    QStringList answers;    // the learner's letter per question, "" when unanswered
};

class Store {
public:
    explicit Store(QSqlDatabase db) : m_db(std::move(db)) {}

    // Creates the tables when the bank has none yet. False when the file refuses.
    bool ensureTables();

    bool recordAnswer(int questionId, bool right);
    // Over question numbers first..last (inclusive).
    Progress progress(int first, int last);

    bool addExam(const ExamRecord& record);
    QList<ExamRecord> exams(); // oldest first

private:
    bool run(QSqlQuery& q, const QString& statement, const QVariantList& values = {});
    QSqlDatabase m_db;
};

// The table names, for the bank builder's and the tests' sake.
QStringList tableNames();

} // namespace study
