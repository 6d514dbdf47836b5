// Junction scenes for the light and hand-signal questions: the approach to a junction seen
// from the driver's seat (in perspective) or from above, with the signal heads or a traffic
// officer placed in it. Lights and officer are drawn larger than life so they read at
// question size.

#include "Draw.h"

#include <cmath>

namespace pictures {

namespace {

constexpr double kW = 340, kH = 200;
constexpr double kLane = 3.5; // lane width in metres

const QString kGrass = QStringLiteral("#a7b59a");
const QString kSky = QStringLiteral("#d4e6f5");
const QString kKerb = QStringLiteral("#c9c9c9");
const QString& kPaint = colour::marking;
const QString& kYellowPaint = colour::markYellow;

QString poly(const QList<QPointF>& p, const QString& fill) {
    return QStringLiteral("<polygon points=\"%1\" fill=\"%2\"/>").arg(pts(p), fill);
}

QString rect(double x, double y, double w, double h, const QString& fill) {
    return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>")
        .arg(num(x), num(y), num(w), num(h), fill);
}

// What the manifest line describes.
struct Scene {
    QStringList lanes;      // our approach, from the centre line outwards: left, straight, right, …
    int in = 1;             // our lane, 1 = next to the centre line
    int oncoming = 2;       // lanes of the other direction
    bool zebra = false;     // crosswalks at both sides of the junction
    bool wait = false;      // a left-turn waiting zone ahead of the left lane
    QString police;         // hand signal of an officer in the middle of the junction
    double yaw = 0;         // how the officer is turned, seen from our seat
    QString ahead;          // a car in front of us: "stop" (waiting at the line) or "go" (in the junction)
    QString peds;           // people on a crosswalk: near (the one ahead of us), right (across the right arm)
    QString blink;          // our turn signal: left or right
    int over = 0;           // a car of this lane stopped over the stop line (others wait behind it)
    QStringList laneLights; // a lane signal over each lane: g (green arrow) or r (red cross)
    bool bike = false;      // a cycle lane on our right, with a cyclist going straight on
    bool atLine = false;    // we are stopped at the stop line
};

// A person standing, feet at p, height h pixels; seen from the front or from above.
QString person(QPointF p, double h, const QString& coat) {
    const double w = h * 0.28;
    return QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"#2b2b2b\" "
                          "stroke-width=\"%5\"/><line x1=\"%6\" y1=\"%2\" x2=\"%7\" y2=\"%4\" "
                          "stroke=\"#2b2b2b\" stroke-width=\"%5\"/>")
               .arg(num(p.x() - w * 0.3), num(p.y()), num(p.x() - w * 0.1), num(p.y() - h * 0.45), num(h * 0.09),
                    num(p.x() + w * 0.3), num(p.x() + w * 0.1)) +
           QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"%6\"/>")
               .arg(num(p.x() - w / 2), num(p.y() - h * 0.82), num(w), num(h * 0.42), num(w * 0.3), coat) +
           QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"#f1c7a0\" stroke=\"#333\" "
                          "stroke-width=\"0.5\"/>")
               .arg(num(p.x()), num(p.y() - h * 0.9), num(h * 0.1));
}

// Seen from above: shoulders and head, walking across the picture (arms swinging).
QString personAbove(QPointF p, const QString& coat) {
    return QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"3\" "
                          "stroke-linecap=\"round\"/>")
               .arg(num(p.x() - 7), num(p.y() - 4), num(p.x() + 7), num(p.y() + 4), coat) +
           QStringLiteral("<ellipse cx=\"%1\" cy=\"%2\" rx=\"6\" ry=\"9\" fill=\"%3\" stroke=\"#222\" "
                          "stroke-width=\"0.8\"/><circle cx=\"%1\" cy=\"%2\" r=\"4\" fill=\"#3a2a1a\"/>")
               .arg(num(p.x()), num(p.y()), coat);
}

