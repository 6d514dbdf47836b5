#pragma once
#include <QByteArray>
#include <QString>

// The reference pages travel inside the program as one ZIP archive whose entries are encrypted
// with a fixed password. At start-up they are extracted into the work folder.
namespace helparchive {

enum class Result {
    Extracted,
    NoArchive, // the program carries no archive: start-up goes on without pages
    Failed,    // damaged data or a file that could not be written
};

// The extraction step of start-up: the archive is written to bin.tmp in the work folder,
// extracted there and removed; the folders HTML and symbol are then made read-only.
// A failure to write bin.tmp ends the step silently (NoArchive).
Result extract(const QString& workPath, QString* error);

// The key the archive is encrypted with: the GBK bytes of the built-in password.
QByteArray password();

// Writes a resource (or any file Qt can open) to target, replacing what was there.
bool resourceToFile(const QString& resource, const QString& target);

// Extracts every entry of the archive into dest (created if missing), replacing files of the
// same name. Each entry is read to its end, so a wrong password or damaged data surfaces here.
// An entry that would land outside dest (absolute, "..", a symlink) marks the archive as damaged
// and nothing is written.
Result extractArchive(const QString& archive, const QString& dest, const QByteArray& password, QString* error);

// Tests point the extraction step at another archive; an empty path restores the built-in one.
void setArchiveResource(const QString& path);

// Unpacking ahead: the archive is unpacked on a worker thread, from the moment the program
// starts, into a private folder in the temporary folder ("snow.tmp.pages-<pid>-XXXXXX"), so the
// extraction step only has to write bin.tmp, move the pages into the work folder and remove
// bin.tmp. Calling it again while one is under way does nothing.
void startAhead(const QString& tempFolder);
// The extraction step for the work folder: the same results and, in the end, the same files as
// extract(), taking the pages unpacked ahead when they are there (and falling back to extract()
// when anything about them is not as expected).
Result extractAhead(const QString& workPath, QString* error);
// Waits for the worker and removes what it unpacked: for a start that ends before the step, or
// a temporary folder found too full with it there. True when there was something to drop.
bool dropAhead();

} // namespace helparchive
