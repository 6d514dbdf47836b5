// The program's speed as a learner meets it, next to a floor.
//
// Start-up: the real program (build/dist/qinglan) and a bare Qt window with the same number of
// widgets (bench_bare) are each started as a process, in interleaved rounds, with the same end
// point: the first paint of the main window sent to the display, the first question in it. A
// preloaded probe (libqinglan_paint_probe.so) reports that moment and then closes the window,
// which times the shutdown; the kernel reports each process's peak resident set.
//
// Clicks: the program's own windows on the real bank and on banks 10 and 30 times its size,
// each click through the real widget and the repaint it causes.
//
//   bench/bench_qinglan [rounds] [startup|clicks] [sizes]   (default: 21 rounds, both parts,
//   all three sizes; under Xvfb for a real display)
#include "TestSupport.h"
#include "app/Objects.h"
#include "app/mainwindow/MainForm.h"
#include "bank/BankFile.h"
#include "bank/DataModule.h"
#include "practice/Mode.h"
#include "process_runs.h"
#include "skin/Skin.h"
#include "skin/TabControl.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace {

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo& info : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + info.fileName();
        if (info.isDir() ? !copyTree(info.filePath(), target) : !QFile::copy(info.filePath(), target))
            return false;
    }
    return true;
}

// ---- start-up, as processes ----

struct StartupResult {
    std::vector<double> paint[2], shutdown[2], rss[2];
    int widgets = 0;
    QString failure;
};

StartupResult measureStartup(int rounds) {
    StartupResult r;
    QTemporaryDir root;
    const QString app = root.filePath(QStringLiteral("app"));
    const QString temp = root.filePath(QStringLiteral("tmp"));
    QDir().mkpath(temp);
    if (!copyTree(QStringLiteral(QINGLAN_DIST_DIR), app)) {
        r.failure = QStringLiteral("cannot copy %1").arg(QStringLiteral(QINGLAN_DIST_DIR));
        return r;
    }
    const QString program = app + QStringLiteral("/qinglan");
    const QStringList env{QStringLiteral("QINGLAN_PROGRAM_DIR=") + app, QStringLiteral("TMPDIR=") + temp};
    const QString probe = QStringLiteral(QINGLAN_PROBE_LIBRARY);

    // A first start of each warms the file cache and tells the widget count.
    const ProcessRun first = runWithProbe(program, {}, env, probe);
    if (!first.ok) {
        r.failure = first.failure;
        return r;
    }
    r.widgets = first.widgets;
    const QStringList bareArgs{QString::number(r.widgets)};
    runWithProbe(QStringLiteral(QINGLAN_BARE_WINDOW), bareArgs, {}, probe);

    for (int i = 0; i < rounds; ++i) {
        for (int side = 0; side < 2; ++side) {
            // Alternate which goes first so that neither always follows the other.
            const int which = (i + side) % 2;
            const ProcessRun run = which == 0 ? runWithProbe(program, {}, env, probe)
                                              : runWithProbe(QStringLiteral(QINGLAN_BARE_WINDOW), bareArgs, {}, probe);
            if (!run.ok) {
                r.failure = run.failure;
                return r;
            }
            r.paint[which].push_back(run.firstPaintMs);
            r.shutdown[which].push_back(run.shutdownMs);
            r.rss[which].push_back(run.peakRssMiB);
        }
    }
    return r;
}

// ---- clicks, in the program's own windows ----

// Counts paints in the main window so a click that repaints nothing is noticed.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == objects().form1)
            ++paints;
        return false;
    }
};

struct ClickRow {
    const char* name;
    double goalMs;
};

const ClickRow kRows[] = {
    {"下一题（无图）", 1},     {"下一题（有图）", 1},  {"随机出题", 1},       {"跳到指定题", 1},
    {"考试答题（下一题）", 1}, {"开始考试 + 交卷", 5}, {"其中：开始考试", 0}, {"其中：交卷", 0},
};

// Work the program does in the background while a question is being read (the next picture) is
// let finish first, as it would while a learner reads. Polled rather than waitForDone(), which
// also ends the pool's threads: every picture read ahead would then start a thread of its own,
// which the program, whose pool keeps its threads for half a minute, does not.
void letBackgroundWorkFinish() {
    while (QThreadPool::globalInstance()->activeThreadCount() > 0)
        QThread::usleep(100);
}

// Times one action and the repaint it causes, the background work let finish first.
double timed(const std::function<void()>& action, PaintCounter& counter, bool* repainted) {
    letBackgroundWorkFinish();
    const int before = counter.paints;
    QElapsedTimer t;
    t.start();
    action();
    QApplication::processEvents();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (counter.paints == before)
        *repainted = false;
    return ms;
}

