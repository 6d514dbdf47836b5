// The picture library: manifest and sources agree, every picture is drawn without fonts, the
// question pictures the build wrote load through the program's own loader, and the sign pages
// in the help archive point only at images that are there.

#include "Pictures.h"
#include "TestSupport.h"
#include "app/mainwindow/PictureLoader.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

namespace {

const QString kSource = QStringLiteral(QINGLAN_SOURCE_DIR "/data/pictures");

bool isSign(const QString& cls) {
    return !cls.startsWith(QLatin1String("marking")) && pictures::classInfo(cls)->page > 0;
}

// A sources folder holding the real lettering, the car part, extra parts ("file|content") and
// the given manifest lines.
bool writeFixture(const QString& dir, const QString& manifest, const QStringList& extraParts = {}) {
    QDir().mkpath(dir + QStringLiteral("/parts"));
    QDir().mkpath(dir + QStringLiteral("/svg"));
    if (!QFile::copy(kSource + QStringLiteral("/glyphs.txt"), dir + QStringLiteral("/glyphs.txt")) ||
        !QFile::copy(kSource + QStringLiteral("/parts/car.svg"), dir + QStringLiteral("/parts/car.svg")))
        return false;
    for (const QString& p : extraParts) {
        const QStringList f = p.split(QLatin1Char('|'));
        if (!writeFile(dir + QStringLiteral("/parts/") + f[0], f[1].toUtf8()))
            return false;
    }
    return writeFile(dir + QStringLiteral("/manifest.txt"), manifest.toUtf8());
}

// How far apart two pictures of a left/right pair are from being mirror images, and which way
// the left one leans: the share of its ink in its left third against its right third.
struct PairLook {
    double mirrorDiff; // mean colour difference after mirroring one of them, 0..255
    double leftThird, rightThird;
};

PairLook lookAtPair(const pictures::Library& lib, const QString& left, const QString& right, const QColor& ink) {
    auto draw = [&](const QString& id) {
        const pictures::Entry* e = lib.entry(id);
        if (!e)
            throw std::runtime_error(qPrintable(QStringLiteral("no picture %1").arg(id)));
        QString error;
        const QString svg = lib.svg(*e, &error);
        if (svg.isEmpty())
            throw std::runtime_error(qPrintable(error));
        return pictures::render(svg, 120, qRgb(255, 255, 255)).convertToFormat(QImage::Format_RGB32);
    };
    const QImage l = draw(left), r = draw(right).mirrored(true, false);
    PairLook look{0, 0, 0};
    if (l.size() != r.size())
        return {255, 0, 0};
    auto distance = [](const QColor& a, const QColor& b) {
        return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
    };
    // The slash of a prohibition sign runs the same way on both; it is left out.
    const QColor slash(0xd8, 0x14, 0x1c);
    double diff = 0;
    int compared = 0;
    for (int y = 0; y < l.height(); ++y)
        for (int x = 0; x < l.width(); ++x) {
            const QColor a = l.pixelColor(x, y), b = r.pixelColor(x, y);
            if (distance(a, slash) < 40 || distance(b, slash) < 40)
                continue;
            diff += distance(a, b) / 3.0;
            ++compared;
            // Ink that has no counterpart across the middle of the left picture: its side.
            const bool sided = distance(a, l.pixelColor(l.width() - 1 - x, y)) > 60;
            if (!sided || distance(a, ink) >= 90)
                continue;
            if (x < l.width() / 3)
                ++look.leftThird;
            else if (x >= l.width() - l.width() / 3)
                ++look.rightThird;
        }
    look.mirrorDiff = compared ? diff / compared : 255;
    return look;
}

// What is wrong with a pair, or nothing: the two must be mirror images, and where the pair
// has a side (an arrow's head, a side road) the left one must lean left.
QString pairProblem(const pictures::Library& lib, const QString& left, const QString& right, const QColor& ink,
                    bool leansLeft) {
    const PairLook look = lookAtPair(lib, left, right, ink);
    if (look.mirrorDiff > 4)
        return QStringLiteral("%1 and %2 are not mirror images (%3)").arg(left, right).arg(look.mirrorDiff);
    if (leansLeft && look.leftThird < 1.5 * look.rightThird)
        return QStringLiteral("%1 does not lean left (ink %2 left, %3 right)")
            .arg(left)
            .arg(look.leftThird)
            .arg(look.rightThird);
    return {};
}

} // namespace

