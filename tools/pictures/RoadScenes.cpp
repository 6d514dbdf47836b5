// Road scenes for the situation questions: a stretch of road seen from above (straight, a
// crossroads, a T, a roundabout, an expressway ramp, a mountain bend, a level crossing, a tunnel
// mouth, a bridge), with road users placed and pointed on it, and the weather over it. Road users
// are drawn a little larger than life so they read at question size; ours is the red car.

#include "Draw.h"

#include <cmath>

namespace pictures {

namespace {

constexpr double kW = 340, kH = 200;
constexpr double kLaneW = 30; // a lane, in pixels

const QString kVerge = QStringLiteral("#a9b98f");
const QString kWalk = QStringLiteral("#cfc8bb");
const QString kKerbLine = QStringLiteral("#8d8d8d");
const QString kOurs = QStringLiteral("#d8141c");

QString rect(double x, double y, double w, double h, const QString& fill, const QString& extra = QString()) {
    return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\" %6/>")
        .arg(num(x), num(y), num(w), num(h), fill, extra);
}

QString line(double x1, double y1, double x2, double y2, const QString& stroke, double w,
             const QString& dash = QString()) {
    return QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\"%7/>")
        .arg(num(x1), num(y1), num(x2), num(y2), stroke, num(w),
             dash.isEmpty() ? QString() : QStringLiteral(" stroke-dasharray=\"%1\"").arg(dash));
}

// How a line between lanes is painted.
QString laneLine(const QString& kind, double x, double y1, double y2, bool yellow) {
    const QString c = yellow ? colour::markYellow : colour::marking;
    if (kind == QLatin1String("none"))
        return {};
    if (kind == QLatin1String("solid"))
        return line(x, y1, x, y2, c, 2);
    if (kind == QLatin1String("double"))
        return line(x - 2.5, y1, x - 2.5, y2, c, 2) + line(x + 2.5, y1, x + 2.5, y2, c, 2);
    return line(x, y1, x, y2, c, 2, QStringLiteral("12 10"));
}

// The layout of the straight road every base is built on: a vertical road through the picture.
struct Road {
    double cx = 150;    // the centre line
    int n = 1, m = 1;   // our lanes (right of centre), oncoming lanes (left)
    bool median = false; // a central barrier instead of a centre line
    bool shoulder = false; // an emergency lane on our right
    bool bike = false;     // a cycle lane on our right
    bool walk = false;     // footways on both sides
    double half() const { return median ? 8 : 0; }
    double ourLane(double i) const { return cx + half() + kLaneW * (i - 0.5); }
    double oncomingLane(double j) const { return cx - half() - kLaneW * (j - 0.5); }
    double rightEdge() const { return cx + half() + kLaneW * n + (shoulder ? 26 : 0) + (bike ? 22 : 0); }
    double leftEdge() const { return cx - half() - kLaneW * m; }
};

QString drawStraight(const Road& r, const Args& a, double y1, double y2) {
    QString s;
    const double l = r.leftEdge(), rr = r.rightEdge();
    if (r.walk) {
        s += rect(l - 22, y1, 22, y2 - y1, kWalk) + rect(rr, y1, 22, y2 - y1, kWalk);
        s += line(l - 0.5, y1, l - 0.5, y2, kKerbLine, 1.5) + line(rr + 0.5, y1, rr + 0.5, y2, kKerbLine, 1.5);
    }
    s += rect(l, y1, rr - l, y2 - y1, colour::asphalt);
    const QString divider = a.get(QStringLiteral("ld"), QStringLiteral("dash"));
    for (int i = 1; i < r.n; ++i)
        s += laneLine(divider, r.cx + r.half() + kLaneW * i, y1, y2, false);
    for (int j = 1; j < r.m; ++j)
        s += laneLine(divider, r.cx - r.half() - kLaneW * j, y1, y2, false);
    if (r.median) {
        s += rect(r.cx - r.half(), y1, 2 * r.half(), y2 - y1, QStringLiteral("#7c9a5c"));
        s += line(r.cx - r.half() + 1, y1, r.cx - r.half() + 1, y2, QStringLiteral("#d9d9d9"), 1.6);
        s += line(r.cx + r.half() - 1, y1, r.cx + r.half() - 1, y2, QStringLiteral("#d9d9d9"), 1.6);
        if (a.has(QStringLiteral("antiglare")))
            for (double y = y1 + 4; y < y2; y += 9)
                s += line(r.cx - 6, y + 3, r.cx + 6, y - 3, QStringLiteral("#2f6d3a"), 3);
    } else if (r.m > 0) {
        s += laneLine(a.get(QStringLiteral("c"), QStringLiteral("dash")), r.cx, y1, y2, true);
    }
    double edge = r.cx + r.half() + kLaneW * r.n;
    if (r.shoulder) {
        s += line(edge + 1, y1, edge + 1, y2, colour::marking, 2);
        edge += 26;
    }
    if (r.bike) {
        s += line(edge + 1, y1, edge + 1, y2, colour::marking, 2);
        s += rect(edge + 2, y1, 20, y2 - y1, QStringLiteral("#6d6461"));
    }
    if (r.shoulder || a.has(QStringLiteral("edges"))) {
        s += line(l + 2, y1, l + 2, y2, colour::marking, 1.6);
        s += line(rr - 2, y1, rr - 2, y2, colour::marking, 1.6);
    }
    if (a.has(QStringLiteral("rails"))) { // guard rails along both edges
        s += line(l - 3, y1, l - 3, y2, QStringLiteral("#e0e0e0"), 2.5);
        s += line(rr + 3, y1, rr + 3, y2, QStringLiteral("#e0e0e0"), 2.5);
    }
    return s;
}

// Road users seen from above, pointing up the picture before rotation; centred on the origin.
struct Shape {
    double w, h;
    QString body;
};

