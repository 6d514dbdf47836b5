// What a learner's own program folder needs from the program and the bank tool: the
// folder named by the launcher, and a newer bank that keeps the learner's records.
#include "TestSupport.h"
#include "bank/BankCrypto.h"
#include "bank/BankFile.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

struct Tool {
    int code = -1;
    QString err;
};

Tool bankTool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(QINGLAN_BANK_TOOL), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

// Runs statements on a plain SQLite file and returns the rows of the last one ('|' between columns).
QStringList sql(const QString& plain, const QStringList& statements) {
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test"));
        db.setDatabaseName(plain);
        if (!db.open())
            return {QStringLiteral("cannot open ") + plain};
        QSqlQuery q(db);
        for (const QString& s : statements)
            if (!q.exec(s))
                return {q.lastError().text()};
        while (q.next()) {
            QStringList cols;
            for (int i = 0; i < q.record().count(); ++i)
                cols << q.value(i).toString();
            rows << cols.join(QLatin1Char('|'));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test"));
    return rows;
}

// The same on a sealed bank, sealing it again afterwards.
QStringList sealedSql(const QString& bank, const QStringList& statements) {
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain"));
    QString why;
    if (!bankcrypto::decryptFile(bank, plain, bankPassword(), &why))
        return {why};
    const QStringList rows = sql(plain, statements);
    if (!bankcrypto::encryptFile(plain, bank, bankPassword(), &why))
        return {why};
    return rows;
}

const QStringList kJournal{
    QStringLiteral("create table Journal (day text primary key, note text)"),
    QStringLiteral("create index JournalNote on Journal (note)"),
    QStringLiteral("insert into Journal values ('2026-12-01', '模拟考试 92 分'), ('2026-12-02', '错题 17 道')"),
};
const QString kReadJournal = QStringLiteral("select * from Journal order by day");
const QStringList kJournalRows{QStringLiteral("2026-12-01|模拟考试 92 分"), QStringLiteral("2026-12-02|错题 17 道")};

} // namespace

