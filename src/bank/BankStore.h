#pragma once
#include <QByteArray>
#include <QString>
#include <future>
#include <optional>

// Moving the bank between the program folder (sealed) and the work folder (plain SQLite).
namespace bankstore {

QString bankFileName();    // car.dll
QString pendingFileName(); // marks a working copy whose copy-back failed, and names its bank

// Why the bank could not be turned into a working copy.
enum class OpenFailure { None, Missing, Unreadable, Special, Damaged, WorkFolder };

// A working copy an earlier run could not write back, as found at start.
struct Pending {
    enum class Outcome {
        None,         // nothing was waiting
        WrittenBack,  // written into the bank it came from
        StillPending, // it belongs here but still cannot be written: this run works on it
        KeptAside,    // not whole, or not this bank's: moved to keptPath, car.dll untouched
        Dropped,      // nothing worth keeping (a link, a missing file)
    };
    Outcome outcome = Outcome::None;
    QString keptPath;
    QString target; // the car.dll it was meant for, when known
};

// One run's bank: the working copy, and what car.dll held when this run last read or wrote it.
class Store {
public:
    Store(const QString& appPath, const QString& workPath, const QString& tempPath, const QByteArray& password);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    QString bankPath() const;
    QString workingCopyPath() const;

    // Before anything is copied: finishes or sets aside a working copy left by a failed copy-back.
    Pending finishPending();

    // Decrypts car.dll into the work folder (replacing a stale copy). On failure car.dll is
    // untouched and *failure says why.
    bool makeWorkingCopy(OpenFailure* failure, QString* error);
    // StillPending: the kept copy is this run's working copy.
    bool adoptWorkingCopy(QString* error);
    // The working copy was removed under the running program (its folder deleted): it is put
    // back from the held descriptor. False when it is still there or cannot be put back.
    bool restoreWorkingCopy();

    // The committed bytes of the working copy, read through a descriptor held since it was
    // made, so a work folder removed under a running program does not lose them.
    std::optional<QByteArray> snapshot(QString* error) const;
    // Seals plain over car.dll atomically; safe on any thread. The fingerprint of what was
    // written in *fingerprint. Handed over with std::move, plain is sealed in its own buffer.
    static bool seal(QByteArray plain, const QString& bankPath, const QByteArray& password,
                     QByteArray* fingerprint, QString* error);
    void noteWritten(const QByteArray& fingerprint) {
        m_fingerprintLater = {};
        m_fingerprint = fingerprint;
    }
    QByteArray password() const { return m_password; }

    // At close: seals the working copy over car.dll. On failure the working copy is kept
    // (made again from memory if its folder went) and marked with the bank it belongs to;
    // *kept says whether that worked.
    bool copyBack(QString* error, bool* kept);
    void release();

private:
    bool recordPending(const QByteArray& plain);
    QString keepAside(const QString& from);
    bool holdWorkingCopy(QString* error);

    QString m_app, m_work, m_temp;
    QByteArray m_password;
    // Of car.dll as this run last saw it. The one taken at start is worked out on another
    // thread: it is needed only if the record cannot be written back.
    QByteArray fingerprint();
    QByteArray m_fingerprint;
    std::shared_future<QByteArray> m_fingerprintLater;
    int m_fd = -1;
};

// The sealed file's fingerprint, hex.
QByteArray fingerprintOf(const QByteArray& sealed);
// Checks a plain SQLite file is a whole bank of ours: the engine's integrity check passes and
// the table Question has every column the program reads and at least one row.
bool isWholeBank(const QString& path, QString* error);

} // namespace bankstore
