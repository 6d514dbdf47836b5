// Loaded into a program with LD_PRELOAD by bench_process: reports, on the descriptor named by
// QINGLAN_PROBE_FD, the monotonic time at which the first paint of the program's main window
// has been sent to the display, the main window's widget count, and, when QINGLAN_PROBE_CLOSE is
// set, the time at which it then asks that window to close. The program itself is unchanged.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

long long monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

void report(const char* what, long long value) {
    const char* fdText = std::getenv("QINGLAN_PROBE_FD");
    if (!fdText)
        return;
    char line[96];
    const int n = std::snprintf(line, sizeof line, "%s %lld\n", what, value);
    if (n > 0 && ::write(std::atoi(fdText), line, size_t(n)) < 0)
        std::perror("paint probe");
}

class Probe : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_seen || event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto* window = qobject_cast<QMainWindow*>(static_cast<QWidget*>(watched)->window());
        if (!window || !window->isVisible())
            return false;
        m_seen = true;
        // The paint under way belongs to a repaint that ends by flushing the window to the
        // display; a zero timer fires once that whole repaint is done.
        QTimer::singleShot(0, this, [this, window] { painted(window); });
        return false;
    }

private:
    void painted(QMainWindow* window) {
        report("painted", monotonicNs());
        report("widgets", window->findChildren<QWidget*>().size() + 1);
        if (std::getenv("QINGLAN_PROBE_CLOSE")) {
            report("closing", monotonicNs());
            window->close();
        }
    }

    bool m_seen = false;
};

void installProbe() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    auto* probe = new Probe;
    probe->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(probe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
