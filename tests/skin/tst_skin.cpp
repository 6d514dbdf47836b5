#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QSvgRenderer>

#include "skin/Backdrop.h"
#include "skin/Skin.h"
#include "skin/Widgets.h"
#include <QVBoxLayout>
#include <QXmlStreamReader>
#include <QtTest>

#include <functional>
#include <memory>

// The pictures live in a static library, so their resource must be pulled in by name.
static void initSkinPictures() {
    Q_INIT_RESOURCE(skin);
}

namespace {

const QString kSkinDir = QStringLiteral(QINGLAN_SOURCE_DIR "/src/skin");

struct QrcEntry {
    QString prefix;
    QString alias;
    QString path;
};

QList<QrcEntry> readQrc(QString* error) {
    QList<QrcEntry> entries;
    QFile f(kSkinDir + QStringLiteral("/skin.qrc"));
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return entries;
    }
    QXmlStreamReader xml(&f);
    QString prefix;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("qresource")) {
            prefix = xml.attributes().value(QLatin1String("prefix")).toString();
        } else if (xml.name() == QLatin1String("file")) {
            const QString alias = xml.attributes().value(QLatin1String("alias")).toString();
            entries.append({prefix, alias, xml.readElementText()});
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return entries;
}

// The size each picture is drawn for, by its role.
QSize intendedSize(const QString& name) {
    if (name.startsWith(QLatin1String("tab-")))
        return {60, 60};
    if (name == QLatin1String("app-icon.svg"))
        return {64, 64};
    if (name == QLatin1String("about-bg.svg"))
        return {558, 207}; // the About dialog's background area
    return {16, 16};       // menu entries, buttons, answer marks
}

QStringList g_warnings;
void collectWarning(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << msg;
}

// The drawing at a size, onto transparency: straight for checking colours, premultiplied as an
// icon is drawn from an SVG.
QImage render(QSvgRenderer& r, QSize size, QImage::Format format = QImage::Format_ARGB32) {
    QImage img(size, format);
    img.fill(Qt::transparent);
    QPainter p(&img);
    r.render(&p);
    return img;
}

// Equal but for the rounding a trip through a PNG file leaves on faint edge pixels.
bool sameDrawing(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            if (std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2 ||
                std::abs(qBlue(p) - qBlue(q)) > 2 || std::abs(qAlpha(p) - qAlpha(q)) > 2)
                return false;
        }
    return true;
}

} // namespace

class TestSkin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initSkinPictures(); }
    void qrcAndFolderAgree();
    void picturesLoadAndRender_data();
    void picturesLoadAndRender();
    void windowFindsEveryPicture();
    void answerMarksAreRed_data();
    void answerMarksAreRed();
    void aWrappedLabelTakesTheRoomOfAWordWrappedLabel_data();
    void aWrappedLabelTakesTheRoomOfAWordWrappedLabel();
    void aPanelCopiesItsLookOnlyOverWhatLayUnderItBefore();
};

void TestSkin::qrcAndFolderAgree() {
    QString error;
    const QList<QrcEntry> entries = readQrc(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!entries.isEmpty());

    QSet<QString> listed;
    for (const QrcEntry& e : entries) {
        QCOMPARE(e.prefix, QStringLiteral("/skin"));
        // The window asks for ":/skin/<name>.svg", so the alias must be the bare file name.
        QCOMPARE(e.alias, QFileInfo(e.path).fileName());
        QVERIFY2(QFileInfo::exists(kSkinDir + QLatin1Char('/') + e.path), qPrintable(e.path));
        QVERIFY2(!listed.contains(e.path), qPrintable(QStringLiteral("listed twice: ") + e.path));
        listed.insert(e.path);
    }
    const QStringList files =
        QDir(kSkinDir + QStringLiteral("/icons")).entryList({QStringLiteral("*.svg")}, QDir::Files);
    QVERIFY(!files.isEmpty());
    for (const QString& file : files)
        QVERIFY2(listed.contains(QStringLiteral("icons/") + file),
                 qPrintable(QStringLiteral("not in skin.qrc: ") + file));
}

void TestSkin::picturesLoadAndRender_data() {
    QTest::addColumn<QString>("name");
    QString error;
    for (const QrcEntry& e : readQrc(&error))
        QTest::newRow(qPrintable(e.alias)) << e.alias;
}