QString lights(const QString& kind, double w, double h, const QStringList& f) {
    // Lamps that are on: hazard, turn signals, brake and reversing lights.
    QString s;
    const QString amber = QStringLiteral("#ffb000");
    auto glow = [&](double x, double y, const QString& c, double r) {
        return QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\" fill-opacity=\"0.9\" "
                              "stroke=\"%4\" stroke-opacity=\"0.45\" stroke-width=\"%5\"/>")
            .arg(num(x), num(y), num(r), c, num(r * 1.4));
    };
    const bool hz = f.contains(QStringLiteral("hz"));
    const double r = kind == QLatin1String("moto") ? 1.6 : 2.2;
    if (hz || f.contains(QStringLiteral("bl")))
        s += glow(-w / 2, -h / 2 + 2, amber, r) + glow(-w / 2, h / 2 - 2, amber, r);
    if (hz || f.contains(QStringLiteral("br")))
        s += glow(w / 2, -h / 2 + 2, amber, r) + glow(w / 2, h / 2 - 2, amber, r);
    if (f.contains(QStringLiteral("brake")) || f.contains(QStringLiteral("tail")))
        s += glow(-w / 2 + 3, h / 2, colour::lampRed, r) + glow(w / 2 - 3, h / 2, colour::lampRed, r);
    if (f.contains(QStringLiteral("rev")))
        s += glow(-w / 2 + 3, h / 2, colour::white, r) + glow(w / 2 - 3, h / 2, colour::white, r);
    if (f.contains(QStringLiteral("siren")))
        s += glow(-3, -2, QStringLiteral("#2060ff"), 2.6) + glow(3, -2, colour::lampRed, 2.6);
    if (f.contains(QStringLiteral("side")))
        s += glow(-w / 2, -h / 2 + 2, colour::white, 1.6) + glow(w / 2, -h / 2 + 2, colour::white, 1.6) +
             glow(-w / 2 + 3, h / 2, colour::lampRed, 1.6) + glow(w / 2 - 3, h / 2, colour::lampRed, 1.6);
    return s;
}

// Headlight beams ahead of a vehicle (high reaches further and wider).
QString beams(double w, double h, bool high) {
    const double len = high ? 120 : 62, spread = high ? 34 : 20;
    return QStringLiteral("<polygon points=\"%1\" fill=\"#fff6b0\" fill-opacity=\"%2\"/>")
        .arg(pts({{-w / 2 + 2, -h / 2}, {w / 2 - 2, -h / 2}, {w / 2 + spread, -h / 2 - len},
                  {-w / 2 - spread, -h / 2 - len}}),
             high ? QStringLiteral("0.55") : QStringLiteral("0.45"));
}

QString vehicleBody(double w, double h, const QString& fill, double cab, const QString& roof = QString()) {
    // Body, then windscreen at the front and rear window.
    QString s = rect(-w / 2, -h / 2, w, h, fill, QStringLiteral("rx=\"%1\" stroke=\"#202020\" stroke-width=\"1\"")
                                                     .arg(num(std::min(w, h) * 0.22)));
    if (cab > 0) {
        s += rect(-w / 2 + 2, -h / 2 + h * cab, w - 4, h * 0.13, QStringLiteral("#23313d"), QStringLiteral("rx=\"1.5\""));
        s += rect(-w / 2 + 2.5, h / 2 - h * 0.2, w - 5, h * 0.09, QStringLiteral("#23313d"), QStringLiteral("rx=\"1.5\""));
    }
    if (!roof.isEmpty())
        s += roof;
    return s;
}

