#include "study/StudyStore.h"

#include "bank/DbError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace study {
namespace {

void run(QSqlQuery& q) {
    if (!q.exec())
        throw DbError(q.lastError().text());
}

} // namespace

void StudyStore::ensureTables() {
    QSqlQuery q(m_db);
    for (const char* statement :
         {"create table if not exists Favourite (QuestionID integer primary key)",
          // Seen orders the places, so the latest one is where the learner stopped.
          "create table if not exists StudyPosition (Place integer primary key, QuestionID integer not null, "
          "Seen integer not null)",
          "create table if not exists RightInARow (QuestionID integer primary key, Count integer not null)"}) {
        q.prepare(QLatin1String(statement));
        run(q);
    }
}

QList<int> StudyStore::favourites() const {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select QuestionID from Favourite order by QuestionID"));
    run(q);
    QList<int> out;
    while (q.next())
        out << q.value(0).toInt();
    return out;
}

bool StudyStore::isFavourite(int questionId) const {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select 1 from Favourite where QuestionID=?"));
    q.addBindValue(questionId);
    run(q);
    return q.next();
}

void StudyStore::setFavourite(int questionId, bool on) {
    QSqlQuery q(m_db);
    q.prepare(on ? QStringLiteral("insert or ignore into Favourite (QuestionID) values (?)")
                 : QStringLiteral("delete from Favourite where QuestionID=?"));
    q.addBindValue(questionId);
    run(q);
}

std::optional<int> StudyStore::position(Place place) const {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select QuestionID from StudyPosition where Place=?"));
    q.addBindValue(int(place));
    run(q);
    if (!q.next())
        return std::nullopt;
    return q.value(0).toInt();
}

void StudyStore::setPosition(Place place, int questionId) {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("insert or replace into StudyPosition (Place, QuestionID, Seen) values "
                             "(?, ?, (select coalesce(max(Seen), 0) + 1 from StudyPosition))"));
    q.addBindValue(int(place));
    q.addBindValue(questionId);
    run(q);
}

std::optional<Position> StudyStore::lastPosition() const {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select Place, QuestionID from StudyPosition order by Seen desc limit 1"));
    run(q);
    if (!q.next())
        return std::nullopt;
    return Position{Place(q.value(0).toInt()), q.value(1).toInt()};
}

int StudyStore::recordAnswer(int questionId, bool right) {
    QSqlQuery q(m_db);
    if (right) {
        q.prepare(QStringLiteral("insert into RightInARow (QuestionID, Count) values (?, 1) "
                                 "on conflict(QuestionID) do update set Count=Count+1"));
    } else {
        q.prepare(QStringLiteral("delete from RightInARow where QuestionID=?"));
    }
    q.addBindValue(questionId);
    run(q);
    return rightInARow(questionId);
}

int StudyStore::rightInARow(int questionId) const {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select Count from RightInARow where QuestionID=?"));
    q.addBindValue(questionId);
    run(q);
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace study