class TestPictures : public QObject {
    Q_OBJECT

private slots:
    // ---- the library itself ----

    void manifestAndSourcesAgree() {
        const pictures::Library lib(kSource);
        QVERIFY2(lib.isValid(), qPrintable(lib.errors().join(QLatin1Char('\n'))));
        // Every picture can be drawn, and the drawing carries no text elements or fonts.
        for (const pictures::Entry& e : lib.entries()) {
            QString error;
            const QString svg = lib.svg(e, &error);
            QVERIFY2(!svg.isEmpty(), qPrintable(error));
            QVERIFY2(!svg.contains(QLatin1String("<text")) && !svg.contains(QLatin1String("font")), qPrintable(e.id));
        }
        // Every hand-drawn source is a manifest picture drawn from it, and every shared part is
        // used by some picture.
        for (const QString& id : lib.handDrawnNames()) {
            const pictures::Entry* e = lib.entry(id);
            QVERIFY2(e && e->drawing == QLatin1String("svg"), qPrintable(QStringLiteral("svg/%1.svg").arg(id)));
        }
        const QSet<QString> used = lib.usedParts();
        for (const QString& part : lib.partNames())
            QVERIFY2(used.contains(part), qPrintable(QStringLiteral("parts/%1.svg is used by no picture").arg(part)));
    }

    // A part standing on another carries the other's drawing, in the colours of the sign.
    void partsStandOnParts() {
        QTemporaryDir dir;
        QVERIFY(
            writeFixture(dir.path(), QStringLiteral("a-1 | mandatory | 名 | 含义 | mandatory p=tow\n"),
                         {QStringLiteral("tow.svg|<svg viewBox=\"0 0 100 100\"><rect width=\"9\" height=\"9\" "
                                         "fill=\"#000000\"/><g data-part=\"car\" transform=\"scale(0.5)\"/></svg>")}));
        const pictures::Library lib(dir.path());
        QVERIFY2(lib.isValid(), qPrintable(lib.errors().join(QLatin1Char('\n'))));
        QString error;
        const QString svg = lib.svg(lib.entries().first(), &error);
        QVERIFY2(svg.contains(QLatin1String("<g transform=\"scale(0.5)\">")), qPrintable(svg));
        QVERIFY(!svg.contains(QLatin1String("data-part")) && !svg.contains(QLatin1String("#000000")));
        QCOMPARE(lib.usedParts(), QSet<QString>({"tow", "car"}));
    }

    void coverage() {
        const pictures::Library lib(kSource);
        QHash<QString, int> perClass;
        int signs = 0, markings = 0;
        for (const pictures::Entry& e : lib.entries()) {
            ++perClass[e.cls];
            signs += isSign(e.cls);
            markings += e.cls.startsWith(QLatin1String("marking"));
        }
        QVERIFY2(signs >= 250, qPrintable(QString::number(signs)));
        QVERIFY2(markings >= 40, qPrintable(QString::number(markings)));
        QVERIFY(perClass.value(QStringLiteral("light")) >= 20);
        QVERIFY(perClass.value(QStringLiteral("lamp")) >= 30);
        // Every class of the sign pages has pictures.
        for (const pictures::ClassInfo& c : pictures::classes())
            QVERIFY2(perClass.value(c.cls) > 0, qPrintable(c.cls));
        // The eight hand signals, each once.
        QStringList signals_;
        for (const pictures::Entry& e : lib.entries())
            if (e.cls == QLatin1String("police"))
                signals_ << e.drawing;
        signals_.sort();
        QCOMPARE(signals_, QStringList({"police signal=lane-change", "police signal=left", "police signal=left-wait",
                                        "police signal=pull-over", "police signal=right", "police signal=slow",
                                        "police signal=stop", "police signal=straight"}));
    }