// A cyclist from above, riding up the picture.
QString cyclistAbove(QPointF p) {
    return QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%1\" y2=\"%3\" stroke=\"#1a1a1a\" stroke-width=\"3.5\" "
                          "stroke-linecap=\"round\"/><line x1=\"%4\" y1=\"%5\" x2=\"%6\" y2=\"%5\" "
                          "stroke=\"#1a1a1a\" stroke-width=\"2\"/>")
               .arg(num(p.x()), num(p.y() - 15), num(p.y() + 15), num(p.x() - 7), num(p.y() - 9), num(p.x() + 7)) +
           QStringLiteral("<ellipse cx=\"%1\" cy=\"%2\" rx=\"7\" ry=\"5\" fill=\"#e67e22\" stroke=\"#222\" "
                          "stroke-width=\"0.8\"/><circle cx=\"%1\" cy=\"%3\" r=\"3.6\" fill=\"#3a2a1a\"/>")
               .arg(num(p.x()), num(p.y() - 1), num(p.y() - 4));
}

const QStringList kCoats = {QStringLiteral("#c0392b"), QStringLiteral("#2e86c1"), QStringLiteral("#8e44ad"),
                            QStringLiteral("#27ae60")};

// Shapes of the painted lane arrows, in a lane's own frame: u across (lane widths, left
// negative), v along (0 near end, 1 far end). Each is a list of filled polygons.
QList<QList<QPointF>> arrowShape(const QString& kind) {
    const QList<QPointF> shaft{{-0.05, 0}, {0.05, 0}, {0.05, 0.62}, {-0.05, 0.62}};
    const QList<QPointF> up{{-0.05, 0}, {0.05, 0}, {0.05, 0.62}, {0.17, 0.62}, {0, 1}, {-0.17, 0.62}, {-0.05, 0.62}};
    auto turn = [](double sign, double v0) {
        // A branch leaving the shaft at v0 and pointing sideways.
        const double s = sign;
        return QList<QList<QPointF>>{
            {{-0.05 * s, v0}, {0.05 * s, v0}, {-0.16 * s, v0 + 0.2}, {-0.16 * s, v0 + 0.06}},
            {{-0.15 * s, v0 - 0.06}, {-0.15 * s, v0 + 0.34}, {-0.42 * s, v0 + 0.14}},
        };
    };
    QList<QList<QPointF>> out;
    if (kind == QLatin1String("straight")) {
        out << up;
    } else if (kind == QLatin1String("left") || kind == QLatin1String("right")) {
        out << shaft << turn(kind == QLatin1String("left") ? 1 : -1, 0.56);
    } else if (kind == QLatin1String("straight-left") || kind == QLatin1String("straight-right")) {
        out << up << turn(kind.endsWith(QLatin1String("left")) ? 1 : -1, 0.3);
    } else if (kind == QLatin1String("uturn") || kind == QLatin1String("left-uturn")) {
        // Up the right side of the lane, over the top and back down on the left.
        out << QList<QPointF>{{0.1, 0}, {0.2, 0}, {0.2, 0.8}, {0.1, 0.8}}
            << QList<QPointF>{{0.1, 0.72}, {0.2, 0.8}, {0.05, 0.95}, {-0.15, 0.95}, {-0.2, 0.85}, {-0.1, 0.85}}
            << QList<QPointF>{{-0.1, 0.9}, {-0.2, 0.9}, {-0.2, 0.5}, {-0.1, 0.5}}
            << QList<QPointF>{{-0.3, 0.52}, {0, 0.52}, {-0.15, 0.22}};
        if (kind == QLatin1String("left-uturn"))
            out << turn(1, 0.3);
    }
    return out;
}

// --- the driver's seat -----------------------------------------------------------------------

