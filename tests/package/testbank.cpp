// qinglan-testbank: what the packaging tests need to see and change inside a sealed bank.
//   sample OUT COUNT            a bank of COUNT sample questions
//   answer BANK N               the right answer of question N
//   counters BANK               the wrong-answer counters, "N=count" for each one above 0
//   set-counters BANK N=C...    sets counters (drops other tables: use before add-table)
//   add-table BANK              adds a learner's table Journal with two rows and an index
//   table BANK NAME             the rows of a table, one line each, columns joined by '|'
#include "TestSupport.h"
#include "bank/BankCrypto.h"
#include "bank/BankFile.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>

namespace {

int fail(const QString& why) {
    std::fprintf(stderr, "qinglan-testbank: %s\n", qPrintable(why));
    return 1;
}

// Runs f on a plain copy of the bank; when write is set the bank is sealed again afterwards.
template <typename F> int onPlain(const QString& bank, bool write, F f) {
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("bank.sqlite"));
    QString why;
    if (!bankcrypto::decryptFile(bank, plain, bankPassword(), &why))
        return fail(why);
    int rc = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("t"));
        db.setDatabaseName(plain);
        if (!db.open())
            return fail(plain);
        rc = f(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("t"));
    if (rc == 0 && write && !bankcrypto::encryptFile(plain, bank, bankPassword(), &why))
        return fail(why);
    return rc;
}

int lines(QSqlDatabase db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        return fail(sql);
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.record().count(); ++i)
            cols << q.value(i).toString();
        std::printf("%s\n", qPrintable(cols.join(QLatin1Char('|'))));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments().mid(1);
    const QString cmd = a.value(0), bank = a.value(1);
    if (cmd == QLatin1String("sample") && a.size() == 3)
        return writeSampleBank(bank, a[2].toInt()) ? 0 : fail(bank);
    if (cmd == QLatin1String("answer") && a.size() == 3)
        return onPlain(bank, false, [&](QSqlDatabase db) {
            return lines(db, QStringLiteral("select RightAns from Question where QuestionID = %1").arg(a[2].toInt()));
        });
    if (cmd == QLatin1String("counters") && a.size() == 2)
        return onPlain(bank, false, [](QSqlDatabase db) {
            return lines(db, QStringLiteral("select QuestionID || '=' || Error from Question where Error > 0 "
                                            "order by QuestionID"));
        });
    if (cmd == QLatin1String("set-counters") && a.size() >= 3) {
        QVector<SourceQuestion> questions;
        QHash<int, int> errors;
        QString why;
        if (!bankfile::readSealedBank(bank, bankPassword(), &questions, &errors, &why))
            return fail(why);
        for (const QString& pair : a.mid(2))
            errors.insert(pair.section(QLatin1Char('='), 0, 0).toInt(), pair.section(QLatin1Char('='), 1).toInt());
        return bankfile::writeSealedBank(bank, bankPassword(), questions, errors, &why) ? 0 : fail(why);
    }
    if (cmd == QLatin1String("add-table") && a.size() == 2)
        return onPlain(bank, true, [](QSqlDatabase db) {
            QSqlQuery q(db);
            for (const char* sql : {"create table Journal (day text primary key, note text)",
                                    "create index JournalNote on Journal (note)",
                                    "insert into Journal values ('2026-12-01', '模拟考试 92 分')",
                                    "insert into Journal values ('2026-12-02', '错题 17 道')"})
                if (!q.exec(QString::fromUtf8(sql)))
                    return fail(QString::fromUtf8(sql));
            return 0;
        });
    if (cmd == QLatin1String("table") && a.size() == 3)
        return onPlain(bank, false, [&](QSqlDatabase db) {
            return lines(db, QStringLiteral("select * from \"%1\" order by 1").arg(a[2]));
        });
    return fail(QStringLiteral("usage: see the head of testbank.cpp"));
}