    void brokenSources_data() {
        QTest::addColumn<QString>("manifest");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("error");
        const QString ok = QStringLiteral("a-1 | warning | 名 | 含义 | warning p=car\n");
        QTest::newRow("fields") << QStringLiteral("a-1 | warning | 名 | warning p=car\n") << QStringList()
                                << QStringLiteral("manifest.txt:1: expected 5 fields");
        QTest::newRow("dot in id") << QStringLiteral("a.bmp | warning | 名 | 含义 | warning p=car\n") << QStringList()
                                   << QStringLiteral("id \"a.bmp\" must be");
        QTest::newRow("twice") << ok + ok << QStringList() << QStringLiteral("manifest.txt:2: id \"a-1\" used twice");
        QTest::newRow("class") << QStringLiteral("a-1 | signs | 名 | 含义 | warning p=car\n") << QStringList()
                               << QStringLiteral("unknown class \"signs\"");
        QTest::newRow("empty meaning") << QStringLiteral("a-1 | warning | 名 |  | warning p=car\n") << QStringList()
                                       << QStringLiteral("must not be empty");
        QTest::newRow("part box") << ok << QStringList({"bad.svg|<svg viewBox=\"0 0 50 50\"><rect/></svg>"})
                                  << QStringLiteral("parts/bad.svg: a part must have");
        QTest::newRow("part text") << ok
                                   << QStringList({"lettered.svg|<svg viewBox=\"0 0 100 100\"><text>x</text></svg>"})
                                   << QStringLiteral("parts/lettered.svg: uses <text");
        QTest::newRow("part on nothing")
            << ok << QStringList({"rider.svg|<svg viewBox=\"0 0 100 100\"><g data-part=\"horse\"/></svg>"})
            << QStringLiteral("parts/rider.svg: no part \"horse\" to stand on");
        QTest::newRow("part on itself") << ok
                                        << QStringList(
                                               {"loop.svg|<svg viewBox=\"0 0 100 100\"><g data-part=\"loop\"/></svg>"})
                                        << QStringLiteral("parts/loop.svg: no part \"loop\" to stand on");
    }
    void brokenSources() {
        QFETCH(QString, manifest);
        QFETCH(QStringList, parts);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QVERIFY(writeFixture(dir.path(), manifest, parts));
        const pictures::Library lib(dir.path());
        QVERIFY(!lib.isValid());
        QVERIFY2(lib.errors().join(QLatin1Char('\n')).contains(error),
                 qPrintable(lib.errors().join(QLatin1Char('\n'))));
    }

    void undrawable_data() {
        QTest::addColumn<QString>("drawing");
        QTest::addColumn<QString>("error");
        QTest::newRow("generator") << QStringLiteral("sparkle p=car")
                                   << QStringLiteral("unknown generator \"sparkle\"");
        QTest::newRow("part") << QStringLiteral("warning p=unicorn")
                              << QStringLiteral("no pictogram or part \"unicorn\"");
        QTest::newRow("glyph") << QStringLiteral("warning t=龘") << QStringLiteral("no glyph for \"龘\"");
        QTest::newRow("hand-drawn") << QStringLiteral("svg") << QStringLiteral("no svg/a-1.svg");
        QTest::newRow("signal") << QStringLiteral("police signal=wave") << QStringLiteral("unknown hand signal wave");
        QTest::newRow("scene lane arrow")
            << QStringLiteral("scene lanes=left,sideways") << QStringLiteral("unknown lane arrow sideways");
        QTest::newRow("scene our lane") << QStringLiteral("scene lanes=left,straight in=3")
                                        << QStringLiteral("in=3 is not one of the 2 lanes");
        QTest::newRow("scene officer") << QStringLiteral("scene view=top police=wave")
                                       << QStringLiteral("unknown hand signal wave");
        QTest::newRow("scene facing") << QStringLiteral("scene police=stop faces=up")
                                      << QStringLiteral("faces=up: us, left, right or away");
        QTest::newRow("road base") << QStringLiteral("road base=spiral") << QStringLiteral("unknown base spiral");
        QTest::newRow("road user") << QStringLiteral("road o=car@L1,90;rocket@L1,40")
                                   << QStringLiteral("unknown road user rocket@L1,40");
        QTest::newRow("road lane") << QStringLiteral("road o=car@Lx,90")
                                   << QStringLiteral("unknown road user car@Lx,90");
        QTest::newRow("road area") << QStringLiteral("road z=lava@0,0,10,10") << QStringLiteral("unknown area lava");
        QTest::newRow("road weather") << QStringLiteral("road weather=tornado")
                                      << QStringLiteral("unknown weather tornado");
        QTest::newRow("zone") << QStringLiteral("zone kind=height") << QStringLiteral("unknown zone kind height");
        QTest::newRow("lamp colour") << QStringLiteral("lamp sym=brake c=purple")
                                     << QStringLiteral("c=purple: red, amber, green or blue");
        QTest::newRow("lamp symbol") << QStringLiteral("lamp sym=rocket c=red")
                                     << QStringLiteral("unknown lamp symbol rocket");
        QTest::newRow("gear position") << QStringLiteral("control kind=gear pos=S")
                                       << QStringLiteral("pos=S: P, R, N or D");
        QTest::newRow("label class") << QStringLiteral("hazmat class=9") << QStringLiteral("class=9: 3, 6 or 8");
    }
    void undrawable() {
        QFETCH(QString, drawing);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QVERIFY(writeFixture(dir.path(), QStringLiteral("a-1 | warning | 名 | 含义 | %1\n").arg(drawing)));
        const pictures::Library lib(dir.path());
        QVERIFY2(lib.isValid(), qPrintable(lib.errors().join(QLatin1Char('\n'))));
        QString why;
        QVERIFY(lib.svg(lib.entries().first(), &why).isEmpty());
        QVERIFY2(why.contains(error), qPrintable(why));
        // The tool refuses the whole set rather than ship a gap.
        QTemporaryDir out;
        QVERIFY(!pictures::writeQuestionPictures(lib, out.path(), &why));
    }

