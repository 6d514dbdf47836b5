#include "docs/HelpArchive.h"

#include "HelpConfig.h"

#include "docs/FolderTree.h"
#include "docs/ZipReader.h"
#include "files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QResource>
#include <QStringEncoder>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <csignal>
#include <cstdlib>
#include <string>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace helparchive {
namespace {

QString g_resource;

const char* const kTempName = "bin.tmp";

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

QString errnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Closes now, so that a late write error (a full disk on some filesystems) is seen.
    bool close() { return ::close(std::exchange(m_fd, -1)) == 0; }

private:
    int m_fd;
};

using atomicfile::writeAll;

// Where an entry lands, relative to the destination.
struct EntryPath {
    std::vector<std::string> folders;
    std::string leaf; // empty for a folder entry
};

// False when the name would land outside the destination.
bool splitName(std::string name, EntryPath* out) {
    // Some archivers separate folders with a backslash.
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.empty() || name.front() == '/')
        return false;
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return false; // a drive letter
    const bool folder = name.back() == '/';
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
        start = end + 1;
    }
    if (!folder) {
        if (parts.empty())
            return false;
        out->leaf = std::move(parts.back());
        parts.pop_back();
    }
    out->folders = std::move(parts);
    return true;
}

// Open folders below the destination, reached one component at a time without following links.
class Folders {
public:
    explicit Folders(int root) : m_root(root) {}
    ~Folders() { closeAll(); }
    Folders(const Folders&) = delete;
    Folders& operator=(const Folders&) = delete;

    // The folder of the first n parts, created if missing; -1 with errno set on failure.
    int open(const std::vector<std::string>& parts, size_t n) {
        if (n == 0)
            return m_root;
        std::string key;
        for (size_t i = 0; i < n; ++i)
            key.append(parts[i]).push_back('/');
        if (const auto it = m_open.find(key); it != m_open.end())
            return it->second;
        const int parent = open(parts, n - 1);
        if (parent < 0)
            return -1;
        const char* name = parts[n - 1].c_str();
        int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && (errno == ELOOP || errno == ENOTDIR)) {
            // A link or a file where a folder belongs: replace it, never follow it.
            if (::unlinkat(parent, name, 0) != 0)
                return -1;
            errno = ENOENT;
        }
        if (fd < 0 && errno == ENOENT) {
            if (::mkdirat(parent, name, 0755) != 0 && errno != EEXIST)
                return -1;
            fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd < 0)
            return -1;
        // An earlier run left HTML and symbol read-only; the new pages must still go in.
        struct stat st {};
        if (::fstat(fd, &st) == 0 && (st.st_mode & S_IRWXU) != S_IRWXU)
            ::fchmod(fd, (st.st_mode & 07777) | S_IRWXU);
        if (m_open.size() >= 64)
            closeAll(); // stay well inside the descriptor limit on deep trees
        m_open.emplace(std::move(key), fd);
        return fd;
    }

private:
    void closeAll() {
        for (const auto& entry : m_open)
            ::close(entry.second);
        m_open.clear();
    }

    int m_root;
    std::map<std::string, int> m_open;
};

void makeReadOnly(const QString& folder) {
    Fd fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() >= 0)
        ::fchmod(fd.get(), 0500);
}

} // namespace

QByteArray password() {
    if (sizeof(helpconfig::kPasswordGbk) > 1)
        return QByteArray(helpconfig::kPasswordGbk, qsizetype(sizeof(helpconfig::kPasswordGbk) - 1));
    QStringEncoder gbk("GBK");
    return gbk.encode(QString::fromUtf8(helpconfig::kPassword));
}

void setArchiveResource(const QString& path) {
    g_resource = path;
}

bool resourceToFile(const QString& resource, const QString& target) {
    // A resource compiled in uncompressed is written straight from the program's own pages,
    // which are given back as they are written, rather than read into memory whole first.
    const QResource compiled(resource);
    const bool direct = compiled.isValid() && compiled.compressionAlgorithm() == QResource::NoCompression &&
                        compiled.data() != nullptr;
    QByteArray data;
    if (!direct) {
        QFile in(resource);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        data = in.readAll();
        if (in.error() != QFileDevice::NoError)
            return false;
    }
    const QByteArray native = QFile::encodeName(target);
    // A leftover copy may be read-only or a link: replace it rather than write through it.
    if (::unlink(native.constData()) != 0 && errno != ENOENT)
        return false;
    Fd out(::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.get() < 0)
        return false;
    bool written = true;
    if (direct) {
        const char* p = reinterpret_cast<const char*>(compiled.data());
        const size_t size = size_t(compiled.size());
        const size_t page = size_t(::sysconf(_SC_PAGESIZE));
        constexpr size_t kChunk = size_t(1) << 18;
        for (size_t done = 0; written && done < size; done += kChunk) {
            const size_t n = std::min(kChunk, size - done);
            written = writeAll(out.get(), p + done, n);
            // Whole pages of the program file already written; read again from the file if needed.
            const uintptr_t from = (reinterpret_cast<uintptr_t>(p + done) + page - 1) & ~(page - 1);
            const uintptr_t to = reinterpret_cast<uintptr_t>(p + done + n) & ~(page - 1);
            if (to > from)
                ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
        }
    } else {
        written = writeAll(out.get(), data.constData(), size_t(data.size()));
    }
    if (!written || !out.close()) {
        ::unlink(native.constData());
        return false;
    }
    return true;
}

