// kill -9 at random instants of start, run and close, round after round on the same folders:
// every round the bank must open whole and hold every record that was checkpointed.
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>
#include <csignal>

namespace {

constexpr int kDelayMs = 300;    // checkpoint delay used by the helper
constexpr int kBudgetMs = 50000; // the whole test
constexpr int kQuestions = 40;

int sum(const QHash<int, int>& counters) {
    int total = 0;
    for (int v : counters)
        total += v;
    return total;
}

} // namespace

class TestKill : public QObject {
    Q_OBJECT

private slots:
    void randomKillsLoseNoCheckpointedRecord() {
        FakePlatform p;
        QVERIFY(writeSampleBank(p.bankPath(), kQuestions));
        QRandomGenerator random(QRandomGenerator::global()->generate());
        QElapsedTimer budget;
        budget.start();
        int rounds = 0, killed = 0, closedRounds = 0, lostRecords = 0;
        qint64 oldestLoss = 0; // ms between a lost change and the kill
        int total = 0;         // counters in car.dll before the round
        while (budget.elapsed() < kBudgetMs) {
            ++rounds;
            const int runMs = int(random.bounded(1500));
            // From the first instant of start to past the end of close.
            const int killAt = int(random.bounded(runMs + 1500));
            QProcess helper;
            helper.setProcessChannelMode(QProcess::SeparateChannels);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            helper.setProcessEnvironment(env);
            helper.start(QStringLiteral(QINGLAN_KILLPILOT),
                         {p.appPath(), p.tempPath(), QString::number(kDelayMs), QString::number(runMs),
                          QString::number(random.generate() & 0x7fffffff)});
            QVERIFY(helper.waitForStarted());
            QElapsedTimer clock;
            clock.start();
            QHash<int, qint64> madeAt;
            int made = 0, saved = 0;
            bool closed = false;
            QStringList messages;
            const auto readLines = [&] {
                while (helper.canReadLine()) {
                    const QByteArray line = helper.readLine().trimmed();
                    if (line.startsWith("made ")) {
                        made = line.mid(5).toInt();
                        madeAt.insert(made, clock.elapsed());
                    } else if (line.startsWith("saved ")) {
                        saved = std::max(saved, line.mid(6).toInt());
                    } else if (line.startsWith("closed ")) {
                        closed = true;
                    } else if (line.startsWith("message ")) {
                        messages << QString::fromUtf8(line.mid(8));
                    }
                }
            };
            while (helper.state() != QProcess::NotRunning && clock.elapsed() < killAt) {
                helper.waitForReadyRead(5);
                readLines();
            }
            qint64 killedAt = -1;
            if (helper.state() != QProcess::NotRunning) {
                killedAt = clock.elapsed();
                ::kill(pid_t(helper.processId()), SIGKILL);
                ++killed;
            }
            QVERIFY(helper.state() == QProcess::NotRunning || helper.waitForFinished(20000));
            readLines();
            QVERIFY2(messages.isEmpty(),
                     qPrintable(QStringLiteral("round %1: %2").arg(rounds).arg(messages.join(QStringLiteral(" | ")))));
            if (killedAt < 0)
                QVERIFY2(helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0,
                         qPrintable(QString::fromLocal8Bit(helper.readAllStandardError())));

            const QHash<int, int> counters = countersIn(p.bankPath());
            QVERIFY2(counters.size() == kQuestions,
                     qPrintable(QStringLiteral("round %1: the bank does not open").arg(rounds)));
            const int inBank = sum(counters) - total;
            QVERIFY2(inBank >= saved, qPrintable(QStringLiteral("round %1: %2 changes checkpointed, %3 in the bank")
                                                     .arg(rounds)
                                                     .arg(saved)
                                                     .arg(inBank)));
            // One change may have run just before the kill without being reported.
            QVERIFY2(inBank <= made + 1,
                     qPrintable(QStringLiteral("round %1: %2 made, %3 in the bank").arg(rounds).arg(made).arg(inBank)));
            if (closed) {
                ++closedRounds;
                QCOMPARE(inBank, made);
            }
            if (killedAt >= 0 && inBank < made) {
                lostRecords += made - inBank;
                oldestLoss = std::max(oldestLoss, killedAt - madeAt.value(inBank + 1, killedAt));
            }
            total = sum(counters);
        }
        qInfo("%d rounds in %lld ms: %d killed, %d closed normally; %d changes lost, the oldest %lld ms before "
              "its kill (checkpoint delay %d ms)",
              rounds, budget.elapsed(), killed, closedRounds, lostRecords, oldestLoss, kDelayMs);
        QVERIFY(rounds >= 10);
        // What a kill loses is younger than the delay plus the time a write takes.
        QVERIFY2(oldestLoss <= kDelayMs + 2000, qPrintable(QString::number(oldestLoss)));
    }
};

QTEST_GUILESS_MAIN(TestKill)
#include "tst_kill.moc"