QVector<SourceQuestion> scaled(const QVector<SourceQuestion>& bank, int times) {
    QVector<SourceQuestion> out;
    out.reserve(bank.size() * times);
    for (int copy = 0; copy < times; ++copy)
        for (SourceQuestion q : bank) {
            q.number += copy * int(bank.size());
            out.push_back(q);
        }
    return out;
}

// The display's pointer is put on the widget about to be clicked, as a learner's would be, and
// what its move causes is handled before the click is timed. Left where the display put it (the
// middle of the screen), it lay where 考试回顾 opens, and the window's opening and closing under it
// cost round trips to the display server that a learner's click, made elsewhere, does not.
// The move's repaint (a button drawn hovered) is asked for while the pointer's arrival is handled
// and drawn in a later pass of the event loop: a single pass left it inside the click's time. The
// passes run back to back: after even a millisecond asleep, every click on this virtual machine
// takes up to twice as long, whatever it does.
void pointAt(QWidget* w) {
    const QPoint target = w->mapToGlobal(w->rect().center());
    QCursor::setPos(target);
    for (int i = 0; i < 100 && QCursor::pos() != target; ++i)
        QThread::usleep(100);
    for (int pass = 0; pass < 3; ++pass)
        QApplication::processEvents();
}

void click(QAbstractButton* b) {
    QTest::mouseClick(b, Qt::LeftButton);
}

// A click on a button with the pointer on it, timed.
double timedClick(QAbstractButton* b, PaintCounter& counter, bool* repainted) {
    pointAt(b);
    return timed([b] { click(b); }, counter, repainted);
}

// Median milliseconds of each row on one bank; a row that repainted nothing is marked negative.
std::map<int, double> measureClicks(const QVector<SourceQuestion>& bank, int samples) {
    std::map<int, double> result;
    StartedApp app(bank);
    MainForm* form = app.form;
    copyTree(QStringLiteral(QINGLAN_DIST_DIR "/Image"), app.platform.appPath() + QStringLiteral("Image"));
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    QApplication::processEvents();
    auto* next = app.find<QAbstractButton>("bsSkinButton3");
    auto* random = app.find<QAbstractButton>("bsSkinButton6");
    auto* jump = app.find<QAbstractButton>("bsSkinButton5");
    auto* jumpBox = app.find<QLineEdit>("ID_Question");
    auto* answerA = app.find<QAbstractButton>("bsSkinButton8");
    auto* handIn = app.find<QAbstractButton>("bsSkinButton7");
    auto* sequential = form->findChild<QAction*>(QStringLiteral("N2"));
    auto* randomMode = form->findChild<QAction*>(QStringLiteral("N4"));
    auto* exam = form->findChild<QAction*>(QStringLiteral("N6"));
    QAbstractButton* examTab = form->bsSkinTabControl1->tabButton(int(practice::Tab::Exam));
    Dataset* all = app.data()->ADOQuery1;
    const int count = all->recordCount();

    // Next question, onto one without and one with a picture: start from questions spread over the bank.
    for (int withPicture = 0; withPicture < 2; ++withPicture) {
        sequential->trigger();
        std::vector<double> ms;
        bool repainted = true;
        for (int id = 1; id < count && int(ms.size()) < samples; id += std::max(1, count / (samples * 4))) {
            const SourceQuestion& to = bank[id]; // question id + 1
            if (to.picture.isEmpty() == bool(withPicture))
                continue;
            all->locate(QStringLiteral("QuestionID"), QString::number(id));
            form->GET_Test_ID();
            QApplication::processEvents();
            ms.push_back(timedClick(next, counter, &repainted));
        }
        result[withPicture] = repainted ? median(ms) : -median(ms);
    }

    // Random questions and jumps, in random practice.
    randomMode->trigger();
    QApplication::processEvents();
    {
        std::vector<double> ms;
        bool repainted = true;
        for (int i = 0; i < samples; ++i)
            ms.push_back(timedClick(random, counter, &repainted));
        result[2] = repainted ? median(ms) : -median(ms);
    }
    {
        std::vector<double> ms;
        bool repainted = true;
        for (int i = 0; i < samples; ++i) {
            jumpBox->setText(QString::number(1 + QRandomGenerator::global()->bounded(count)));
            ms.push_back(timedClick(jump, counter, &repainted));
        }
        result[3] = repainted ? median(ms) : -median(ms);
    }

    // Exams: start and hand in straight away, and answering through a paper.
    app.setOption("bsSkinCheckRadioBox9", false); // no hand-in confirmation
    {
        std::vector<double> both, start, end, answers;
        bool repaintedStart = true, repaintedEnd = true, repaintedAnswer = true;
        const int papers = std::max(5, samples / 10);
        for (int i = 0; i < papers; ++i) {
            start.push_back(timedClick(examTab, counter, &repaintedStart));
            end.push_back(timedClick(handIn, counter, &repaintedEnd));
            both.push_back(start.back() + end.back());
            sequential->trigger();
            QApplication::processEvents();
        }
        exam->trigger();
        QApplication::processEvents();
        for (int i = 0; i < 99 && int(answers.size()) < samples; ++i)
            answers.push_back(timedClick(answerA, counter, &repaintedAnswer));
        click(handIn);
        sequential->trigger();
        QApplication::processEvents();
        result[4] = repaintedAnswer ? median(answers) : -median(answers);
        result[5] = repaintedStart && repaintedEnd ? median(both) : -median(both);
        result[6] = repaintedStart ? median(start) : -median(start);
        result[7] = repaintedEnd ? median(end) : -median(end);
    }
    qApp->removeEventFilter(&counter);
    return result;
}