Result extractArchive(const QString& archive, const QString& dest, const QByteArray& password, QString* error) {
    const QByteArray destNative = QFile::encodeName(dest);
    if (::mkdir(destNative.constData(), 0700) != 0 && errno != EEXIST) {
        setError(error, QStringLiteral("cannot create %1: %2").arg(dest, errnoText()));
        return Result::Failed;
    }
    Fd root(::open(destNative.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.get() < 0) {
        setError(error, QStringLiteral("cannot open %1: %2").arg(dest, errnoText()));
        return Result::Failed;
    }

    zipreader::Archive zip;
    if (!zip.open(archive, error))
        return Result::Failed;

    // Every name is checked before anything is written: a damaged archive leaves no half of itself.
    const std::vector<zipreader::Entry>& entries = zip.entries();
    std::vector<EntryPath> paths(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const QString name = QString::fromLocal8Bit(entries[i].name);
        if (entries[i].name.contains('\0') || !splitName(entries[i].name.toStdString(), &paths[i])) {
            setError(error, QStringLiteral("entry %1 (%2) would land outside %3").arg(i).arg(name, dest));
            return Result::Failed;
        }
        if (entries[i].isUnixLink()) {
            setError(error, QStringLiteral("entry %1 is a symbolic link").arg(name));
            return Result::Failed;
        }
    }

    Folders folders(root.get());
    for (size_t i = 0; i < entries.size(); ++i) {
        const EntryPath& path = paths[i];
        const QString name = QString::fromLocal8Bit(entries[i].name);
        const int dir = folders.open(path.folders, path.folders.size());
        if (dir < 0) {
            setError(error, QStringLiteral("%1: cannot create its folder: %2").arg(name, errnoText()));
            return Result::Failed;
        }
        if (path.leaf.empty())
            continue;
        const char* leaf = path.leaf.c_str();
        if (::unlinkat(dir, leaf, 0) != 0 && errno != ENOENT) {
            setError(error, QStringLiteral("%1: cannot replace it: %2").arg(name, errnoText()));
            return Result::Failed;
        }
        Fd out(::openat(dir, leaf, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (out.get() < 0) {
            setError(error, QStringLiteral("%1: cannot create it: %2").arg(name, errnoText()));
            return Result::Failed;
        }
        // Read to the end: the CRC, and so a wrong password, is checked only there.
        int writeErrno = 0;
        const bool read = zip.read(
            entries[i], password,
            [&](const char* data, size_t size) {
                if (writeAll(out.get(), data, size))
                    return true;
                writeErrno = errno;
                return false;
            },
            error);
        if (!read) {
            if (writeErrno != 0) {
                errno = writeErrno;
                setError(error, QStringLiteral("%1: cannot write it: %2").arg(name, errnoText()));
            }
            return Result::Failed;
        }
        if (!out.close()) {
            setError(error, QStringLiteral("%1: cannot write it: %2").arg(name, errnoText()));
            return Result::Failed;
        }
    }
    return Result::Extracted;
}

Result extract(const QString& workPath, QString* error) {
    QString dir = workPath;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    const QString temp = dir + QLatin1String(kTempName);
    if (!resourceToFile(g_resource.isEmpty() ? QStringLiteral(":/help/bin.zip") : g_resource, temp))
        return Result::NoArchive;
    const QByteArray tempNative = QFile::encodeName(temp);
    ::chmod(tempNative.constData(), 0400); // read-only while it is read
    const Result result = extractArchive(temp, dir, password(), error);
    ::unlink(tempNative.constData());
    if (result != Result::Extracted)
        return result;
    makeReadOnly(dir + QStringLiteral("HTML"));
    makeReadOnly(dir + QStringLiteral("symbol"));
    return Result::Extracted;
}

namespace {

const char* const kAheadPrefix = "snow.tmp.pages-";
const char* const kPagesFolder = "pages";

struct Ahead {
    std::thread worker;
    QString folder;   // where the pages were unpacked; empty if it could not be made
    QString resource; // the archive it unpacked
    Result result = Result::Failed;
};
Ahead* g_ahead = nullptr;

QString currentResource() {
    return g_resource.isEmpty() ? QStringLiteral(":/help/bin.zip") : g_resource;
}

// Folders a killed run unpacked into and never moved: their process is gone.
void removeAbandoned(const QString& tempFolder) {
    const QDir dir(tempFolder);
    const QString prefix = QLatin1String(kAheadPrefix);
    // Matched by hand: a name filter would bring in the regular-expression engine at start.
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (!name.startsWith(prefix))
            continue;
        bool ok = false;
        const pid_t pid = pid_t(name.mid(prefix.size()).section(QLatin1Char('-'), 0, 0).toLong(&ok));
        if (ok && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
            foldertree::removeTree(dir.filePath(name));
    }
}

void unpack(Ahead* ahead, QString tempFolder) {
    // The window being built must not wait for this thread: it runs only on time no one else
    // wants (and when the start-up step waits for it, that time is there).
    sched_param idle{};
    if (::pthread_setschedparam(::pthread_self(), SCHED_IDLE, &idle) != 0)
        ::setpriority(PRIO_PROCESS, pid_t(::syscall(SYS_gettid)), 19);
    removeAbandoned(tempFolder);
    QByteArray pattern = QFile::encodeName(QDir(tempFolder).filePath(QLatin1String(kAheadPrefix))) +
                         QByteArray::number(qint64(::getpid())) + "-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return; // the step will find out why, the usual way
    ahead->folder = QFile::decodeName(pattern) + QLatin1Char('/');
    // The copy of the archive is kept for the step to move into the work folder as its bin.tmp.
    const QString archive = ahead->folder + QLatin1String(kTempName);
    if (!resourceToFile(ahead->resource, archive)) {
        ahead->result = Result::NoArchive;
        return;
    }
    QString ignored;
    ahead->result = extractArchive(archive, ahead->folder + QLatin1String(kPagesFolder), password(), &ignored);
}

// Moves every entry of from into to, replacing what is there; false at the first that fails.
bool moveEntries(const QString& from, const QString& to) {
    const QDir source(from);
    for (const QString& name : source.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QString target = to + name;
        const QByteArray native = QFile::encodeName(target);
        struct stat st {};
        if (::lstat(native.constData(), &st) == 0 && !foldertree::removeTree(target))
            return false;
        if (::rename(QFile::encodeName(source.filePath(name)).constData(), native.constData()) != 0)
            return false;
    }
    return true;
}

} // namespace

void startAhead(const QString& tempFolder) {
    if (g_ahead)
        return;
    g_ahead = new Ahead;
    g_ahead->resource = currentResource();
    g_ahead->worker = std::thread(unpack, g_ahead, tempFolder);
}

bool dropAhead() {
    if (!g_ahead)
        return false;
    if (g_ahead->worker.joinable())
        g_ahead->worker.join();
    if (!g_ahead->folder.isEmpty())
        foldertree::removeTree(g_ahead->folder);
    delete g_ahead;
    g_ahead = nullptr;
    return true;
}

Result extractAhead(const QString& workPath, QString* error) {
    if (g_ahead && g_ahead->worker.joinable())
        g_ahead->worker.join();
    const bool usable = g_ahead && !g_ahead->folder.isEmpty() && g_ahead->result == Result::Extracted &&
                        g_ahead->resource == currentResource();
    if (!usable) {
        dropAhead();
        return extract(workPath, error);
    }
    QString dir = workPath;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    // The archive comes into the work folder as bin.tmp, as the step always had it (where it
    // cannot be written the step ends there, silently), and the pages from where they were unpacked.
    const QString temp = dir + QLatin1String(kTempName);
    const QByteArray tempNative = QFile::encodeName(temp);
    if (::rename(QFile::encodeName(g_ahead->folder + QLatin1String(kTempName)).constData(), tempNative.constData()) !=
            0 &&
        !resourceToFile(currentResource(), temp)) {
        dropAhead();
        return Result::NoArchive;
    }
    ::chmod(tempNative.constData(), 0400);
    if (!moveEntries(g_ahead->folder + QLatin1String(kPagesFolder), dir)) {
        ::unlink(tempNative.constData());
        dropAhead();
        return extract(workPath, error);
    }
    ::unlink(tempNative.constData());
    dropAhead();
    makeReadOnly(dir + QStringLiteral("HTML"));
    makeReadOnly(dir + QStringLiteral("symbol"));
    return Result::Extracted;
}

} // namespace helparchive
