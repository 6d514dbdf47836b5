#include "bank/Dataset.h"

#include "bank/Connection.h"
#include "bank/DbError.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>
#include <sqlite3.h>

Dataset::Dataset(const QString& objectName, Kind kind, QObject* parent) : QObject(parent), m_kind(kind) {
    setObjectName(objectName);
}

void Dataset::setConnection(Connection* connection) {
    m_connection = connection;
    connect(connection, &Connection::closing, this, &Dataset::close);
}

namespace {

// The SQLite handle under a connection, or null for another driver.
sqlite3* sqliteHandle(const QSqlDatabase& db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

// Reads every row straight from the engine, with the values the Qt driver would give (whole
// numbers as qlonglong, a NULL as a null text), text kept as UTF-8 until it is read.
void readRows(sqlite3* engine, const QString& statement, const QString& name, Dataset::Rows* out) {
    sqlite3_stmt* raw = nullptr;
    const QByteArray sql = statement.toUtf8();
    if (sqlite3_prepare_v2(engine, sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(engine)));
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
    const int columns = sqlite3_column_count(raw);
    if (columns == 0)
        throw DbError(QStringLiteral("%1: the statement returns no rows.").arg(name));
    for (int i = 0; i < columns; ++i) {
        QString column = QString::fromUtf8(sqlite3_column_name(raw, i)).remove(QLatin1Char('"'));
        out->fields << column.mid(column.lastIndexOf(QLatin1Char('.')) + 1);
    }
    Dataset::Row scratch;
    for (;;) {
        const int rc = sqlite3_step(raw);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(engine)));
        Dataset::Row& row = scratch;
        row.clear();
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(raw, i)) {
            case SQLITE_INTEGER:
                row.appendInteger(qlonglong(sqlite3_column_int64(raw, i)));
                break;
            case SQLITE_FLOAT:
                row.appendFloat(sqlite3_column_double(raw, i));
                break;
            case SQLITE_BLOB: {
                // The pointer first, then its length, as the engine asks.
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(raw, i));
                row.appendBytes(Dataset::Row::Blob, bytes, sqlite3_column_bytes(raw, i));
                break;
            }
            case SQLITE_NULL:
                row.appendNull();
                break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, i));
                row.appendBytes(Dataset::Row::Text, text, sqlite3_column_bytes(raw, i));
                break;
            }
            }
        }
        out->rows.push_back(row.exactCopy());
    }
}

void readRows(const QSqlDatabase& db, const QString& statement, const QString& name, Dataset::Rows* out) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(statement))
        throw DbError(q.lastError().text());
    if (!q.isSelect())
        throw DbError(QStringLiteral("%1: the statement returns no rows.").arg(name));
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        out->fields << rec.fieldName(i);
    Dataset::Row scratch;
    while (q.next()) {
        Dataset::Row& row = scratch;
        row.clear();
        for (int i = 0; i < rec.count(); ++i) {
            const QVariant v = q.value(i);
            switch (v.typeId()) {
            case QMetaType::LongLong:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::Short:
                v.isNull() ? row.appendNull() : row.appendInteger(v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                v.isNull() ? row.appendNull() : row.appendFloat(v.toDouble());
                break;
            case QMetaType::QByteArray: { // a BLOB, not text
                const QByteArray bytes = v.toByteArray();
                v.isNull() ? row.appendNull() : row.appendBytes(Dataset::Row::Blob, bytes.constData(), bytes.size());
                break;
            }
            default: {
                const QByteArray text = v.toString().toUtf8();
                v.isNull() ? row.appendNull() : row.appendBytes(Dataset::Row::Text, text.constData(), text.size());
                break;
            }
            }
        }
        out->rows.push_back(row.exactCopy());
    }
    if (q.lastError().isValid())
        throw DbError(q.lastError().text());
}

} // namespace

// Each row is built in one scratch row and kept as an exact copy, one allocation each: rows grown
// in place and then shrunk left a free gap after every one of them, and with a large bank those
// gaps, spread over the whole heap, were where the window's own small allocations went.
void Dataset::Row::clear() {
    m_bytes.resize(0); // keeps the scratch's capacity
}

