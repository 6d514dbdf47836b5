#pragma once
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The one connection to the working copy of the bank. Its connection string keeps the
// "key=value;" form; only "Data Source" matters to the SQLite engine.
class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(const QString& objectName, QObject* parent = nullptr);
    ~Connection() override;

    void setConnectionString(const QString& text) { m_connectionString = text; }
    QString connectionString() const { return m_connectionString; }
    QString dataSource() const;

    void open();  // throws DbError
    void close(); // closes every dataset on this connection first
    // Opens the file at the same path again, leaving the datasets (snapshots) as they are:
    // for a working copy that was put back after its folder was removed.
    bool reopen();
    bool isOpen() const;
    void execute(const QString& statement); // throws DbError

    // A statement that changes the learner's record. When the disk under the working copy is
    // full (or the copy cannot be written for now) the statement is kept in memory, in order,
    // and run again by flushDeferred; other errors throw DbError.
    void executeChange(const QString& statement);
    // Runs the kept statements; true when none is left waiting.
    bool flushDeferred();
    int deferredCount() const { return int(m_deferred.size()); }

    QSqlDatabase database() const;

signals:
    void closing();
    void recordChanged();
    // A change is waiting in memory; the text says why.
    void recordDeferred(const QString& why);

private:
    QString m_connectionString;
    QString m_dbName;
    QStringList m_deferred;
};
