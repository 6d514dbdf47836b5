// Mouse events go through the window, as a real click does, so the context-menu request that
// follows a right click is made by Qt itself.
#define QTEST_QPA_MOUSE_HANDLING

#include "HelpConfig.h"
#include "TestSupport.h"
#include "app/Objects.h"
#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/PageGuard.h"
#include "docs/FolderTree.h"
#include "docs/HelpArchive.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QtTest>

#include <cstdlib>
#include <sys/stat.h>
#include <zip.h>

namespace {

const QString kTestPasswordText = QStringLiteral("测试资料包Test2008");
const QByteArray kTestPassword = QStringEncoder("GBK").encode(kTestPasswordText);

int modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QByteArray randomBytes(int size) {
    QByteArray b(size, Qt::Uninitialized);
    for (char& c : b)
        c = char(QRandomGenerator::global()->bounded(256));
    return b;
}

// Runs the packer; returns its error output, empty on success.
QString pack(const QString& folder, const QString& out, const QString& password) {
    QProcess p;
    p.start(QStringLiteral(QINGLAN_HELP_TOOL),
            {QStringLiteral("--password"), password, QStringLiteral("--out"), out, folder});
    if (!p.waitForFinished(60000))
        return QStringLiteral("packer did not finish");
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString::fromLocal8Bit(p.readAllStandardError()) + QStringLiteral(" (exit %1)").arg(p.exitCode());
    return {};
}

// Every file (relative path -> bytes) and folder (relative path + "/" -> empty) under root.
QMap<QString, QByteArray> treeOf(const QString& root) {
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        if (it.fileInfo().isDir())
            out.insert(rel + QLatin1Char('/'), QByteArray());
        else
            out.insert(rel, readFile(path));
    }
    return out;
}

// What the archive says about one entry, read from its own bytes.
struct RawEntry {
    QByteArray name;
    quint16 centralFlags = 0, localFlags = 0, method = 0;
    quint32 crc = 0, compressed = 0, size = 0;
    qsizetype centralAt = 0, localAt = 0;
    qsizetype dataAt = 0;      // first byte of the entry's (encrypted) data
    bool descriptorOk = false; // a data descriptor follows the data and agrees with the directory
};

quint16 u16(const QByteArray& d, qsizetype at) {
    return quint16(quint8(d[at]) | quint8(d[at + 1]) << 8);
}
quint32 u32(const QByteArray& d, qsizetype at) {
    return quint32(u16(d, at)) | quint32(u16(d, at + 2)) << 16;
}

// Walks the central directory and each local header and descriptor it points at.
QList<RawEntry> rawEntries(const QByteArray& d) {
    QList<RawEntry> out;
    const qsizetype eocd = d.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    if (eocd < 0)
        return out;
    qsizetype at = u32(d, eocd + 16);
    for (int i = 0; i < u16(d, eocd + 10) && at + 46 <= d.size() && u32(d, at) == 0x02014b50; ++i) {
        RawEntry e;
        e.centralFlags = u16(d, at + 8);
        e.method = u16(d, at + 10);
        e.crc = u32(d, at + 16);
        e.compressed = u32(d, at + 20);
        e.size = u32(d, at + 24);
        e.name = d.mid(at + 46, u16(d, at + 28));
        e.centralAt = at;
        const qsizetype local = e.localAt = u32(d, at + 42);
        if (u32(d, local) == 0x04034b50) {
            e.localFlags = u16(d, local + 6);
            e.dataAt = local + 30 + u16(d, local + 26) + u16(d, local + 28);
            qsizetype desc = e.dataAt + e.compressed;
            if (u32(d, desc) == 0x08074b50)
                desc += 4;
            e.descriptorOk = desc + 12 <= d.size() && u32(d, desc) == e.crc && u32(d, desc + 4) == e.compressed &&
                             u32(d, desc + 8) == e.size;
        }
        out << e;
        at += 46 + u16(d, at + 28) + u16(d, at + 30) + u16(d, at + 32);
    }
    return out;
}

