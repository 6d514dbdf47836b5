#pragma once
// Drawing helpers shared by the generators: numbers, colours, lettering, parts, arrows.

#include "Pictures.h"

#include <QMap>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <functional>

namespace pictures {

// Colours of the sign faces. Near the published chromaticity of each colour as seen on screen.
namespace colour {
inline const QString red = QStringLiteral("#d8141c");
inline const QString yellow = QStringLiteral("#ffcd00");
inline const QString blue = QStringLiteral("#1b4e9e");
inline const QString green = QStringLiteral("#007a4b");
inline const QString brown = QStringLiteral("#7a4520");
inline const QString orange = QStringLiteral("#f07d00");
inline const QString black = QStringLiteral("#000000");
inline const QString white = QStringLiteral("#ffffff");
inline const QString grey = QStringLiteral("#7d7d7d");
inline const QString asphalt = QStringLiteral("#5b5f63");
inline const QString marking = QStringLiteral("#f5f5f5");
inline const QString markYellow = QStringLiteral("#f6c200");
inline const QString lampOff = QStringLiteral("#3a3a3a");
inline const QString lampRed = QStringLiteral("#ff2a1a");
inline const QString lampYellow = QStringLiteral("#ffc400");
inline const QString lampGreen = QStringLiteral("#16d26a");
} // namespace colour

QString num(double v);
QString pts(const QList<QPointF>& p);

// The drawing field of a manifest line: a generator name, flags and key=value settings.
struct Args {
    QString gen;
    QStringList flags;
    QMap<QString, QString> kv;
    static Args parse(const QString& drawing);
    bool has(const QString& flag) const { return flags.contains(flag); }
    QString get(const QString& key, const QString& def = QString()) const { return kv.value(key, def); }
    double number(const QString& key, double def) const;
};

enum class Align { Left, Centre, Right };

class Draw {
public:
    Draw(const Library& library, const Entry& e) : lib(library), entry(e) {}
    const Library& lib;
    const Entry& entry;
    QString error; // first problem met while drawing

    // Lettering from the stroke font; y is the top of the letters, h their height.
    QString text(const QString& s, double x, double y, double h, const QString& colour, Align a = Align::Centre,
                 double weight = 11, double spacing = 8);
    double textWidth(const QString& s, double h, double spacing = 8);
    // Text fitted into a box: shrinks the height so the width fits.
    QString textFit(const QString& s, double cx, double y, double h, double maxW, const QString& colour,
                    double weight = 11);

    // A pictogram (built-in or part) drawn into the square (x, y, size); a leading '-' mirrors it.
    QString pict(const QString& name, double x, double y, double size, const QString& ink, const QString& paper);

    // An arrow: a stroked shaft along d ending at base, then a head from base in direction deg
    // (0 = right, 90 = down).
    static QString arrow(const QString& d, QPointF base, double deg, double shaftW, double headW, double headL,
                         const QString& colour);
    static QString svgDoc(double w, double h, const QString& body);
    void fail(const QString& why) {
        if (error.isEmpty())
            error = why;
    }
};

using Generator = std::function<QString(Draw&, const Args&)>;
const QMap<QString, Generator>& generators();
// Built-in pictograms in a 100x100 box, given ink and paper colours.
using Pictogram = std::function<QString(Draw&, const QString& ink, const QString& paper)>;
const QMap<QString, Pictogram>& pictograms();

// The signal heads of a light drawing (heads=, layout=, flash, count=) on no background, and
// their size.
QString signalHeads(Draw& d, const Args& a, double* width, double* height);
// A traffic officer giving a hand signal, feet at (x, y), turned by yaw degrees (0 faces the
// viewer, -90 shows his left side, 180 his back); empty for an unknown signal.
QString officer(const QString& signal, double x, double y, double scale, double yaw);

// Each family file adds its generators and pictograms.
void addSigns(QMap<QString, Generator>& g, QMap<QString, Pictogram>& p);
void addGuide(QMap<QString, Generator>& g, QMap<QString, Pictogram>& p);
void addMarkings(QMap<QString, Generator>& g, QMap<QString, Pictogram>& p);
void addLights(QMap<QString, Generator>& g, QMap<QString, Pictogram>& p);
void addPolice(QMap<QString, Generator>& g, QMap<QString, Pictogram>& p);
void addScenes(QMap<QString, Generator>& g, QMap<QString, Pictogram>& p);
void addRoads(QMap<QString, Generator>& g, QMap<QString, Pictogram>& p);
void addDashboard(QMap<QString, Generator>& g, QMap<QString, Pictogram>& p);
void addLabels(QMap<QString, Generator>& g, QMap<QString, Pictogram>& p);

} // namespace pictures