QString cell(double ms) {
    return ms < 0 ? QStringLiteral("%1 (no repaint)").arg(-ms, 0, 'f', 2) : QString::number(ms, 'f', 2);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;
    const QByteArray part = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    const bool startup = part != "clicks", clicking = part != "startup";
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::printf("No display: measuring on the offscreen platform (xvfb-run gives a real one).\n");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    StartupResult s;
    if (startup) {
        std::printf("Start-up: %d interleaved rounds of the program and a bare window...\n", rounds);
        std::fflush(stdout);
        s = measureStartup(rounds);
    }
    if (!s.failure.isEmpty()) {
        std::fprintf(stderr, "start-up runs failed: %s\n", qPrintable(s.failure));
        return 1;
    }

    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication qapp(argc, argv);
    applySkin(qapp);
    QueuedPresenter quiet;

    QVector<SourceQuestion> bank;
    QString why;
    if (!bankfile::readSealedBank(QStringLiteral(QINGLAN_DIST_DIR "/car.dll"), bankPassword(), &bank, nullptr, &why)) {
        std::fprintf(stderr, "cannot read the bank: %s\n", qPrintable(why));
        return 1;
    }
    const int sizes[] = {1, 10, 30};
    // A third argument stops after that many sizes (1: today's bank only), for profiling.
    const int sizeCount = argc > 3 ? std::clamp(std::atoi(argv[3]), 1, 3) : 3;
    std::map<int, double> clicks[3];
    for (int i = 0; i < sizeCount && clicking; ++i) {
        std::printf("Clicks on a bank of %lld questions...\n", static_cast<long long>(bank.size()) * sizes[i]);
        std::fflush(stdout);
        clicks[i] = measureClicks(scaled(bank, sizes[i]), 200);
    }

    if (startup) {
        const double paint[2] = {median(s.paint[0]), median(s.paint[1])};
        const double shut[2] = {median(s.shutdown[0]), median(s.shutdown[1])};
        const double rss[2] = {median(s.rss[0]), median(s.rss[1])};
        std::printf("\nMain window: %d widgets (the bare window has as many). Medians of %d rounds.\n\n", s.widgets,
                    rounds);
        std::printf("| measure | ours | floor | ratio | goal |\n|---|---|---|---|---|\n");
        std::printf("| start → first question painted | %.1f ms | %.1f ms | %.2f× | ≤ 1.5× |\n", paint[0], paint[1],
                    paint[0] / paint[1]);
        std::printf("| peak RSS | %.1f MiB | %.1f MiB | %.2f× | ≤ 1.3× |\n", rss[0], rss[1], rss[0] / rss[1]);
        std::printf("| shutdown (close → exit) | %.1f ms | %.1f ms | %.2f× | |\n", shut[0], shut[1], shut[0] / shut[1]);
    }
    if (!clicking)
        return 0;
    std::printf("\n| click, through the widget and its repaint (ms) | %lld questions | %lld | %lld | goal |\n"
                "|---|---|---|---|---|\n",
                static_cast<long long>(bank.size()), static_cast<long long>(bank.size()) * 10,
                static_cast<long long>(bank.size()) * 30);
    for (int row = 0; row < int(std::size(kRows)); ++row) {
        QString line = QStringLiteral("| %1 |").arg(QString::fromUtf8(kRows[row].name));
        for (int size = 0; size < 3; ++size)
            line += QLatin1Char(' ') + (size < sizeCount ? cell(clicks[size][row]) : QStringLiteral("—")) +
                    QStringLiteral(" |");
        line += kRows[row].goalMs > 0 ? QStringLiteral(" ≤ %1 ms |").arg(kRows[row].goalMs) : QStringLiteral(" |");
        std::printf("%s\n", qPrintable(line));
    }
    return 0;
}