// Perspective onto the ground: X across the road (metres, right positive, 0 = centre line),
// d ahead of the eye (metres).
struct Eye {
    double camX;
    double shift = 0; // how far the eye has moved up from its usual place
    double f = 150, height = 3.6, horizon = 40, cx = kW / 2;
    QPointF at(double X, double d, double up = 0) const {
        d -= shift;
        return {cx + f * (X - camX) / d, horizon + f * (height - up) / d};
    }
    QList<QPointF> quad(double x1, double x2, double d1, double d2) const {
        return {at(x1, d1), at(x2, d1), at(x2, d2), at(x1, d2)};
    }
};

// Distances along the approach (metres from the eye).
constexpr double kNearest = 4.2, kStop = 10, kCrossNear = 13, kCrossFar = 27, kFarZebra = 30, kFar = 400;

QString driverView(Draw& d, const Scene& sc, const Args& a) {
    const double right = sc.lanes.size() * kLane, left = -sc.oncoming * kLane;
    Eye eye{(sc.in - 0.5) * kLane};
    // Waiting at the stop line, the line is just beyond the bonnet.
    if (sc.atLine)
        eye.shift = 4.2;
    const double closest = eye.shift + kNearest;
    QString s = rect(0, 0, kW, kH, kGrass);
    s += rect(0, 0, kW, eye.horizon, kSky);
    // Far buildings and trees along the horizon.
    for (int i = 0; i < 12; ++i) {
        const double x = i * 29 - 6, h = 8 + (i * 37 % 13);
        s += rect(x, eye.horizon - h, 24, h, i % 3 ? QStringLiteral("#b9c3cc") : QStringLiteral("#9fb08f"));
    }
    // The cross road, then our road over it (near and far).
    s += poly(eye.quad(-400, 400, kCrossNear, kCrossFar), colour::asphalt);
    s += poly(eye.quad(left, right, closest, kFar), colour::asphalt);
    // Kerbs of the cross road's corners.
    s += poly(eye.quad(right, right + 0.3, closest, kCrossNear), kKerb);
    s += poly(eye.quad(left - 0.3, left, closest, kCrossNear), kKerb);
    s += poly(eye.quad(right, right + 0.3, kCrossFar, kFar), kKerb);
    s += poly(eye.quad(left - 0.3, left, kCrossFar, kFar), kKerb);
    const double lw = 0.15;
    auto along = [&](double X, double d1, double d2, const QString& c) {
        s += poly(eye.quad(X - lw / 2, X + lw / 2, d1, d2), c);
    };
    auto dashes = [&](double X, double d1, double d2, const QString& c) {
        for (double t = d1; t < d2; t += 7)
            along(X, t, qMin(d2, t + 3), c);
    };
    // Our approach: double yellow centre line, solid lane lines up to the stop line.
    along(-0.15, closest, kStop, kYellowPaint);
    along(0.15, closest, kStop, kYellowPaint);
    for (int i = 1; i < sc.lanes.size(); ++i)
        along(i * kLane, closest, kStop, kPaint);
    for (int i = 1; i < sc.oncoming; ++i)
        dashes(-i * kLane, closest, kStop, kPaint);
    s += poly(eye.quad(0.3, right, kStop - 0.4, kStop), kPaint);
    // Beyond the junction the road runs on to the horizon.
    along(-0.15, kFarZebra, kFar, kYellowPaint);
    along(0.15, kFarZebra, kFar, kYellowPaint);
    for (int i = 1; i < sc.lanes.size(); ++i)
        dashes(i * kLane, kFarZebra + 2, 140, kPaint);
    for (int i = 1; i < sc.oncoming; ++i)
        dashes(-i * kLane, kFarZebra + 2, 140, kPaint);
    // The cross road's own centre line, left and right of ours.
    const double mid = (kCrossNear + kCrossFar) / 2;
    for (const double off : {-0.15, 0.15}) {
        s += poly({eye.at(-400, mid + off - 0.08), eye.at(left - 1, mid + off - 0.08),
                   eye.at(left - 1, mid + off + 0.08), eye.at(-400, mid + off + 0.08)},
                  kYellowPaint);
        s += poly({eye.at(right + 1, mid + off - 0.08), eye.at(400, mid + off - 0.08), eye.at(400, mid + off + 0.08),
                   eye.at(right + 1, mid + off + 0.08)},
                  kYellowPaint);
    }
    if (sc.zebra) {
        for (const double d0 : {kStop + 0.6, kCrossFar}) {
            for (double x = left + 0.3; x < right - 0.3; x += 1.0)
                s += poly(eye.quad(x, x + 0.5, d0, d0 + 2.4), kPaint);
        }
    }
    if (sc.wait) {
        // The left lane carried on into the junction between broken lines, up to its own stop line.
        const double end = kCrossNear + 6;
        for (const double X : {0.3, kLane}) {
            for (double t = kCrossNear - (sc.zebra ? 0 : 2.5); t < end; t += 1.6)
                along(X - (t - kCrossNear) * 0.08, t, qMin(end, t + 0.8), kPaint);
        }
        s += poly({eye.at(0.3 - 6 * 0.08, end - 0.3), eye.at(kLane - 6 * 0.08, end - 0.3),
                   eye.at(kLane - 6 * 0.08, end), eye.at(0.3 - 6 * 0.08, end)},
                  kPaint);
    }
    // Lane arrows, a little short of the stop line.
    for (int i = 0; i < sc.lanes.size(); ++i) {
        const double cx = (i + 0.5) * kLane;
        const double d0 = 5.4, d1 = 9.0;
        const auto shapes = arrowShape(sc.lanes[i]);
        if (d0 < closest)
            continue;
        if (shapes.isEmpty())
            d.fail(QStringLiteral("unknown lane arrow %1").arg(sc.lanes[i]));
        for (const QList<QPointF>& shape : shapes) {
            QList<QPointF> p;
            for (const QPointF& q : shape)
                p << eye.at(cx + q.x() * kLane, d0 + q.y() * (d1 - d0));
            s += poly(p, kPaint);
        }
    }
    // A car ahead of us, from behind.
    if (!sc.ahead.isEmpty()) {
        const double dist = sc.ahead == QLatin1String("go") ? 19 : 8.4;
        const double cx = (sc.in - 0.5) * kLane;
        const QPointF lo = eye.at(cx - 0.9, dist), hi = eye.at(cx + 0.9, dist, 1.5);
        const double w = hi.x() - lo.x(), h = lo.y() - hi.y();
        s += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"#3d6fb4\"/>")
                 .arg(num(lo.x()), num(hi.y() + h * 0.35), num(w), num(h * 0.65), num(w * 0.08));
        s += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"#2f5a94\"/>")
                 .arg(num(lo.x() + w * 0.12), num(hi.y()), num(w * 0.76), num(h * 0.4), num(w * 0.08));
        s += rect(lo.x() + w * 0.18, hi.y() + h * 0.06, w * 0.64, h * 0.26, QStringLiteral("#9fb6cf"));
        // Brake lights on while it waits.
        const QString lamp = sc.ahead == QLatin1String("stop") ? colour::lampRed : QStringLiteral("#7a1c16");
        s += rect(lo.x() + w * 0.04, hi.y() + h * 0.45, w * 0.16, h * 0.1, lamp);
        s += rect(lo.x() + w * 0.8, hi.y() + h * 0.45, w * 0.16, h * 0.1, lamp);
        s += rect(lo.x() + w * 0.06, lo.y() - h * 0.02, w * 0.16, h * 0.08, QStringLiteral("#111"));
        s += rect(lo.x() + w * 0.78, lo.y() - h * 0.02, w * 0.16, h * 0.08, QStringLiteral("#111"));
    }
    if (sc.peds == QLatin1String("near")) {
        // People still on the crosswalk in front of us.
        const double d0 = kStop + 1.8;
        const QList<double> xs{right - 2.2, right * 0.45, -1.5};
        for (int i = 0; i < xs.size(); ++i) {
            const QPointF f = eye.at(xs[i], d0 + (i % 2) * 0.6);
            s += person(f, eye.f * 1.7 / (d0 - eye.shift), kCoats[i % kCoats.size()]);
        }
    }
    if (!sc.laneLights.isEmpty()) {
        // A gantry across the road, a lane signal over the middle of each lane.
        const double dg = 14;
        const QPointF l = eye.at(left - 0.5, dg), r = eye.at(right + 0.5, dg);
        const double beamY = 10;
        s += rect(l.x() - 2, beamY, 4, l.y() - beamY, QStringLiteral("#6b6b6b"));
        s += rect(r.x() - 2, beamY, 4, r.y() - beamY, QStringLiteral("#6b6b6b"));
        s += rect(l.x(), beamY, r.x() - l.x(), 4, QStringLiteral("#6b6b6b"));
        for (int i = 0; i < sc.laneLights.size() && i < sc.lanes.size(); ++i) {
            Args head;
            const bool go = sc.laneLights[i] == QLatin1String("g");
            head.kv.insert(QStringLiteral("heads"), go ? QStringLiteral("r:x,g:down*") : QStringLiteral("r:x*,g:down"));
            head.kv.insert(QStringLiteral("layout"), QStringLiteral("h"));
            double w = 0, h = 0;
            const QString lamps = signalHeads(d, head, &w, &h);
            const double scale = 0.45;
            const double cx = eye.at((i + 0.5) * kLane, dg).x();
            s += QStringLiteral("<g transform=\"translate(%1,%2) scale(%3)\">%4</g>")
                     .arg(num(cx - w * scale / 2), num(beamY + 2), num(scale), lamps);
        }
    }
    // The officer on the middle of the junction.
    double officerX = -1;
    if (!sc.police.isEmpty()) {
        const QPointF feet = eye.at(0, kCrossNear + 3);
        officerX = feet.x();
        s += QStringLiteral("<ellipse cx=\"%1\" cy=\"%2\" rx=\"22\" ry=\"4\" fill=\"#cfcfcf\" stroke=\"#888\" "
                            "stroke-width=\"0.8\"/>")
                 .arg(num(feet.x()), num(feet.y()));
        const QString fig = officer(sc.police, feet.x(), feet.y(), 0.68, sc.yaw);
        if (fig.isEmpty())
            d.fail(QStringLiteral("unknown hand signal %1").arg(sc.police));
        s += fig;
    }
    // The signal heads on a mast arm from the far right corner, over our lanes.
    if (a.kv.contains(QStringLiteral("heads"))) {
        double w = 0, h = 0;
        const QString heads = signalHeads(d, a, &w, &h);
        const double scale = qMin(0.52, 150 / w);
        QPointF foot = eye.at(right + 1.2, kCrossFar + 1);
        double hx = eye.at((sc.lanes.size() * kLane) / 2, kCrossFar).x() - w * scale / 2;
        hx = qMin(hx, foot.x() - w * scale - 6);
        // Beside the officer, not over him: the mast then stands further out on the corner.
        if (officerX >= 0 && hx < officerX + 40) {
            hx = qMin(officerX + 40, kW - w * scale - 12);
            foot.setX(qMax(foot.x(), hx + w * scale + 6));
        }
        const double hy = 6;
        s += rect(foot.x() - 2, 2, 4, foot.y() - 2, QStringLiteral("#6b6b6b"));
        s += rect(hx + w * scale / 2 - 2, 3, foot.x() - hx - w * scale / 2, 4, QStringLiteral("#6b6b6b"));
        s += QStringLiteral("<g transform=\"translate(%1,%2) scale(%3)\">%4</g>")
                 .arg(num(hx), num(hy), num(scale), heads);
    }
    // Our own bonnet at the bottom of the view.
    s += QStringLiteral("<path d=\"M-10,%1 Q%2,%3 %4,%1 L%4,%5 L-10,%5 Z\" fill=\"#37474f\"/>")
             .arg(num(kH - 12), num(kW / 2), num(kH - 30), num(kW + 10), num(kH + 2));
    s += QStringLiteral("<path d=\"M40,%1 Q%2,%3 %4,%1\" fill=\"none\" stroke=\"#546e7a\" stroke-width=\"2\"/>")
             .arg(num(kH - 4), num(kW / 2), num(kH - 22), num(kW - 40));
    return Draw::svgDoc(kW, kH, s);
}

