#pragma once
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class Connection;

// A static cursor: opening runs the select once and keeps the rows as a snapshot, with a
// current row and begin/end flags as a navigator needs them. Rows are kept in ascending
// QuestionID order when the result has that column, whatever order the engine returned, and
// are found by that number without a scan.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class Kind { Query, Table };
    Dataset(const QString& objectName, Kind kind, QObject* parent = nullptr);

    void setConnection(Connection* connection);
    void setSql(const QString& text) { m_sql = text; } // query text, or the table name for a table
    QString sql() const { return m_sql; }

    void open();    // throws DbError
    // Opens on the rows other holds when both read the same whole table and other is open (the
    // two would read the same rows); otherwise opens as open() does.
    void openLike(const Dataset& other);
    void execSql(); // runs an update; the dataset stays closed; throws DbError
    void close();
    bool isOpen() const { return m_open; }

    int recordCount() const { return m_open ? int(m_data->rows.size()) : 0; }
    int recNo() const { return m_current; } // 0-based, -1 when empty or closed
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty() const { return !m_data || m_data->rows.isEmpty(); }

    void first();
    void prior();
    void next();
    void last();
    // Moves to the first row whose field equals the value; no match leaves the row as it is.
    bool locate(const QString& field, const QVariant& value);
    // The field of the row whose key field equals keyValue, without moving; empty text if none.
    QString lookup(const QString& keyField, const QVariant& keyValue, const QString& resultField) const;

    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    QStringList fieldNames() const { return m_data ? m_data->fields : QStringList(); }
    QString fieldText(const QString& name) const; // empty or null reads as ""
    // The field of another row (0-based), without moving; "" past the ends.
    QString fieldTextAt(int row, const QString& name) const;
    QVariant fieldValue(const QString& name) const;

signals:
    // Opened, closed, or moved to another row.
    void changed();

public:
    // One row in a single allocation: for each column a kind byte, then 8 bytes of number, or a
    // length and the bytes of text (UTF-8, as the engine holds it) or of a BLOB. Values are
    // made when asked for: most of the bank's text is not looked at during a run, and a value
    // object and an allocation per field would cost the bank's size again in memory.
    class Row {
    public:
        enum Kind : char { Null, Integer, Float, Text, Blob };
        void appendNull();
        void appendInteger(qlonglong v);
        void appendFloat(double v);
        void appendBytes(Kind kind, const char* data, qsizetype size);
        // The value as the dataset hands it out: whole numbers as qlonglong, text as QString,
        // a BLOB as QByteArray, NULL as a null QString.
        QVariant value(int column) const;
        Kind kind(int column) const;
        void clear();
        Row exactCopy() const;

    private:
        qsizetype offsetOf(int column) const;
        QByteArray m_bytes;
    };
    // What an open reads, shared by datasets opened on the same rows.
    struct Rows {
        QStringList fields;
        QVector<Row> rows;
        int keyColumn = -1; // QuestionID
        // The first row of each QuestionID; only when every key is a whole number, so that a
        // look-up through it finds what a scan comparing numbers would.
        bool keyIndexed = false;
        QHash<qlonglong, int> rowOfKey;
    };

private:
    int fieldIndex(const QString& name) const;
    void moveTo(int row);
    void opened(std::shared_ptr<const Rows> rows);
    QString wholeTable() const;
    // The row holding the number, or -1; uses the index when there is one.
    int rowOfNumber(int column, qlonglong number, bool numberAsText) const;

    Kind m_kind;
    Connection* m_connection = nullptr;
    QString m_sql;
    bool m_open = false;
    std::shared_ptr<const Rows> m_data;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
};
