// qinglan-pictures --source DIR [--images DIR] [--symbol DIR] [--study FILE] [--sheets DIR] [--svg DIR]
//
// Draws every picture of the manifest in DIR (data/pictures) and writes what was asked for:
// the question pictures (extensionless JPEG files named by id), the sign pages with their PNG
// images, the lights and hand signals on a study page, one contact sheet per class, and the
// composed SVG sources. With no output it only
// checks that every picture can be drawn.

#include "Pictures.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    // Drawing needs no screen; the build may run where there is none.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Nor a login session: give Qt a private runtime folder instead of a warning in every build.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QGuiApplication app(argc, argv);
    QString source, images, symbol, study, sheets, svgs;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        QString* target = a == QLatin1String("--source")   ? &source
                          : a == QLatin1String("--images") ? &images
                          : a == QLatin1String("--symbol") ? &symbol
                          : a == QLatin1String("--study")  ? &study
                          : a == QLatin1String("--sheets") ? &sheets
                          : a == QLatin1String("--svg")    ? &svgs
                                                           : nullptr;
        if (!target || i + 1 >= args.size()) {
            std::fprintf(stderr, "usage: qinglan-pictures --source DIR [--images DIR] [--symbol DIR] "
                                 "[--study FILE] [--sheets DIR] [--svg DIR]\n");
            return 2;
        }
        *target = args[++i];
    }
    if (source.isEmpty()) {
        std::fprintf(stderr, "qinglan-pictures: --source is required\n");
        return 2;
    }
    const pictures::Library lib(source);
    if (!lib.isValid()) {
        for (const QString& e : lib.errors())
            std::fprintf(stderr, "qinglan-pictures: %s\n", qPrintable(e));
        return 1;
    }
    QString error;
    bool ok = true;
    for (const pictures::Entry& e : lib.entries())
        if (lib.svg(e, &error).isEmpty()) {
            std::fprintf(stderr, "qinglan-pictures: %s\n", qPrintable(error));
            error.clear();
            ok = false;
        }
    if (ok && !images.isEmpty())
        ok = pictures::writeQuestionPictures(lib, images, &error);
    if (ok && !symbol.isEmpty())
        ok = pictures::writeSignPages(lib, symbol, &error);
    if (ok && !study.isEmpty())
        ok = pictures::writeSignalStudy(lib, study, &error);
    if (ok && !sheets.isEmpty())
        ok = pictures::writeContactSheets(lib, sheets, &error);
    if (ok && !svgs.isEmpty())
        ok = pictures::writeSvgs(lib, svgs, &error);
    if (!ok) {
        if (!error.isEmpty())
            std::fprintf(stderr, "qinglan-pictures: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("qinglan-pictures: %d pictures\n", int(lib.entries().size()));
    return 0;
}
