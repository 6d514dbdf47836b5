#include "TestSupport.h"
#include "app/Objects.h"
#include "app/ShutdownSignals.h"
#include "app/StartupText.h"
#include "app/mainwindow/MainForm.h"
#include "bank/BankCrypto.h"
#include "bank/BankFile.h"
#include "bank/BankStore.h"
#include "bank/Checkpoint.h"
#include "bank/DataModule.h"
#include "files/AtomicFile.h"
#include "files/FolderLock.h"
#include "skin/DBText.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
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
        QTest::addColumn<QString>("reason");
        QTest::newRow("symlink to a folder") << "symlink"
                                             << "是一个符号链接";
        QTest::newRow("a file") << "file"
                                << "不是文件夹";
        QTest::newRow("another user's folder") << "owner"
                                               << "属于其他用户";
    }
    void unsafeWorkFolder() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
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
        QCOMPARE(messages.shown[0].text, startuptext::workFolderUnsafe(work, reason));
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

    // The first run holds its program folder and its work folder.
    void aSecondRunIsRefused_data() {
        QTest::addColumn<bool>("sameProgramFolder");
        QTest::newRow("same program folder, another temporary folder") << true;
        QTest::newRow("same temporary folder, another program folder") << false;
    }
    void aSecondRunIsRefused() {
        QFETCH(bool, sameProgramFolder);
        FakePlatform p;
        QueuedPresenter messages;
        QVERIFY(writeSampleBank(p.bankPath(), 3));
        const QByteArray before = readFile(p.bankPath());
        FolderLock first;
        if (sameProgramFolder) {
            QVERIFY(first.lock(p.appPath()) == FolderLock::Result::Locked);
        } else {
            QVERIFY(QDir().mkpath(p.workPath()));
            QVERIFY(writeFile(p.workPath() + QStringLiteral("car.dll"), "the first run's working copy"));
            QVERIFY(first.lock(p.workPath()) == FolderLock::Result::Locked);
        }
        start();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(messages.shown[0].text, MainForm::alreadyRunningText());
        QCOMPARE(p.exitCodes, QList<int>{0});
        QCOMPARE(readFile(p.bankPath()), before);
        if (sameProgramFolder)
            QVERIFY(!QFileInfo::exists(p.workPath()));
        else
            QCOMPARE(readFile(p.workPath() + QStringLiteral("car.dll")), QByteArray("the first run's working copy"));
    }

    // Whatever an earlier version or a killed run left as snow.tmp.lock never blocks a start.
    void anOldLockDoesNotBlock_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a dead process") << "dead";
        QTest::newRow("empty, as a kill while writing it leaves it") << "empty";
        QTest::newRow("random bytes") << "random";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("another host") << "host";
    }
    void anOldLockDoesNotBlock() {
        QFETCH(QString, kind);
        FakePlatform p;
        QueuedPresenter messages;
        QVERIFY(writeSampleBank(p.bankPath(), 3));
        const QString lock = p.tempPath() + QStringLiteral("snow.tmp.lock");
        if (kind == QLatin1String("dead")) {
            QProcess gone;
            gone.start(QStringLiteral("true"));
            QVERIFY(gone.waitForFinished());
            QVERIFY(writeFile(lock, QByteArray::number(gone.processId() ? gone.processId() : 999999) + "\nqinglan\n" +
                                        QSysInfo::machineHostName().toUtf8() + "\n"));
        } else if (kind == QLatin1String("empty")) {
            QVERIFY(writeFile(lock, QByteArray()));
        } else if (kind == QLatin1String("random")) {
            QVERIFY(writeFile(lock, QByteArray("\x93\x01\xfe garbage \x00\x07", 14)));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(lock));
        } else {
            QVERIFY(writeFile(lock, QByteArray::number(QCoreApplication::applicationPid()) +
                                        "\nqinglan\nsomewhere-else.example\n"));
        }
        MainForm* f = start();
        QVERIFY2(messages.shown.isEmpty(), messages.shown.isEmpty() ? "" : qPrintable(messages.shown[0].text));
        QCOMPARE(f->Question_Count, 3);
        addErrorTo(2);
        f->close();
        QCOMPARE(countersIn(p.bankPath()).value(2), 1);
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
    void badTemporaryFolder_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("TMPDIR names a folder that does not exist") << "missing";
        QTest::newRow("read-only") << "readonly";
        QTest::newRow("full") << "full";
        QTest::newRow("too small for the work folder") << "small";
    }
    void badTemporaryFolder() {
        QFETCH(QString, kind);
        FakePlatform p;
        QueuedPresenter messages;
        QVERIFY(writeSampleBank(p.bankPath(), 30));
        const QByteArray before = readFile(p.bankPath());
        std::unique_ptr<SmallDisk> disk;
        QString temp = p.tempPath();
        const QByteArray oldTmpdir = qgetenv("TMPDIR");
        if (kind == QLatin1String("missing")) {
            temp = p.rootPath() + QStringLiteral("no-such-folder/");
            qputenv("TMPDIR", temp.toUtf8());
            p.realTempPath = true;
        } else if (kind == QLatin1String("readonly")) {
            if (!chattr(QStringLiteral("+i"), temp))
                QSKIP("chattr is not supported here");
        } else {
            disk = std::make_unique<SmallDisk>(temp, kind == QLatin1String("full") ? "1m" : "64k");
            if (!disk->mounted())
                QSKIP("cannot mount a small file system here");
            if (kind == QLatin1String("full"))
                QVERIFY(disk->fill());
        }
        start();
        qputenv("TMPDIR", oldTmpdir);
        chattr(QStringLiteral("-i"), temp);
        QCOMPARE(messages.shown.size(), 1);
        const QString text = messages.shown[0].text;
        QCOMPARE(messages.shown[0].title, QStringLiteral("警告"));
        QVERIFY2(text.contains(temp), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("重新安装")) && !text.contains(QStringLiteral("已经在运行")),
                 qPrintable(text));
        if (kind == QLatin1String("missing"))
            QVERIFY(text.startsWith(QStringLiteral("找不到临时文件夹")));
        else if (kind == QLatin1String("readonly"))
            QVERIFY2(text.contains(QStringLiteral("无法写入")), qPrintable(text));
        else
            QVERIFY2(text.contains(QStringLiteral("空间不足")), qPrintable(text));
        QCOMPARE(p.exitCodes, QList<int>{0});
        QCOMPARE(readFile(p.bankPath()), before);
        QVERIFY(!QFileInfo::exists(QStringLiteral("/snow.tmp")));
        QVERIFY(!QFileInfo::exists(p.workPath()));
    }

    // A FIFO would hang the start and a link to /dev/zero would never end; neither is opened.
    void specialFilesAreRefused_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::newRow("car.dll a FIFO") << "car.dll"
                                        << "fifo";
        QTest::newRow("car.dll a link to /dev/zero") << "car.dll"
                                                     << "zero";
        QTest::newRow("option.ini a FIFO") << "option.ini"
                                           << "fifo";
        QTest::newRow("option.ini a link to /dev/zero") << "option.ini"
                                                        << "zero";
    }
    void specialFilesAreRefused() {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        FakePlatform p;
        QueuedPresenter messages;
        const QString path = p.appPath() + file;
        if (file == QLatin1String("option.ini"))
            QVERIFY(writeSampleBank(p.bankPath(), 3));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        MainForm* f = start();
        if (file == QLatin1String("car.dll")) {
            QCOMPARE(messages.shown.size(), 1);
            QCOMPARE(messages.shown[0].text,
                     startuptext::bankSpecial(path, kind == QLatin1String("fifo") ? "命名管道" : "设备文件"));
            QCOMPARE(p.exitCodes, QList<int>{0});
            QVERIFY(!QFileInfo::exists(p.workPath()));
            return;
        }
        // The settings take their defaults; at exit the learner is told they were not saved,
        // and the special file is left as it is.
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(f->Question_Count, 3);
        f->close();
        destroyObjects();
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.shown[0].text.contains(path), qPrintable(messages.shown[0].text));
        QVERIFY(!QFileInfo(path).isFile());
    }

    // Permissions do not stop root, so as root the test runs itself again as nobody.
    void aBankThisUserCannotReadIsNotCalledDamaged() {
        if (::geteuid() == 0) {
            QProcess self;
            self.setProcessChannelMode(QProcess::MergedChannels);
            self.start(QStringLiteral("setpriv"),
                       {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                        QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(),
                        QStringLiteral("aBankThisUserCannotReadIsNotCalledDamaged")});
            if (!self.waitForStarted())
                QSKIP("setpriv is not available");
            QVERIFY(self.waitForFinished(60000));
            const QByteArray out = self.readAll();
            QVERIFY2(self.exitCode() == 0 &&
                         out.contains("PASS   : TestStartup::aBankThisUserCannotReadIsNotCalledDamaged()"),
                     out.constData());
            return;
        }
        FakePlatform p;
        QueuedPresenter messages;
        QVERIFY(writeSampleBank(p.bankPath(), 3));
        QVERIFY(QFile::setPermissions(p.bankPath(), QFileDevice::Permissions()));
        QVERIFY(!QFile(p.bankPath()).open(QIODevice::ReadOnly)); // the read really fails
        start();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].text, startuptext::bankUnreadable(p.bankPath()));
        QCOMPARE(p.exitCodes, QList<int>{0});
        QVERIFY(!QFileInfo::exists(p.workPath()));
    }

    void leftoversOfAnInterruptedSaveGo() {
        FakePlatform p;
        QueuedPresenter messages;
        QVERIFY(writeSampleBank(p.bankPath(), 3));
        const QStringList leftovers{QStringLiteral("car.dll.Ab12Cd"), QStringLiteral("option.ini.x9Y8z7")};
        const QStringList others{QStringLiteral("car.dll.bak"), QStringLiteral("car.dll.ABCDEFG"),
                                 QStringLiteral("notes.txt.Ab12Cd")};
        for (const QString& name : leftovers + others)
            QVERIFY(writeFile(p.appPath() + name, "x"));
        MainForm* f = start();
        QVERIFY(messages.shown.isEmpty());
        for (const QString& name : leftovers)
            QVERIFY2(!QFileInfo::exists(p.appPath() + name), qPrintable(name));
        for (const QString& name : others)
            QVERIFY2(QFileInfo::exists(p.appPath() + name), qPrintable(name));
        f->close();
    }

    // An fdatasync error means the data may never reach the disk: the save has failed.
    void aFailedDiskSyncFailsTheSave() {
        FakePlatform p;
        QueuedPresenter messages;
        QVERIFY(writeSampleBank(p.bankPath(), 6));
        const QByteArray before = readFile(p.bankPath());
        MainForm* f = start();
        addErrorTo(4);
        // The program folder's disk fails; the temporary folder's is fine.
        int syncs = 0;
        const QString appFolder = p.appPath();
        atomicfile::setSyncForTests([&](int fd) {
            const QString file = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
            if (!file.startsWith(appFolder))
                return ::fdatasync(fd);
            ++syncs;
            errno = EIO;
            return -1;
        });
        f->close();
        atomicfile::setSyncForTests({});
        QVERIFY(syncs > 0);
        QCOMPARE(readFile(p.bankPath()), before);
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.shown[0].text.contains(p.bankPath()), qPrintable(messages.shown[0].text));
        QVERIFY2(messages.shown[0].text.contains(p.workPath() + QStringLiteral("car.dll")),
                 qPrintable(messages.shown[0].text));
        QVERIFY(QFileInfo::exists(p.workPath() + QStringLiteral("car.dll")));
        const QStringList temps = QDir(p.appPath()).entryList({QStringLiteral("car.dll.*")});
        QVERIFY2(temps.isEmpty(), qPrintable(temps.join(' ')));
        destroyObjects();
        // The next start finishes the job.
        messages.shown.clear();
        start()->close();
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(countersIn(p.bankPath()).value(4), 1);
    }

    // A copy whose copy-back failed at close, then found at the next start in different shapes.
    void aPendingCopyBackGoesOnlyIntoItsOwnBank_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("keptAside");
        QTest::newRow("its own bank, unchanged") << "own" << false;
        QTest::newRow("its own bank, replaced since") << "replaced" << true;
        QTest::newRow("junk") << "junk" << true;
        QTest::newRow("half written") << "half" << true;
        QTest::newRow("empty") << "empty" << true;
        QTest::newRow("a link to another bank") << "symlink" << false;
        QTest::newRow("another program folder's, that bank unchanged") << "other" << false;
        QTest::newRow("another program folder's, that bank replaced") << "other replaced" << true;
    }
    void aPendingCopyBackGoesOnlyIntoItsOwnBank() {
        QFETCH(QString, kind);
        QFETCH(bool, keptAside);
        FakePlatform p;
        QueuedPresenter messages;
        // Program folder A leaves a pending copy with question 6 counted twice.
        const QString a = p.appPath();
        QVERIFY(writeSampleBank(a + QStringLiteral("car.dll"), 6));
        MainForm* f = start();
        addErrorTo(6);
        addErrorTo(6);
        if (!chattr(QStringLiteral("+i"), a))
            QSKIP("chattr is not supported here");
        f->close();
        chattr(QStringLiteral("-i"), a);
        destroyObjects();
        const QString copy = p.workPath() + QStringLiteral("car.dll");
        QVERIFY(QFileInfo::exists(copy));
        messages.shown.clear();

        QTemporaryDir elsewhere;
        const QString other = elsewhere.filePath(QStringLiteral("car.dll"));
        if (kind == QLatin1String("replaced") || kind == QLatin1String("other replaced"))
            QVERIFY(writeSampleBank(a + QStringLiteral("car.dll"), 6, {{1, 5}}));
        if (kind == QLatin1String("junk"))
            QVERIFY(writeFile(copy, QByteArray(5000, '\x5a')));
        if (kind == QLatin1String("half")) {
            const QByteArray d = readFile(copy);
            QVERIFY(writeFile(copy, d.left(d.size() / 2)));
        }
        if (kind == QLatin1String("empty"))
            QVERIFY(writeFile(copy, QByteArray()));
        if (kind == QLatin1String("symlink")) {
            QString why;
            QVERIFY(bankfile::writeBank(other, sampleQuestions(6), {{3, 9}}, &why));
            QVERIFY(QFile::remove(copy));
            QVERIFY(QFile::link(other, copy));
        }
        const bool otherFolder = kind.startsWith(QLatin1String("other"));
        if (otherFolder) {
            // Program folder B shares the temporary folder.
            p.setAppPath(p.rootPath() + QStringLiteral("app-b"));
            QVERIFY(writeSampleBank(p.bankPath(), 6, {{2, 1}}));
        }
        const QByteArray copyBytes = readFile(copy);
        const QByteArray aBefore = readFile(a + QStringLiteral("car.dll"));
        const QByteArray bBefore = readFile(p.bankPath());

        f = start();
        QCOMPARE(f->Question_Count, 6);
        QCOMPARE(p.exitCodes, QList<int>());
        if (keptAside) {
            QCOMPARE(messages.shown.size(), 1);
            QCOMPARE(messages.shown[0].title, QStringLiteral("提示"));
            const QStringList kept = QDir(p.tempPath()).entryList({QStringLiteral("青岚未存回的错题记录-*.db")});
            QCOMPARE(kept.size(), 1);
            const QString keptPath = p.tempPath() + kept[0];
            QVERIFY2(messages.shown[0].text.contains(keptPath), qPrintable(messages.shown[0].text));
            QCOMPARE(readFile(keptPath), copyBytes);
            QCOMPARE(readFile(a + QStringLiteral("car.dll")), aBefore);
        } else {
            QVERIFY2(messages.shown.isEmpty(), messages.shown.isEmpty() ? "" : qPrintable(messages.shown[0].text));
        }
        if (kind == QLatin1String("own") || kind == QLatin1String("other"))
            QCOMPARE(countersIn(a + QStringLiteral("car.dll")).value(6), 2);
        if (kind == QLatin1String("symlink")) {
            QCOMPARE(readFile(a + QStringLiteral("car.dll")), aBefore);
            QCOMPARE(countersIn(a + QStringLiteral("car.dll")).value(3), 0);
        }
        // This run starts from its own car.dll.
        if (otherFolder) {
            QCOMPARE(readFile(p.bankPath()), bBefore);
            QCOMPARE(countersIn(p.bankPath()).value(2), 1);
            QCOMPARE(countersIn(p.bankPath()).value(6), 0);
        }
        f->close();
    }

    // Logout, shutdown or a closed terminal close the program the normal way.
    void aShutdownSignalClosesNormally_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void aShutdownSignalClosesNormally() {
        QFETCH(int, signalNumber);
        FakePlatform p;
        QueuedPresenter messages;
        QVERIFY(writeSampleBank(p.bankPath(), 5));
        ShutdownSignals signalWatch;
        MainForm* f = start();
        connect(&signalWatch, &ShutdownSignals::requested, f, &MainForm::requestShutdown);
        addErrorTo(5);
        QCOMPARE(::raise(signalNumber), 0);
        QTRY_VERIFY(!f->isVisible());
        QVERIFY(!QFileInfo::exists(p.workPath()));
        QCOMPARE(countersIn(p.bankPath()).value(5), 1);
        QVERIFY(messages.shown.isEmpty());
        destroyObjects();
        QVERIFY(QFileInfo::exists(p.appPath() + QStringLiteral("option.ini")));
    }

    // The real program, ended by SIGTERM: exit code 0, counters and settings written.
    void theProgramEndsWellOnSigterm() {
        FakePlatform p;
        QVERIFY(QFile::copy(QStringLiteral(QINGLAN_PROGRAM), p.appPath() + QStringLiteral("qinglan")));
        QVERIFY(QFile::setPermissions(p.appPath() + QStringLiteral("qinglan"), QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY(writeSampleBank(p.bankPath(), 5));
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), p.tempPath());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.start(p.appPath() + QStringLiteral("qinglan"), {});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(p.workPath() + QStringLiteral("HTML")), 20000);
        QTest::qWait(300);
        QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(p.workPath()));
        QVERIFY(QFileInfo::exists(p.appPath() + QStringLiteral("option.ini")));
        QCOMPARE(countersIn(p.bankPath()).size(), 5);
    }

    // Each change reaches car.dll a moment later, without waiting for the close.
    void aChangeIsCheckpointedSoon() {
        Checkpointer::setDelayForTests(200);
        FakePlatform p;
        QueuedPresenter messages;
        QVERIFY(writeSampleBank(p.bankPath(), 5));
        MainForm* f = start();
        const QByteArray before = readFile(p.bankPath());
        addErrorTo(3);
        addErrorTo(3);
        // Not on the click path: nothing is written yet.
        QCOMPARE(readFile(p.bankPath()), before);
        QTRY_COMPARE_WITH_TIMEOUT(countersIn(p.bankPath()).value(3), 2, 5000);
        QCOMPARE(f->checkpointer()->changes(), 2);
        Checkpointer::setDelayForTests(0);
        f->close();
        QCOMPARE(countersIn(p.bankPath()).value(3), 2);
    }

    // The temporary folder fills during the run: the answer's record waits in memory.
    void aFullDiskKeepsTheRecordInMemory() {
        Checkpointer::setDelayForTests(200);
        FakePlatform p;
        QueuedPresenter messages;
        SmallDisk disk(p.tempPath(), QStringLiteral("4m"));
        if (!disk.mounted())
            QSKIP("cannot mount a small file system here");
        QVERIFY(writeSampleBank(p.bankPath(), 40));
        MainForm* f = start();
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(disk.fill());
        addErrorTo(7);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].text, startuptext::recordWaitsInMemory(p.tempPath()));
        addErrorTo(7); // told once
        QCOMPARE(messages.shown.size(), 1);
        disk.unfill();
        QTRY_COMPARE_WITH_TIMEOUT(countersIn(p.bankPath()).value(7), 2, 15000);
        Checkpointer::setDelayForTests(0);
        f->close();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(countersIn(p.bankPath()).value(7), 2);
    }

    void theWorkFolderRemovedWhileRunning_data() {
        QTest::addColumn<bool>("programFolderReadOnly");
        QTest::newRow("copy-back works") << false;
        QTest::newRow("copy-back fails: the copy is kept where the message says") << true;
    }
    void theWorkFolderRemovedWhileRunning() {
        QFETCH(bool, programFolderReadOnly);
        FakePlatform p;
        QueuedPresenter messages;
        QVERIFY(writeSampleBank(p.bankPath(), 5));
        MainForm* f = start();
        addErrorTo(1);
        QVERIFY(QDir(p.workPath()).removeRecursively());
        addErrorTo(2);
        if (programFolderReadOnly && !chattr(QStringLiteral("+i"), p.appPath()))
            QSKIP("chattr is not supported here");
        f->close();
        chattr(QStringLiteral("-i"), p.appPath());
        if (!programFolderReadOnly) {
            QVERIFY2(messages.shown.isEmpty(), messages.shown.isEmpty() ? "" : qPrintable(messages.shown[0].text));
            QCOMPARE(countersIn(p.bankPath()).value(1), 1);
            QCOMPARE(countersIn(p.bankPath()).value(2), 1);
            return;
        }
        QCOMPARE(messages.shown.size(), 1);
        const QString copy = p.workPath() + QStringLiteral("car.dll");
        QVERIFY2(messages.shown[0].text.contains(copy), qPrintable(messages.shown[0].text));
        QVERIFY(QFileInfo::exists(copy));
        destroyObjects();
        start()->close();
        QCOMPARE(countersIn(p.bankPath()).value(1), 1);
        QCOMPARE(countersIn(p.bankPath()).value(2), 1);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