bool shape(const QString& kind, const QString& fill, Shape* out) {
    const QString dark = QStringLiteral("#202020");
    if (kind == QLatin1String("car")) {
        *out = {17, 32, vehicleBody(17, 32, fill, 0.2)};
    } else if (kind == QLatin1String("taxi")) {
        *out = {17, 32, vehicleBody(17, 32, QStringLiteral("#f2c200"), 0.2, rect(-4, -2, 8, 4, QStringLiteral("#ffffff")))};
    } else if (kind == QLatin1String("learner")) {
        *out = {17, 32, vehicleBody(17, 32, fill, 0.2, rect(-6, -3, 12, 5, QStringLiteral("#ffd400"), QStringLiteral("stroke=\"#202020\" stroke-width=\"0.8\"")))};
    } else if (kind == QLatin1String("van")) {
        *out = {20, 44, vehicleBody(20, 44, fill, 0.06) + line(-8, -10, 8, -10, dark, 0.8)};
    } else if (kind == QLatin1String("truck") || kind == QLatin1String("tanker") || kind == QLatin1String("tipper")) {
        // Cab in front, load behind.
        QString s = rect(-12, -38, 24, 16, fill, QStringLiteral("rx=\"3\" stroke=\"#202020\" stroke-width=\"1\"")) +
                    rect(-10, -35, 20, 4, QStringLiteral("#23313d"));
        if (kind == QLatin1String("tanker"))
            s += rect(-12, -20, 24, 58, QStringLiteral("#d9dde0"), QStringLiteral("rx=\"11\" stroke=\"#202020\" stroke-width=\"1\"")) +
                 rect(-6, 28, 12, 8, colour::orange, QStringLiteral("stroke=\"#202020\" stroke-width=\"0.8\""));
        else if (kind == QLatin1String("tipper"))
            s += rect(-12, -20, 24, 58, QStringLiteral("#8a6d4b"), QStringLiteral("stroke=\"#202020\" stroke-width=\"1\"")) +
                 QStringLiteral("<circle cx=\"-4\" cy=\"0\" r=\"5\" fill=\"#b59b7a\"/><circle cx=\"5\" cy=\"14\" r=\"6\" fill=\"#b59b7a\"/>");
        else
            s += rect(-12, -20, 24, 58, QStringLiteral("#e9e4d8"), QStringLiteral("stroke=\"#202020\" stroke-width=\"1\"")) +
                 line(-12, 9, 12, 9, QStringLiteral("#b8b2a5"), 1);
        *out = {24, 76, s};
    } else if (kind == QLatin1String("bus") || kind == QLatin1String("schoolbus")) {
        const QString c = kind == QLatin1String("schoolbus") ? QStringLiteral("#f5c400") : fill;
        QString s = vehicleBody(24, 72, c, 0.03);
        for (double y = -18; y <= 22; y += 12)
            s += rect(-6, y, 12, 5, QStringLiteral("#ffffff"), QStringLiteral("fill-opacity=\"0.45\""));
        if (kind == QLatin1String("schoolbus")) // the black band round a school bus
            s += line(-12, -30, -12, 32, dark, 2.2) + line(12, -30, 12, 32, dark, 2.2);
        *out = {24, 72, s};
    } else if (kind == QLatin1String("ambulance") || kind == QLatin1String("police") || kind == QLatin1String("tow") ||
               kind == QLatin1String("works")) {
        QString s = vehicleBody(20, 42, kind == QLatin1String("works") ? colour::orange : QStringLiteral("#f4f4f4"), 0.06);
        if (kind == QLatin1String("ambulance"))
            s += rect(-6, 2, 12, 4, colour::red) + rect(-2, -2, 4, 12, colour::red);
        else if (kind == QLatin1String("police"))
            s += rect(-10, 6, 20, 5, colour::blue);
        else
            s += rect(-7, 4, 14, 14, QStringLiteral("#ffd400"), QStringLiteral("stroke=\"#202020\" stroke-width=\"0.8\""));
        s += rect(-8, -8, 16, 4, colour::red) + rect(-8, -8, 8, 4, colour::blue);
        *out = {20, 42, s};
    } else if (kind == QLatin1String("tractor")) {
        *out = {18, 34, rect(-9, -14, 4, 9, dark) + rect(5, -14, 4, 9, dark) + rect(-11, 4, 6, 13, dark) +
                            rect(5, 4, 6, 13, dark) + rect(-5, -17, 10, 34, QStringLiteral("#2f8a3a"), QStringLiteral("rx=\"2\""))};
    } else if (kind == QLatin1String("cart")) { // a horse and cart
        *out = {16, 44, rect(-8, 0, 16, 22, QStringLiteral("#a0744a"), QStringLiteral("stroke=\"#202020\"")) +
                            QStringLiteral("<ellipse cx=\"0\" cy=\"-12\" rx=\"4\" ry=\"10\" fill=\"#6b4423\"/>")};
    } else if (kind == QLatin1String("moto") || kind == QLatin1String("ebike") || kind == QLatin1String("bike") ||
               kind == QLatin1String("trike")) {
        const bool bike = kind == QLatin1String("bike");
        QString s = line(0, -11, 0, 11, dark, bike ? 2.2 : 3.4);
        if (kind == QLatin1String("trike"))
            s += rect(-7, 2, 14, 12, QStringLiteral("#6a86a6"), QStringLiteral("stroke=\"#202020\""));
        s += line(-6, -6, 6, -6, dark, 1.6);
        s += QStringLiteral("<ellipse cx=\"0\" cy=\"1\" rx=\"6\" ry=\"4\" fill=\"%1\"/>"
                            "<circle cx=\"0\" cy=\"0\" r=\"3.4\" fill=\"%2\"/>")
                 .arg(fill, kind == QLatin1String("moto") ? QStringLiteral("#f0f0f0") : QStringLiteral("#3a2a1a"));
        *out = {12, 22, QStringLiteral("<g transform=\"scale(1.35)\">%1</g>").arg(s)};
    } else if (kind == QLatin1String("ped") || kind == QLatin1String("child") || kind == QLatin1String("worker") ||
               kind == QLatin1String("old")) {
        const double k = kind == QLatin1String("child") ? 1.3 : 1.5;
        const QString coat = kind == QLatin1String("worker") ? colour::orange : fill;
        QString s = QStringLiteral("<ellipse cx=\"0\" cy=\"0\" rx=\"%1\" ry=\"%2\" fill=\"%3\" stroke=\"#222\" "
                                   "stroke-width=\"0.8\"/><circle cx=\"0\" cy=\"0\" r=\"%4\" fill=\"%5\"/>")
                        .arg(num(7 * k), num(4.2 * k), coat, num(3.6 * k),
                             kind == QLatin1String("old") ? QStringLiteral("#dcdcdc") : QStringLiteral("#3a2a1a"));
        if (kind == QLatin1String("old")) // the walking stick
            s += line(6, -4, 9, -9, QStringLiteral("#6b4423"), 1.6);
        *out = {14 * k, 9 * k, s};
    } else if (kind == QLatin1String("sheep") || kind == QLatin1String("dog")) {
        const bool sheep = kind == QLatin1String("sheep");
        *out = {11, 20, QStringLiteral("<g transform=\"scale(1.4)\"><ellipse cx=\"0\" cy=\"1\" rx=\"%1\" ry=\"%2\" fill=\"%3\" stroke=\"#444\" stroke-width=\"0.6\"/>"
                                      "<circle cx=\"0\" cy=\"-6\" r=\"2.4\" fill=\"%4\"/></g>")
                           .arg(sheep ? QStringLiteral("5") : QStringLiteral("3"), sheep ? QStringLiteral("6") : QStringLiteral("6"),
                                sheep ? QStringLiteral("#f2efe6") : QStringLiteral("#8a5a2b"),
                                sheep ? QStringLiteral("#555") : QStringLiteral("#6b4423"))};
    } else if (kind == QLatin1String("cone")) {
        *out = {8, 8, QStringLiteral("<circle r=\"4\" fill=\"%1\" stroke=\"#202020\" stroke-width=\"0.6\"/><circle r=\"1.8\" "
                                     "fill=\"#ffffff\"/>")
                          .arg(colour::orange)};
    } else if (kind == QLatin1String("triangle")) { // warning triangle, facing the traffic behind
        *out = {12, 10, QStringLiteral("<polygon points=\"-6,4 6,4 0,-6\" fill=\"none\" stroke=\"%1\" stroke-width=\"2.2\"/>")
                            .arg(colour::red)};
    } else if (kind == QLatin1String("box")) {
        *out = {12, 10, rect(-6, -5, 12, 10, QStringLiteral("#b8864b"), QStringLiteral("stroke=\"#5a3d1c\"")) +
                            line(-6, 0, 6, 0, QStringLiteral("#5a3d1c"), 0.8)};
    } else if (kind == QLatin1String("ball")) {
        *out = {8, 8, QStringLiteral("<circle r=\"4\" fill=\"%1\" stroke=\"#202020\" stroke-width=\"0.6\"/>").arg(colour::red)};
    } else if (kind == QLatin1String("train")) {
        QString s;
        for (double x = -160; x < 160; x += 54)
            s += rect(x, -11, 50, 22, QStringLiteral("#2c6e9e"), QStringLiteral("rx=\"3\" stroke=\"#202020\""));
        *out = {330, 22, s};
    } else {
        return false;
    }
    return true;
}