// --- from above --------------------------------------------------------------------------------

QString topView(Draw& d, const Scene& sc, const Args& a) {
    const double lane = 26, cx = 150;
    const double right = cx + sc.lanes.size() * lane, left = cx - sc.oncoming * lane;
    const double crossTop = 40, crossBottom = 100, stop = crossBottom + (sc.zebra ? 14 : 4);
    QString s = rect(0, 0, kW, kH, kGrass);
    s += rect(left, 0, right - left, kH, colour::asphalt);
    s += rect(0, crossTop, kW, crossBottom - crossTop, colour::asphalt);
    auto line = [&](double x1, double y1, double x2, double y2, const QString& c, bool dashed = false) {
        s += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"2\"%6/>")
                 .arg(num(x1), num(y1), num(x2), num(y2), c,
                      dashed ? QStringLiteral(" stroke-dasharray=\"8,6\"") : QString());
    };
    for (const double off : {-2.0, 2.0}) {
        line(cx + off, stop, cx + off, kH, kYellowPaint);
        line(cx + off, 0, cx + off, crossTop - (sc.zebra ? 14 : 4), kYellowPaint);
        line(0, (crossTop + crossBottom) / 2 + off, left - 4, (crossTop + crossBottom) / 2 + off, kYellowPaint);
        line(right + 4, (crossTop + crossBottom) / 2 + off, kW, (crossTop + crossBottom) / 2 + off, kYellowPaint);
    }
    for (int i = 1; i < sc.lanes.size(); ++i)
        line(cx + i * lane, stop, cx + i * lane, kH, kPaint);
    for (int i = 1; i < sc.oncoming; ++i)
        line(cx - i * lane, stop, cx - i * lane, kH, kPaint, true);
    line(cx + 3, stop, right, stop, kPaint);
    if (sc.zebra) {
        for (double x = left + 3; x < right - 3; x += 7) {
            s += rect(x, crossBottom + 1, 4, 10, kPaint);
            s += rect(x, crossTop - 11, 4, 10, kPaint);
        }
    }
    if (sc.zebra) {
        // Crosswalks over the side arms too.
        for (double y = crossTop + 3; y < crossBottom - 3; y += 7) {
            s += rect(right + (sc.bike ? 30 : 3), y, 10, 4, kPaint);
            s += rect(left - 13, y, 10, 4, kPaint);
        }
    }
    if (sc.wait) {
        const double top = crossBottom - 34;
        line(cx + 3, crossBottom, cx - 4, top, kPaint, true);
        line(cx + lane, crossBottom, cx + lane - 7, top, kPaint, true);
        line(cx - 4, top, cx + lane - 7, top, kPaint);
        const QString name = QStringLiteral("左弯待转区");
        for (int i = 0; i < name.size(); ++i)
            s += d.text(name.mid(i, 1), cx + lane / 2 - 3 + i * 0.9, top + 3 + i * 6, 5.4, kPaint, Align::Centre, 12);
    }
    if (sc.bike) {
        // A cycle lane along our right, set off by a solid line and marked with a bicycle, and a
        // cyclist in it going straight on, just ahead of our car.
        const double bw = 24;
        s += rect(right, 0, bw, crossTop, colour::asphalt) +
             rect(right, crossBottom, bw, kH - crossBottom, colour::asphalt);
        s += rect(right + bw, crossBottom, 3, kH - crossBottom, kKerb) + rect(right + bw, 0, 3, crossTop, kKerb);
        line(right + 1, stop, right + 1, kH, kPaint);
        line(right + 1, 0, right + 1, crossTop - (sc.zebra ? 14 : 4), kPaint);
        line(right + 1, stop, right + bw, stop, kPaint);
        s += d.pict(QStringLiteral("bicycle"), right + 3, kH - 24, 18, kPaint, colour::asphalt);
        s += cyclistAbove({right + bw / 2, stop - 6});
    }
    if (sc.peds == QLatin1String("right")) {
        // People on the crosswalk of the arm we turn right into.
        const double px = right + (sc.bike ? 35 : 8);
        s += personAbove({px, crossTop + 18}, kCoats[0]) + personAbove({px + 2, crossBottom - 18}, kCoats[1]);
    }
    // Lane arrows near the bottom, upright (a plan view shows them at their true length).
    for (int i = 0; i < sc.lanes.size(); ++i) {
        const double ax = cx + (i + 0.5) * lane;
        const auto shapes = arrowShape(sc.lanes[i]);
        if (shapes.isEmpty())
            d.fail(QStringLiteral("unknown lane arrow %1").arg(sc.lanes[i]));
        for (const QList<QPointF>& shape : shapes) {
            QList<QPointF> p;
            for (const QPointF& q : shape)
                p << QPointF(ax + q.x() * lane, kH - 4 - q.y() * 36);
            s += poly(p, kPaint);
        }
    }
    auto car = [&](double x, double y, const QString& body) {
        s += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"14\" height=\"26\" rx=\"4\" fill=\"%3\" "
                            "stroke=\"#222\" stroke-width=\"0.8\"/><rect x=\"%4\" y=\"%5\" width=\"10\" "
                            "height=\"5\" rx=\"1.5\" fill=\"#34404d\"/>")
                 .arg(num(x - 7), num(y), body, num(x - 5), num(y + 4));
    };
    if (sc.over > 0) {
        // One car has stopped past the line, its nose on the crosswalk; the rest wait behind the line.
        for (int i = 1; i <= sc.lanes.size(); ++i) {
            const double x = cx + (i - 0.5) * lane;
            if (i == sc.over) {
                car(x, crossBottom + 2, colour::orange);
                car(x, stop + 20, QStringLiteral("#3d6fb4"));
            } else {
                car(x, stop + 3, QStringLiteral("#3d6fb4"));
            }
        }
    }
    // Our car, red, just short of the stop line in its lane.
    const double carX = cx + (sc.in - 0.5) * lane;
    const double carY = stop + 5 + (sc.ahead.isEmpty() ? 0 : 30);
    if (sc.over == 0 && !sc.blink.isEmpty()) {
        // The turn signal flashing at the car's front and rear corner.
        const double bx = carX + (sc.blink == QLatin1String("left") ? -7 : 7);
        for (const double by : {carY + 2, carY + 24})
            s += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"3.6\" fill=\"#ffb300\" stroke=\"#e65100\" "
                                "stroke-width=\"0.8\"/>")
                     .arg(num(bx), num(by));
    }
    if (sc.over == 0 && !sc.ahead.isEmpty()) {
        const double y = sc.ahead == QLatin1String("go") ? crossTop + 10 : stop + 4;
        s += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"14\" height=\"26\" rx=\"4\" fill=\"#3d6fb4\" "
                            "stroke=\"#222\" stroke-width=\"0.8\"/>")
                 .arg(num(carX - 7), num(y));
    }
    if (sc.over == 0)
        car(carX, carY, colour::red);
    if (!sc.police.isEmpty()) {
        const QString fig = officer(sc.police, cx, (crossTop + crossBottom) / 2 + 24, 0.42, sc.yaw);
        if (fig.isEmpty())
            d.fail(QStringLiteral("unknown hand signal %1").arg(sc.police));
        s += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"9\" fill=\"#cfcfcf\"/>")
                 .arg(num(cx), num((crossTop + crossBottom) / 2 + 22)) +
             fig;
    }
    // The heads that face us, on the far right corner, shown enlarged in the corner of the view.
    if (a.kv.contains(QStringLiteral("heads"))) {
        double w = 0, h = 0;
        const QString heads = signalHeads(d, a, &w, &h);
        const double scale = qMin(0.5, qMin(96 / w, 46 / h));
        const double bx = kW - w * scale - 6, by = 4;
        s += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"3\" fill=\"#222\"/>")
                 .arg(num(right + 6), num(crossTop - 4));
        s += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"#333\" stroke-width=\"1\" "
                            "stroke-dasharray=\"3,2\"/>")
                 .arg(num(right + 6), num(crossTop - 4), num(bx), num(by + h * scale));
        s += rect(bx - 3, by - 3, w * scale + 6, h * scale + 6, QStringLiteral("#dfe8f0"));
        s += QStringLiteral("<g transform=\"translate(%1,%2) scale(%3)\">%4</g>")
                 .arg(num(bx), num(by), num(scale), heads);
    }
    return Draw::svgDoc(kW, kH, s);
}