void TestSkin::picturesLoadAndRender() {
    QFETCH(QString, name);
    const QString path = QStringLiteral(":/skin/") + name;

    QFile f(path);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray svg = f.readAll();
    // Lettering is drawn as paths and nothing may depend on the machine's fonts or files;
    // Qt SVG drops masks, filters and clip paths without a word, so they may not be used.
    for (const char* banned : {"<text", "font", "<image", "<mask", "<filter", "<clipPath"})
        QVERIFY2(!svg.contains(banned), banned);

    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarning);
    QSvgRenderer renderer(svg);
    const QSize size = intendedSize(name);
    const QImage img = renderer.isValid() ? render(renderer, size) : QImage();
    qInstallMessageHandler(previous);

    QVERIFY(renderer.isValid());
    // Qt SVG warns about references it cannot resolve.
    QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(QLatin1Char('\n'))));
    QCOMPARE(renderer.defaultSize(), size);

    qsizetype inked = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            inked += qAlpha(img.pixel(x, y)) > 32;
    QVERIFY2(inked * 20 >= qsizetype(size.width()) * size.height(),
             qPrintable(QStringLiteral("only %1 pixels drawn").arg(inked)));
}

void TestSkin::windowFindsEveryPicture() {
    const char* const names[] = {"tab-sequential", "tab-chapter",    "tab-random",    "tab-exam",        "tab-errors",
                                 "tab-laws",       "tab-signs",      "tab-practical", "menu-sequential", "menu-chapter",
                                 "menu-random",    "menu-exam",      "menu-errors",   "menu-exit",       "menu-laws",
                                 "menu-signs",     "menu-practical", "menu-settings", "menu-homepage",   "menu-readme",
                                 "menu-about",     "btn-add",        "btn-remove",    "btn-settings",    "btn-handin",
                                 "btn-jump",       "btn-random",     "btn-first",     "btn-prior",       "btn-next",
                                 "btn-last",       "tick",           "cross",         "app-icon"};
    for (const char* name : names) {
        const QString source = QStringLiteral(":/skin/%1.svg").arg(QLatin1String(name));
        QVERIFY2(QFile::exists(source), qPrintable(source));
        // The window reads the drawing made at build time at each size it shows it at; each is the
        // drawing itself at that size.
        const QIcon icon = skinIcon(QLatin1String(name));
        const QList<QSize> sizes = icon.availableSizes();
        QVERIFY2(!sizes.isEmpty(), name);
        QSvgRenderer renderer(source);
        for (const QSize& size : sizes) {
            const QImage drawn = icon.pixmap(size).toImage();
            QCOMPARE(drawn.size(), size);
            QVERIFY2(sameDrawing(drawn, render(renderer, size, QImage::Format_ARGB32_Premultiplied)),
                     qPrintable(QStringLiteral("%1 at %2 px").arg(QLatin1String(name)).arg(size.width())));
        }
    }
    QSvgRenderer aboutDrawing(QStringLiteral(":/skin/about-bg.svg"));
    QVERIFY(sameDrawing(aboutBackground(1.0).toImage(),
                        render(aboutDrawing, {558, 207}, QImage::Format_ARGB32_Premultiplied)));
    QCOMPARE(aboutBackground(2.0).deviceIndependentSize().toSize(), QSize(558, 207));
}

void TestSkin::answerMarksAreRed_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("tick") << QStringLiteral("tick.svg");
    QTest::newRow("cross") << QStringLiteral("cross.svg");
}

void TestSkin::answerMarksAreRed() {
    QFETCH(QString, name);
    QSvgRenderer renderer(QStringLiteral(":/skin/") + name);
    QVERIFY(renderer.isValid());
    const QImage img = render(renderer, {16, 16});
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QRgb px = img.pixel(x, y);
            if (qAlpha(px) < 250)
                continue;
            r += qRed(px), g += qGreen(px), b += qBlue(px), ++n;
        }
    QVERIFY(n > 0);
    QVERIFY2(r / n > 160 && g / n < 110 && b / n < 110,
             qPrintable(QStringLiteral("mean colour %1,%2,%3").arg(r / n).arg(g / n).arg(b / n)));
}

namespace {
// A column as the explanation beside a question has it: two word-wrapped labels and a stretch.
struct Column {
    QWidget window; // the panel is inside a window, which does not size it to its layout
    QFrame panel{&window};
    QLabel* labels[2];
    template <typename Label> static Column* make() {
        auto* c = new Column;
        c->panel.setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(&c->panel);
        layout->setContentsMargins(8, 4, 8, 4);
        layout->setSpacing(2);
        for (QLabel*& l : c->labels) {
            l = new Label(&c->panel);
            l->setWordWrap(true);
            layout->addWidget(l);
        }
        layout->addStretch(1);
        return c;
    }
    // Laid out at this width and height (0: the height the column asks for at that width).
    QList<QRect> place(int width, int height) {
        panel.setGeometry(0, 0, width, height ? height : panel.heightForWidth(width));
        panel.layout()->activate();
        return {panel.geometry(), labels[0]->geometry(), labels[1]->geometry()};
    }
};
} // namespace

