// Sign frames (warning triangle, prohibition ring, mandatory disc, octagon, inverted triangle,
// limit discs) and the geometric pictograms they carry: arrows, junctions, bends, road edges.

#include "Draw.h"

#include <cmath>

namespace pictures {

namespace {

// An equilateral triangle given its incentre and inradius; up = vertex at the top.
QList<QPointF> triangle(double cx, double cy, double r, bool up) {
    const double s = std::sqrt(3.0) * r;
    if (up)
        return {{cx, cy - 2 * r}, {cx + s, cy + r}, {cx - s, cy + r}};
    return {{cx, cy + 2 * r}, {cx - s, cy - r}, {cx + s, cy - r}};
}

// A filled polygon with rounded corners of radius round: the polygon shrunk by round, then
// stroked with a round join.
QString roundedTriangle(double cx, double cy, double r, double round, bool up, const QString& fill) {
    return QStringLiteral("<polygon points=\"%1\" fill=\"%2\" stroke=\"%2\" stroke-width=\"%3\" "
                          "stroke-linejoin=\"round\"/>")
        .arg(pts(triangle(cx, cy, r - round, up)), fill, num(2 * round));
}

QString circle(double cx, double cy, double r, const QString& fill) {
    return QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\"/>").arg(num(cx), num(cy), num(r), fill);
}

QString ring(double cx, double cy, double r, double w, const QString& stroke) {
    return QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"none\" stroke=\"%4\" stroke-width=\"%5\"/>")
        .arg(num(cx), num(cy), num(r), stroke, num(w));
}

QString rect(double x, double y, double w, double h, const QString& fill, double rx = 0) {
    return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"%6\"/>")
        .arg(num(x), num(y), num(w), num(h), num(rx), fill);
}

QString line(double x1, double y1, double x2, double y2, double w, const QString& c, const char* cap = "butt") {
    return QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\" "
                          "stroke-linecap=\"%7\"/>")
        .arg(num(x1), num(y1), num(x2), num(y2), c, num(w), QLatin1String(cap));
}

QString stroke(const QString& d, double w, const QString& c) {
    return QStringLiteral("<path d=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"%3\" stroke-linejoin=\"round\"/>")
        .arg(d, c, num(w));
}

// --- arrows for discs (mandatory white, prohibition black) ----------------------------------

constexpr double kShaft = 15, kHeadW = 40, kHeadL = 26;

QString arrowUp(const QString& c) {
    return Draw::arrow(QStringLiteral("M50,94 L50,40"), {50, 38}, -90, kShaft, kHeadW, kHeadL, c);
}
QString arrowLeft(const QString& c) {
    return Draw::arrow(QStringLiteral("M62,94 L62,62 Q62,42 42,42"), {40, 42}, 180, kShaft, kHeadW, kHeadL, c);
}
QString arrowUpLeft(const QString& c) {
    return Draw::arrow(QStringLiteral("M58,94 L58,40"), {58, 38}, -90, kShaft, 36, 24, c) +
           Draw::arrow(QStringLiteral("M58,80 L58,72 Q58,56 40,56"), {36, 56}, 180, kShaft, 36, 24, c);
}
QString arrowLeftRight(const QString& c) {
    return Draw::arrow(QStringLiteral("M50,94 L50,66 Q50,48 32,48"), {30, 48}, 180, kShaft, 36, 22, c) +
           Draw::arrow(QStringLiteral("M50,66 Q50,48 68,48"), {70, 48}, 0, kShaft, 36, 22, c);
}
QString arrowKeep(const QString& c) {
    return Draw::arrow(QStringLiteral("M22,22 L58,58"), {60, 60}, 45, kShaft, kHeadW, kHeadL, c);
}
QString arrowUturn(const QString& c) {
    return Draw::arrow(QStringLiteral("M66,94 L66,42 A20,20 0 0 0 26,42 L26,50"), {26, 52}, 90, kShaft, 36, 24, c);
}
QString roundabout(const QString& c, double r, double w, double headW, double headL) {
    QString out;
    for (int k = 0; k < 3; ++k) {
        // Counter-clockwise seen from above, as traffic goes round.
        const double t0 = (90 + 120 * k + 18) * M_PI / 180.0;
        const double t1 = t0 + 72 * M_PI / 180.0;
        const QPointF a(50 + r * std::cos(t0), 50 - r * std::sin(t0));
        const QPointF b(50 + r * std::cos(t1), 50 - r * std::sin(t1));
        const double heading = std::atan2(-std::cos(t1), -std::sin(t1)) * 180 / M_PI;
        out += Draw::arrow(
            QStringLiteral("M%1,%2 A%3,%3 0 0 0 %4,%5").arg(num(a.x()), num(a.y()), num(r), num(b.x()), num(b.y())), b,
            heading, w, headW, headL, c);
    }
    return out;
}

