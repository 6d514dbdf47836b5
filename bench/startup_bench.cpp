// Start-up cost: constructing the four long-lived objects and showing the main window up to
// the first question, next to a bare window holding the same number of widgets.
#include "TestSupport.h"
#include "app/mainwindow/MainForm.h"
#include "app/Objects.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <algorithm>
#include <cstdio>

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int widgetCount = 0;

double timeProgram(FakePlatform& p) {
    QElapsedTimer t;
    t.start();
    createObjects();
    objects().form1->show();
    QApplication::processEvents();
    const double ms = t.nsecsElapsed() / 1e6;
    if (objects().form1->Question_Count == 0)
        std::fprintf(stderr, "the bank did not open\n");
    widgetCount = int(objects().form1->findChildren<QWidget*>().size());
    objects().form1->close();
    destroyObjects();
    Q_UNUSED(p);
    return ms;
}

double timeBare(int widgets) {
    QElapsedTimer t;
    t.start();
    auto* w = new QMainWindow;
    auto* central = new QWidget(w);
    for (int i = 1; i < widgets; ++i)
        new QLabel(QStringLiteral("第%1题").arg(i), central);
    w->setCentralWidget(central);
    w->show();
    QApplication::processEvents();
    const double ms = t.nsecsElapsed() / 1e6;
    delete w;
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    FakePlatform p;
    QueuedPresenter quiet;
    if (!QFile::copy(QStringLiteral(QINGLAN_DIST_BANK), p.bankPath())) {
        std::fprintf(stderr, "cannot copy the bank from %s\n", QINGLAN_DIST_BANK);
        return 1;
    }
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 25;
    timeProgram(p); // warm-up: fonts, plugins, SQLite driver
    timeBare(widgetCount);
    std::vector<double> program, bare;
    for (int i = 0; i < rounds; ++i) {
        program.push_back(timeProgram(p));
        bare.push_back(timeBare(widgetCount));
    }
    const double a = median(program), b = median(bare);
    std::printf("widgets in the main window: %d\n", widgetCount);
    std::printf("program, construct to first question: %.2f ms (median of %d)\n", a, rounds);
    std::printf("bare window, same widget count:        %.2f ms (median of %d)\n", b, rounds);
    std::printf("ratio: %.2f\n", a / b);
    return quiet.shown.isEmpty() ? 0 : 1;
}