void TestSkin::aWrappedLabelTakesTheRoomOfAWordWrappedLabel_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    const QString basis = QStringLiteral("依据：《中华人民共和国道路交通安全法》第四十七条");
    const QString longText = QStringLiteral("机动车行经人行横道时，应当减速行驶；遇行人正在通过人行横道，应当停车让行。"
                                            "机动车行经没有交通信号的道路时，遇行人横过道路，应当避让。");
    QTest::newRow("narrow, room enough") << basis << QStringLiteral("礼让行人是法定义务。") << 160 << 0;
    QTest::newRow("narrow, squeezed") << basis << longText << 160 << 138;
    QTest::newRow("wide, squeezed") << basis << longText << 672 << 54;
    QTest::newRow("one label") << QString() << longText << 300 << 0;
    QTest::newRow("latin words") << QStringLiteral("See article 47.")
                                 << QStringLiteral("Yield to pedestrians at crossings.") << 240 << 0;
}

// The explanation's labels answer their size questions from one layout of their text; the room
// the column gives them must stay what it gives word-wrapped labels, also after a new text, font
// or margin.
void TestSkin::aWrappedLabelTakesTheRoomOfAWordWrappedLabel() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, width);
    QFETCH(int, height);
    std::unique_ptr<Column> plain(Column::make<QLabel>()), wrapped(Column::make<WrappedLabel>());
    auto set = [&](const std::function<void(QLabel*, int)>& change) {
        for (Column* c : {plain.get(), wrapped.get()})
            for (int i = 0; i < 2; ++i)
                change(c->labels[i], i);
    };
    set([&](QLabel* l, int i) {
        l->setText(i ? second : first);
        l->setVisible(!l->text().isEmpty());
    });
    QCOMPARE(wrapped->place(width, height), plain->place(width, height));
    set([&](QLabel* l, int i) { l->setText(i ? first + second : second); });
    QCOMPARE(wrapped->place(width, height), plain->place(width, height));
    set([](QLabel* l, int) {
        QFont f = l->font();
        f.setPointSizeF(f.pointSizeF() * 1.5);
        l->setFont(f);
    });
    QCOMPARE(wrapped->place(width, height), plain->place(width, height));
    set([](QLabel* l, int) { l->setMargin(6); });
    QCOMPARE(wrapped->place(width, height), plain->place(width, height));
    QCOMPARE(wrapped->labels[1]->heightForWidth(width / 2), plain->labels[1]->heightForWidth(width / 2));
}

// A rounded panel over another widget: its corners show what lies under it, so a kept look may
// be copied only where that is as it was.
void TestSkin::aPanelCopiesItsLookOnlyOverWhatLayUnderItBefore() {
    QWidget window;
    window.resize(200, 120);
    auto* below = new QWidget(&window);
    below->setAutoFillBackground(true);
    below->setGeometry(0, 0, 120, 80);
    const auto paint = [below](QColor c) {
        QPalette p = below->palette();
        p.setColor(QPalette::Window, c);
        below->setPalette(p);
    };
    paint(QColor(250, 240, 160));
    auto* panel = new QFrame(&window);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setStyleSheet(
        QStringLiteral("#panel { background: white; border: 2px solid #1f6f8b; border-radius: 8px; }"));
    panel->setGeometry(20, 20, 120, 70);
    PanelLooks::install(panel);
    const auto restore = qScopeGuard([] { PanelLooks::setEnabledForTests(true); });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto screen = [&window] {
        QTest::qWait(30); // the repaint asked for has been done
        return window.screen()->grabWindow(window.winId()).toImage();
    };
    // What the screen shows now, and the same painted with nothing kept.
    const auto drawnAsAfresh = [&] {
        const QImage drawn = screen();
        PanelLooks::setEnabledForTests(false);
        const QImage afresh = window.grab().toImage().convertToFormat(drawn.format()); // all painted anew
        PanelLooks::setEnabledForTests(true);
        return drawn == afresh;
    };
    for (int i = 0; i < 3; ++i) { // kept once it comes back, then copied
        panel->update();
        QVERIFY(drawnAsAfresh());
    }
    paint(QColor(160, 220, 170)); // under the panel's top left corner
    QVERIFY(drawnAsAfresh());
    panel->update();
    QVERIFY(drawnAsAfresh());
}

QTEST_MAIN(TestSkin)
#include "tst_skin.moc"
