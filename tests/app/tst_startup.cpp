#include "TestSupport.h"
#include "app/mainwindow/MainForm.h"
#include "app/Objects.h"
#include "bank/BankCrypto.h"
#include "bank/BankFile.h"
#include "bank/DataModule.h"
#include "skin/DBText.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QHash<int, int> countersIn(const QString& bank) {
    QHash<int, int> errors;
    QString why;
    if (!bankfile::readSealedBank(bank, bankPassword(), nullptr, &errors, &why))
        qWarning() << "cannot read" << bank << why;
    return errors;
}

int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

bool chattr(const QString& flag, const QString& path) {
    return std::system(qPrintable(QStringLiteral("chattr %1 '%2' 2>/dev/null").arg(flag, path))) == 0;
}

// A plain SQLite bank made from a schema, then sealed as car.dll.
bool writeSealedSchema(const QString& bank, const QString& schema) {
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("p.sqlite"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("schema"));
        db.setDatabaseName(plain);
        if (!db.open() || !QSqlQuery(db).exec(schema))
            return false;
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("schema"));
    QString why;
    return bankcrypto::encryptFile(plain, bank, bankPassword(), &why);
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

    MainForm* start() {
        createObjects();
        objects().form1->show();
        return objects().form1;
    }
    void addErrorTo(int id) {
        objects().DataModule2->runOnQuery2(
            QStringLiteral("update question set error=error+1 where questionid=%1").arg(id), false);
    }