QString scene(Draw& d, const Args& a) {
    Scene sc;
    sc.lanes = a.get(QStringLiteral("lanes"), QStringLiteral("left,straight,right"))
                   .split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Unless told, we are in the first lane going straight on (or the first lane of all).
    sc.in = int(a.number(QStringLiteral("in"), qMax<qsizetype>(1, sc.lanes.indexOf(QStringLiteral("straight")) + 1)));
    if (sc.in < 1 || sc.in > sc.lanes.size())
        d.fail(QStringLiteral("in=%1 is not one of the %2 lanes").arg(sc.in).arg(sc.lanes.size()));
    sc.oncoming = int(a.number(QStringLiteral("oncoming"), qMin<qsizetype>(2, sc.lanes.size())));
    sc.zebra = a.has(QStringLiteral("zebra"));
    sc.wait = a.has(QStringLiteral("wait"));
    sc.police = a.get(QStringLiteral("police"));
    sc.ahead = a.get(QStringLiteral("ahead"));
    sc.peds = a.get(QStringLiteral("peds"));
    sc.blink = a.get(QStringLiteral("blink"));
    sc.over = int(a.number(QStringLiteral("over"), 0));
    sc.laneLights = a.get(QStringLiteral("lanelights")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    sc.bike = a.has(QStringLiteral("bike"));
    sc.atLine = a.get(QStringLiteral("at")) == QLatin1String("line");
    const QString faces = a.get(QStringLiteral("faces"), QStringLiteral("us"));
    // Which way the officer faces, seen from our seat.
    if (faces == QLatin1String("us"))
        sc.yaw = 0;
    else if (faces == QLatin1String("left"))
        sc.yaw = -90;
    else if (faces == QLatin1String("right"))
        sc.yaw = 90;
    else if (faces == QLatin1String("away"))
        sc.yaw = 180;
    else
        d.fail(QStringLiteral("faces=%1: us, left, right or away").arg(faces));
    const QString view = a.get(QStringLiteral("view"), QStringLiteral("driver"));
    if (view == QLatin1String("top"))
        return topView(d, sc, a);
    if (view != QLatin1String("driver"))
        d.fail(QStringLiteral("view=%1: driver or top").arg(view));
    return driverView(d, sc, a);
}

} // namespace

void addScenes(QMap<QString, Generator>& g, QMap<QString, Pictogram>&) {
    g.insert(QStringLiteral("scene"), scene);
}

} // namespace pictures
