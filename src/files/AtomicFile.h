#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

// Files that hold a learner's data are replaced whole: written beside the target as
// "name.XXXXXX", synced, renamed over it, and the folder synced, so a crash or power cut
// leaves either the old file or the new one. Every step is checked.
namespace atomicfile {

// Synced: the data and the rename reach the disk before write returns. Scratch: a file whose
// loss in a power cut costs nothing (a working copy made from a synced original) skips both syncs
// and is still replaced whole.
enum class Durability { Synced, Scratch };

// Returns false with a readable reason (and errno in *code when given) if any step fails;
// the target is then untouched and no temporary file is left behind.
bool write(const QString& path, const QByteArray& data, QString* error, int* code = nullptr,
           Durability durability = Durability::Synced);
// The same, with the content written by fill into the descriptor it is given: for data made as
// it is written rather than held whole. fill returns false with errno set when it fails.
using Filler = std::function<bool(int fd)>;
bool write(const QString& path, const Filler& fill, QString* error, int* code = nullptr,
           Durability durability = Durability::Synced);
// Writes all of size bytes to fd, retrying short writes; false with errno set (ENOSPC for a
// write that wrote nothing).
bool writeAll(int fd, const char* data, size_t size);
// Reads up to size bytes at offset, retrying short reads: how many were read (fewer only where
// the file ends), or -1 with errno set.
qint64 readAt(int fd, qint64 offset, char* data, qint64 size);

// Temporary files an interrupted save left beside path ("car.dll.Ab12Cd"). Only regular files
// of this user are removed. Returns how many went.
int removeLeftovers(const QString& path);

// The data sync of a written file; tests put a failing one here. Returns 0 or -1 with errno.
using SyncFunction = std::function<int(int fd)>;
void setSyncForTests(SyncFunction sync); // empty restores fdatasync

} // namespace atomicfile

// What stands at a path, looked at without opening it: a FIFO or a device (or a link to one)
// would hang or never end when read, so such files are refused before anyone opens them.
namespace filekind {

enum class Kind { Missing, Regular, Special, Folder };
Kind of(const QString& path);
// "命名管道", "设备文件", … for messages.
QString describe(const QString& path);

} // namespace filekind

namespace atomicfile {
// Reads a whole regular file. A FIFO, device or link to one is refused without blocking.
// errno of the failure in *code (EACCES for a file this user may not read).
bool readRegular(const QString& path, QByteArray* data, QString* error, int* code = nullptr);
} // namespace atomicfile