private slots:
    void cleanup() { destroyObjects(); }

    void normalStartAndClose() {
        FakePlatform p;
        QueuedPresenter messages;
        QVERIFY(writeSampleBank(p.bankPath(), 7, {{5, 2}}));
        MainForm* f = start();
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(p.exitCodes.isEmpty());
        QCOMPARE(f->App_Path, p.appPath());
        QCOMPARE(f->Work_Path, p.workPath());
        QCOMPARE(f->Question_Count, 7);
        QCOMPARE(f->findChild<QLabel*>(QStringLiteral("bsSkinDBText1"))->text(), QStringLiteral("第1题的题目"));
        QCOMPARE(f->findChild<QLabel*>(QStringLiteral("bsSkinDBText6"))->text(), QStringLiteral("1"));
        // The working copy is plain SQLite in a private folder.
        QFileInfo work(p.workPath());
        QVERIFY(work.isDir());
        QCOMPARE(modeOf(p.workPath()), 0700);
        QVERIFY(readFile(p.workPath() + QStringLiteral("car.dll")).startsWith("SQLite format 3"));
        // 736 x 530, centred.
        QCOMPARE(f->frameGeometry().size(), QSize(736, 530));
        QVERIFY((f->frameGeometry().center() - f->screen()->availableGeometry().center()).manhattanLength() <= 2);

        addErrorTo(2);
        addErrorTo(5);
        f->close();
        QVERIFY(!QFileInfo::exists(p.workPath()));
        const auto counters = countersIn(p.bankPath());
        QCOMPARE(counters.value(2), 1);
        QCOMPARE(counters.value(5), 3);
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(p.exitCodes.isEmpty());
    }

    void closingByMenuOrFrameIsTheSame_data() {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("menu 退出") << true;
        QTest::newRow("frame close button") << false;
    }
    void closingByMenuOrFrameIsTheSame() {
        QFETCH(bool, byMenu);
        FakePlatform p;
        QueuedPresenter messages;
        QVERIFY(writeSampleBank(p.bankPath(), 3));
        MainForm* f = start();
        addErrorTo(3);
        if (byMenu)
            f->N9Click();
        else
            f->close();
        QVERIFY(!f->isVisible());
        QVERIFY(!QFileInfo::exists(p.workPath()));
        QCOMPARE(countersIn(p.bankPath()).value(3), 1);
    }

    void missingBank() {
        FakePlatform p;
        QueuedPresenter messages;
        start();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].text, QStringLiteral("找不到必要的动态链接库，请重新安装程序！"));
        QCOMPARE(messages.shown[0].title, QStringLiteral("警告"));
        QCOMPARE(messages.shown[0].kind, msg::Kind::Warning);
        QCOMPARE(messages.shown[0].buttons, msg::Buttons::Ok);
        QCOMPARE(p.exitCodes, QList<int>{0});
        QVERIFY(!QFileInfo::exists(p.workPath()));
        // The home page is a build setting, empty here: nothing is opened.
        QCOMPARE(p.opened, QStringList());
        // Nothing is written at close either: the process has ended.
        objects().form1->close();
        QVERIFY(!QFileInfo::exists(p.bankPath()));
    }

    void badBank_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not our bank") << "random";
        QTest::newRow("another password") << "password";
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("plain SQLite") << "plain";
        QTest::newRow("no Question table") << "no table";
        QTest::newRow("a column missing") << "no column";
        QTest::newRow("empty file") << "empty";
    }
    void badBank() {
        QFETCH(QString, kind);
        FakePlatform p;
        QueuedPresenter messages;
        const QString bank = p.bankPath();
        if (kind == QLatin1String("random")) {
            QVERIFY(writeFile(bank, QByteArray(3000, '\x5a')));
        } else if (kind == QLatin1String("password")) {
            QString why;
            QVERIFY(bankfile::writeSealedBank(bank, "另一个密码", sampleQuestions(3), {}, &why));
        } else if (kind == QLatin1String("truncated")) {
            QVERIFY(writeSampleBank(bank, 30));
            QByteArray d = readFile(bank);
            QVERIFY(writeFile(bank, d.left(d.size() / 2)));
        } else if (kind == QLatin1String("plain")) {
            QString why;
            QVERIFY(bankfile::writeBank(bank, sampleQuestions(3), {}, &why));
        } else if (kind == QLatin1String("no table")) {
            QVERIFY(writeSealedSchema(bank, QStringLiteral("create table Other (QuestionID integer)")));
        } else if (kind == QLatin1String("no column")) {
            QVERIFY(writeSealedSchema(bank, QStringLiteral("create table Question (QuestionID integer primary key, "
                                                           "Question, Ans1, Ans2, Ans3, Ans4, RightAns, picture)")));
        } else {
            QVERIFY(writeFile(bank, QByteArray()));
        }
        const QByteArray before = readFile(bank);
        start();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].text, MainForm::damagedFilesText());
        QCOMPARE(messages.shown[0].title, QStringLiteral("警告"));
        QCOMPARE(p.exitCodes, QList<int>{0});
        QVERIFY(!QFileInfo::exists(p.workPath()));
        QCOMPARE(readFile(bank), before);
    }

    void unsafeWorkFolder_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("symlink to a folder") << "symlink";
        QTest::newRow("a file") << "file";
        QTest::newRow("another user's folder") << "owner";
    }
    void unsafeWorkFolder() {
        QFETCH(QString, kind);
        FakePlatform p;
        QueuedPresenter messages;
        QVERIFY(writeSampleBank(p.bankPath(), 3));
        QTemporaryDir elsewhere;
        const QString precious = elsewhere.filePath(QStringLiteral("precious.txt"));
        QVERIFY(writeFile(precious, "keep me"));
        const QString work = p.workPath().chopped(1);
        if (kind == QLatin1String("symlink")) {
            QVERIFY(QFile::link(elsewhere.path(), work));
        } else if (kind == QLatin1String("file")) {
            QVERIFY(writeFile(work, "not a folder"));
        } else {
            QVERIFY(QDir().mkdir(work));
            QVERIFY(writeFile(work + QStringLiteral("/theirs.txt"), "theirs"));
            if (::chown(QFile::encodeName(work).constData(), 65534, 65534) != 0)
                QSKIP("cannot give the folder to another user here");
        }
        start();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].text, MainForm::damagedFilesText());
        QCOMPARE(p.exitCodes, QList<int>{0});
        // Whatever was there is left alone.
        QCOMPARE(readFile(precious), QByteArray("keep me"));
        if (kind == QLatin1String("symlink"))
            QVERIFY(QFileInfo(work).isSymLink());
        if (kind == QLatin1String("file"))
            QCOMPARE(readFile(work), QByteArray("not a folder"));
        if (kind == QLatin1String("owner"))
            QCOMPARE(readFile(work + QStringLiteral("/theirs.txt")), QByteArray("theirs"));
        QVERIFY(!QFileInfo::exists(elsewhere.filePath(QStringLiteral("car.dll"))));
    }

    void aFolderLeftByAnEarlierRunIsReused() {
        FakePlatform p;
        QueuedPresenter messages;
        QVERIFY(writeSampleBank(p.bankPath(), 4));
        QVERIFY(QDir().mkpath(p.workPath() + QStringLiteral("HTML")));
        QVERIFY(QFile::setPermissions(p.workPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                        QFile::ReadOther | QFile::ExeOther));
        QVERIFY(writeFile(p.workPath() + QStringLiteral("car.dll"), "stale copy"));
        MainForm* f = start();
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(f->Question_Count, 4);
        QCOMPARE(modeOf(p.workPath()), 0700);
        f->close();
        QVERIFY(!QFileInfo::exists(p.workPath()));
    }

    void aSecondInstanceTouchesNothing() {
        FakePlatform p;
        QueuedPresenter messages;
        QVERIFY(writeSampleBank(p.bankPath(), 3));
        const QByteArray before = readFile(p.bankPath());
        // The first instance holds the lock.
        QLockFile first(p.tempPath() + QStringLiteral("snow.tmp.lock"));
        QVERIFY(first.tryLock(0));
        start();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(messages.shown[0].text, MainForm::alreadyRunningText());
        QCOMPARE(p.exitCodes, QList<int>{0});
        QVERIFY(!QFileInfo::exists(p.workPath()));
        QCOMPARE(readFile(p.bankPath()), before);
    }

    void aLockLeftByADeadRunDoesNotBlock() {
        FakePlatform p;
        QueuedPresenter messages;
        QVERIFY(writeSampleBank(p.bankPath(), 3));
        QProcess gone;
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForFinished());
        QVERIFY(writeFile(p.tempPath() + QStringLiteral("snow.tmp.lock"),
                          QByteArray::number(gone.processId() ? gone.processId() : 999999) + "\nqinglan\n" +
                              QSysInfo::machineHostName().toUtf8() + "\n"));
        MainForm* f = start();
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(f->Question_Count, 3);
        f->close();
    }

    void countersSurviveAReadOnlyProgramFolder() {
        FakePlatform p;
        QueuedPresenter messages;
        QVERIFY(writeSampleBank(p.bankPath(), 6));
        const QByteArray before = readFile(p.bankPath());
        MainForm* f = start();
        addErrorTo(4);
        addErrorTo(4);
        if (!chattr(QStringLiteral("+i"), p.appPath()))
            QSKIP("chattr is not supported here");
        f->close();
        chattr(QStringLiteral("-i"), p.appPath());
        // The write really failed, the learner was told where the counters are, and they are kept.
        QCOMPARE(readFile(p.bankPath()), before);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].title, QStringLiteral("警告"));
        QVERIFY2(messages.shown[0].text.contains(p.bankPath()), qPrintable(messages.shown[0].text));
        QVERIFY(QFileInfo::exists(p.workPath() + QStringLiteral("car.dll")));
        destroyObjects();

        // The next start writes them back before it copies the bank again.
        messages.shown.clear();
        f = start();
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(countersIn(p.bankPath()).value(4), 2);
        addErrorTo(1);
        f->close();
        QVERIFY(!QFileInfo::exists(p.workPath()));
        const auto counters = countersIn(p.bankPath());
        QCOMPARE(counters.value(4), 2);
        QCOMPARE(counters.value(1), 1);
    }

    void aPendingCopyBackThatStillFailsKeepsTheNewestCounters() {
        FakePlatform p;
        QueuedPresenter messages;
        QVERIFY(writeSampleBank(p.bankPath(), 6));
        MainForm* f = start();
        addErrorTo(6);
        if (!chattr(QStringLiteral("+i"), p.appPath()))
            QSKIP("chattr is not supported here");
        f->close();
        destroyObjects();
        // Still read-only: this run works on the kept copy, not on the stale bank.
        f = start();
        QCOMPARE(f->Question_Count, 6);
        objects().DataModule2->runOnQuery2(QStringLiteral("select error from QUESTION where questionid=6"), true);
        QCOMPARE(objects().DataModule2->ADOQuery2->fieldText(QStringLiteral("error")), QStringLiteral("1"));
        addErrorTo(6);
        f->close();
        chattr(QStringLiteral("-i"), p.appPath());
        destroyObjects();
        f = start();
        f->close();
        QCOMPARE(countersIn(p.bankPath()).value(6), 2);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