QString fillFor(const QStringList& f, const QString& kind) {
    static const QMap<QString, QString> named = {
        {QStringLiteral("me"), kOurs},          {QStringLiteral("white"), QStringLiteral("#f0f0f0")},
        {QStringLiteral("blue"), QStringLiteral("#3d7cc9")}, {QStringLiteral("green"), QStringLiteral("#3f9a52")},
        {QStringLiteral("yellow"), QStringLiteral("#f2c200")}, {QStringLiteral("grey"), QStringLiteral("#a3a7ab")},
        {QStringLiteral("black"), QStringLiteral("#2a2a2a")}, {QStringLiteral("dark"), QStringLiteral("#2e3540")},
    };
    for (const QString& k : f)
        if (named.contains(k))
            return named.value(k);
    if (kind == QLatin1String("ped") || kind == QLatin1String("old"))
        return QStringLiteral("#3d7cc9");
    if (kind == QLatin1String("child"))
        return QStringLiteral("#e8457a");
    if (kind == QLatin1String("bike") || kind == QLatin1String("ebike") || kind == QLatin1String("moto"))
        return QStringLiteral("#3f9a52");
    return QStringLiteral("#3d7cc9");
}

// A position: a number, or a lane of the straight road (L2 = our second lane, O1 = the first
// oncoming lane, S = the emergency lane, B = the cycle lane, W/WL = the right/left footway).
double coordX(const QString& t, const Road& r, bool* ok) {
    *ok = true;
    if (t.startsWith(QLatin1Char('L')) && t.size() > 1)
        return r.ourLane(t.mid(1).toDouble(ok));
    if (t.startsWith(QLatin1Char('O')) && t.size() > 1)
        return r.oncomingLane(t.mid(1).toDouble(ok));
    const double shoulderX = r.cx + r.half() + kLaneW * r.n;
    if (t == QLatin1String("S"))
        return shoulderX + 13;
    if (t == QLatin1String("B"))
        return shoulderX + (r.shoulder ? 26 : 0) + 12;
    if (t == QLatin1String("W"))
        return r.rightEdge() + 11;
    if (t == QLatin1String("WL"))
        return r.leftEdge() - 11;
    return t.toDouble(ok);
}

// A roadside sign: a small warning triangle or disc with a pictogram, on a post.
QString sign(Draw& d, const QString& kind, const QString& p, double x, double y, double size) {
    QString s = line(x, y, x, y + size * 0.9, QStringLiteral("#555"), 1.6);
    if (kind == QLatin1String("warn")) {
        const double h = size * 0.87;
        s += QStringLiteral("<polygon points=\"%1\" fill=\"%2\" stroke=\"#000\" stroke-width=\"%3\" stroke-linejoin=\"round\"/>")
                 .arg(pts({{x - size / 2, y + h / 2}, {x + size / 2, y + h / 2}, {x, y - h / 2}}), colour::yellow,
                      num(size * 0.06));
        s += d.pict(p, x - size * 0.25, y - size * 0.12, size * 0.5, colour::black, colour::yellow);
    } else if (kind == QLatin1String("proh")) {
        s += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"#fff\" stroke=\"%4\" stroke-width=\"%5\"/>")
                 .arg(num(x), num(y), num(size * 0.45), colour::red, num(size * 0.1));
        s += d.pict(p, x - size * 0.28, y - size * 0.28, size * 0.56, colour::black, colour::white);
    } else if (kind == QLatin1String("mand")) {
        s += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\" stroke=\"#fff\" stroke-width=\"1\"/>")
                 .arg(num(x), num(y), num(size * 0.45), colour::blue);
        s += d.pict(p, x - size * 0.3, y - size * 0.3, size * 0.6, colour::white, colour::blue);
    } else if (kind == QLatin1String("green") || kind == QLatin1String("blue")) {
        // A panel of lettering ('_' for a blank), as on guide signs.
        const QString t = QString(p).replace(QLatin1Char('_'), QLatin1Char(' '));
        const double h = size * 0.36;
        const double w = d.textWidth(t, h) + h * 0.9;
        s += rect(x - w / 2, y - h * 0.9, w, h * 1.8, kind == QLatin1String("green") ? colour::green : colour::blue,
                  QStringLiteral("rx=\"2\" stroke=\"#fff\" stroke-width=\"1\""));
        s += d.text(t, x, y - h / 2, h, colour::white, Align::Centre, 9, 6);
    } else {
        d.fail(QStringLiteral("unknown sign kind %1").arg(kind));
    }
    return s;
}

