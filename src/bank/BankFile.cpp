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

bool readExtraTables(const QSqlDatabase& db, QList<ExtraTable>* extra, QString* error) {
    QSqlQuery tables(db);
    if (!tables.exec(QStringLiteral("select name, sql from sqlite_master where type = 'table' and "
                                    "lower(name) <> 'question' and name not like 'sqlite_%' order by name"))) {
        *error = tables.lastError().text();
        return false;
    }
    while (tables.next()) {
        ExtraTable t{tables.value(0).toString(), tables.value(1).toString(), {}};
        QSqlQuery rows(db);
        if (!rows.exec(QStringLiteral("select * from \"%1\"")
                           .arg(QString(t.name).replace(QLatin1Char('"'), QStringLiteral("\"\""))))) {
            *error = rows.lastError().text();
            return false;
        }
        while (rows.next()) {
            QVariantList row;
            for (int i = 0; i < rows.record().count(); ++i)
                row << rows.value(i);
            t.rows << row;
        }
        extra->push_back(t);
    }
    return true;
}

} // namespace

bool writeBank(const QString& path, const QVector<SourceQuestion>& questions, const QHash<int, int>& errors,
               QString* error, const QList<ExtraTable>& extra) {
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
        if (!q.exec(QStringLiteral(
                "create table Question (QuestionID integer primary key, Question text not null, "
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
        for (const ExtraTable& t : extra) {
            if (!q.exec(t.createSql)) {
                db.rollback();
                return fail(q);
            }
            if (t.rows.isEmpty())
                continue;
            const QStringList marks(t.rows.first().size(), QStringLiteral("?"));
            QSqlQuery insert(db);
            // The name comes from the file's own schema, quoted as an identifier.
            insert.prepare(QStringLiteral("insert into \"%1\" values (%2)")
                               .arg(QString(t.name).replace(QLatin1Char('"'), QStringLiteral("\"\"")),
                                    marks.join(QLatin1Char(','))));
            for (const QVariantList& row : t.rows) {
                for (const QVariant& v : row)
                    insert.addBindValue(v);
                if (!insert.exec()) {
                    db.rollback();
                    return fail(insert);
                }
            }
        }
        ok = db.commit();
        if (!ok)
            *error = db.lastError().text();
    }
    return ok;
}

bool readBank(const QString& path, QVector<SourceQuestion>* questions, QHash<int, int>* errors, QString* error,
              QList<ExtraTable>* extra) {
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
    if (extra && !readExtraTables(conn.db(), extra, error))
        return false;
    return true;
}

bool readSealedBank(const QString& path, const QByteArray& password, QVector<SourceQuestion>* questions,
                    QHash<int, int>* errors, QString* error, QList<ExtraTable>* extra) {
    QTemporaryDir dir;
    if (!dir.isValid()) {
        *error = dir.errorString();
        return false;
    }
    const QString plain = dir.filePath(QStringLiteral("bank.sqlite"));
    return bankcrypto::decryptFile(path, plain, password, error) && readBank(plain, questions, errors, error, extra);
}

bool writeSealedBank(const QString& path, const QByteArray& password, const QVector<SourceQuestion>& questions,
                     const QHash<int, int>& errors, QString* error, const QList<ExtraTable>& extra) {
    QTemporaryDir dir;
    if (!dir.isValid()) {
        *error = dir.errorString();
        return false;
    }
    const QString plain = dir.filePath(QStringLiteral("bank.sqlite"));
    return writeBank(plain, questions, errors, error, extra) && bankcrypto::encryptFile(plain, path, password, error);
}

} // namespace bankfile