    // ---- what the build wrote ----

    // Every question picture in dist/Image loads through the program's loader, at the size of
    // its class, and shows the colour its class is drawn in.
    void questionPicturesLoad() {
        const pictures::Library lib(kSource);
        const QDir image(QStringLiteral(QINGLAN_DIST "/Image"));
        for (const pictures::Entry& e : lib.entries()) {
            const QString path = image.filePath(e.id);
            QVERIFY2(QFileInfo(path).suffix().isEmpty(), qPrintable(path));
            QPixmap pm;
            try {
                pm = loadQuestionPicture(path);
            } catch (const std::exception& ex) {
                QFAIL(ex.what());
            }
            const int h = pictures::classInfo(e.cls)->questionHeight;
            QVERIFY2(pm.height() == h || pm.width() == 330, qPrintable(e.id));
            // As the question panel shows it: nothing left to scale down when a question opens.
            QCOMPARE(fitQuestionImage(pm.toImage()).size(), pm.size());
            QVERIFY2(QFileInfo(path).size() < 48 * 1024, qPrintable(e.id));
        }
    }

    void questionPictureColours_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<QColor>("colour");
        // Points given as fractions of the picture; colours are the sign faces.
        QTest::newRow("warning field") << "warn-crossroads" << 0.3 << 0.8 << QColor(0xff, 0xcd, 0x00);
        QTest::newRow("warning border") << "warn-crossroads" << 0.5 << 0.96 << QColor(Qt::black);
        QTest::newRow("prohibition ring") << "proh-no-left" << 0.5 << 0.04 << QColor(0xd8, 0x14, 0x1c);
        QTest::newRow("prohibition field") << "proh-no-traffic" << 0.5 << 0.5 << QColor(Qt::white);
        QTest::newRow("no parking field") << "proh-no-parking" << 0.3 << 0.6 << QColor(0x1b, 0x4e, 0x9e);
        QTest::newRow("stop octagon") << "proh-stop" << 0.15 << 0.5 << QColor(0xd8, 0x14, 0x1c);
        QTest::newRow("mandatory disc") << "mand-straight" << 0.25 << 0.5 << QColor(0x1b, 0x4e, 0x9e);
        QTest::newRow("expressway green") << "guide-exp-exit" << 0.05 << 0.6 << QColor(0x00, 0x7a, 0x4b);
        QTest::newRow("tourist brown") << "tour-golf" << 0.06 << 0.5 << QColor(0x7a, 0x45, 0x20);
        QTest::newRow("road works orange") << "works-keep-left" << 0.1 << 0.15 << QColor(0xf0, 0x7d, 0x00);
        QTest::newRow("red lamp lit") << "light-red" << 0.5 << 0.2 << QColor(0xff, 0x2a, 0x1a);
        QTest::newRow("green lamp dark") << "light-red" << 0.5 << 0.8 << QColor(0x1b, 0x46, 0x30);
        // Dashboard lamps in the colour that tells how urgent they are.
        QTest::newRow("brake lamp red") << "lamp-brake-system" << 0.5 << 0.308 << QColor(0xff, 0x34, 0x26);
        QTest::newRow("ABS lamp amber") << "lamp-abs" << 0.5 << 0.292 << QColor(0xff, 0xa8, 0x00);
        QTest::newRow("high beam blue") << "lamp-high-beam" << 0.667 << 0.5 << QColor(0x3b, 0x86, 0xff);
        QTest::newRow("left arrow lit") << "lamp-turn-left" << 0.3 << 0.5 << QColor(0x2f, 0xd3, 0x5c);
        QTest::newRow("right arrow dark") << "lamp-turn-left" << 0.7 << 0.5 << QColor(0x2c, 0x2c, 0x2c);
        QTest::newRow("class 3 red") << "hazmat-class-3" << 0.3 << 0.5 << QColor(0xd8, 0x14, 0x1c);
        QTest::newRow("class 8 black half") << "hazmat-class-8" << 0.3 << 0.6 << QColor(Qt::black);
    }
    void questionPictureColours() {
        QFETCH(QString, id);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(QColor, colour);
        const QImage img = loadQuestionPicture(QStringLiteral(QINGLAN_DIST "/Image/") + id).toImage();
        const QColor got = img.pixelColor(int(x * (img.width() - 1)), int(y * (img.height() - 1)));
        // JPEG moves colours a little.
        const int d =
            qAbs(got.red() - colour.red()) + qAbs(got.green() - colour.green()) + qAbs(got.blue() - colour.blue());
        QVERIFY2(d < 60, qPrintable(QStringLiteral("%1 at (%2,%3): %4").arg(id).arg(x).arg(y).arg(got.name())));
    }

    // The signs-and-markings pages packed into the help archive: pages 1..10, each listing its
    // whole class, with images that exist and decode.
    void signPages() {
        const pictures::Library lib(kSource);
        const QDir symbol(QStringLiteral(QINGLAN_HELP_STAGE "/symbol"));
        static const QRegularExpression img(QStringLiteral("<img src=\"([^\"]+)\""));
        QSet<QString> referenced;
        for (const pictures::ClassInfo& c : pictures::classes()) {
            if (c.page == 0)
                continue;
            const QString page = QString::fromUtf8(readFile(symbol.filePath(QStringLiteral("%1.htm").arg(c.page))));
            QVERIFY2(page.contains(QStringLiteral("<h1>%1</h1>").arg(c.title)), qPrintable(c.title));
            QVERIFY(page.contains(QLatin1String("href=\"../HTML/style.css\"")));
            QStringList shown;
            for (auto it = img.globalMatch(page); it.hasNext();) {
                const QString src = it.next().captured(1);
                QVERIFY2(!src.contains(QLatin1String("..")) && !src.startsWith(QLatin1Char('/')), qPrintable(src));
                QImageReader reader(symbol.filePath(src));
                QVERIFY2(reader.canRead() && reader.format() == "png", qPrintable(src));
                shown << QFileInfo(src).completeBaseName();
                referenced << src;
            }
            QStringList expected;
            for (const pictures::Entry& e : lib.entries())
                if (e.cls == c.cls) {
                    expected << e.id;
                    QVERIFY2(page.contains(e.name.toHtmlEscaped()) && page.contains(e.meaning.toHtmlEscaped()),
                             qPrintable(e.id));
                }
            QCOMPARE(shown, expected);
        }
        // Nothing unreferenced rides along in the archive.
        const QStringList files = QDir(symbol.filePath(QStringLiteral("image"))).entryList(QDir::Files);
        QCOMPARE(files.size(), referenced.size());
    }

    // The implementing regulations' page carries every light and hand signal of the library in
    // its section on signals, each with a picture that decodes, its name and its meaning.
    void signalStudyPage() {
        const pictures::Library lib(kSource);
        const QString page = QString::fromUtf8(readFile(QStringLiteral(QINGLAN_HELP_STAGE "/HTML/3.htm")));
        QVERIFY(!page.contains(QLatin1String("<!-- signal pictures -->")));
        const qsizetype section = page.indexOf(QStringLiteral("<h2>三、交通信号</h2>"));
        const qsizetype next = page.indexOf(QStringLiteral("<h2>"), section + 4);
        QVERIFY(section > 0 && next > section);
        const QString signalsSection = page.mid(section, next - section);
        int shown = 0;
        for (const pictures::Entry& e : lib.entries()) {
            if (e.cls != QLatin1String("light") && e.cls != QLatin1String("police"))
                continue;
            const QString src = QStringLiteral("signal/%1.png").arg(e.id);
            QVERIFY2(signalsSection.contains(QStringLiteral("<img src=\"%1\"").arg(src)), qPrintable(e.id));
            QVERIFY2(signalsSection.contains(e.meaning.toHtmlEscaped()), qPrintable(e.id));
            QImageReader reader(QStringLiteral(QINGLAN_HELP_STAGE "/HTML/") + src);
            QVERIFY2(reader.canRead() && reader.format() == "png", qPrintable(src));
            ++shown;
        }
        QVERIFY(shown >= 23 + 8);
        // A page without the place for them is refused rather than left without.
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("3.htm")), "<html><body>no place</body></html>"));
        QString error;
        QVERIFY(!pictures::writeSignalStudy(lib, dir.filePath(QStringLiteral("3.htm")), &error));
        QVERIFY2(error.contains(QLatin1String("signal pictures")), qPrintable(error));
    }

    // A part drawn in ink on paper comes out in the sign's colours, also white on blue.
    void partsTakeTheSignColours_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QColor>("ink");
        QTest::newRow("black on yellow") << "warn-pedestrians" << QColor(Qt::black);
        QTest::newRow("white on blue") << "mand-walk" << QColor(Qt::white);
        QTest::newRow("white on blue panel") << "mand-parking" << QColor(Qt::white);
        QTest::newRow("white on brown") << "tour-camping" << QColor(Qt::white);
    }
    void partsTakeTheSignColours() {
        QFETCH(QString, id);
        QFETCH(QColor, ink);
        const QImage img = loadQuestionPicture(QStringLiteral(QINGLAN_DIST "/Image/") + id).toImage();
        // The middle third of the picture, where the pictogram sits.
        int hits = 0, all = 0;
        for (int y = img.height() / 3; y < 2 * img.height() / 3; ++y)
            for (int x = img.width() / 3; x < 2 * img.width() / 3; ++x, ++all) {
                const QColor c = img.pixelColor(x, y);
                hits += qAbs(c.red() - ink.red()) + qAbs(c.green() - ink.green()) + qAbs(c.blue() - ink.blue()) < 60;
            }
        QVERIFY2(hits > all / 10, qPrintable(QStringLiteral("%1: %2 of %3").arg(id).arg(hits).arg(all)));
    }

    // The library's left/right pairs: each is the mirror image of its partner, and where the
    // side shows as ink on one side (a side road, a turning arrow's head) the left one has it on
    // the left. A long straight arrow has as much on both sides, so only its mirroring counts.
    void leftRightPairs_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QColor>("ink");
        QTest::addColumn<bool>("leansLeft");
        const QColor black(Qt::black), white(Qt::white), paint(0xf5, 0xf5, 0xf5), green(0x16, 0xd2, 0x6a),
            red(0xff, 0x2a, 0x1a);
        const struct {
            const char *left, *right;
            QColor ink;
            bool leans;
        } pairs[] = {
            {"warn-side-left", "warn-side-right", black, true},
            {"warn-fork-left", "warn-fork-right", black, true},
            {"warn-stagger-left", "warn-stagger-right", black, false},
            {"warn-bend-left", "warn-bend-right", black, true},
            {"warn-reverse-left", "warn-reverse-right", black, false},
            {"warn-narrow-left", "warn-narrow-right", black, false},
            {"warn-rocks-left", "warn-rocks-right", black, false},
            {"warn-cliff-left", "warn-cliff-right", black, false},
            {"warn-dyke-left", "warn-dyke-right", black, false},
            {"warn-detour-left", "warn-detour-right", black, false},
            {"warn-merge-left", "warn-merge-right", black, true},
            {"warn-chevron-left", "warn-chevron-right", white, false},
            {"proh-no-left", "proh-no-right", black, true},
            {"proh-no-straight-left", "proh-no-straight-right", black, true},
            {"mand-left", "mand-right", white, true},
            {"mand-straight-left", "mand-straight-right", white, true},
            {"mand-keep-left", "mand-keep-right", white, false},
            {"mand-one-way-left", "mand-one-way-right", white, false},
            {"mand-lane-left", "mand-lane-right", white, true},
            {"mand-lane-straight-left", "mand-lane-straight-right", white, true},
            {"mand-lane-left-over", "mand-lane-right-over", white, true},
            {"works-keep-left", "works-keep-right", black, true},
            {"works-shift-left", "works-shift-right", black, true},
            {"aux-left", "aux-right", black, false},
            {"mark-arrow-left", "mark-arrow-right", paint, true},
            {"mark-arrow-straight-left", "mark-arrow-straight-right", paint, true},
            {"light-arrow-left-red", "light-arrow-right-red", red, false},
            {"light-arrow-left-green", "light-arrow-right-green", green, false},
            {"lamp-turn-left", "lamp-turn-right", QColor(0x2f, 0xd3, 0x5c), true},
        };
        for (const auto& p : pairs)
            QTest::newRow(p.left) << QString::fromLatin1(p.left) << QString::fromLatin1(p.right) << p.ink << p.leans;
    }
    void leftRightPairs() {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(QColor, ink);
        QFETCH(bool, leansLeft);
        const pictures::Library lib(kSource);
        const QString problem = pairProblem(lib, left, right, ink, leansLeft);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The pair check catches a left sign drawn with the right sign's pictogram, and one
    // mirrored the wrong way.
    void leftRightPairCheckCatchesMistakes() {
        QTemporaryDir dir;
        QVERIFY(writeFixture(dir.path(), QStringLiteral("same-left | warning | 名 | 含义 | warning p=j-side\n"
                                                        "same-right | warning | 名 | 含义 | warning p=j-side\n"
                                                        "swap-left | warning | 名 | 含义 | warning p=j-side\n"
                                                        "swap-right | warning | 名 | 含义 | warning p=-j-side\n"
                                                        "good-left | warning | 名 | 含义 | warning p=-j-side\n"
                                                        "good-right | warning | 名 | 含义 | warning p=j-side\n")));
        const pictures::Library lib(dir.path());
        QVERIFY2(lib.isValid(), qPrintable(lib.errors().join(QLatin1Char('\n'))));
        QVERIFY(pairProblem(lib, QStringLiteral("good-left"), QStringLiteral("good-right"), Qt::black, true).isEmpty());
        QVERIFY(pairProblem(lib, QStringLiteral("same-left"), QStringLiteral("same-right"), Qt::black, true)
                    .contains(QLatin1String("not mirror images")));
        QVERIFY(pairProblem(lib, QStringLiteral("swap-left"), QStringLiteral("swap-right"), Qt::black, true)
                    .contains(QLatin1String("does not lean left")));
    }

    // The stop signal is given with the left arm raised forward. Seen from the front his left
    // arm is on our right; seen from his left side (the second figure) it reaches towards the
    // picture's left, where he faces. A mirrored drawing puts the arm on the other side.
    void handSignalSides() {
        const pictures::Library lib(kSource);
        QString error;
        const QString svg = lib.svg(*lib.entry(QStringLiteral("police-stop")), &error);
        const QImage img = pictures::render(svg, 150, qRgb(255, 255, 255)).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(img.width(), 240);
        const QColor sleeve(0x8f, 0xb4, 0xda);
        // Sleeve above the shoulders: only the raised arm.
        auto raisedArmX = [&](int from, int to) {
            double sum = 0;
            int n = 0;
            for (int y = 0; y < 36; ++y)
                for (int x = from; x < to; ++x) {
                    const QColor c = img.pixelColor(x, y);
                    if (qAbs(c.red() - sleeve.red()) + qAbs(c.green() - sleeve.green()) +
                            qAbs(c.blue() - sleeve.blue()) <
                        40) {
                        sum += x;
                        ++n;
                    }
                }
            return n ? sum / n : -1.0;
        };
        const double front = raisedArmX(0, 133), side = raisedArmX(134, 240);
        QVERIFY2(front > 70, qPrintable(QString::number(front)));
        QVERIFY2(side > 0 && side < 196, qPrintable(QString::number(side)));
    }

    // Rendering follows the requested height and keeps the picture's shape.
    void renderSizes() {
        const pictures::Library lib(kSource);
        QString error;
        const QString svg = lib.svg(*lib.entry(QStringLiteral("warn-crossroads")), &error);
        const QImage a = pictures::render(svg, 150, qRgb(255, 255, 255));
        QCOMPARE(a.height(), 150);
        QCOMPARE(a.width(), qRound(150 * 100 / 88.0));
        const QImage t = pictures::render(svg, 40, qRgba(0, 0, 0, 0));
        QCOMPARE(t.height(), 40);
        QCOMPARE(qAlpha(t.pixel(0, 0)), 0); // outside the triangle stays transparent for the pages
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