// Areas: puddles, ice, snow, grass, houses, stalls, works fences, gravel, a pothole, mountain,
// water under a bridge, a parking bay.
QString area(const QString& kind, double x, double y, double w, double h, Draw& d) {
    if (kind == QLatin1String("water"))
        return rect(x, y, w, h, QStringLiteral("#5d86a8"), QStringLiteral("rx=\"%1\" fill-opacity=\"0.85\"").arg(num(std::min(w, h) / 2)));
    if (kind == QLatin1String("asphalt"))
        return rect(x, y, w, h, colour::asphalt);
    if (kind == QLatin1String("smoke") || kind == QLatin1String("spray"))
        return QStringLiteral("<ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\" fill=\"%5\" fill-opacity=\"%6\"/>")
            .arg(num(x + w / 2), num(y + h / 2), num(w / 2), num(h / 2),
                 kind == QLatin1String("smoke") ? QStringLiteral("#3c3c3c") : QStringLiteral("#e8eef3"),
                 kind == QLatin1String("smoke") ? QStringLiteral("0.85") : QStringLiteral("0.75"));
    if (kind == QLatin1String("fire"))
        return QStringLiteral("<ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\" fill=\"%5\"/><ellipse cx=\"%1\" cy=\"%2\" "
                              "rx=\"%6\" ry=\"%7\" fill=\"#ffd000\"/>")
            .arg(num(x + w / 2), num(y + h / 2), num(w / 2), num(h / 2), colour::orange, num(w / 4), num(h / 4));
    if (kind == QLatin1String("river"))
        return rect(x, y, w, h, QStringLiteral("#5d86a8"));
    if (kind == QLatin1String("ice"))
        return rect(x, y, w, h, QStringLiteral("#d8f0ff"), QStringLiteral("fill-opacity=\"0.75\" stroke=\"#ffffff\""));
    if (kind == QLatin1String("snow"))
        return rect(x, y, w, h, QStringLiteral("#f4f7fa"));
    if (kind == QLatin1String("grass"))
        return rect(x, y, w, h, kVerge);
    if (kind == QLatin1String("mountain"))
        return rect(x, y, w, h, QStringLiteral("#6f7d4e"), QStringLiteral("stroke=\"#4d5736\" stroke-width=\"2\""));
    if (kind == QLatin1String("cliff"))
        return rect(x, y, w, h, QStringLiteral("#3b3b3b")) +
               line(x + (w > 0 ? 2 : 0), y, x + 2, y + h, QStringLiteral("#9b8c70"), 3);
    if (kind == QLatin1String("house"))
        return rect(x, y, w, h, QStringLiteral("#b9553c"), QStringLiteral("stroke=\"#6d2d1d\" stroke-width=\"1.5\"")) +
               line(x, y + h / 2, x + w, y + h / 2, QStringLiteral("#8d3a27"), 1.2);
    if (kind == QLatin1String("stall"))
        return rect(x, y, w, h, QStringLiteral("#e6e6e6"), QStringLiteral("stroke=\"#c03030\" stroke-width=\"2\" stroke-dasharray=\"4 3\""));
    if (kind == QLatin1String("fence")) // road works fence, red and white
        return rect(x, y, w, h, colour::white, QStringLiteral("stroke=\"%1\" stroke-width=\"2.5\" stroke-dasharray=\"5 4\"").arg(colour::red));
    if (kind == QLatin1String("gravel"))
        return rect(x, y, w, h, QStringLiteral("#b8a98c"), QStringLiteral("stroke=\"#fff\" stroke-width=\"1.5\""));
    if (kind == QLatin1String("hole"))
        return QStringLiteral("<ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\" fill=\"#2c2a28\" stroke=\"#7a6f66\" stroke-width=\"2\"/>")
            .arg(num(x + w / 2), num(y + h / 2), num(w / 2), num(h / 2));
    if (kind == QLatin1String("grain")) // crop laid out to dry on the road
        return rect(x, y, w, h, QStringLiteral("#e3c15a"), QStringLiteral("fill-opacity=\"0.95\""));
    if (kind == QLatin1String("mud"))
        return rect(x, y, w, h, QStringLiteral("#6e5535"), QStringLiteral("rx=\"6\""));
    if (kind == QLatin1String("shadow"))
        return QStringLiteral("<ellipse cx=\"%1\" cy=\"%2\" rx=\"%3\" ry=\"%4\" fill=\"#141414\" fill-opacity=\"0.9\"/>")
            .arg(num(x + w / 2), num(y + h / 2), num(w / 2), num(h / 2));
    if (kind == QLatin1String("bay")) // a parking bay
        return QStringLiteral("<polyline points=\"%1\" fill=\"none\" stroke=\"#f5f5f5\" stroke-width=\"1.6\"/>")
            .arg(pts({{x, y + h}, {x, y}, {x + w, y}, {x + w, y + h}}));
    if (kind == QLatin1String("zebra")) {
        QString s;
        if (w >= h)
            for (double xx = x; xx + 4 <= x + w; xx += 8)
                s += rect(xx, y, 4.5, h, colour::marking);
        else
            for (double yy = y; yy + 4 <= y + h; yy += 8)
                s += rect(x, yy, w, 4.5, colour::marking);
        return s;
    }
    if (kind == QLatin1String("stopline"))
        return rect(x, y, w, h, colour::marking);
    d.fail(QStringLiteral("unknown area %1").arg(kind));
    return {};
}

