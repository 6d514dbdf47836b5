#include "bank/Connection.h"

#include "bank/DbError.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace {
std::atomic<int> g_serial{0};
}

namespace {
// The working copy is scratch: what must survive a crash is sealed into the bank file by the
// checkpoint and the copy-back, both synced. Syncing each small change here as well, and making
// and deleting a journal file for it, would make every click wait for the disk. A process
// killed mid-change still leaves its writes and its journal with the system (the journal is kept
// between changes, emptied, not deleted); a copy damaged by a power cut fails its check at the
// next start and is set aside. The questions are read once into memory at start, so the engine's
// own page cache is kept small rather than holding a second copy of them.
void tuneScratchCopy(const QSqlDatabase& db) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("pragma synchronous=off"));
    q.exec(QStringLiteral("pragma journal_mode=persist"));
    q.exec(QStringLiteral("pragma cache_size=-64"));
}
} // namespace

Connection::Connection(const QString& objectName, QObject* parent)
    : QObject(parent), m_dbName(QStringLiteral("qinglan-%1").arg(++g_serial)) {
    setObjectName(objectName);
}

Connection::~Connection() {
    close();
    QSqlDatabase::removeDatabase(m_dbName);
}

QString Connection::dataSource() const {
    for (const QString& part : m_connectionString.split(QLatin1Char(';'))) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq > 0 && part.left(eq).trimmed().compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1);
    }
    return {};
}

void Connection::open() {
    if (isOpen())
        return;
    const QString path = dataSource();
    // SQLite would quietly create a missing file; a missing bank must fail instead.
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("Could not find file '%1'.").arg(path));
    QSqlDatabase db = QSqlDatabase::contains(m_dbName) ? QSqlDatabase::database(m_dbName, false)
                                                       : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_dbName);
    db.setDatabaseName(path);
    if (!db.open())
        throw DbError(db.lastError().text());
    // Reading the schema makes SQLite check that the file really is a database.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("select count(*) from sqlite_master"))) {
        const QString why = probe.lastError().text();
        probe = QSqlQuery();
        db.close();
        throw DbError(why);
    }
    tuneScratchCopy(db);
}

void Connection::close() {
    if (!QSqlDatabase::contains(m_dbName))
        return;
    emit closing();
    QSqlDatabase db = QSqlDatabase::database(m_dbName, false);
    if (db.isOpen())
        db.close();
}

bool Connection::reopen() {
    if (!QSqlDatabase::contains(m_dbName))
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_dbName, false);
    db.close();
    if (!db.open())
        return false;
    tuneScratchCopy(db);
    return true;
}

bool Connection::isOpen() const {
    return QSqlDatabase::contains(m_dbName) && QSqlDatabase::database(m_dbName, false).isOpen();
}

void Connection::execute(const QString& statement) {
    executeChange(statement);
}

namespace {
// The engine could not write the file for now (disk full, I/O error, journal not creatable);
// the statement itself is fine and can run again later.
bool isStorageError(const QSqlError& e) {
    // The low byte is the engine's primary code: 8 read-only (also a file removed under it),
    // 10 I/O error, 13 full, 14 cannot open (a journal in a removed folder).
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (code == 8 || code == 10 || code == 13 || code == 14);
}
} // namespace

void Connection::executeChange(const QString& statement) {
    if (!isOpen())
        throw DbError(QStringLiteral("Connection is closed."));
    // Later changes wait behind earlier ones so they apply in the order they were made.
    if (!flushDeferred()) {
        m_deferred << statement;
        emit recordDeferred(QString());
        return;
    }
    QSqlQuery q(database());
    if (!q.exec(statement)) {
        if (!isStorageError(q.lastError()))
            throw DbError(q.lastError().text());
        m_deferred << statement;
        emit recordDeferred(q.lastError().databaseText());
        return;
    }
    emit recordChanged();
}

bool Connection::flushDeferred() {
    if (m_deferred.isEmpty())
        return true;
    if (!isOpen())
        return false;
    while (!m_deferred.isEmpty()) {
        QSqlQuery q(database());
        if (!q.exec(m_deferred.first()))
            return false;
        m_deferred.removeFirst();
        emit recordChanged();
    }
    return true;
}

QSqlDatabase Connection::database() const {
    return QSqlDatabase::database(m_dbName, false);
}
