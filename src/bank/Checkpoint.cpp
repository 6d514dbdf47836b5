#include "bank/Checkpoint.h"

#include "bank/BankStore.h"
#include "bank/Connection.h"

#include <QThread>

namespace {
constexpr int kDefaultDelay = 2000;
// A change held in memory (the temporary folder was full) is tried again this often.
constexpr int kRetryDelay = 5000;
int g_delay = kDefaultDelay;
} // namespace

int Checkpointer::delay() {
    return g_delay;
}

void Checkpointer::setDelayForTests(int ms) {
    g_delay = ms > 0 ? ms : kDefaultDelay;
}

Checkpointer::Checkpointer(bankstore::Store* store, Connection* connection, QObject* parent)
    : QObject(parent), m_store(store), m_connection(connection) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Checkpointer::run);
}

Checkpointer::~Checkpointer() {
    finish();
}

void Checkpointer::changed() {
    ++m_changes;
    // The first change since the last checkpoint starts the countdown; later ones ride along,
    // so a steady stream of answers still reaches the disk every delay.
    if (!m_timer.isActive())
        m_timer.start(g_delay);
}

void Checkpointer::run() {
    if (m_worker) {
        m_timer.start(50);
        return;
    }
    if (m_connection && !m_connection->flushDeferred())
        m_timer.start(kRetryDelay);
    if (m_changes == m_saved)
        return;
    QString why;
    auto plain = m_store->snapshot(&why);
    if (!plain) {
        m_error = why;
        return;
    }
    const int changes = m_changes;
    const QString bank = m_store->bankPath();
    const QByteArray password = m_store->password();
    m_writing = changes;
    // The worker touches only these three members until it has finished.
    m_worker = QThread::create([this, data = std::move(*plain), bank, password]() mutable {
        QString error;
        m_ok = bankstore::Store::seal(std::move(data), bank, password, &m_fingerprint, &error);
        m_error = m_ok ? QString() : error;
    });
    QThread* worker = m_worker;
    connect(worker, &QThread::finished, this, [this, worker] {
        if (worker == m_worker)
            writeDone();
    });
    m_worker->start();
}

void Checkpointer::writeDone() {
    if (!m_worker)
        return;
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
    if (m_ok) {
        m_saved = m_writing;
        m_store->noteWritten(m_fingerprint);
        emit saved(m_saved);
    } else if (!m_timer.isActive()) {
        // Not written (a read-only or full program folder): try again later; the exit
        // copy-back reports it if it still fails then.
        m_timer.start(kRetryDelay);
    }
}

void Checkpointer::finish() {
    m_timer.stop();
    if (m_worker)
        writeDone();
}
