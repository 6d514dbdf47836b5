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

QString quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QStringList columns(QSqlDatabase db, const QString& schema, const QString& table) {
    QStringList names;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("pragma %1.table_info(%2)").arg(schema, quoted(table))))
        while (q.next())
            names << q.value(1).toString();
    return names;
}

bool failed(const QSqlQuery& q, QString* error) {
    *error = q.lastError().text();
    return false;
}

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
        if (!q.exec(QStringLiteral("create table Question (QuestionID integer primary key, Question text not null, "
                                   "Ans1 text, Ans2 text, Ans3 text, Ans4 text, RightAns text not null, picture text, "
                                   "Error integer not null default 0, Basis text, BasisKey text, Note text, Explain text)")))
            return failed(q, error);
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
                return failed(q, error);
            }
        }
        for (const ExtraTable& t : extra) {
            if (!q.exec(t.createSql)) {
                db.rollback();
                return failed(q, error);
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
                    return failed(insert, error);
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

bool copyOtherTables(const QString& to, const QString& from, int* copied, QString* error) {
    *copied = 0;
    Db conn(to);
    if (!conn.ok()) {
        *error = conn.error();
        return false;
    }
    QSqlDatabase db = conn.db();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("attach database ? as old"));
    q.addBindValue(from);
    if (!q.exec())
        return failed(q, error);
    // Tables first, so that their indexes and triggers find them. Question is the shipped
    // one's; a learner's index or trigger on it would belong to an older program.
    QSqlQuery schema(db);
    if (!schema.exec(QStringLiteral("select type, name, sql from old.sqlite_master where sql is not null "
                                    "and tbl_name <> 'Question' and name not like 'sqlite\\_%' escape '\\' "
                                    "order by type <> 'table', rowid")))
        return failed(schema, error);
    struct Object {
        QString type, name, sql;
    };
    QVector<Object> objects;
    while (schema.next())
        objects.push_back({schema.value(0).toString(), schema.value(1).toString(), schema.value(2).toString()});
    schema.finish();
    db.transaction();
    for (const Object& o : objects) {
        q.prepare(QStringLiteral("select count(*) from main.sqlite_master where type = ? and name = ?"));
        q.addBindValue(o.type);
        q.addBindValue(o.name);
        if (!q.exec() || !q.next()) {
            db.rollback();
            return failed(q, error);
        }
        const bool present = q.value(0).toInt() > 0;
        q.finish();
        if (!present && !q.exec(o.sql)) {
            db.rollback();
            return failed(q, error);
        }
        if (o.type != QLatin1String("table"))
            continue;
        const QStringList theirs = columns(db, QStringLiteral("old"), o.name);
        QStringList shared;
        for (const QString& c : columns(db, QStringLiteral("main"), o.name))
            if (theirs.contains(c))
                shared << quoted(c);
        const QString list = shared.join(QLatin1Char(','));
        if (!shared.isEmpty() &&
            !q.exec(
                QStringLiteral("insert or ignore into main.%1 (%2) select %2 from old.%1").arg(quoted(o.name), list))) {
            db.rollback();
            return failed(q, error);
        }
        ++*copied;
    }
    if (!db.commit()) {
        *error = db.lastError().text();
        return false;
    }
    q.exec(QStringLiteral("detach database old"));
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