Dataset::Row Dataset::Row::exactCopy() const {
    Row copy;
    copy.m_bytes = QByteArray(m_bytes.constData(), m_bytes.size());
    return copy;
}

void Dataset::Row::appendNull() {
    m_bytes.append(char(Null));
}

void Dataset::Row::appendInteger(qlonglong v) {
    m_bytes.append(char(Integer));
    m_bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
}

void Dataset::Row::appendFloat(double v) {
    m_bytes.append(char(Float));
    m_bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
}

void Dataset::Row::appendBytes(Kind kind, const char* data, qsizetype size) {
    const qint32 length = qint32(size);
    m_bytes.append(char(kind));
    m_bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
    m_bytes.append(data, size);
}

qsizetype Dataset::Row::offsetOf(int column) const {
    qsizetype at = 0;
    for (int i = 0; i < column; ++i) {
        switch (Kind(m_bytes[at])) {
        case Null:
            at += 1;
            break;
        case Integer:
        case Float:
            at += 1 + 8;
            break;
        case Text:
        case Blob: {
            qint32 length = 0;
            std::memcpy(&length, m_bytes.constData() + at + 1, sizeof length);
            at += 1 + qsizetype(sizeof length) + length;
            break;
        }
        }
    }
    return at;
}

Dataset::Row::Kind Dataset::Row::kind(int column) const {
    return Kind(m_bytes[offsetOf(column)]);
}