class TestUserFolder : public QObject {
    Q_OBJECT

private slots:
    void programFolder_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("folder");
        const QString exe = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        QTest::newRow("unset: the executable's folder") << QString() << exe;
        QTest::newRow("absolute") << QStringLiteral("/home/learner/.local/share/qinglan")
                                  << QStringLiteral("/home/learner/.local/share/qinglan/");
        QTest::newRow("with its slash") << QStringLiteral("/srv/q/") << QStringLiteral("/srv/q/");
        QTest::newRow("relative: from the current folder")
            << QStringLiteral("own") << QDir::currentPath() + QStringLiteral("/own/");
    }
    void programFolder() {
        QFETCH(QString, value);
        QFETCH(QString, folder);
        if (value.isEmpty())
            qunsetenv("QINGLAN_PROGRAM_DIR");
        else
            qputenv("QINGLAN_PROGRAM_DIR", value.toUtf8());
        QCOMPARE(Platform().appPath(), folder);
        qunsetenv("QINGLAN_PROGRAM_DIR");
    }

    void mergeKeepsTheLearnersRecords() {
        QTemporaryDir dir;
        const QString shipped = dir.filePath(QStringLiteral("shipped.dll"));
        const QString learner = dir.filePath(QStringLiteral("car.dll"));
        const QString out = dir.filePath(QStringLiteral("car.dll.new"));
        // The learner's bank had 7 questions; the new one drops 7, rewords 2 and adds 6.
        QVERIFY(writeSampleBank(learner, 7, {{2, 4}, {3, 1}, {5, 2}, {7, 3}}));
        QCOMPARE(sealedSql(learner, kJournal), QStringList());
        QVector<SourceQuestion> questions = sampleQuestions(6);
        questions[1].question = QStringLiteral("改写后的第2题");
        QString why;
        QVERIFY(bankfile::writeSealedBank(shipped, bankPassword(), questions, {}, &why));
        const QByteArray before = readFile(learner);

        const Tool t = bankTool({QStringLiteral("merge"), shipped, learner, out});
        QVERIFY2(t.code == 0, qPrintable(t.err));

        QVector<SourceQuestion> merged;
        QHash<int, int> errors;
        QVERIFY(bankfile::readSealedBank(out, bankPassword(), &merged, &errors, &why));
        QCOMPARE(merged.size(), 6);
        QCOMPARE(merged[1].question, QStringLiteral("改写后的第2题"));
        QHash<int, int> kept;
        for (auto it = errors.cbegin(); it != errors.cend(); ++it)
            if (it.value())
                kept.insert(it.key(), it.value());
        QCOMPARE(kept, (QHash<int, int>{{2, 4}, {3, 1}, {5, 2}}));
        QCOMPARE(sealedSql(out, {kReadJournal}), kJournalRows);
        QCOMPARE(sealedSql(out, {QStringLiteral("select name from sqlite_master where type = 'index' and "
                                                "tbl_name = 'Journal' and sql is not null")}),
                 QStringList{QStringLiteral("JournalNote")});
        QCOMPARE(readFile(learner), before);
    }

    // A later program may ship a table of its own that the learner also has rows for.
    void aTableBothBanksHoldGetsTheLearnersNewRows() {
        QTemporaryDir dir;
        const QString to = dir.filePath(QStringLiteral("to")), from = dir.filePath(QStringLiteral("from"));
        QCOMPARE(sql(to, {QStringLiteral("create table Journal (day text primary key, note text, mood int)"),
                          QStringLiteral("insert into Journal values ('2026-12-01', '新版自带', 1)")}),
                 QStringList());
        QCOMPARE(sql(from, kJournal + QStringList{QStringLiteral("create table Log (id integer primary key "
                                                                 "autoincrement, what text)"),
                                                  QStringLiteral("insert into Log (what) values ('开始')")}),
                 QStringList());
        int copied = 0;
        QString why;
        QVERIFY2(bankfile::copyOtherTables(to, from, &copied, &why), qPrintable(why));
        QCOMPARE(copied, 2);
        QCOMPARE(sql(to, {kReadJournal}),
                 (QStringList{QStringLiteral("2026-12-01|新版自带|1"), QStringLiteral("2026-12-02|错题 17 道|")}));
        QCOMPARE(sql(to, {QStringLiteral("select * from Log")}), QStringList{QStringLiteral("1|开始")});
    }

    void aFailedMergeWritesNothing_data() {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<bool>("remove");
        QTest::newRow("learner's bank damaged") << QStringLiteral("car.dll") << false;
        QTest::newRow("learner's bank gone") << QStringLiteral("car.dll") << true;
        QTest::newRow("shipped bank damaged") << QStringLiteral("shipped.dll") << false;
    }
    void aFailedMergeWritesNothing() {
        QFETCH(QString, broken);
        QFETCH(bool, remove);
        QTemporaryDir dir;
        const QString shipped = dir.filePath(QStringLiteral("shipped.dll"));
        const QString learner = dir.filePath(QStringLiteral("car.dll"));
        const QString out = dir.filePath(QStringLiteral("car.dll.new"));
        QVERIFY(writeSampleBank(shipped, 6));
        QVERIFY(writeSampleBank(learner, 5, {{1, 1}}));
        const QString victim = dir.filePath(broken);
        if (remove) {
            QVERIFY(QFile::remove(victim));
        } else {
            QByteArray data = readFile(victim);
            data[data.size() / 2] = char(data[data.size() / 2] ^ 0x40);
            QVERIFY(writeFile(victim, data));
        }
        const QByteArray learnerBefore = readFile(learner);

        const Tool t = bankTool({QStringLiteral("merge"), shipped, learner, out});
        QCOMPARE(t.code, 1);
        QVERIFY2(t.err.contains(victim), qPrintable(t.err));
        QVERIFY(!QFile::exists(out));
        QCOMPARE(readFile(learner), learnerBefore);
    }

    void rebuildingKeepsTheLearnersTables() {
        QTemporaryDir dir;
        const QString src = dir.filePath(QStringLiteral("a.txt"));
        const QString out = dir.filePath(QStringLiteral("car.dll"));
        QVERIFY(writeFile(src, "section: 1.1\n\n[1]\nquestion: 题目\nA: 正确\nB: 错误\nanswer: A\n"
                               "basis: road-traffic-safety-law 1\nkey: 制定本法\n"));
        const QStringList build{QStringLiteral("build"), QStringLiteral("--out"), out, src};
        QCOMPARE(bankTool(build).code, 0);
        QCOMPARE(sealedSql(out, kJournal), QStringList());
        const Tool t = bankTool(build);
        QVERIFY2(t.code == 0, qPrintable(t.err));
        QCOMPARE(sealedSql(out, {kReadJournal}), kJournalRows);
    }
};

QTEST_GUILESS_MAIN(TestUserFolder)
#include "tst_userfolder.moc"