// --- warning pictograms: black roads ---------------------------------------------------------

constexpr double kRoad = 13;

QString bar(double x1, double y1, double x2, double y2, const QString& c) {
    return line(x1, y1, x2, y2, kRoad, c);
}

void addPictograms(QMap<QString, Pictogram>& p) {
    p.insert(QStringLiteral("a-up"), [](Draw&, const QString& ink, const QString&) { return arrowUp(ink); });
    p.insert(QStringLiteral("a-left"), [](Draw&, const QString& ink, const QString&) { return arrowLeft(ink); });
    p.insert(QStringLiteral("a-up-left"), [](Draw&, const QString& ink, const QString&) { return arrowUpLeft(ink); });
    p.insert(QStringLiteral("a-west"), [](Draw&, const QString& ink, const QString&) {
        return Draw::arrow(QStringLiteral("M94,50 L38,50"), {36, 50}, 180, kShaft, kHeadW, kHeadL, ink);
    });
    p.insert(QStringLiteral("a-left-right"),
             [](Draw&, const QString& ink, const QString&) { return arrowLeftRight(ink); });
    p.insert(QStringLiteral("a-keep"), [](Draw&, const QString& ink, const QString&) { return arrowKeep(ink); });
    p.insert(QStringLiteral("a-uturn"), [](Draw&, const QString& ink, const QString&) { return arrowUturn(ink); });
    p.insert(QStringLiteral("a-roundabout"),
             [](Draw&, const QString& ink, const QString&) { return roundabout(ink, 30, 12, 28, 18); });
    // Interchange: the straight arrow goes over the crossing road on a bridge (the road, a bar,
    // breaks under it); the right turn leaves before the bridge.
    p.insert(QStringLiteral("a-flyover-right"), [](Draw&, const QString& ink, const QString& paper) {
        return rect(4, 34, 92, 11, ink) + line(38, 26, 38, 53, 24, paper) +
               Draw::arrow(QStringLiteral("M38,96 L38,20"), {38, 18}, -90, 12, 30, 18, ink) +
               Draw::arrow(QStringLiteral("M38,92 L38,84 Q38,68 56,68 L70,68"), {72, 68}, 0, 11, 26, 16, ink);
    });
    // No through road: the road ends at a red bar.
    p.insert(QStringLiteral("dead-end"), [](Draw&, const QString& ink, const QString&) {
        return rect(40, 30, 20, 66, ink) + rect(16, 14, 68, 18, colour::red);
    });
    // Priority through the junction: a broad arrow along our road, a thin line for the side road.
    p.insert(QStringLiteral("priority"), [](Draw&, const QString& ink, const QString&) {
        return line(6, 54, 94, 54, 6, ink) +
               Draw::arrow(QStringLiteral("M50,96 L50,34"), {50, 32}, -90, 22, 48, 28, ink);
    });
    // Interchange: the left turn is made by turning right and looping round under the bridge.
    p.insert(QStringLiteral("a-flyover-left"), [](Draw&, const QString& ink, const QString& paper) {
        return Draw::arrow(QStringLiteral("M52,94 L52,84 Q52,74 62,74 L66,74 A14,14 0 0 0 66,46 L24,46"), {22, 46}, 180,
                           10, 28, 18, ink) +
               line(34, 36, 34, 56, 20, paper) +
               Draw::arrow(QStringLiteral("M34,94 L34,36"), {34, 34}, -90, 12, 32, 24, ink);
    });
    // Priority over oncoming traffic: your own arrow up on the right, the oncoming one (red) down on the left.
    p.insert(QStringLiteral("oncoming-first"), [](Draw&, const QString& ink, const QString&) {
        return Draw::arrow(QStringLiteral("M34,6 L34,64"), {34, 66}, 90, 11, 28, 24, colour::red) +
               Draw::arrow(QStringLiteral("M66,94 L66,36"), {66, 34}, -90, 15, 36, 28, ink);
    });
    // Give way to oncoming traffic: the oncoming arrow down on the left, your own (red) up on the right.
    p.insert(QStringLiteral("oncoming-yield"), [](Draw&, const QString& ink, const QString&) {
        return Draw::arrow(QStringLiteral("M34,6 L34,62"), {34, 64}, 90, 14, 34, 28, ink) +
               Draw::arrow(QStringLiteral("M66,94 L66,40"), {66, 38}, -90, 11, 28, 24, colour::red);
    });

    p.insert(QStringLiteral("j-cross"), [](Draw&, const QString& ink, const QString&) {
        return bar(50, 4, 50, 96, ink) + bar(6, 56, 94, 56, ink);
    });
    p.insert(QStringLiteral("j-t"), [](Draw&, const QString& ink, const QString&) {
        return bar(6, 36, 94, 36, ink) + bar(50, 36, 50, 96, ink);
    });
    p.insert(QStringLiteral("j-side"), [](Draw&, const QString& ink, const QString&) {
        return bar(42, 4, 42, 96, ink) + bar(42, 56, 94, 56, ink);
    });
    p.insert(QStringLiteral("j-y"), [](Draw&, const QString& ink, const QString&) {
        return stroke(QStringLiteral("M50,96 L50,58 L22,10 M50,58 L78,10"), kRoad, ink);
    });
    p.insert(QStringLiteral("j-fork"), [](Draw&, const QString& ink, const QString&) {
        return bar(44, 4, 44, 96, ink) + stroke(QStringLiteral("M44,66 L84,20"), kRoad, ink);
    });
    p.insert(QStringLiteral("j-stagger"), [](Draw&, const QString& ink, const QString&) {
        return bar(50, 4, 50, 96, ink) + bar(8, 34, 50, 34, ink) + bar(50, 72, 92, 72, ink);
    });
    p.insert(QStringLiteral("j-roundabout"),
             [](Draw&, const QString& ink, const QString&) { return roundabout(ink, 30, 11, 26, 18); });
    p.insert(QStringLiteral("bend"), [](Draw&, const QString& ink, const QString&) {
        return Draw::arrow(QStringLiteral("M60,96 L60,56 Q60,30 34,30"), {32, 30}, 180, kRoad, 34, 22, ink);
    });
    p.insert(QStringLiteral("bend-reverse"), [](Draw&, const QString& ink, const QString&) {
        return Draw::arrow(QStringLiteral("M66,96 L66,78 C66,62 34,64 34,46 C34,36 62,36 62,26"), {62, 24}, -90, kRoad,
                           32, 20, ink);
    });
    p.insert(QStringLiteral("winding"), [](Draw&, const QString& ink, const QString&) {
        return Draw::arrow(QStringLiteral("M44,96 C44,86 66,86 66,76 C66,64 34,66 34,54 C34,42 64,44 64,32"), {64, 30},
                           -90, 11, 30, 20, ink);
    });
    p.insert(QStringLiteral("two-way"), [](Draw&, const QString& ink, const QString&) {
        return Draw::arrow(QStringLiteral("M34,6 L34,62"), {34, 64}, 90, 12, 30, 26, ink) +
               Draw::arrow(QStringLiteral("M66,94 L66,38"), {66, 36}, -90, 12, 30, 26, ink);
    });
    p.insert(QStringLiteral("narrow-both"), [](Draw&, const QString& ink, const QString&) {
        return stroke(QStringLiteral("M26,96 L26,62 L40,40 L40,4 M74,96 L74,62 L60,40 L60,4"), 9, ink);
    });
    p.insert(QStringLiteral("narrow-right"), [](Draw&, const QString& ink, const QString&) {
        return stroke(QStringLiteral("M30,96 L30,4 M76,96 L76,62 L56,40 L56,4"), 9, ink);
    });
    p.insert(QStringLiteral("narrow-bridge"), [](Draw&, const QString& ink, const QString&) {
        return stroke(QStringLiteral("M24,96 L24,80 L38,68 L38,32 L24,20 L24,4 M76,96 L76,80 L62,68 L62,32 L76,20 "
                                     "L76,4"),
                      8, ink);
    });
    p.insert(QStringLiteral("merge"), [](Draw&, const QString& ink, const QString&) {
        return bar(40, 4, 40, 96, ink) + stroke(QStringLiteral("M84,96 Q84,60 46,40"), 11, ink);
    });
    p.insert(QStringLiteral("divided"), [](Draw&, const QString& ink, const QString&) {
        return Draw::arrow(QStringLiteral("M30,8 L30,60"), {30, 62}, 90, 11, 26, 20, ink) +
               Draw::arrow(QStringLiteral("M70,92 L70,40"), {70, 38}, -90, 11, 26, 20, ink) +
               rect(45, 6, 10, 88, ink, 5);
    });
    p.insert(QStringLiteral("detour-both"), [](Draw&, const QString& ink, const QString&) {
        return rect(38, 40, 24, 24, ink) +
               Draw::arrow(QStringLiteral("M50,96 L50,80 Q50,72 40,72 L28,72 Q20,72 20,64 L20,36"), {20, 34}, -90, 9,
                           24, 16, ink) +
               Draw::arrow(QStringLiteral("M50,80 Q50,72 60,72 L72,72 Q80,72 80,64 L80,36"), {80, 34}, -90, 9, 24, 16,
                           ink);
    });
    p.insert(QStringLiteral("detour-left"), [](Draw&, const QString& ink, const QString&) {
        return rect(44, 36, 28, 28, ink) +
               Draw::arrow(QStringLiteral("M58,96 L58,82 Q58,74 48,74 L34,74 Q26,74 26,66 L26,34"), {26, 32}, -90, 10,
                           26, 18, ink);
    });
    p.insert(QStringLiteral("exclaim"), [](Draw&, const QString& ink, const QString&) {
        return QStringLiteral("<polygon points=\"42,8 58,8 54,68 46,68\" fill=\"%1\"/>").arg(ink) +
               circle(50, 84, 8, ink);
    });
    p.insert(QStringLiteral("hump"), [](Draw&, const QString& ink, const QString&) {
        return QStringLiteral("<path d=\"M4,84 L24,84 Q50,22 76,84 L96,84 L96,94 L4,94 Z\" fill=\"%1\"/>").arg(ink);
    });
    p.insert(QStringLiteral("bumps"), [](Draw&, const QString& ink, const QString&) {
        return QStringLiteral("<path d=\"M4,80 Q18,52 32,80 Q50,52 68,80 Q82,52 96,80 L96,92 L4,92 Z\" "
                              "fill=\"%1\"/>")
            .arg(ink);
    });
    p.insert(QStringLiteral("bump"), [](Draw&, const QString& ink, const QString&) {
        return QStringLiteral("<path d=\"M4,80 L30,80 Q50,50 70,80 L96,80 L96,92 L4,92 Z\" fill=\"%1\"/>").arg(ink);
    });
    p.insert(QStringLiteral("dip"), [](Draw&, const QString& ink, const QString&) {
        return QStringLiteral("<path d=\"M4,58 L28,58 Q50,96 72,58 L96,58 L96,92 L4,92 Z\" "
                              "fill=\"%1\"/>")
            .arg(ink);
    });
    p.insert(QStringLiteral("tunnel"), [](Draw&, const QString& ink, const QString& paper) {
        return QStringLiteral("<path d=\"M6,94 L6,50 A44,44 0 0 1 94,50 L94,94 Z\" fill=\"%1\"/>"
                              "<path d=\"M26,94 L26,56 A24,24 0 0 1 74,56 L74,94 Z\" fill=\"%2\"/>")
            .arg(ink, paper);
    });
}

