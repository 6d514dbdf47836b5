// qinglan-skin-pngs OUTDIR SVG SIZE...
//
// Draws one of the window's pictures at each size it is shown at (SIZE is N or WxH) as
// OUTDIR/<name>-<W>x<H>.png, the way an icon drawn from the SVG at that size comes out, so the
// program reads small pictures instead of parsing drawings at start.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    // The pictures hold no text, so painting needs no fonts and hence no screen.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: qinglan-skin-pngs OUTDIR SVG SIZE...\n");
        return 2;
    }
    const QString &outDir = args[0], &svg = args[1];
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "qinglan-skin-pngs: %s is not a drawing\n", qPrintable(svg));
        return 1;
    }
    QDir().mkpath(outDir);
    const QString name = QFileInfo(svg).completeBaseName();
    for (const QString& s : args.mid(2)) {
        const QStringList parts = s.split(QLatin1Char('x'));
        bool okW = false, okH = false;
        const int w = parts.value(0).toInt(&okW);
        const int h = parts.size() > 1 ? parts[1].toInt(&okH) : (okH = okW, w);
        if (!okW || !okH || w <= 0 || h <= 0 || parts.size() > 2) {
            std::fprintf(stderr, "qinglan-skin-pngs: bad size %s\n", qPrintable(s));
            return 2;
        }
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        renderer.render(&p);
        p.end();
        const QString out = QStringLiteral("%1/%2-%3x%4.png").arg(outDir, name).arg(w).arg(h);
        if (!image.save(out, "PNG")) {
            std::fprintf(stderr, "qinglan-skin-pngs: cannot write %s\n", qPrintable(out));
            return 1;
        }
    }
    return 0;
}