QStringList items(const QString& list) {
    return list.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// The base layouts beyond the straight road.
QString base(Draw& d, const QString& b, const Road& r, const Args& a) {
    QString s = rect(0, 0, kW, kH, kVerge);
    const double cy = a.number(QStringLiteral("jy"), 80); // where the cross road runs
    const double half = kLaneW * a.number(QStringLiteral("cross"), 1);
    if (b == QLatin1String("straight") || b == QLatin1String("bridge")) {
        if (b == QLatin1String("bridge"))
            s += rect(0, 0, kW, kH, QStringLiteral("#5d86a8"));
        s += drawStraight(r, a, 0, kH);
        if (b == QLatin1String("bridge"))
            s += line(r.leftEdge() - 3, 0, r.leftEdge() - 3, kH, QStringLiteral("#dcdcdc"), 4) +
                 line(r.rightEdge() + 3, 0, r.rightEdge() + 3, kH, QStringLiteral("#dcdcdc"), 4);
        return s;
    }
    if (b == QLatin1String("cross") || b == QLatin1String("t") || b == QLatin1String("t-left")) {
        const bool both = b == QLatin1String("cross");
        const bool leftArm = b != QLatin1String("t");
        const bool up = both;
        const double x0 = leftArm ? 0 : r.cx, x1 = (both || b == QLatin1String("t")) ? kW : r.cx;
        s += rect(x0, cy - half, x1 - x0, 2 * half, colour::asphalt);
        if (up)
            s += drawStraight(r, a, 0, cy - half);
        s += drawStraight(r, a, cy + half, kH);
        s += rect(r.leftEdge(), cy - half, r.rightEdge() - r.leftEdge(), 2 * half, colour::asphalt);
        if (!up) // the far side of a T: the kerb of the through road
            s += line(x0, cy - half, x1, cy - half, colour::marking, 1.5);
        // Centre lines of the cross road, stopping short of the junction.
        if (leftArm)
            s += laneLine(QStringLiteral("dash"), 0, 0, 0, true) +
                 line(0, cy, r.leftEdge() - 6, cy, colour::markYellow, 2, QStringLiteral("12 10"));
        if (both || b == QLatin1String("t"))
            s += line(r.rightEdge() + 6, cy, kW, cy, colour::markYellow, 2, QStringLiteral("12 10"));
        if (a.has(QStringLiteral("stop")))
            s += rect(r.cx, cy + half + 4, r.rightEdge() - r.cx, 3, colour::marking);
        return s;
    }
    if (b == QLatin1String("round")) {
        const double cx = a.number(QStringLiteral("rx"), 170), ry = 95, R = a.number(QStringLiteral("rr"), 70);
        const double ring = kLaneW * a.number(QStringLiteral("ring"), 1.4);
        s += rect(cx - 32, 0, 64, kH, colour::asphalt) + rect(0, ry - 32, kW, 64, colour::asphalt);
        s += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\"/>").arg(num(cx), num(ry), num(R), colour::asphalt);
        s += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\" stroke=\"#e0e0e0\" stroke-width=\"2\"/>")
                 .arg(num(cx), num(ry), num(R - ring), kVerge);
        if (a.number(QStringLiteral("ring"), 1.4) >= 1.6)
            s += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"none\" stroke=\"#f5f5f5\" stroke-width=\"1.6\" "
                                "stroke-dasharray=\"9 8\"/>")
                     .arg(num(cx), num(ry), num(R - ring / 2));
        for (const auto& [x1, y1, x2, y2] : QList<std::array<double, 4>>{
                 {cx, 0, cx, ry - R - 2}, {cx, ry + R + 2, cx, kH}, {0, ry, cx - R - 2, ry}, {cx + R + 2, ry, kW, ry}})
            s += line(x1, y1, x2, y2, colour::markYellow, 2, QStringLiteral("12 10"));
        return s;
    }
    if (b == QLatin1String("ramp-in") || b == QLatin1String("ramp-out")) {
        // The main road runs up the picture; the slip road joins (or leaves) on the right along
        // a parallel lane.
        const bool in = b == QLatin1String("ramp-in");
        s += drawStraight(r, a, 0, kH);
        const double e = r.cx + r.half() + kLaneW * r.n;
        // The parallel lane beside the main road, tapering off at its far end.
        const double y0 = in ? 50 : 0, y1 = in ? kH : 150;
        s += rect(e, y0 + (in ? 30 : 0), kLaneW, y1 - y0 - 30, colour::asphalt);
        s += QStringLiteral("<polygon points=\"%1\" fill=\"%2\"/>")
                 .arg(pts(in ? QList<QPointF>{{e, y0}, {e + kLaneW, y0 + 30}, {e, y0 + 30}}
                             : QList<QPointF>{{e, y1}, {e + kLaneW, y1 - 30}, {e, y1 - 30}}),
                      colour::asphalt);
        s += line(e, in ? y0 + 30 : 0, e, in ? kH : y1 - 30, colour::marking, 2, QStringLiteral("6 4"));
        // The slip road, curving off to the right; hatching in the gore between.
        const QString path = in ? QStringLiteral("M 360 150 C 300 150 %1 170 %1 215").arg(num(e + kLaneW / 2 + 30))
                                : QStringLiteral("M %1 150 C %1 100 300 40 360 20").arg(num(e + kLaneW / 2));
        s += QStringLiteral("<path d=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"%3\"/>")
                 .arg(path, colour::asphalt, num(kLaneW + 2));
        if (!in) {
            // Hatching inside the gore triangle (e+2,118) (e+2,40) (e+60,40).
            for (double yy = 46; yy < 116; yy += 8)
                s += line(e + 2, yy, e + 2 + (118 - yy) * 58 / 78, yy - 6, colour::marking, 2);
            s += line(e + 2, 118, e + 60, 40, colour::marking, 2) + line(e + 2, 118, e + 2, 40, colour::marking, 2);
        }
        return s;
    }
    if (b == QLatin1String("bend-left") || b == QLatin1String("bend-right") || b == QLatin1String("hairpin")) {
        // A two-lane road curving away from us; mountain inside the bend, drop outside.
        const bool left = b != QLatin1String("bend-right");
        const double sx = left ? 1 : -1;
        const QString path = b == QLatin1String("hairpin")
                                 ? QStringLiteral("M 220 210 L 220 110 C 220 20 90 20 90 110 L 90 210")
                                 : left ? QStringLiteral("M 200 210 L 200 140 C 200 60 150 40 -10 40")
                                        : QStringLiteral("M 140 210 L 140 140 C 140 60 190 40 350 40");
        Q_UNUSED(sx);
        s += rect(0, 0, kW, kH, QStringLiteral("#3b3b3b")); // the drop, dark
        s += QStringLiteral("<path d=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"90\"/>").arg(path, QStringLiteral("#8c9a6a"));
        s += QStringLiteral("<path d=\"%1\" fill=\"none\" stroke=\"#e0e0e0\" stroke-width=\"%3\"/>"
                            "<path d=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"%4\"/>")
                 .arg(path, colour::asphalt, num(4 * kLaneW / 2 + 6), num(2 * kLaneW));
        s += QStringLiteral("<path d=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"2\" %3/>")
                 .arg(path, colour::markYellow,
                      a.get(QStringLiteral("c")) == QLatin1String("solid") ? QString() : QStringLiteral("stroke-dasharray=\"12 10\""));
        // The mountain side inside the bend.
        if (b == QLatin1String("hairpin"))
            s += QStringLiteral("<path d=\"M 150 210 L 150 110 C 150 95 160 95 160 110 L 160 210 Z\" fill=\"#4f6a35\"/>"
                                "<rect x=\"122\" y=\"100\" width=\"66\" height=\"100\" fill=\"#4f6a35\"/>");
        else if (left)
            s += QStringLiteral("<path d=\"M -10 80 C 120 80 160 100 160 150 L 160 210 L -10 210 Z\" fill=\"#4f6a35\"/>");
        else
            s += QStringLiteral("<path d=\"M 350 80 C 220 80 180 100 180 150 L 180 210 L 350 210 Z\" fill=\"#4f6a35\"/>");
        return s;
    }
    if (b == QLatin1String("rail")) {
        const double ty = a.number(QStringLiteral("ty"), 80), tracks = a.number(QStringLiteral("tracks"), 1);
        s += drawStraight(r, a, 0, kH);
        const double band = 26 * tracks + 6;
        s += rect(0, ty - band / 2, kW, band, QStringLiteral("#8f8577"));
        for (int t = 0; t < tracks; ++t) {
            const double y = ty - band / 2 + 3 + 26 * t;
            for (double x = 2; x < kW; x += 8)
                s += rect(x, y + 2, 4, 22, QStringLiteral("#6b4f35"));
            s += line(0, y + 7, kW, y + 7, QStringLiteral("#d0d0d0"), 2.2) + line(0, y + 19, kW, y + 19, QStringLiteral("#d0d0d0"), 2.2);
        }
        s += rect(r.leftEdge(), ty - band / 2 + 1, r.rightEdge() - r.leftEdge(), band - 2, QStringLiteral("#6a6d70"),
                  QStringLiteral("fill-opacity=\"0.55\""));
        s += rect(r.cx, ty + band / 2 + 14, r.rightEdge() - r.cx, 3, colour::marking);
        if (a.has(QStringLiteral("gate"))) { // barrier arms, lowered, red and white
            s += line(r.rightEdge() + 8, ty + band / 2 + 8, r.cx + 2, ty + band / 2 + 8, colour::white, 4) +
                 line(r.rightEdge() + 8, ty + band / 2 + 8, r.cx + 2, ty + band / 2 + 8, colour::red, 4, QStringLiteral("6 6"));
            s += line(r.leftEdge() - 8, ty - band / 2 - 8, r.cx - 2, ty - band / 2 - 8, colour::white, 4) +
                 line(r.leftEdge() - 8, ty - band / 2 - 8, r.cx - 2, ty - band / 2 - 8, colour::red, 4, QStringLiteral("6 6"));
        }
        if (a.has(QStringLiteral("flash"))) // the crossing's signal, both red lamps shown lit
            s += rect(r.rightEdge() + 12, ty + band / 2 + 2, 22, 11, colour::black, QStringLiteral("rx=\"5\"")) +
                 QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"3.8\" fill=\"%3\"/><circle cx=\"%4\" cy=\"%2\" r=\"3.8\" fill=\"%3\"/>")
                     .arg(num(r.rightEdge() + 17.5), num(ty + band / 2 + 7.5), colour::lampRed, num(r.rightEdge() + 28.5));
        return s;
    }
    if (b == QLatin1String("tunnel") || b == QLatin1String("in-tunnel")) {
        const double ty = a.number(QStringLiteral("ty"), 90);
        s += drawStraight(r, a, 0, kH);
        if (b == QLatin1String("tunnel")) {
            // The hill over the road from ty up, the portal at ty.
            s += rect(0, 0, kW, ty, QStringLiteral("#5a6e3c"));
            s += rect(r.leftEdge() - 6, 0, r.rightEdge() - r.leftEdge() + 12, ty, QStringLiteral("#1a1a1a"), QStringLiteral("fill-opacity=\"0.82\""));
            s += rect(r.leftEdge() - 12, ty - 6, r.rightEdge() - r.leftEdge() + 24, 8, QStringLiteral("#b9b4a8"));
        } else {
            // Inside: walls on both sides, lamps along them, a recess on the right.
            s += rect(0, 0, r.leftEdge() - 10, kH, QStringLiteral("#4a4a4a")) + rect(r.rightEdge() + 10, 0, kW, kH, QStringLiteral("#4a4a4a"));
            s += rect(r.leftEdge() - 10, 0, 10, kH, QStringLiteral("#9a9a9a")) + rect(r.rightEdge(), 0, 10, kH, QStringLiteral("#9a9a9a"));
            for (double y = 10; y < kH; y += 40)
                s += rect(r.leftEdge() - 6, y, 3, 12, QStringLiteral("#ffe9a0")) + rect(r.rightEdge() + 3, y, 3, 12, QStringLiteral("#ffe9a0"));
            if (a.has(QStringLiteral("bay")))
                s += rect(r.rightEdge(), 60, 34, 70, colour::asphalt) + line(r.rightEdge(), 60, r.rightEdge(), 130, colour::marking, 2);
            if (ty < kH && a.has(QStringLiteral("mouth"))) // daylight of the mouth behind us
                s += rect(0, ty, kW, kH - ty, QStringLiteral("#fff8d8"), QStringLiteral("fill-opacity=\"0.5\""));
        }
        return s;
    }
    if (b == QLatin1String("lot")) { // a car park
        s += rect(0, 0, kW, kH, colour::asphalt);
        for (double x = 40; x < 300; x += 40)
            s += area(QStringLiteral("bay"), x, 10, 40, 70, d);
        return s;
    }
    d.fail(QStringLiteral("unknown base %1").arg(b));
    return {};
}

