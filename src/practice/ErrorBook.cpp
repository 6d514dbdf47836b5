#include "practice/ErrorBook.h"

#include "bank/DataModule.h"

#include <QStringList>

QString ErrorBook::counterStatement(qlonglong id) {
    return QStringLiteral("select error from QUESTION where questionid=") + QString::number(id);
}

QString ErrorBook::addStatement(qlonglong id) {
    return QStringLiteral("update question set error=error+1 where questionid=") + QString::number(id);
}

QString ErrorBook::clearStatement(qlonglong id) {
    return QStringLiteral("update question set error=0 where questionid=") + QString::number(id);
}

QString ErrorBook::addAllStatement(const QList<int>& ids) {
    if (ids.isEmpty())
        return QString();
    QStringList numbers;
    numbers.reserve(ids.size());
    for (int id : ids)
        numbers << QString::number(id);
    return QStringLiteral("update question set error=error+1 where (questionid in (") + numbers.join(QLatin1Char(',')) +
           QStringLiteral("))");
}

QString ErrorBook::listStatement() {
    return QStringLiteral("select * from QUESTION where ERROR>0");
}

QString ErrorBook::clearAllStatement() {
    return QStringLiteral("Update Question Set Error=0");
}

int ErrorBook::counter(qlonglong id) {
    m_data.runOnQuery2(counterStatement(id), true);
    return m_data.ADOQuery2->fieldText(QStringLiteral("error")).toInt();
}

void ErrorBook::add(qlonglong id) {
    m_data.runOnQuery2(addStatement(id), false);
}

void ErrorBook::clear(qlonglong id) {
    m_data.runOnQuery2(clearStatement(id), false);
}

void ErrorBook::addAll(const QList<int>& ids) {
    if (!ids.isEmpty())
        m_data.runOnQuery2(addAllStatement(ids), false);
}

int ErrorBook::reload() {
    m_data.runOnQuery2(listStatement(), true);
    return m_data.ADOQuery2->recordCount();
}

void ErrorBook::clearAll() {
    m_data.ADOConnection1->execute(clearAllStatement());
}