// Writes an archive by hand, for names and kinds the packer never makes.
struct ZipSpec {
    QByteArray name;
    QByteArray data;
    bool symlink = false;
};
bool writeZip(const QString& path, const QList<ZipSpec>& entries, const QByteArray& password) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return false;
    QList<QByteArray> keep; // libzip reads the buffers at close
    for (const ZipSpec& e : entries) {
        keep << e.data;
        zip_source_t* src = zip_source_buffer(z, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        const zip_int64_t i = zip_file_add(z, e.name.constData(), src, ZIP_FL_ENC_RAW);
        if (i < 0 || zip_file_set_encryption(z, zip_uint64_t(i), ZIP_EM_TRAD_PKWARE, password.constData()) != 0) {
            zip_discard(z);
            return false;
        }
        if (e.symlink)
            zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, quint32(S_IFLNK | 0777) << 16);
    }
    return zip_close(z) == 0;
}

// Records which events reach a widget past the application-wide filters.
class Recorder : public QObject {
public:
    explicit Recorder(QObject* target) { target->installEventFilter(this); }
    QList<QEvent::Type> types;
    QList<Qt::MouseButton> buttons;
    QList<int> keys; // other than the modifier keys themselves

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            buttons << static_cast<QMouseEvent*>(e)->button();
            types << e->type();
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt && key != Qt::Key_Meta)
                keys << key;
            break;
        }
        case QEvent::ContextMenu:
            types << e->type();
            break;
        default:
            break;
        }
        return false;
    }
};

// Runs the action and tells whether a popup menu opened meanwhile; closes it.
bool menuOpenedBy(const std::function<void()>& action) {
    bool opened = false;
    QTimer poll; // a menu shown with exec() would block: close it from inside its loop
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            opened = true;
            popup->close();
        }
    });
    poll.start(10);
    action();
    QCoreApplication::processEvents();
    while (QWidget* popup = QApplication::activePopupWidget()) {
        opened = true;
        popup->close();
        QCoreApplication::processEvents();
    }
    return opened;
}

// The long-lived objects go while the fake folders and the message queue still exist: the
// settings dialog writes its file when it is destroyed.
struct ObjectsGuard {
    ~ObjectsGuard() { destroyObjects(); }
};

} // namespace

class TestDocs : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_fixture;  // a source tree of every kind of file
    QString m_archive;  // that tree, packed with kTestPassword
    QByteArray m_bytes; // the archive's bytes
    QString m_builtIn;  // the same tree with the program's own password, as the start-up step expects

    QString path(const QString& rel) const { return m_dir.filePath(rel); }