QString roadScene(Draw& d, const Args& a) {
    Road r;
    r.cx = a.number(QStringLiteral("cx"), 150);
    r.n = int(a.number(QStringLiteral("n"), 1));
    r.m = int(a.number(QStringLiteral("m"), 1));
    r.median = a.has(QStringLiteral("median"));
    r.shoulder = a.has(QStringLiteral("shoulder"));
    r.bike = a.has(QStringLiteral("bike"));
    r.walk = a.has(QStringLiteral("walk"));
    const QString b = a.get(QStringLiteral("base"), QStringLiteral("straight"));
    QString body = base(d, b, r, a);

    // Areas under the road users: z=kind@x,y,w,h;…
    for (const QString& it : items(a.get(QStringLiteral("z")))) {
        const qsizetype at = it.indexOf(QLatin1Char('@'));
        const QStringList n = it.mid(at + 1).split(QLatin1Char(','));
        if (at < 0 || n.size() != 4) {
            d.fail(QStringLiteral("area needs kind@x,y,w,h: %1").arg(it));
            continue;
        }
        body += area(it.left(at), n[0].toDouble(), n[1].toDouble(), n[2].toDouble(), n[3].toDouble(), d);
    }

    // Road users: o=kind@x,y[,deg][:flag:flag…];… deg 0 points up the picture, 90 right.
    QString lit; // lamps and beams go over the weather
    for (const QString& it : items(a.get(QStringLiteral("o")))) {
        QStringList f = it.split(QLatin1Char(':'));
        const QString head = f.takeFirst();
        const qsizetype at = head.indexOf(QLatin1Char('@'));
        const QString kind = head.left(at);
        const QStringList n = head.mid(at + 1).split(QLatin1Char(','));
        bool okx = false, oky = false;
        const double x = at < 0 || n.size() < 2 ? 0 : coordX(n[0], r, &okx);
        const double y = n.size() >= 2 ? n[1].toDouble(&oky) : 0;
        const double deg = n.size() >= 3 ? n[2].toDouble() : 0;
        Shape sh;
        if (!okx || !oky || !shape(kind, fillFor(f, kind), &sh)) {
            d.fail(QStringLiteral("unknown road user %1").arg(it));
            continue;
        }
        const QString tr = QStringLiteral("translate(%1 %2) rotate(%3)").arg(num(x), num(y), num(deg));
        QString own = sh.body;
        if (f.contains(QStringLiteral("me"))) // ours: a white outline so it stands out
            own = QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"5\" fill=\"none\" stroke=\"#ffffff\" "
                                 "stroke-width=\"2.5\"/>")
                      .arg(num(-sh.w / 2 - 2), num(-sh.h / 2 - 2), num(sh.w + 4), num(sh.h + 4)) + own;
        if (f.contains(QStringLiteral("sign"))) // a school bus's stop arm out on its left
            own += rect(-sh.w / 2 - 9, -sh.h / 2 + 12, 9, 3, colour::black) +
                   QStringLiteral("<polygon points=\"%1\" fill=\"%2\" stroke=\"#fff\" stroke-width=\"0.8\"/>")
                       .arg(pts({{-sh.w / 2 - 9, -sh.h / 2 + 7}, {-sh.w / 2 - 15, -sh.h / 2 + 9}, {-sh.w / 2 - 15, -sh.h / 2 + 16},
                                 {-sh.w / 2 - 9, -sh.h / 2 + 18}, {-sh.w / 2 - 5, -sh.h / 2 + 13.5}}),
                            colour::red);
        body += QStringLiteral("<g transform=\"%1\">%2</g>").arg(tr, own);
        QString l = lights(kind, sh.w, sh.h, f);
        if (f.contains(QStringLiteral("beam")) || f.contains(QStringLiteral("high")))
            l = beams(sh.w, sh.h, f.contains(QStringLiteral("high"))) + l;
        if (!l.isEmpty())
            lit += QStringLiteral("<g transform=\"%1\">%2</g>").arg(tr, l);
    }

    // Signs by the road: s=kind:pictogram@x,y[,size];…
    QString signs;
    for (const QString& it : items(a.get(QStringLiteral("s")))) {
        const qsizetype at = it.indexOf(QLatin1Char('@')), colon = it.indexOf(QLatin1Char(':'));
        const QStringList n = it.mid(at + 1).split(QLatin1Char(','));
        if (at < 0 || colon < 0 || colon > at || n.size() < 2) {
            d.fail(QStringLiteral("sign needs kind:pictogram@x,y: %1").arg(it));
            continue;
        }
        signs += sign(d, it.left(colon), it.mid(colon + 1, at - colon - 1), n[0].toDouble(), n[1].toDouble(),
                      n.size() > 2 ? n[2].toDouble() : 30);
    }

    // Paths a road user is taking: p=x,y/x,y/…;… drawn as a dashed line with an arrow head.
    for (const QString& it : items(a.get(QStringLiteral("p")))) {
        QList<QPointF> q;
        for (const QString& xy : it.split(QLatin1Char('/'))) {
            const QStringList c = xy.split(QLatin1Char(','));
            if (c.size() == 2)
                q << QPointF(c[0].toDouble(), c[1].toDouble());
        }
        if (q.size() < 2) {
            d.fail(QStringLiteral("path needs two points: %1").arg(it));
            continue;
        }
        const QPointF e = q.last(), pr = q[q.size() - 2];
        const double ang = std::atan2(e.y() - pr.y(), e.x() - pr.x());
        body += QStringLiteral("<polyline points=\"%1\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"2\" "
                               "stroke-dasharray=\"5 4\"/>")
                    .arg(pts(q));
        body += QStringLiteral("<polygon points=\"%1\" fill=\"#ffffff\"/>")
                    .arg(pts({e + QPointF(7 * std::cos(ang), 7 * std::sin(ang)),
                              e + QPointF(6 * std::cos(ang + 2.2), 6 * std::sin(ang + 2.2)),
                              e + QPointF(6 * std::cos(ang - 2.2), 6 * std::sin(ang - 2.2))}));
    }

    // Weather over the scene, lamps over the weather.
    const QString w = a.get(QStringLiteral("weather"));
    QString over;
    if (w == QLatin1String("night")) {
        over = rect(0, 0, kW, kH, QStringLiteral("#050a1e"), QStringLiteral("fill-opacity=\"0.62\""));
    } else if (w == QLatin1String("fog") || w == QLatin1String("dust")) {
        const QString c = w == QLatin1String("fog") ? QStringLiteral("#eef0f2") : QStringLiteral("#c9a46a");
        over = QStringLiteral("<linearGradient id=\"haze\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"%1\" "
                              "stop-opacity=\"0.93\"/><stop offset=\"1\" stop-color=\"%1\" stop-opacity=\"%2\"/></linearGradient>"
                              "<rect x=\"0\" y=\"0\" width=\"%3\" height=\"%4\" fill=\"url(#haze)\"/>")
                   .arg(c, a.get(QStringLiteral("clear"), QStringLiteral("0.45")), num(kW), num(kH));
    } else if (w == QLatin1String("rain") || w == QLatin1String("storm") || w == QLatin1String("hail")) {
        const bool storm = w == QLatin1String("storm");
        over = rect(0, 0, kW, kH, QStringLiteral("#34404d"), storm ? QStringLiteral("fill-opacity=\"0.45\"") : QStringLiteral("fill-opacity=\"0.22\""));
        for (int i = 0; i < (storm ? 140 : 70); ++i) {
            const double x = std::fmod(i * 97.3, kW), y = std::fmod(i * 61.7, kH);
            over += w == QLatin1String("hail")
                        ? QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"1.8\" fill=\"#ffffff\"/>").arg(num(x), num(y))
                        : line(x, y, x - 4, y + 11, QStringLiteral("#dfe9f3"), 1.1);
        }
    } else if (w == QLatin1String("snow")) {
        for (int i = 0; i < 90; ++i)
            over += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"#ffffff\"/>")
                        .arg(num(std::fmod(i * 97.3, kW)), num(std::fmod(i * 61.7, kH)), num(1.2 + (i % 3) * 0.6));
    } else if (w == QLatin1String("wind")) {
        for (int i = 0; i < 12; ++i) {
            const double x = std::fmod(i * 131.0, kW - 60), y = std::fmod(i * 47.0, kH);
            over += QStringLiteral("<path d=\"M %1 %2 q 20 -6 40 0 t 30 0\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"1.6\" "
                                   "stroke-opacity=\"0.8\"/>")
                        .arg(num(x), num(y));
        }
    } else if (!w.isEmpty()) {
        d.fail(QStringLiteral("unknown weather %1").arg(w));
    }
    return Draw::svgDoc(kW, kH, body + over + lit + signs);
}

} // namespace

void addRoads(QMap<QString, Generator>& g, QMap<QString, Pictogram>&) {
    g.insert(QStringLiteral("road"), roadScene);
}

} // namespace pictures
