#include "skin/Skin.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

void initSkinResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(style);
        Q_INIT_RESOURCE(skin);
        Q_INIT_RESOURCE(skinpng);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

// Reads one of the PNGs compiled in. The format is named and guessing is off: a reader left to
// find the format itself loads every image plugin Qt has (the SVG one pulling in Qt SVG) first.
QImage readSkinPicture(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// The window's pictures at the sizes drawn for them, each read when it is first painted.
class SkinIconEngine : public QIconEngine {
public:
    // pattern names the file of each size, %1 standing for the size ("tab-exam-%1x%1.png").
    SkinIconEngine(const QString& pattern, const QList<int>& sizes) : m_pattern(pattern), m_sizes(sizes) {}
    QIconEngine* clone() const override { return new SkinIconEngine(*this); }
    QString key() const override { return QStringLiteral("qinglan-skin"); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> out;
        for (const int s : m_sizes)
            out << QSize(s, s);
        return out;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int s = bestSize(size);
        return QSize(s, s).boundedTo(size);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        const QSize wanted = size * scale;
        const int s = bestSize(wanted);
        QPixmap& cached = m_cache[s];
        if (cached.isNull())
            cached = QPixmap::fromImage(readSkinPicture(m_pattern.arg(s)));
        QPixmap pm = cached;
        if (pm.width() > wanted.width() || pm.height() > wanted.height())
            pm = pm.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (mode != QIcon::Normal && QApplication::style()) {
            // Greyed or highlighted as the style makes any icon so.
            QStyleOption opt(0);
            opt.palette = QGuiApplication::palette();
            pm = QApplication::style()->generatedIconPixmap(mode, pm, &opt);
        }
        return pm;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        QPixmap pm = scaledPixmap(rect.size(), mode, state, dpr);
        pm.setDevicePixelRatio(dpr);
        const QSize logical = (QSizeF(pm.size()) / dpr).toSize();
        painter->drawPixmap(QRect(rect.topLeft() + QPoint((rect.width() - logical.width()) / 2,
                                                          (rect.height() - logical.height()) / 2),
                                  logical),
                            pm);
    }

private:
    // The smallest drawn size at least as large as asked for, else the largest.
    int bestSize(const QSize& size) const {
        const int want = std::max(size.width(), size.height());
        for (const int s : m_sizes)
            if (s >= want)
                return s;
        return m_sizes.last();
    }

    QString m_pattern;
    QList<int> m_sizes; // ascending
    QHash<int, QPixmap> m_cache;
};

// The base style, with one change: the menu bar asks for its overflow arrow as it is built, and
// the style would read Qt's picture of it there and then, loading every image plugin to find out
// what a PNG file is. The same pictures are read when the arrow is first painted instead.
class SkinStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
        const QString images = QStringLiteral(":/qt-project.org/styles/commonstyle/images/");
        if (icon == SP_ToolBarHorizontalExtensionButton && !(widget && widget->isRightToLeft()))
            return QIcon(new SkinIconEngine(images + QStringLiteral("toolbar-ext-h-%1.png"), {8, 16, 32}));
        if (icon == SP_ToolBarVerticalExtensionButton)
            return QIcon(new SkinIconEngine(images + QStringLiteral("toolbar-ext-v-%1.png"), {5, 10, 20}));
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};

} // namespace

void applySkin(QApplication& app) {
    initSkinResources();
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(new SkinStyle(fusion));
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Noto Sans SC"), QStringLiteral("sans-serif")});
    font.setPixelSize(12);
    app.setFont(font);
    QFile sheet(QStringLiteral(":/style/qinglan.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
}

QIcon skinIcon(const QString& name) {
    // The sizes each kind is drawn at (src/CMakeLists.txt draws the same).
    static const QList<int> kTab{60, 120}, kApp{16, 24, 32, 48, 64, 128}, kSmall{14, 16, 28, 32};
    const QList<int>& sizes = name.startsWith(QLatin1String("tab-"))  ? kTab
                              : name == QLatin1String("app-icon") ? kApp
                                                                   : kSmall;
    initSkinResources();
    return QIcon(new SkinIconEngine(QStringLiteral(":/skin/") + name + QStringLiteral("-%1x%1.png"), sizes));
}

QPixmap aboutBackground(double devicePixelRatio) {
    initSkinResources();
    const bool dense = devicePixelRatio > 1.0;
    QPixmap pixmap = QPixmap::fromImage(readSkinPicture(dense ? QStringLiteral(":/skin/about-bg-1116x414.png")
                                                              : QStringLiteral(":/skin/about-bg-558x207.png")));
    pixmap.setDevicePixelRatio(dense ? 2.0 : 1.0);
    return pixmap;
}
