#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class Connection;
class QThread;
namespace bankstore {
class Store;
}

// Seals the working copy back over car.dll shortly after the record changes, so a crash or
// power cut loses only the last moments. Changes are gathered for a short delay and written
// on a worker thread: a click never waits for the disk.
class Checkpointer : public QObject {
    Q_OBJECT
public:
    Checkpointer(bankstore::Store* store, Connection* connection, QObject* parent = nullptr);
    ~Checkpointer() override;

    static int delay();
    static void setDelayForTests(int ms); // 0 restores the default

    // The record changed (or a change had to wait in memory): schedule a checkpoint.
    void changed();
    // Waits for a write under way and stops; the exit copy-back does the rest.
    void finish();

    int changes() const { return m_changes; }
    bool busy() const { return m_worker != nullptr; }
    QString lastError() const { return m_error; }

signals:
    // Every change up to this count is in car.dll.
    void saved(int changes);

private:
    void run();
    void writeDone();

    bankstore::Store* m_store;
    Connection* m_connection;
    QTimer m_timer;
    QThread* m_worker = nullptr;
    int m_changes = 0; // changes seen
    int m_writing = 0; // changes in the write under way
    int m_saved = 0;   // changes in car.dll
    bool m_ok = false;
    QByteArray m_fingerprint;
    QString m_error;
};