private slots:
    void initTestCase() {
        m_fixture = path(QStringLiteral("src"));
        const QMap<QString, QByteArray> files = {
            {QStringLiteral("HTML/1.htm"),
             QStringLiteral("<html><body>中华人民共和国道路交通安全法</body></html>").toUtf8()},
            {QStringLiteral("HTML/style.css"), "body { color: black; }\n"},
            {QStringLiteral("HTML/fj5-1.jpg"), randomBytes(5000)},
            // Larger than one read buffer, and compressible.
            {QStringLiteral("HTML/12.htm"), QStringLiteral("第一条 为了维护道路交通秩序。\n").repeated(20000).toUtf8()},
            {QStringLiteral("symbol/1.htm"), "<html><body>signs</body></html>"},
            {QStringLiteral("symbol/image/ggaq_jtaq_2007.7.9_001.gif"), randomBytes(3000)},
            {QStringLiteral("symbol/image/SIGN.PNG"), randomBytes(700)},
            {QStringLiteral("symbol/empty.htm"), QByteArray()},
        };
        for (auto it = files.begin(); it != files.end(); ++it) {
            QVERIFY(QDir().mkpath(QFileInfo(m_fixture + QLatin1Char('/') + it.key()).absolutePath()));
            QVERIFY(writeFile(m_fixture + QLatin1Char('/') + it.key(), it.value()));
        }
        QVERIFY(QDir().mkpath(m_fixture + QStringLiteral("/symbol/unused")));
        m_archive = path(QStringLiteral("fixture.zip"));
        const QString why = pack(m_fixture, m_archive, kTestPasswordText);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        m_bytes = readFile(m_archive);
        m_builtIn = path(QStringLiteral("fixture-builtin.zip"));
        const QString why2 = pack(m_fixture, m_builtIn, QString::fromUtf8(helpconfig::kPassword));
        QVERIFY2(why2.isEmpty(), qPrintable(why2));
    }

    void cleanup() {
        helparchive::setArchiveResource(QString());
        destroyObjects();
    }

    // ---- the packer ----

    void packedEntriesAreEncryptedWithDescriptors() {
        const QList<RawEntry> entries = rawEntries(m_bytes);
        QStringList names;
        for (const RawEntry& e : entries) {
            names << QString::fromUtf8(e.name);
            QVERIFY2((e.localFlags & 0x9) == 0x9, e.name.constData());
            QVERIFY2((e.centralFlags & 0x9) == 0x9, e.name.constData());
            QVERIFY2(e.descriptorOk, e.name.constData());
            const QString suffix = QFileInfo(QString::fromUtf8(e.name)).suffix().toLower();
            const bool stored = e.name.endsWith('/') || suffix == QLatin1String("jpg") ||
                                suffix == QLatin1String("gif") || suffix == QLatin1String("png");
            QCOMPARE(e.method, quint16(stored ? 0 : 8));
        }
        names.sort();
        QCOMPARE(names,
                 QStringList({"HTML/", "HTML/1.htm", "HTML/12.htm", "HTML/fj5-1.jpg", "HTML/style.css", "symbol/",
                              "symbol/1.htm", "symbol/empty.htm", "symbol/image/", "symbol/image/SIGN.PNG",
                              "symbol/image/ggaq_jtaq_2007.7.9_001.gif", "symbol/unused/"}));
        // A stored picture is encrypted all the same: none of its bytes show through.
        QVERIFY(!m_bytes.contains(readFile(m_fixture + QStringLiteral("/HTML/fj5-1.jpg")).mid(100, 32)));
        // The compressible page really was compressed, under its 12-byte encryption header.
        for (const RawEntry& e : entries)
            if (e.name == "HTML/12.htm")
                QVERIFY(e.compressed < e.size / 4);
    }

    void packAndExtractRoundTrip() {
        QTemporaryDir out;
        QString why;
        QCOMPARE(helparchive::extractArchive(m_archive, out.path(), kTestPassword, &why),
                 helparchive::Result::Extracted);
        QCOMPARE(treeOf(out.path()), treeOf(m_fixture));
    }

    void packerRefusesBadInput_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("password");
        QTest::newRow("no such folder") << "missing"
                                        << "pw";
        QTest::newRow("no files") << "empty"
                                  << "pw";
        QTest::newRow("password not GBK") << "src"
                                          << "ü😀";
        QTest::newRow("empty password") << "src"
                                        << "";
    }
    void packerRefusesBadInput() {
        QFETCH(QString, folder);
        QFETCH(QString, password);
        QDir().mkpath(path(QStringLiteral("empty/sub")));
        const QString out = path(QStringLiteral("refused.zip"));
        QVERIFY(!pack(path(folder), out, password).isEmpty());
        QVERIFY(!QFileInfo::exists(out));
    }

    // ---- the archive this build carries ----

    void builtInArchive() {
        const QByteArray built = readFile(QStringLiteral(QINGLAN_HELP_ARCHIVE));
        QVERIFY(!built.isEmpty());
        QCOMPARE(readFile(QStringLiteral(":/help/bin.zip")), built);
        QStringList names;
        for (const RawEntry& e : rawEntries(built)) {
            names << QString::fromUtf8(e.name);
            QVERIFY2((e.localFlags & 0x9) == 0x9 && (e.centralFlags & 0x9) == 0x9 && e.descriptorOk,
                     e.name.constData());
        }
        QVERIFY(names.contains(QStringLiteral("HTML/")));
        QVERIFY(names.contains(QStringLiteral("symbol/")));

        // It is keyed by the GBK bytes of the password, and holds exactly data/help with the sign
        // pages drawn from the picture library (the folder it was packed from).
        const QString text = QString::fromUtf8(helpconfig::kPassword);
        QCOMPARE(QStringDecoder("GBK").decode(helparchive::password()), text);
        QTemporaryDir out;
        QString why;
        if (text.toUtf8() != helparchive::password()) {
            QCOMPARE(helparchive::extractArchive(QStringLiteral(QINGLAN_HELP_ARCHIVE), out.path(), text.toUtf8(), &why),
                     helparchive::Result::Failed);
        }
        QTemporaryDir good;
        QCOMPARE(helparchive::extractArchive(QStringLiteral(QINGLAN_HELP_ARCHIVE), good.path(), helparchive::password(),
                                             &why),
                 helparchive::Result::Extracted);
        QCOMPARE(treeOf(good.path()), treeOf(QStringLiteral(QINGLAN_HELP_STAGE)));
    }

    void defaultPasswordForm() {
        if (QString::fromUtf8(helpconfig::kPassword) != QStringLiteral("青岚驾考资料包Help2008ver"))
            QSKIP("built with another password");
        QCOMPARE(helparchive::password().size(), 25);
    }

    // ---- extraction errors ----

    void damagedArchiveFails_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("wrong password") << "password";
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("byte changed in a deflated entry") << "deflated";
        QTest::newRow("byte changed in a stored entry") << "stored";
        QTest::newRow("not an archive") << "random";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("length in the directory one more") << "length";
        QTest::newRow("compressed by a method not read") << "method";
    }
    void damagedArchiveFails() {
        QFETCH(QString, kind);
        QByteArray data = m_bytes;
        QByteArray key = kTestPassword;
        auto flipIn = [&](const QByteArray& name) {
            for (const RawEntry& e : rawEntries(data))
                if (e.name == name)
                    data[e.dataAt + e.compressed / 2] = char(data[e.dataAt + e.compressed / 2] ^ 0x40);
        };
        if (kind == QLatin1String("password"))
            key = QStringEncoder("GBK").encode(QStringLiteral("测试资料包Test2009"));
        else if (kind == QLatin1String("truncated"))
            data.truncate(data.size() * 2 / 3);
        else if (kind == QLatin1String("deflated"))
            flipIn("HTML/12.htm");
        else if (kind == QLatin1String("stored"))
            flipIn("HTML/fj5-1.jpg");
        else if (kind == QLatin1String("random"))
            data = randomBytes(4000);
        else if (kind == QLatin1String("length") || kind == QLatin1String("method")) {
            const QList<RawEntry> entries = rawEntries(data);
            const auto page = std::find_if(entries.begin(), entries.end(),
                                           [](const RawEntry& e) { return e.name == "HTML/12.htm"; });
            QVERIFY(page != entries.end());
            if (kind == QLatin1String("length"))
                data[page->centralAt + 24] = char(data[page->centralAt + 24] + 1);
            else
                data[page->centralAt + 10] = data[page->localAt + 8] = 12; // bzip2
        }
        else
            data.clear();
        if (kind != QLatin1String("password"))
            QVERIFY(data != m_bytes);
        const QString archive = path(QStringLiteral("damaged.zip"));
        QVERIFY(writeFile(archive, data));
        QTemporaryDir out;
        QString why;
        QCOMPARE(helparchive::extractArchive(archive, out.path(), key, &why), helparchive::Result::Failed);
        QVERIFY(!why.isEmpty());
    }

    void entriesOutsideTheFolderAreRefused_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("symlink");
        QTest::newRow("parent") << QByteArray("../escaped.txt") << false;
        QTest::newRow("parent inside a path") << QByteArray("HTML/../../escaped.txt") << false;
        QTest::newRow("parent with backslashes") << QByteArray("HTML\\..\\..\\escaped.txt") << false;
        QTest::newRow("absolute") << QByteArray("/ABS/escaped.txt") << false;
        QTest::newRow("drive letter") << QByteArray("C:/escaped.txt") << false;
        QTest::newRow("symlink") << QByteArray("HTML/link") << true;
    }
    void entriesOutsideTheFolderAreRefused() {
        QFETCH(QByteArray, name);
        QFETCH(bool, symlink);
        QTemporaryDir root;
        const QString dest = root.filePath(QStringLiteral("a/b"));
        QVERIFY(QDir().mkpath(dest));
        name.replace("/ABS", QFile::encodeName(root.path()));
        const QString archive = path(QStringLiteral("unsafe.zip"));
        QVERIFY(writeZip(archive,
                         {{"HTML/1.htm", "fine", false}, {name, symlink ? "../../../escaped.txt" : "bad", symlink}},
                         kTestPassword));
        QString why;
        QCOMPARE(helparchive::extractArchive(archive, dest, kTestPassword, &why), helparchive::Result::Failed);
        // Nothing at all was written, inside or out.
        QCOMPARE(treeOf(root.path()), (QMap<QString, QByteArray>{{"a/", {}}, {"a/b/", {}}}));
    }

    // ---- the extraction step ----

    void extractionStepReplacesLeftovers_data() {
        QTest::addColumn<bool>("ahead");
        QTest::newRow("extracted in place") << false;
        QTest::newRow("unpacked ahead, moved in") << true;
    }
    void extractionStepReplacesLeftovers() {
        QFETCH(bool, ahead);
        FakePlatform p;
        const QString work = p.workPath();
        QTemporaryDir outside;
        const QString victim = outside.filePath(QStringLiteral("victim.css"));
        QVERIFY(writeFile(victim, "not yours"));
        // An earlier run that crashed: read-only pages and folders, a stale bin.tmp, a link where a
        // file belongs and another where a folder belongs; and the folder another killed run
        // unpacked into ahead (its process long gone).
        QVERIFY(QDir().mkpath(work + QStringLiteral("HTML")));
        QVERIFY(writeFile(work + QStringLiteral("HTML/1.htm"), "old page"));
        QVERIFY(writeFile(work + QStringLiteral("HTML/old.htm"), "extra leftover"));
        QVERIFY(QFile::link(victim, work + QStringLiteral("HTML/style.css")));
        QVERIFY(QFile::link(outside.path(), work + QStringLiteral("symbol")));
        QVERIFY(writeFile(work + QStringLiteral("bin.tmp"), "stale"));
        QVERIFY(::chmod(QFile::encodeName(work + QStringLiteral("HTML/1.htm")).constData(), 0400) == 0);
        QVERIFY(::chmod(QFile::encodeName(work + QStringLiteral("bin.tmp")).constData(), 0400) == 0);
        QVERIFY(::chmod(QFile::encodeName(work + QStringLiteral("HTML")).constData(), 0500) == 0);
        QVERIFY(QDir().mkpath(p.tempPath() + QStringLiteral("snow.tmp.pages-2147480000-AbCdEf/pages/HTML")));

        helparchive::setArchiveResource(m_builtIn);
        QString why;
        if (ahead) {
            helparchive::startAhead(p.tempPath());
            QVERIFY2(helparchive::extractAhead(work, &why) == helparchive::Result::Extracted, qPrintable(why));
        } else {
            QVERIFY2(helparchive::extract(work, &why) == helparchive::Result::Extracted, qPrintable(why));
        }

        // In place, files are replaced one by one; moved in, the folders are replaced whole.
        QMap<QString, QByteArray> expected = treeOf(m_fixture);
        if (!ahead)
            expected.insert(QStringLiteral("HTML/old.htm"), "extra leftover");
        QCOMPARE(treeOf(work), expected); // also: bin.tmp is gone
        QVERIFY(!QFileInfo(work + QStringLiteral("HTML/style.css")).isSymLink());
        QVERIFY(!QFileInfo(work + QStringLiteral("symbol")).isSymLink());
        QCOMPARE(readFile(victim), QByteArray("not yours"));
        QCOMPARE(treeOf(outside.path()).keys(), QStringList{"victim.css"});
        QCOMPARE(modeOf(work + QStringLiteral("HTML")), 0500);
        QCOMPARE(modeOf(work + QStringLiteral("symbol")), 0500);
        // Nothing unpacked ahead is left in the temporary folder, this run's or the dead one's.
        if (ahead)
            QCOMPARE(QDir(p.tempPath()).entryList({QStringLiteral("snow.tmp.pages-*")}, QDir::AllEntries),
                     QStringList());
    }

    void extractionStepWithoutArchive_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("no archive in the program") << "missing";
        QTest::newRow("bin.tmp cannot be written") << "immutable";
    }
    void extractionStepWithoutArchive() {
        QFETCH(QString, kind);
        FakePlatform p;
        const QString work = p.workPath();
        QVERIFY(QDir().mkpath(work));
        if (kind == QLatin1String("missing")) {
            helparchive::setArchiveResource(path(QStringLiteral("no-such.zip")));
        } else {
            helparchive::setArchiveResource(m_builtIn);
            QVERIFY(chattr(QStringLiteral("+i"), work));
            QVERIFY(!writeFile(work + QStringLiteral("probe"), "x")); // it really cannot be written
        }
        QString why;
        QCOMPARE(helparchive::extract(work, &why), helparchive::Result::NoArchive);
        chattr(QStringLiteral("-i"), work);
        QVERIFY(treeOf(work).isEmpty());
    }

    void extractionStepFailures_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("damaged archive") << "damaged";
        QTest::newRow("a page that cannot be created") << "immutable";
    }
    void extractionStepFailures() {
        QFETCH(QString, kind);
        FakePlatform p;
        const QString work = p.workPath();
        QVERIFY(QDir().mkpath(work + QStringLiteral("HTML")));
        if (kind == QLatin1String("damaged")) {
            const QString damaged = path(QStringLiteral("step-damaged.zip"));
            QVERIFY(writeFile(damaged, readFile(m_builtIn).chopped(30)));
            helparchive::setArchiveResource(damaged);
        } else {
            helparchive::setArchiveResource(m_builtIn);
            QVERIFY(chattr(QStringLiteral("+i"), work + QStringLiteral("HTML")));
        }
        QString why;
        QCOMPARE(helparchive::extract(work, &why), helparchive::Result::Failed);
        chattr(QStringLiteral("-i"), work + QStringLiteral("HTML"));
        QVERIFY(!QFileInfo::exists(work + QStringLiteral("bin.tmp")));
    }

    // ---- folder-tree removal ----

    void removeTree_data() {
        QTest::addColumn<bool>("trailingSlash");
        QTest::newRow("with separator") << true;
        QTest::newRow("without separator") << false;
    }
    void removeTree() {
        QFETCH(bool, trailingSlash);
        QTemporaryDir root;
        const QString tree = root.filePath(QStringLiteral("snow.tmp"));
        const QString outside = root.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(outside + QStringLiteral("/sub")));
        QVERIFY(writeFile(outside + QStringLiteral("/keep.txt"), "keep"));
        QVERIFY(writeFile(outside + QStringLiteral("/sub/keep.txt"), "keep"));
        for (const char* dir : {"HTML", "symbol/image", "deep/er/still"})
            QVERIFY(QDir().mkpath(tree + QLatin1Char('/') + QLatin1String(dir)));
        for (const char* file : {"car.dll", "HTML/1.htm", "HTML/.hidden", "symbol/image/a.gif", "deep/er/still/x"})
            QVERIFY(writeFile(tree + QLatin1Char('/') + QLatin1String(file), "page"));
        // Links out of the tree, to a folder and to a file.
        QVERIFY(QFile::link(outside, tree + QStringLiteral("/symbol/out")));
        QVERIFY(QFile::link(outside + QStringLiteral("/keep.txt"), tree + QStringLiteral("/HTML/out.txt")));
        // Read-only files and folders, as the extraction leaves them.
        for (const char* ro : {"HTML/1.htm", "symbol/image/a.gif"})
            QVERIFY(::chmod(QFile::encodeName(tree + QLatin1Char('/') + QLatin1String(ro)).constData(), 0400) == 0);
        for (const char* ro : {"HTML", "symbol", "deep/er/still", "deep"})
            QVERIFY(::chmod(QFile::encodeName(tree + QLatin1Char('/') + QLatin1String(ro)).constData(), 0500) == 0);

        QVERIFY(foldertree::removeTree(trailingSlash ? tree + QLatin1Char('/') : tree));
        QVERIFY(!QFileInfo::exists(tree));
        QCOMPARE(treeOf(outside).keys(), QStringList({"keep.txt", "sub/", "sub/keep.txt"}));
        QVERIFY(foldertree::removeTree(tree)); // nothing there: nothing to do
    }

    void removeTreeLeavesWhatCannotGo_data() { removeTree_data(); }
    void removeTreeLeavesWhatCannotGo() {
        QFETCH(bool, trailingSlash);
        QTemporaryDir root;
        const QString tree = root.filePath(QStringLiteral("snow.tmp"));
        QVERIFY(QDir().mkpath(tree + QStringLiteral("/symbol/image")));
        QVERIFY(QDir().mkpath(tree + QStringLiteral("/HTML")));
        for (const char* file :
             {"car.dll", "HTML/1.htm", "symbol/1.htm", "symbol/image/held.gif", "symbol/image/b.gif"})
            QVERIFY(writeFile(tree + QLatin1Char('/') + QLatin1String(file), "page"));
        const QString held = tree + QStringLiteral("/symbol/image/held.gif");
        QVERIFY(chattr(QStringLiteral("+i"), held));
        QVERIFY(!QFile::remove(held)); // it really cannot be deleted

        const bool all = foldertree::removeTree(trailingSlash ? tree + QLatin1Char('/') : tree);
        chattr(QStringLiteral("-i"), held);
        QVERIFY(!all);
        QCOMPARE(treeOf(tree).keys(), QStringList({"symbol/", "symbol/image/", "symbol/image/held.gif"}));
    }

    void removeTreeOfALinkRemovesOnlyTheLink() {
        QTemporaryDir root;
        const QString target = root.filePath(QStringLiteral("target"));
        QVERIFY(QDir().mkpath(target));
        QVERIFY(writeFile(target + QStringLiteral("/keep.txt"), "keep"));
        const QString link = root.filePath(QStringLiteral("snow.tmp"));
        QVERIFY(QFile::link(target, link));
        QVERIFY(foldertree::removeTree(link + QLatin1Char('/')));
        QVERIFY(!QFileInfo(link).isSymLink());
        QCOMPARE(readFile(target + QStringLiteral("/keep.txt")), QByteArray("keep"));
    }

    // ---- the page guard ----

    void pageGuard() {
        QMainWindow window;
        auto* central = new QWidget(&window);
        auto* layout = new QVBoxLayout(central);
        auto* page = new QTextBrowser(central);
        page->setObjectName(QStringLiteral("wb1"));
        page->setPlainText(QStringLiteral("第一条 为了维护道路交通秩序，预防和减少交通事故。"));
        auto* other = new QTextBrowser(central);
        other->setPlainText(QStringLiteral("另一个页面"));
        auto* edit = new QLineEdit(QStringLiteral("输入框"), central);
        layout->addWidget(page);
        layout->addWidget(other);
        layout->addWidget(edit);
        window.setCentralWidget(central);
        bool shortcutFired = false;
        auto* action = new QAction(&window);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
        window.addAction(action);
        connect(action, &QAction::triggered, [&] { shortcutFired = true; });
        PageGuard::install(page);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // Mouse: right and middle never reach the page, left does; elsewhere the right click
        // still opens the usual menu.
        Recorder seen(page->viewport());
        const QPoint at = page->viewport()->rect().center();
        QVERIFY(!menuOpenedBy([&] { QTest::mouseClick(page->viewport(), Qt::RightButton, {}, at); }));
        QVERIFY(!menuOpenedBy([&] { QTest::mouseDClick(page->viewport(), Qt::RightButton, {}, at); }));
        QTest::mouseClick(page->viewport(), Qt::MiddleButton, {}, at);
        QTest::mouseDClick(page->viewport(), Qt::MiddleButton, {}, at);
        QVERIFY2(seen.types.isEmpty(), "a right or middle button event reached the page");
        QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(seen.types, (QList<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseButtonRelease}));
        QCOMPARE(seen.buttons, (QList<Qt::MouseButton>{Qt::LeftButton, Qt::LeftButton}));
        QVERIFY(!menuOpenedBy([&] {
            QContextMenuEvent request(QContextMenuEvent::Keyboard, at, page->viewport()->mapToGlobal(at));
            QApplication::sendEvent(page->viewport(), &request);
        }));
        QVERIFY(menuOpenedBy([&] { QTest::mouseClick(other->viewport(), Qt::RightButton); }));
        QVERIFY(menuOpenedBy([&] { QTest::mouseClick(edit, Qt::RightButton); }));

        // Keys: Ctrl with the six letters does nothing in the page, with or without Shift.
        Recorder keys(page);
        // The menus just shown may have left the window inactive, and an inactive window gives
        // no focus.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        page->setFocus();
        QTRY_VERIFY(page->hasFocus());
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTextCursor cursor = page->textCursor();
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        page->setTextCursor(cursor);
        QTest::keyClick(page, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        page->setTextCursor(QTextCursor(page->document()));
        for (Qt::Key key : {Qt::Key_N, Qt::Key_F, Qt::Key_A, Qt::Key_C, Qt::Key_V, Qt::Key_P}) {
            QTest::keyClick(page, key, Qt::ControlModifier);
            QTest::keyClick(page, key, Qt::ControlModifier | Qt::ShiftModifier);
        }
        QVERIFY(!page->textCursor().hasSelection());
        QVERIFY(!shortcutFired);
        QVERIFY2(keys.keys.isEmpty(), "a guarded key reached the page");
        // Other keys pass.
        QTest::keyClick(page, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(page, Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(page, Qt::Key_N);
        QTest::keyClick(page, Qt::Key_C, Qt::AltModifier);
        QCOMPARE(keys.keys, (QList<int>{Qt::Key_End, Qt::Key_B, Qt::Key_N, Qt::Key_C}));

        // Elsewhere the same keys keep their meaning.
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QTest::keyClick(other, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(other->textCursor().hasSelection());
        QTest::keyClick(other, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("另一个页面"));
        QTest::keyClick(other, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(shortcutFired);

        // The guard goes with its page.
        delete page;
        QVERIFY(menuOpenedBy([&] { QTest::mouseClick(other->viewport(), Qt::RightButton); }));
    }

    // ---- start-up ----

    void startUpExtractsThePages() {
        FakePlatform p;
        QueuedPresenter messages;
        ObjectsGuard objectsGoFirst;
        QVERIFY(writeSampleBank(p.bankPath(), 5));
        createObjects();
        objects().form1->show();
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(p.exitCodes.isEmpty());
        const QString work = p.workPath();
        QCOMPARE(readFile(work + QStringLiteral("HTML/1.htm")),
                 readFile(QStringLiteral(QINGLAN_SOURCE_DIR "/data/help/HTML/1.htm")));
        QVERIFY(!QFileInfo::exists(work + QStringLiteral("bin.tmp")));
        QCOMPARE(modeOf(work + QStringLiteral("HTML")), 0500);
        QCOMPARE(modeOf(work + QStringLiteral("symbol")), 0500);
        objects().form1->close();
        QVERIFY(!QFileInfo::exists(work));
    }

    void damagedArchiveAtStartUpWarnsAndEndsTheProcess() {
        FakePlatform p;
        QueuedPresenter messages;
        ObjectsGuard objectsGoFirst;
        QVERIFY(writeSampleBank(p.bankPath(), 5));
        QByteArray data = readFile(QStringLiteral(QINGLAN_HELP_ARCHIVE));
        for (const RawEntry& e : rawEntries(data))
            if (!e.name.endsWith('/'))
                data[e.dataAt + e.compressed - 1] = char(data[e.dataAt + e.compressed - 1] ^ 0x5a);
        const QString damaged = path(QStringLiteral("startup-damaged.zip"));
        QVERIFY(writeFile(damaged, data));
        helparchive::setArchiveResource(damaged);
        createObjects();
        objects().form1->show();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].text, MainForm::damagedFilesText());
        QCOMPARE(messages.shown[0].title, QStringLiteral("警告"));
        QCOMPARE(p.exitCodes, QList<int>{0});
        QCOMPARE(p.opened, MainForm::homePage().isEmpty() ? QStringList() : QStringList{MainForm::homePage()});
        QVERIFY(!QFileInfo::exists(p.workPath()));
    }
};

QTEST_MAIN(TestDocs)
#include "tst_docs.moc"
