#include "bank/Dataset.h"

#include "bank/Connection.h"
#include "bank/DbError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

Dataset::Dataset(const QString& objectName, Kind kind, QObject* parent) : QObject(parent), m_kind(kind) {
    setObjectName(objectName);
}

void Dataset::setConnection(Connection* connection) {
    m_connection = connection;
    connect(connection, &Connection::closing, this, &Dataset::close);
}

void Dataset::open() {
    if (m_open)
        return;
    if (!m_connection || !m_connection->isOpen())
        throw DbError(QStringLiteral("%1: Connection is closed.").arg(objectName()));
    const QString statement = m_kind == Kind::Table ? QStringLiteral("select * from ") + m_sql : m_sql;
    QSqlQuery q(m_connection->database());
    q.setForwardOnly(true);
    if (!q.exec(statement))
        throw DbError(q.lastError().text());
    if (!q.isSelect())
        throw DbError(QStringLiteral("%1: the statement returns no rows.").arg(objectName()));
    const QSqlRecord rec = q.record();
    m_fields.clear();
    for (int i = 0; i < rec.count(); ++i)
        m_fields << rec.fieldName(i);
    m_rows.clear();
    while (q.next()) {
        QVector<QVariant> row(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row[i] = q.value(i);
        m_rows.push_back(std::move(row));
    }
    if (q.lastError().isValid())
        throw DbError(q.lastError().text());
    const int key = fieldIndex(QStringLiteral("QuestionID"));
    if (key >= 0)
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [key](const auto& a, const auto& b) { return a[key].toLongLong() < b[key].toLongLong(); });
    m_open = true;
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    emit changed();
}

void Dataset::execSql() {
    if (!m_connection || !m_connection->isOpen())
        throw DbError(QStringLiteral("%1: Connection is closed.").arg(objectName()));
    m_connection->executeChange(m_sql);
}

void Dataset::close() {
    if (!m_open)
        return;
    m_open = false;
    m_rows.clear();
    m_fields.clear();
    m_current = -1;
    m_bof = m_eof = true;
    emit changed();
}

void Dataset::moveTo(int row) {
    m_current = row;
    emit changed();
}

void Dataset::first() {
    if (!m_open)
        return;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    moveTo(m_rows.isEmpty() ? -1 : 0);
}

void Dataset::last() {
    if (!m_open)
        return;
    m_eof = true;
    m_bof = m_rows.isEmpty();
    moveTo(int(m_rows.size()) - 1);
}

void Dataset::next() {
    if (!m_open)
        return;
    if (m_current + 1 >= m_rows.size()) {
        m_eof = true;
        emit changed();
        return;
    }
    m_bof = false;
    m_eof = false;
    moveTo(m_current + 1);
}

void Dataset::prior() {
    if (!m_open)
        return;
    if (m_current <= 0) {
        m_bof = true;
        emit changed();
        return;
    }
    m_bof = false;
    m_eof = false;
    moveTo(m_current - 1);
}

bool Dataset::locate(const QString& field, const QVariant& value) {
    const int col = fieldIndex(field);
    if (!m_open || col < 0)
        return false;
    bool numeric = false;
    const qlonglong wanted = value.toString().trimmed().toLongLong(&numeric);
    for (int i = 0; i < m_rows.size(); ++i) {
        const QVariant& v = m_rows[i][col];
        const bool match =
            numeric ? (v.toString().toLongLong() == wanted && !v.isNull()) : v.toString() == value.toString();
        if (match) {
            m_bof = m_eof = false;
            moveTo(i);
            return true;
        }
    }
    return false;
}

QString Dataset::lookup(const QString& keyField, const QVariant& keyValue, const QString& resultField) const {
    const int key = fieldIndex(keyField);
    const int res = fieldIndex(resultField);
    if (!m_open || key < 0 || res < 0)
        return {};
    for (const auto& row : m_rows)
        if (row[key].toLongLong() == keyValue.toLongLong() && !row[key].isNull())
            return row[res].toString();
    return {};
}

int Dataset::fieldIndex(const QString& name) const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Dataset::fieldValue(const QString& name) const {
    const int col = fieldIndex(name);
    if (!m_open || col < 0 || m_current < 0)
        return {};
    return m_rows[m_current][col];
}

QString Dataset::fieldText(const QString& name) const {
    const QVariant v = fieldValue(name);
    return v.isNull() ? QString() : v.toString();
}