QVariant Dataset::Row::value(int column) const {
    const qsizetype at = offsetOf(column);
    const char* p = m_bytes.constData() + at + 1;
    switch (Kind(m_bytes[at])) {
    case Null:
        break;
    case Integer: {
        qlonglong v = 0;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case Float: {
        double v = 0;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case Text:
    case Blob: {
        qint32 length = 0;
        std::memcpy(&length, p, sizeof length);
        if (Kind(m_bytes[at]) == Text)
            return QString::fromUtf8(p + sizeof length, length);
        return QByteArray(p + sizeof length, length);
    }
    }
    return QVariant(QMetaType::fromType<QString>());
}

void Dataset::open() {
    if (m_open)
        return;
    if (!m_connection || !m_connection->isOpen())
        throw DbError(QStringLiteral("%1: Connection is closed.").arg(objectName()));
    const QString statement = m_kind == Kind::Table ? QStringLiteral("select * from ") + m_sql : m_sql;
    auto data = std::make_shared<Rows>();
    if (sqlite3* engine = sqliteHandle(m_connection->database()))
        readRows(engine, statement, objectName(), data.get());
    else
        readRows(m_connection->database(), statement, objectName(), data.get());
    for (int i = 0; i < data->fields.size() && data->keyColumn < 0; ++i)
        if (data->fields[i].compare(QLatin1String("QuestionID"), Qt::CaseInsensitive) == 0)
            data->keyColumn = i;
    if (const int key = data->keyColumn; key >= 0) {
        auto& rows = data->rows;
        // Sorted by number through an order of places, so that each key is read once.
        std::vector<std::pair<qlonglong, int>> order(size_t(rows.size()));
        for (int i = 0; i < rows.size(); ++i)
            order[size_t(i)] = {rows[i].value(key).toLongLong(), i};
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        QVector<Row> sorted;
        sorted.reserve(rows.size());
        for (const auto& entry : order)
            sorted.push_back(std::move(rows[entry.second]));
        rows = std::move(sorted);
        data->keyIndexed = std::all_of(rows.cbegin(), rows.cend(), [key](const Row& row) {
            const Row::Kind kind = row.kind(key);
            return kind == Row::Null || kind == Row::Integer;
        });
        if (data->keyIndexed) {
            data->rowOfKey.reserve(rows.size());
            for (int i = 0; i < rows.size(); ++i)
                if (rows[i].kind(key) == Row::Integer)
                    data->rowOfKey.insert(rows[i].value(key).toLongLong(), i); // keeps the first
        }
    }
    opened(std::move(data));
}

void Dataset::openLike(const Dataset& other) {
    if (m_open)
        return;
    const QString table = wholeTable();
    if (other.m_open && !table.isEmpty() && table.compare(other.wholeTable(), Qt::CaseInsensitive) == 0 &&
        m_connection && m_connection == other.m_connection && m_connection->isOpen())
        opened(other.m_data);
    else
        open();
}

void Dataset::opened(std::shared_ptr<const Rows> rows) {
    m_data = std::move(rows);
    m_open = true;
    m_current = m_data->rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_data->rows.isEmpty();
    emit changed();
}

// The table a plain "select * from T" (or a table dataset) reads whole; empty for anything else.
QString Dataset::wholeTable() const {
    if (m_kind == Kind::Table)
        return m_sql.trimmed();
    // "select * from <word>", any case and spacing, read by hand (no regular-expression
    // engine at start for it).
    const QStringList words = m_sql.simplified().split(QLatin1Char(' '));
    const auto is = [&words](int i, const char* word) {
        return words[i].compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    };
    if (words.size() != 4 || !is(0, "select") || !is(1, "*") || !is(2, "from"))
        return QString();
    const QString& table = words[3];
    const bool isWord = std::all_of(table.cbegin(), table.cend(), [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c.category() == QChar::Mark_NonSpacing;
    });
    return isWord ? table : QString();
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
    m_data.reset();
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
    m_eof = m_data->rows.isEmpty();
    moveTo(m_data->rows.isEmpty() ? -1 : 0);
}

void Dataset::last() {
    if (!m_open)
        return;
    m_eof = true;
    m_bof = m_data->rows.isEmpty();
    moveTo(int(m_data->rows.size()) - 1);
}

void Dataset::next() {
    if (!m_open)
        return;
    if (m_current + 1 >= m_data->rows.size()) {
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

int Dataset::rowOfNumber(int column, qlonglong number, bool numberAsText) const {
    if (column == m_data->keyColumn && m_data->keyIndexed)
        return m_data->rowOfKey.value(number, -1);
    const auto& rows = m_data->rows;
    for (int i = 0; i < rows.size(); ++i) {
        const QVariant v = rows[i].value(column);
        if (!v.isNull() && (numberAsText ? v.toString().toLongLong() : v.toLongLong()) == number)
            return i;
    }
    return -1;
}

bool Dataset::locate(const QString& field, const QVariant& value) {
    const int col = fieldIndex(field);
    if (!m_open || col < 0)
        return false;
    bool numeric = false;
    const qlonglong wanted = value.toString().trimmed().toLongLong(&numeric);
    int row = -1;
    if (numeric) {
        row = rowOfNumber(col, wanted, true);
    } else {
        const QString text = value.toString();
        for (int i = 0; i < m_data->rows.size() && row < 0; ++i)
            if (m_data->rows[i].value(col).toString() == text)
                row = i;
    }
    if (row < 0)
        return false;
    m_bof = m_eof = false;
    moveTo(row);
    return true;
}

QString Dataset::lookup(const QString& keyField, const QVariant& keyValue, const QString& resultField) const {
    const int key = fieldIndex(keyField);
    const int res = fieldIndex(resultField);
    if (!m_open || key < 0 || res < 0)
        return {};
    const int row = rowOfNumber(key, keyValue.toLongLong(), false);
    return row < 0 ? QString() : m_data->rows[row].value(res).toString();
}

int Dataset::fieldIndex(const QString& name) const {
    if (!m_data)
        return -1;
    const QStringList& fields = m_data->fields;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Dataset::fieldValue(const QString& name) const {
    const int col = fieldIndex(name);
    if (!m_open || col < 0 || m_current < 0)
        return {};
    return m_data->rows[m_current].value(col);
}

QString Dataset::fieldText(const QString& name) const {
    return fieldTextAt(m_current, name);
}

QString Dataset::fieldTextAt(int row, const QString& name) const {
    const int col = fieldIndex(name);
    if (!m_open || col < 0 || row < 0 || row >= m_data->rows.size())
        return {};
    const QVariant v = m_data->rows[row].value(col);
    return v.isNull() ? QString() : v.toString();
}