// --- frames -------------------------------------------------------------------------------

QString warningFrame(const QString& inner) {
    QString s = roundedTriangle(50, 58, 29, 3, true, colour::yellow);
    s += roundedTriangle(50, 58, 27.6, 2.5, true, colour::black);
    s += roundedTriangle(50, 58, 22.4, 1.5, true, colour::yellow);
    return Draw::svgDoc(100, 88, s + inner);
}

QString warning(Draw& d, const Args& a) {
    const double size = a.number(QStringLiteral("size"), 42);
    const double cy = a.number(QStringLiteral("cy"), 56);
    QString inner;
    if (a.kv.contains(QStringLiteral("t")))
        inner = d.text(a.get(QStringLiteral("t")), 50, cy - size / 2, size, colour::black, Align::Centre, 8);
    else
        inner = d.pict(a.get(QStringLiteral("p")), 50 - size / 2, cy - size / 2, size, colour::black, colour::yellow);
    const QStringList below = a.get(QStringLiteral("below")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (below.isEmpty())
        return warningFrame(inner);
    // A panel under the triangle for the lettering that belongs to the sign (连续下坡 and its length).
    QString s = roundedTriangle(50, 58, 29, 3, true, colour::yellow);
    s += roundedTriangle(50, 58, 27.6, 2.5, true, colour::black);
    s += roundedTriangle(50, 58, 22.4, 1.5, true, colour::yellow);
    const double top = 92, rowH = 22, h = top + 8 + rowH * below.size();
    s += rect(8, top, 84, h - top, colour::yellow, 3) +
         QStringLiteral("<rect x=\"9.5\" y=\"%1\" width=\"81\" height=\"%2\" rx=\"2.5\" fill=\"none\" "
                        "stroke=\"#000000\" stroke-width=\"3\"/>")
             .arg(num(top + 1.5), num(h - top - 3));
    for (int i = 0; i < below.size(); ++i)
        s += d.textFit(below[i], 50, top + 6 + i * rowH, 15, 70, colour::black, 9);
    return Draw::svgDoc(100, h, s + inner);
}

QString prohibitionFrame(const QString& inner, bool slash, const QString& bg = colour::white) {
    QString s = circle(50, 50, 50, colour::white) + circle(50, 50, 44, bg) + inner;
    if (slash)
        s += line(21, 21, 79, 79, 8, colour::red);
    s += ring(50, 50, 44.5, 9, colour::red);
    return Draw::svgDoc(100, 100, s);
}

QString prohibition(Draw& d, const Args& a) {
    const double size = a.number(QStringLiteral("size"), 54);
    const double cy = a.number(QStringLiteral("cy"), 50);
    QString inner;
    if (a.kv.contains(QStringLiteral("t"))) {
        // One row, or two rows separated by ',' (停车 over 检查).
        const QStringList rows = a.get(QStringLiteral("t")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (rows.size() == 1)
            inner = d.textFit(rows[0], 50, cy - size / 4, size / 2, 62, colour::black, 12);
        else
            for (int i = 0; i < rows.size(); ++i)
                inner += d.textFit(rows[i], 50, 27 + i * 25, 21, 52, colour::black, 10);
    } else if (a.kv.contains(QStringLiteral("p2")))
        // Two kinds of vehicle, one above the other.
        inner = d.pict(a.get(QStringLiteral("p")), 30, 14, 40, colour::black, colour::white) +
                d.pict(a.get(QStringLiteral("p2")), 30, 48, 40, colour::black, colour::white);
    else if (a.kv.contains(QStringLiteral("p")))
        inner = d.pict(a.get(QStringLiteral("p")), 50 - size / 2, cy - size / 2, size, colour::black, colour::white);
    return prohibitionFrame(inner, a.has(QStringLiteral("slash")));
}

// Restrictions on dimension: a number and unit between arrows that point at it.
QString limit(Draw& d, const Args& a) {
    const QString kind = a.get(QStringLiteral("kind"), QStringLiteral("speed"));
    const QString v = a.get(QStringLiteral("v"));
    QString inner;
    const QString k = colour::black;
    if (kind == QLatin1String("speed")) {
        inner = d.textFit(v, 50, 31, 38, 58, k, 13);
    } else if (kind == QLatin1String("min-speed")) {
        return Draw::svgDoc(100, 100,
                            circle(50, 50, 50, colour::white) + circle(50, 50, 48.5, colour::blue) +
                                d.textFit(v, 50, 31, 38, 60, colour::white, 13));
    } else if (kind == QLatin1String("end-speed")) {
        QString s = circle(50, 50, 50, colour::white) + ring(50, 50, 46, 3, colour::black);
        s += d.textFit(v, 50, 31, 38, 58, colour::grey, 12);
        for (int i = -2; i <= 2; ++i) {
            const double o = i * 7.5;
            s += line(76 + o, 24 + o, 24 + o, 76 + o, 2.2, colour::black);
        }
        return Draw::svgDoc(100, 100, s);
    } else if (kind == QLatin1String("width")) {
        // Arrows pointing inwards at the figure.
        inner = d.textFit(v, 50, 38, 24, 40, k, 10) + Draw::arrow(QString(), {14, 50}, 0, 0, 20, 12, k) +
                Draw::arrow(QString(), {86, 50}, 180, 0, 20, 12, k) + line(12, 38, 12, 62, 3, k) +
                line(88, 38, 88, 62, 3, k);
    } else if (kind == QLatin1String("height")) {
        inner = d.textFit(v, 50, 38, 24, 48, k, 10) + Draw::arrow(QString(), {50, 14}, 90, 0, 20, 12, k) +
                Draw::arrow(QString(), {50, 86}, -90, 0, 20, 12, k) + line(38, 12, 62, 12, 3, k) +
                line(38, 88, 62, 88, 3, k);
    } else if (kind == QLatin1String("weight")) {
        inner = d.textFit(v, 50, 32, 36, 58, k, 12);
    } else if (kind == QLatin1String("axle")) {
        inner = d.textFit(v, 50, 24, 30, 54, k, 11) + rect(30, 64, 40, 5, k) + rect(22, 58, 10, 18, k, 2) +
                rect(68, 58, 10, 18, k, 2);
    } else {
        d.fail(QStringLiteral("unknown limit kind %1").arg(kind));
    }
    return prohibitionFrame(inner, false);
}

QString octagonStop(Draw& d, const Args&) {
    QList<QPointF> outer, inner;
    for (int i = 0; i < 8; ++i) {
        const double t = (22.5 + 45 * i) * M_PI / 180.0;
        outer << QPointF(50 + 50 * std::cos(t), 50 + 50 * std::sin(t));
        inner << QPointF(50 + 46 * std::cos(t), 50 + 46 * std::sin(t));
    }
    QString s = QStringLiteral("<polygon points=\"%1\" fill=\"%2\"/>").arg(pts(outer), colour::red);
    s += QStringLiteral("<polygon points=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"2.5\"/>")
             .arg(pts(inner), colour::white);
    s += d.text(QStringLiteral("停"), 50, 24, 52, colour::white, Align::Centre, 10);
    return Draw::svgDoc(100, 100, s);
}

QString yieldSign(Draw& d, const Args&) {
    // Point down; red border, white field, black character.
    QString s = roundedTriangle(50, 30, 29, 3, false, colour::red);
    s += roundedTriangle(50, 30, 20, 1.5, false, colour::white);
    s += d.text(QStringLiteral("让"), 50, 10, 30, colour::black, Align::Centre, 10);
    return Draw::svgDoc(100, 88, s);
}

QString noEntry(Draw&, const Args&) {
    return Draw::svgDoc(100, 100,
                        circle(50, 50, 50, colour::white) + circle(50, 50, 48.5, colour::red) +
                            rect(16, 42, 68, 16, colour::white));
}

QString noParking(Draw&, const Args& a) {
    QString s = circle(50, 50, 50, colour::white) + circle(50, 50, 44, colour::blue);
    s += line(21, 21, 79, 79, 8, colour::red);
    if (a.has(QStringLiteral("cross")))
        s += line(79, 21, 21, 79, 8, colour::red);
    s += ring(50, 50, 44.5, 9, colour::red);
    return Draw::svgDoc(100, 100, s);
}

QString mandatory(Draw& d, const Args& a) {
    const double size = a.number(QStringLiteral("size"), 66);
    QString s = circle(50, 50, 50, colour::white) + circle(50, 50, 48.5, colour::blue);
    if (a.kv.contains(QStringLiteral("t")))
        s += d.textFit(a.get(QStringLiteral("t")), 50, 32, 36, 62, colour::white, 12);
    else
        s += d.pict(a.get(QStringLiteral("p")), 50 - size / 2, 50 - size / 2, size, colour::white, colour::blue);
    return Draw::svgDoc(100, 100, s);
}

// A rectangular blue sign: pictograms side by side, optional caption underneath.
QString mandatoryRect(Draw& d, const Args& a) {
    const QStringList ps = a.get(QStringLiteral("p")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const double w = a.number(QStringLiteral("w"), 100), h = a.number(QStringLiteral("h"), 100);
    const QString bg = a.get(QStringLiteral("bg")) == QLatin1String("green") ? colour::green : colour::blue;
    QString s = rect(0, 0, w, h, colour::white, 5) + rect(2, 2, w - 4, h - 4, bg, 4);
    const QString caption = a.get(QStringLiteral("t"));
    const double ph = caption.isEmpty() ? h - 16 : h - 40;
    const double slot = (w - 12) / qMax<qsizetype>(1, ps.size());
    const double size = qMin(ph, slot - 4);
    for (int i = 0; i < ps.size(); ++i) {
        const double cx = 6 + slot * (i + 0.5);
        if (i > 0 && a.has(QStringLiteral("lanes")))
            s += QStringLiteral("<line x1=\"%1\" y1=\"8\" x2=\"%1\" y2=\"%2\" stroke=\"#ffffff\" stroke-width=\"2.5\" "
                                "stroke-dasharray=\"8,6\"/>")
                     .arg(num(6 + slot * i), num(h - 8));
        if (a.has(QStringLiteral("down"))) {
            // Over the lane: the arrow above a short arrow pointing down at the lane it is for.
            const double sz = qMin(size, h - 40);
            s += d.pict(ps[i], cx - sz / 2, 6, sz, colour::white, bg);
            s += Draw::arrow(QStringLiteral("M%1,%2 L%1,%3").arg(num(cx), num(h - 30), num(h - 20)), {cx, h - 20}, 90,
                             5, 16, 11, colour::white);
        } else {
            s += d.pict(ps[i], cx - size / 2, 8 + (ph - size) / 2, size, colour::white, bg);
        }
    }
    if (!caption.isEmpty())
        s += d.textFit(caption, w / 2, h - 30, 20, w - 16, colour::white, 10);
    return Draw::svgDoc(w, h, s);
}

// End of a restriction: the restriction's picture in grey, crossed by thin black lines.
QString endOf(Draw& d, const Args& a) {
    QString s = circle(50, 50, 50, colour::white) + ring(50, 50, 46, 3, colour::black);
    // Everything of the ended restriction turns grey, the red car of "no overtaking" too.
    s += d.pict(a.get(QStringLiteral("p")), 23, 23, 54, colour::grey, colour::white).replace(colour::red, colour::grey);
    for (int i = -2; i <= 2; ++i) {
        const double o = i * 7.5;
        s += line(76 + o, 24 + o, 24 + o, 76 + o, 2.2, colour::black);
    }
    return Draw::svgDoc(100, 100, s);
}

// The drawing inside an SVG document, to place it in another.
QString bodyOf(const QString& doc) {
    const qsizetype open = doc.indexOf(QLatin1Char('>'), doc.indexOf(QLatin1String("<svg")));
    return doc.mid(open + 1, doc.lastIndexOf(QLatin1String("</svg>")) - open - 1);
}

// A restriction for a whole area: the restriction's disc on a white panel over the word 区域;
// at the area's end the same panel in grey, struck through.
QString zone(Draw& d, const Args& a) {
    const QString kind = a.get(QStringLiteral("kind"), QStringLiteral("speed"));
    QString disc;
    if (kind == QLatin1String("speed")) {
        Args inner = a;
        inner.kv.insert(QStringLiteral("kind"), QStringLiteral("speed"));
        disc = bodyOf(limit(d, inner));
    } else if (kind == QLatin1String("no-parking") || kind == QLatin1String("no-long-parking")) {
        Args inner;
        if (kind == QLatin1String("no-parking"))
            inner.flags << QStringLiteral("cross");
        disc = bodyOf(noParking(d, inner));
    } else {
        d.fail(QStringLiteral("unknown zone kind %1").arg(kind));
    }
    const bool end = a.has(QStringLiteral("end"));
    QString s = rect(0, 0, 100, 130, colour::white, 5) +
                QStringLiteral("<rect x=\"3\" y=\"3\" width=\"94\" height=\"124\" rx=\"3\" fill=\"none\" "
                               "stroke=\"#000000\" stroke-width=\"3\"/>");
    QString inner = QStringLiteral("<g transform=\"translate(16,12) scale(0.68)\">%1</g>").arg(disc) +
                    d.text(QStringLiteral("区域"), 50, 86, 26, colour::black, Align::Centre, 9);
    if (end) {
        // Greyed out, the blue field lighter than the ring so the disc keeps its form.
        inner.replace(colour::blue, QStringLiteral("#c4c4c4"));
        for (const QString& c : {colour::red, colour::black})
            inner.replace(c, colour::grey);
        inner.replace(QLatin1String("#000000"), colour::grey);
    }
    s += inner;
    if (end)
        for (int i = -2; i <= 2; ++i) {
            const double o = i * 7;
            s += line(86 + 0.8 * o, 16 + 0.6 * o, 14 + 0.8 * o, 112 + 0.6 * o, 2.4, colour::black);
        }
    return Draw::svgDoc(100, 130, s);
}

// Approach bars before a level crossing: n red bars sloping on a white board.
QString bars(Draw&, const Args& a) {
    const int n = int(a.number(QStringLiteral("n"), 3));
    QString s = rect(0, 0, 40, 120, colour::white, 2) +
                QStringLiteral("<rect x=\"1\" y=\"1\" width=\"38\" height=\"118\" rx=\"2\" fill=\"none\" "
                               "stroke=\"#000000\" stroke-width=\"1\"/>");
    for (int i = 0; i < n; ++i) {
        const double y = 10 + i * 36;
        s += QStringLiteral("<polygon points=\"%1\" fill=\"%2\"/>")
                 .arg(pts({{4, y + 20}, {36, y}, {36, y + 14}, {4, y + 34}}), colour::red);
    }
    return Draw::svgDoc(40, 120, s);
}

// The cross before a level crossing with more than one track: white arms edged in red.
QString railCross(Draw&, const Args&) {
    QString s = line(12, 12, 88, 88, 20, colour::red) + line(88, 12, 12, 88, 20, colour::red);
    s += line(14, 14, 86, 86, 14, colour::white) + line(86, 14, 14, 86, 14, colour::white);
    return Draw::svgDoc(100, 100, s);
}

} // namespace

void addSigns(QMap<QString, Generator>& g, QMap<QString, Pictogram>& p) {
    addPictograms(p);
    g.insert(QStringLiteral("warning"), warning);
    g.insert(QStringLiteral("prohibition"), prohibition);
    g.insert(QStringLiteral("limit"), limit);
    g.insert(QStringLiteral("stop"), octagonStop);
    g.insert(QStringLiteral("yield"), yieldSign);
    g.insert(QStringLiteral("no-entry"), noEntry);
    g.insert(QStringLiteral("no-parking"), noParking);
    g.insert(QStringLiteral("mandatory"), mandatory);
    g.insert(QStringLiteral("mandatory-rect"), mandatoryRect);
    g.insert(QStringLiteral("end-of"), endOf);
    g.insert(QStringLiteral("bars"), bars);
    g.insert(QStringLiteral("rail-cross"), railCross);
    g.insert(QStringLiteral("zone"), zone);
}

namespace {
// Every generator and pictogram, registered once.
struct Registry {
    QMap<QString, Generator> generators;
    QMap<QString, Pictogram> pictograms;
};

const Registry& registry() {
    static const Registry r = [] {
        Registry reg;
        addSigns(reg.generators, reg.pictograms);
        addGuide(reg.generators, reg.pictograms);
        addMarkings(reg.generators, reg.pictograms);
        addLights(reg.generators, reg.pictograms);
        addPolice(reg.generators, reg.pictograms);
        addScenes(reg.generators, reg.pictograms);
        addRoads(reg.generators, reg.pictograms);
        addDashboard(reg.generators, reg.pictograms);
        addLabels(reg.generators, reg.pictograms);
        return reg;
    }();
    return r;
}
} // namespace

const QMap<QString, Generator>& generators() {
    return registry().generators;
}

const QMap<QString, Pictogram>& pictograms() {
    return registry().pictograms;
}

} // namespace pictures
