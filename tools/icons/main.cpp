// qinglan-icons SVG OUTDIR NAME SIZE...
//
// Renders the application icon into the icon theme's layout: OUTDIR/<size>x<size>/apps/NAME.png
// for each size, and the drawing itself as OUTDIR/scalable/apps/NAME.svg.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    // The icon has no text, so painting needs no fonts and hence no screen.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: qinglan-icons SVG OUTDIR NAME SIZE...\n");
        return 2;
    }
    const QString &svg = args[0], &outDir = args[1], &name = args[2];
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "qinglan-icons: %s is not a drawing\n", qPrintable(svg));
        return 1;
    }
    auto place = [&](const QString& folder) {
        const QString dir = QStringLiteral("%1/%2/apps").arg(outDir, folder);
        QDir().mkpath(dir);
        return dir + QLatin1Char('/') + name;
    };
    for (const QString& s : args.mid(3)) {
        bool ok = false;
        const int size = s.toInt(&ok);
        if (!ok || size <= 0) {
            std::fprintf(stderr, "qinglan-icons: bad size %s\n", qPrintable(s));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        const QString file = place(QStringLiteral("%1x%1").arg(size)) + QStringLiteral(".png");
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "qinglan-icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    const QString scalable = place(QStringLiteral("scalable")) + QStringLiteral(".svg");
    QFile::remove(scalable);
    if (!QFile::copy(svg, scalable)) {
        std::fprintf(stderr, "qinglan-icons: cannot write %s\n", qPrintable(scalable));
        return 1;
    }
    return 0;
}
