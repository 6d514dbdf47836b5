#pragma once
#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT (logout, shutdown, a closed terminal, Ctrl+C) become a Qt signal
// on the GUI thread, so the program ends through its normal close path and keeps the record.
class ShutdownSignals : public QObject {
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override; // puts the previous handlers back

signals:
    void requested(int signalNumber);

private:
    void readPipe();
    QSocketNotifier* m_notifier = nullptr;
};
