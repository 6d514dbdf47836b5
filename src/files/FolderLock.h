#pragma once
#include <QString>

// An exclusive lock on a folder, held by the kernel for as long as this object lives: it goes
// with the process however the process ends, so it can never be left stale, and it needs no
// file of its own (a read-only program folder can be locked too).
class FolderLock {
public:
    enum class Result { Locked, Busy, Failed };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Busy when another process (or another lock in this one) holds the folder. Failed when the
    // folder cannot be opened or the file system has no locks; the caller goes on unlocked.
    Result lock(const QString& folder);
    void unlock();
    bool isLocked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
