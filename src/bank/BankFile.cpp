#include "bank/BankFile.h"

#include "bank/BankCrypto.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <atomic>

namespace bankfile {
namespace {

std::atomic<int> g_serial{0};

// A scoped SQLite connection with its own name, removed on exit.
class Db {
public:
    explicit Db(const QString& path) : m_name(QStringLiteral("bankfile-%1").arg(++g_serial)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        m_ok = db.open();
        if (!m_ok)
            m_error = db.lastError().text();
    }
    ~Db() {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }

private:
    QString m_name;
    bool m_ok = false;
    QString m_error;
};

QVariant textOrNull(const QString& s) {
    return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
}

} // namespace

bool writeBank(const QString& path, const QVector<SourceQuestion>& questions, const QHash<int, int>& errors,
               QString* error) {
    QFile::remove(path);
    bool ok = false;
    {
        Db conn(path);
        if (!conn.ok()) {
            *error = conn.error();
            return false;
        }
        QSqlDatabase db = conn.db();
        QSqlQuery q(db);
        auto fail = [&](const QSqlQuery& failed) {
            *error = failed.lastError().text();
            return false;
        };
        if (!q.exec(QStringLiteral("create table Question (QuestionID integer primary key, Question text not null, "
                                   "Ans1 text, Ans2 text, Ans3 text, Ans4 text, RightAns text not null, picture text, "
                                   "Error integer not null default 0, Basis text, BasisKey text, Note text, Explain text)")))
            return fail(q);
        db.transaction();
        q.prepare(QStringLiteral("insert into Question values (?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        for (const SourceQuestion& s : questions) {
            q.addBindValue(s.number);
            q.addBindValue(s.question);
            for (const QString& opt : s.options)
                q.addBindValue(textOrNull(opt));
            q.addBindValue(s.answer);
            q.addBindValue(textOrNull(s.picture));
            q.addBindValue(errors.value(s.number, 0));
            q.addBindValue(textOrNull(s.basis));
            q.addBindValue(textOrNull(s.key));
            q.addBindValue(textOrNull(s.note));
            q.addBindValue(textOrNull(s.explain));
            if (!q.exec()) {
                db.rollback();
                return fail(q);
            }
        }
        ok = db.commit();
        if (!ok)
            *error = db.lastError().text();
    }
    return ok;
}

bool readBank(const QString& path, QVector<SourceQuestion>* questions, QHash<int, int>* errors, QString* error) {
    if (!QFile::exists(path)) {
        *error = QStringLiteral("no such file");
        return false;
    }
    Db conn(path);
    if (!conn.ok()) {
        *error = conn.error();
        return false;
    }
    QSqlQuery q(conn.db());
    if (!q.exec(QStringLiteral("select * from Question order by QuestionID"))) {
        *error = q.lastError().text();
        return false;
    }
    const QSqlRecord rec = q.record();
    auto col = [&](const char* name) { return rec.indexOf(QLatin1String(name)); };
    const int cBasis = col("Basis"), cKey = col("BasisKey"), cNote = col("Note"), cExplain = col("Explain");
    while (q.next()) {
        SourceQuestion s;
        s.number = q.value(col("QuestionID")).toInt();
        s.question = q.value(col("Question")).toString();
        for (int i = 0; i < 4; ++i)
            s.options[i] = q.value(rec.indexOf(QStringLiteral("Ans%1").arg(i + 1))).toString();
        s.answer = q.value(col("RightAns")).toString();
        s.picture = q.value(col("picture")).toString();
        if (cBasis >= 0)
            s.basis = q.value(cBasis).toString();
        if (cKey >= 0)
            s.key = q.value(cKey).toString();
        if (cNote >= 0)
            s.note = q.value(cNote).toString();
        if (cExplain >= 0)
            s.explain = q.value(cExplain).toString();
        if (errors)
            errors->insert(s.number, q.value(col("Error")).toInt());
        if (questions)
            questions->push_back(s);
    }
    return true;
}

bool readSealedBank(const QString& path, const QByteArray& password, QVector<SourceQuestion>* questions,
                    QHash<int, int>* errors, QString* error) {
    QTemporaryDir dir;
    if (!dir.isValid()) {
        *error = dir.errorString();
        return false;
    }
    const QString plain = dir.filePath(QStringLiteral("bank.sqlite"));
    return bankcrypto::decryptFile(path, plain, password, error) && readBank(plain, questions, errors, error);
}

bool writeSealedBank(const QString& path, const QByteArray& password, const QVector<SourceQuestion>& questions,
                     const QHash<int, int>& errors, QString* error, bool keepLearnerTables) {
    QTemporaryDir dir;
    if (!dir.isValid()) {
        *error = dir.errorString();
        return false;
    }
    const QString plain = dir.filePath(QStringLiteral("bank.sqlite"));
    if (!writeBank(plain, questions, errors, error))
        return false;
    if (keepLearnerTables && QFile::exists(path)) {
        const QString old = dir.filePath(QStringLiteral("old.sqlite"));
        if (!bankcrypto::decryptFile(path, old, password, error) || !carryLearnerTables(old, plain, error))
            return false;
    }
    return bankcrypto::encryptFile(plain, path, password, error);
}

bool carryLearnerTables(const QString& from, const QString& to, QString* error) {
    Db conn(to);
    if (!conn.ok()) {
        *error = conn.error();
        return false;
    }
    QSqlDatabase db = conn.db();
    QSqlQuery q(db);
    auto fail = [&](const QSqlQuery& failed) {
        *error = failed.lastError().text();
        return false;
    };
    q.prepare(QStringLiteral("attach database ? as old"));
    q.addBindValue(from);
    if (!q.exec())
        return fail(q);
    // Names and definitions come from the old file itself; whatever tables a later version
    // adds for the learner come along without this code knowing them.
    if (!q.exec(QStringLiteral("select name, sql from old.sqlite_master where type='table' and name<>'Question' "
                               "and name not like 'sqlite_%'")))
        return fail(q);
    QList<std::pair<QString, QString>> tables;
    while (q.next())
        tables.append({q.value(0).toString(), q.value(1).toString()});
    bool ok = true;
    for (const auto& [name, definition] : tables) {
        const QString quoted = QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                               QLatin1Char('"');
        if (!q.exec(definition) ||
            !q.exec(QStringLiteral("insert into main.%1 select * from old.%1").arg(quoted))) {
            ok = fail(q);
            break;
        }
    }
    q.finish();
    q.exec(QStringLiteral("detach database old"));
    return ok;
}

} // namespace bankfile
