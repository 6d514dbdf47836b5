// Road markings seen from above. The road runs up the picture; traffic keeps to the right, so
// the right half carries traffic going up and the left half traffic coming down.

#include "Draw.h"

#include <cmath>

namespace pictures {

namespace {

constexpr double W = 200, H = 140;
const QString& kWhite = colour::marking;
const QString& kYellow = colour::markYellow;

struct Road {
    QString s;
    void rect(double x, double y, double w, double h, const QString& c) {
        s += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>")
                 .arg(num(x), num(y), num(w), num(h), c);
    }
    void line(double x1, double y1, double x2, double y2, double w, const QString& c, double dash = 0, double gap = 0,
              double offset = 0) {
        s += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\"%7/>")
                 .arg(num(x1), num(y1), num(x2), num(y2), c, num(w),
                      dash > 0 ? QStringLiteral(" stroke-dasharray=\"%1,%2\" stroke-dashoffset=\"%3\"")
                                     .arg(num(dash), num(gap), num(offset))
                               : QString());
    }
    void poly(const QList<QPointF>& p, const QString& c) {
        s += QStringLiteral("<polygon points=\"%1\" fill=\"%2\"/>").arg(pts(p), c);
    }
    void path(const QString& d, const QString& fill, const QString& strokeC = QString(), double w = 0) {
        s += QStringLiteral("<path d=\"%1\" fill=\"%2\"%3/>")
                 .arg(d, fill.isEmpty() ? QStringLiteral("none") : fill,
                      strokeC.isEmpty() ? QString()
                                        : QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\"").arg(strokeC, num(w)));
    }
    // Verge on both sides, asphalt between x0 and x1, white edge lines.
    void base(double x0 = 20, double x1 = 180, bool edges = true) {
        rect(0, 0, W, H, QStringLiteral("#a7b59a"));
        rect(x0, 0, x1 - x0, H, colour::asphalt);
        if (edges) {
            line(x0 + 3, 0, x0 + 3, H, 2.5, kWhite);
            line(x1 - 3, 0, x1 - 3, H, 2.5, kWhite);
        }
    }
    void dashed(double x, const QString& c = kWhite, double y0 = 0, double y1 = H) {
        line(x, y0, x, y1, 2.5, c, 12, 10);
    }
    void solid(double x, const QString& c = kWhite, double y0 = 0, double y1 = H) { line(x, y0, x, y1, 2.5, c); }
    // A car seen from above, nose in the direction it goes.
    void car(double cx, double cy, bool up, const QString& body = QStringLiteral("#d9e4f2")) {
        const double dir = up ? -1 : 1;
        s += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"16\" height=\"28\" rx=\"4\" fill=\"%3\" stroke=\"#222\" "
                            "stroke-width=\"0.8\"/>")
                 .arg(num(cx - 8), num(cy - 14), body);
        s += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"12\" height=\"5\" rx=\"1.5\" fill=\"#34404d\"/>")
                 .arg(num(cx - 6), num(cy + dir * 7 - 2.5));
    }
    // A road arrow painted on the surface (long, as seen by a driver from afar).
    void arrow(const QString& kind, double cx, double cy, double len, const QString& c = kWhite) {
        const double top = cy - len / 2, bot = cy + len / 2;
        // Painted arrows are broad; short ones (seen in a lane of a junction) a little less so.
        const double k = qMax(0.6, len / 110.0);
        const double sw = 5.5 * k, hw = 17 * k, hl = 17 * k;
        auto up = [&](double x, double y) {
            s += Draw::arrow(QStringLiteral("M%1,%2 L%1,%3").arg(num(x), num(bot), num(y + hl)), {x, y + hl}, -90, sw,
                             hw, hl, c);
        };
        auto turn = [&](double sign, double from) {
            s += Draw::arrow(
                QStringLiteral("M%1,%2 Q%1,%3 %4,%5")
                    .arg(num(cx), num(from), num(from - 14 * k), num(cx + sign * 8 * k), num(from - 20 * k)),
                {cx + sign * 9 * k, from - 21 * k}, sign < 0 ? -150 : -30, sw, hw, hl, c);
        };
        if (kind == QLatin1String("straight")) {
            up(cx, top);
        } else if (kind == QLatin1String("left") || kind == QLatin1String("right")) {
            const double sign = kind == QLatin1String("left") ? -1 : 1;
            s += Draw::arrow(QStringLiteral("M%1,%2 L%1,%3").arg(num(cx), num(bot), num(top + 26 * k)),
                             {cx, top + 26 * k}, -90, sw, sw, 0.1, c);
            turn(sign, top + 28 * k);
        } else if (kind == QLatin1String("straight-left") || kind == QLatin1String("straight-right")) {
            up(cx, top);
            turn(kind.endsWith(QLatin1String("left")) ? -1 : 1, cy + 6);
        } else if (kind == QLatin1String("uturn")) {
            s += Draw::arrow(QStringLiteral("M%1,%2 L%1,%3 A9,9 0 0 0 %4,%3 L%4,%5")
                                 .arg(num(cx + 9), num(bot), num(top + 12), num(cx - 9), num(top + 26)),
                             {cx - 9, top + 28}, 90, sw, hw, hl, c);
        } else if (kind == QLatin1String("straight-uturn")) {
            up(cx + 6, top);
            s += Draw::arrow(QStringLiteral("M%1,%2 A8,8 0 0 0 %3,%2 L%3,%4")
                                 .arg(num(cx + 6), num(cy + 8), num(cx - 10), num(cy + 16)),
                             {cx - 10, cy + 18}, 90, sw, 13, 13, c);
        } else if (kind == QLatin1String("merge-left")) {
            // A straight shaft with a straight kink to the upper left: not to be read as a turn.
            const QPointF kink(cx + 8, cy + len * 0.08), end(cx - 9 * k, top + hl + 2);
            const double deg = std::atan2(end.y() - kink.y(), end.x() - kink.x()) * 180 / M_PI;
            s +=
                Draw::arrow(QStringLiteral("M%1,%2 L%3,%4 L%5,%6")
                                .arg(num(kink.x()), num(bot), num(kink.x()), num(kink.y()), num(end.x()), num(end.y())),
                            end, deg, sw, hw, hl, c);
        }
    }
    // Parallel bars at 45 degrees (rising if up) filling a convex polygon, cut to its edges.
    void hatchPolygon(const QList<QPointF>& poly, double step, bool upward, double w, const QString& c) {
        // Lines x + k*y = t with k = 1 (rising to the right on screen) or -1.
        const double k = upward ? 1 : -1;
        double lo = 1e9, hi = -1e9;
        for (const QPointF& p : poly) {
            lo = qMin(lo, p.x() + k * p.y());
            hi = qMax(hi, p.x() + k * p.y());
        }
        for (double t = lo + step / 2; t < hi; t += step) {
            QList<QPointF> cut;
            for (int i = 0; i < poly.size(); ++i) {
                const QPointF a = poly[i], b = poly[(i + 1) % poly.size()];
                const double fa = a.x() + k * a.y() - t, fb = b.x() + k * b.y() - t;
                if ((fa < 0) != (fb < 0))
                    cut << a + (b - a) * (fa / (fa - fb));
            }
            if (cut.size() >= 2)
                line(cut[0].x(), cut[0].y(), cut[1].x(), cut[1].y(), w, c);
        }
    }
};

QString doc(const Road& r) {
    return Draw::svgDoc(W, H, r.s);
}

QString marking(Draw& d, const Args& a) {
    const QString k = a.get(QStringLiteral("kind"));
    Road r;
    // Most markings sit on a four-lane road with a centre line.
    auto fourLane = [&](const QString& centre) {
        r.base();
        r.dashed(60);
        r.dashed(140);
        if (centre == QLatin1String("double-yellow")) {
            r.solid(97, kYellow);
            r.solid(103, kYellow);
        } else if (centre == QLatin1String("yellow-dashed")) {
            r.dashed(100, kYellow);
        } else if (centre == QLatin1String("yellow")) {
            r.solid(100, kYellow);
        }
    };
    if (k == QLatin1String("double-yellow")) {
        fourLane(k);
        r.car(120, 90, true);
        r.car(80, 40, false);
    } else if (k == QLatin1String("single-yellow")) {
        r.base(50, 150);
        r.solid(100, kYellow);
        r.car(125, 92, true);
        r.car(75, 40, false);
    } else if (k == QLatin1String("solid-dashed")) {
        // Solid on the left of the centre, broken on the right: traffic going up may cross.
        r.base(50, 150);
        r.solid(97, kYellow);
        r.dashed(103, kYellow);
        r.car(127, 92, true);
        r.car(73, 40, false);
    } else if (k == QLatin1String("white-solid")) {
        r.base(50, 150);
        r.solid(100, kWhite);
        r.car(75, 90, true);
        r.car(125, 50, true);
        r.arrow(QStringLiteral("straight"), 75, 36, 36);
        r.arrow(QStringLiteral("straight"), 125, 100, 36);
    } else if (k == QLatin1String("lane-solid-dashed")) {
        r.base(50, 150);
        r.solid(97, kWhite);
        r.dashed(103, kWhite);
        r.car(75, 90, true);
        r.car(125, 50, true);
    } else if (k == QLatin1String("stop-line") || k == QLatin1String("stop-yield") ||
               k == QLatin1String("slow-yield")) {
        // A junction: the approach in the lower half ends at the stop line.
        r.rect(0, 0, W, H, QStringLiteral("#a7b59a"));
        r.rect(20, 0, 160, H, colour::asphalt);
        r.rect(0, 14, W, 44, colour::asphalt);
        r.solid(97, kYellow, 62, H);
        r.solid(103, kYellow, 62, H);
        if (k == QLatin1String("stop-line")) {
            // Between the guide lanes the line is solid up to the stop line, broken further back.
            r.solid(140, kWhite, 66, 112);
            r.dashed(140, kWhite, 120, H);
            r.line(100, 66, 177, 66, 4, kWhite);
            r.arrow(QStringLiteral("straight-left"), 120, 104, 44);
            r.arrow(QStringLiteral("straight-right"), 160, 104, 44);
        } else if (k == QLatin1String("stop-yield")) {
            r.line(100, 64, 177, 64, 3, kWhite);
            r.line(100, 70, 177, 70, 3, kWhite);
            r.s += d.text(QStringLiteral("停"), 140, 88, 34, kWhite, Align::Centre, 7);
        } else {
            r.line(100, 64, 177, 64, 3, kWhite, 8, 5);
            r.line(100, 70, 177, 70, 3, kWhite, 8, 5);
            r.poly({{120, 86}, {160, 86}, {140, 128}}, kWhite);
            r.poly({{128, 90}, {152, 90}, {140, 115}}, colour::asphalt);
        }
        r.car(140, 36, false);
    } else if (k == QLatin1String("channel")) {
        // Where a turning lane splits off, the island between the lanes is outlined and hatched.
        r.base();
        r.solid(97, kYellow);
        r.solid(103, kYellow);
        const QList<QPointF> island{{141, 138}, {126, 30}, {156, 30}};
        r.hatchPolygon(island, 9, true, 2.5, kWhite);
        r.s += QStringLiteral("<polygon points=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"2.5\"/>")
                   .arg(pts(island), kWhite);
        r.arrow(QStringLiteral("straight"), 118, 96, 50);
        r.arrow(QStringLiteral("straight"), 165, 96, 50);
    } else if (k == QLatin1String("grid")) {
        r.rect(0, 0, W, H, QStringLiteral("#a7b59a"));
        r.rect(40, 0, 120, H, colour::asphalt);
        r.rect(0, 40, W, 60, colour::asphalt);
        const QList<QPointF> box{{44, 44}, {156, 44}, {156, 96}, {44, 96}};
        r.hatchPolygon(box, 14, true, 1.8, kYellow);
        r.hatchPolygon(box, 14, false, 1.8, kYellow);
        r.s += QStringLiteral("<polygon points=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"2.5\"/>")
                   .arg(pts(box), kYellow);
    } else if (k == QLatin1String("kerb-no-stopping") || k == QLatin1String("kerb-no-parking")) {
        r.base(20, 180, false);
        r.solid(100, kYellow);
        r.rect(180, 0, 20, H, QStringLiteral("#c8c8c8"));
        if (k == QLatin1String("kerb-no-stopping"))
            r.line(175, 0, 175, H, 3, kYellow);
        else
            r.line(175, 0, 175, H, 3, kYellow, 14, 10);
        r.line(23, 0, 23, H, 2.5, kWhite);
        r.car(150, 80, true);
    } else if (k == QLatin1String("no-uturn")) {
        fourLane(QStringLiteral("double-yellow"));
        r.arrow(QStringLiteral("uturn"), 120, 72, 96, kYellow);
        r.line(104, 46, 136, 98, 3, kYellow);
        r.line(136, 46, 104, 98, 3, kYellow);
    } else if (k == QLatin1String("centre-circle")) {
        r.rect(0, 0, W, H, QStringLiteral("#a7b59a"));
        r.rect(60, 0, 80, H, colour::asphalt);
        r.rect(0, 30, W, 80, colour::asphalt);
        r.s += QStringLiteral("<ellipse cx=\"100\" cy=\"70\" rx=\"14\" ry=\"10\" fill=\"none\" stroke=\"%1\" "
                              "stroke-width=\"3\"/>")
                   .arg(kWhite);
        r.solid(100, kYellow, 0, 26);
        r.solid(100, kYellow, 114, H);
        r.line(0, 70, 56, 70, 2.5, kYellow);
        r.line(144, 70, W, 70, 2.5, kYellow);
    } else if (k == QLatin1String("yellow-dashed")) {
        r.base(50, 150);
        r.dashed(100, kYellow);
        r.car(125, 92, true);
        r.car(75, 40, false);
    } else if (k == QLatin1String("white-dashed")) {
        r.base(50, 150);
        r.dashed(100);
        r.car(75, 90, true);
        r.car(125, 50, true);
    } else if (k == QLatin1String("tidal")) {
        fourLane(QString());
        r.line(97, 0, 97, H, 2.5, kYellow, 12, 10);
        r.line(103, 0, 103, H, 2.5, kYellow, 12, 10);
    } else if (k == QLatin1String("edge")) {
        r.base(30, 170, false);
        r.dashed(100, kYellow);
        r.line(33, 0, 33, H, 2.5, kWhite);
        // The edge line is broken where a side entrance joins.
        r.rect(170, 50, 30, 40, colour::asphalt);
        r.line(167, 0, 167, 50, 2.5, kWhite);
        r.line(167, 50, 167, 90, 2.5, kWhite, 8, 6);
        r.line(167, 90, 167, H, 2.5, kWhite);
    } else if (k == QLatin1String("left-wait") || k == QLatin1String("junction-guide")) {
        r.rect(0, 0, W, H, QStringLiteral("#a7b59a"));
        r.rect(60, 0, 80, H, colour::asphalt);
        r.rect(0, 20, W, 60, colour::asphalt);
        r.solid(100, kYellow, 84, H);
        r.line(100, 84, 138, 84, 3.5, kWhite);
        r.solid(120, kWhite, 84, H);
        if (k == QLatin1String("left-wait")) {
            // Two broken lines carry the left-turn lane into the junction, with a left arrow.
            r.line(100, 84, 94, 36, 2.2, kWhite, 6, 5);
            r.line(120, 84, 114, 40, 2.2, kWhite, 6, 5);
            r.line(94, 36, 114, 40, 2.5, kWhite);
            // The zone carries its name, written along the lane and read from the approach.
            const QString name = QStringLiteral("左弯待转区");
            for (int i = 0; i < name.size(); ++i) {
                const double y = 41 + i * 8.4;
                r.s += QStringLiteral("<g transform=\"translate(%1,%2) scale(0.8,1)\">%3</g>")
                           .arg(num(104.5 + (y - 38) / 48 * 6), num(y),
                                d.text(name.mid(i, 1), 0, 0, 7.4, kWhite, Align::Centre, 12));
            }
            r.arrow(QStringLiteral("left"), 110, 112, 40);
        } else {
            r.path(QStringLiteral("M102,84 Q100,50 62,46"), QString(), kWhite, 2);
            r.s.replace(QStringLiteral("stroke-width=\"2\"/>"), QStringLiteral("stroke-width=\"2\" "
                                                                               "stroke-dasharray=\"6,5\"/>"));
            r.path(QStringLiteral("M118,84 Q116,34 62,30"), QString(), kWhite, 2);
            r.s.replace(QStringLiteral("stroke-width=\"2\"/>"), QStringLiteral("stroke-width=\"2\" "
                                                                               "stroke-dasharray=\"6,5\"/>"));
            r.arrow(QStringLiteral("left"), 110, 112, 34);
        }
    } else if (k == QLatin1String("guide-lanes")) {
        // Traffic goes up towards the stop line at the top: the lane line is broken far from
        // the junction and turns solid over the last stretch, where the arrows are.
        r.base();
        r.rect(0, 0, W, 14, colour::asphalt);
        r.solid(97, kYellow, 14, H);
        r.solid(103, kYellow, 14, H);
        r.line(100, 20, 177, 20, 4, kWhite);
        r.solid(140, kWhite, 20, 96);
        r.dashed(140, kWhite, 104, H);
        r.solid(60, kWhite, 20, 96);
        r.dashed(60, kWhite, 104, H);
        r.arrow(QStringLiteral("left"), 120, 56, 44);
        r.arrow(QStringLiteral("straight-right"), 160, 56, 44);
        r.car(160, 120, true);
    } else if (k == QLatin1String("zebra")) {
        r.base();
        r.solid(97, kYellow, 0, 44);
        r.solid(103, kYellow, 0, 44);
        r.solid(97, kYellow, 96, H);
        r.solid(103, kYellow, 96, H);
        for (double x = 26; x < 176; x += 12)
            r.rect(x, 48, 7, 44, kWhite);
        r.line(100, 104, 177, 104, 3.5, kWhite);
    } else if (k == QLatin1String("zebra-ahead")) {
        r.base(50, 150);
        r.solid(100, kYellow);
        r.poly({{125, 60}, {137, 84}, {125, 108}, {113, 84}}, kWhite);
        r.poly({{125, 66}, {134, 84}, {125, 102}, {116, 84}}, colour::asphalt);
        for (double x = 54; x < 146; x += 12)
            r.rect(x, 8, 7, 26, kWhite);
    } else if (k == QLatin1String("distance")) {
        r.base(40, 160);
        r.dashed(100);
        for (int i = 0; i < 3; ++i) {
            r.rect(43, 10 + i * 48, 14, 6, kWhite);
            r.rect(143, 10 + i * 48, 14, 6, kWhite);
        }
        r.car(125, 110, true);
        r.car(75, 60, true);
    } else if (k == QLatin1String("entrance") || k == QLatin1String("exit")) {
        r.rect(0, 0, W, H, QStringLiteral("#a7b59a"));
        r.rect(20, 0, 120, H, colour::asphalt);
        const bool in = k == QLatin1String("entrance");
        // The ramp meets the main road at a taper; the gore between them is hatched.
        if (in) {
            r.path(QStringLiteral("M196,140 L160,140 Q150,80 140,40 L140,0 L160,0 L160,40 Q170,80 196,110 Z"),
                   colour::asphalt);
            const QList<QPointF> gore{{142, 82}, {158, 140}, {142, 140}};
            r.hatchPolygon(gore, 6, false, 1.8, kWhite);
            r.s += QStringLiteral("<polygon points=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"2\"/>")
                       .arg(pts(gore), kWhite);
            r.line(140, 0, 140, 80, 2.5, kWhite, 8, 6);
            r.arrow(QStringLiteral("merge-left"), 160, 60, 40);
        } else {
            r.path(QStringLiteral("M196,0 L160,0 Q150,60 140,100 L140,140 L160,140 L160,100 Q170,60 196,30 Z"),
                   colour::asphalt);
            const QList<QPointF> gore{{142, 58}, {158, 0}, {142, 0}};
            r.hatchPolygon(gore, 6, true, 1.8, kWhite);
            r.s += QStringLiteral("<polygon points=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"2\"/>")
                       .arg(pts(gore), kWhite);
            r.line(140, 60, 140, 140, 2.5, kWhite, 8, 6);
            r.arrow(QStringLiteral("right"), 120, 100, 40);
        }
        r.solid(23);
        r.dashed(80);
    } else if (k == QLatin1String("parking")) {
        r.rect(0, 0, W, H, QStringLiteral("#a7b59a"));
        r.rect(0, 0, W, H, colour::asphalt);
        for (int i = 0; i < 5; ++i) {
            const double x = 20 + i * 34;
            r.line(x, 20, x, 76, 2.5, kWhite);
        }
        r.line(20, 20, 156, 20, 2.5, kWhite);
        r.car(37, 48, true);
        r.car(105, 50, false);
        r.s += d.text(QStringLiteral("P"), 71, 36, 26, kWhite, Align::Centre, 6);
        r.line(0, 110, W, 110, 2.5, kWhite, 12, 10);
    } else if (k == QLatin1String("bus-bay")) {
        r.base(30, 150, false);
        r.path(QStringLiteral("M150,10 L170,40 L170,100 L150,130 Z"), colour::asphalt);
        r.line(147, 0, 147, 10, 2.5, kWhite);
        r.line(150, 10, 167, 40, 2.5, kWhite, 6, 4);
        r.line(167, 40, 167, 100, 2.5, kWhite, 6, 4);
        r.line(167, 100, 150, 130, 2.5, kWhite, 6, 4);
        r.line(147, 130, 147, H, 2.5, kWhite);
        r.line(147, 10, 147, 130, 2.5, kWhite, 6, 4);
        r.s += QStringLiteral("<rect x=\"152\" y=\"50\" width=\"14\" height=\"40\" rx=\"3\" fill=\"#f2d35b\" "
                              "stroke=\"#222\" stroke-width=\"0.8\"/>");
        r.dashed(90, kYellow);
        r.line(33, 0, 33, H, 2.5, kWhite);
    } else if (k.startsWith(QLatin1String("arrow-"))) {
        r.base(60, 140);
        r.arrow(k.mid(6), 100, 70, 110);
    } else if (k == QLatin1String("speed")) {
        r.base(50, 150);
        r.dashed(100, kYellow);
        // Drawn long, as a driver sees it foreshortened from afar.
        r.s += QStringLiteral("<g transform=\"translate(125,24) scale(0.42,1)\">%1</g>")
                   .arg(d.textFit(a.get(QStringLiteral("v"), QStringLiteral("60")), 0, 0, 92, 92, kYellow, 9));
    } else if (k == QLatin1String("variable-lane")) {
        // A lane whose direction changes with the time of day: zigzag lines along both sides.
        r.base();
        r.solid(97, kYellow);
        r.solid(103, kYellow);
        r.dashed(60);
        r.line(100, 14, 177, 14, 4, kWhite);
        for (const double x : {120.0, 140.0}) {
            QList<QPointF> zig;
            for (int i = 0; i <= 14; ++i)
                zig << QPointF(x + ((i % 2) ? 3.5 : -3.5), 18 + i * 8);
            r.s += QStringLiteral("<polyline points=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"2.2\"/>")
                       .arg(pts(zig), kWhite);
        }
        r.solid(160, kWhite, 14, H);
        r.arrow(QStringLiteral("left"), 110, 70, 40);
        r.arrow(QStringLiteral("straight"), 170, 70, 40);
        r.car(130, 112, true);
    } else if (k == QLatin1String("bus-lane")) {
        // The kerbside lane kept for buses: yellow lane line and the words along it.
        r.base(40, 180);
        r.dashed(100, kYellow);
        r.dashed(70);
        r.line(140, 0, 140, H, 2.5, kYellow);
        r.s += QStringLiteral("<g transform=\"translate(160,14) scale(0.46,1)\">%1</g>")
                   .arg(d.text(QStringLiteral("公"), 0, 0, 24, kYellow, Align::Centre, 10) +
                        d.text(QStringLiteral("交"), 0, 28, 24, kYellow, Align::Centre, 10) +
                        d.text(QStringLiteral("专"), 0, 56, 24, kYellow, Align::Centre, 10) +
                        d.text(QStringLiteral("用"), 0, 84, 24, kYellow, Align::Centre, 10));
        r.car(120, 90, true);
    } else if (k == QLatin1String("bicycle")) {
        r.base(40, 160);
        r.solid(120);
        r.s += d.pict(QStringLiteral("bicycle"), 122, 50, 36, kWhite, colour::asphalt);
        r.arrow(QStringLiteral("straight"), 140, 110, 30);
        r.car(80, 70, true);
    } else if (k == QLatin1String("taper")) {
        // Two lanes become one: the right edge closes in and the lane line ends.
        r.base(40, 160, false);
        r.line(43, 0, 43, H, 2.5, kWhite);
        r.path(QStringLiteral("M200,0 L120,0 L120,40 L160,100 L160,140 L200,140 Z"), QStringLiteral("#a7b59a"));
        r.line(117, 0, 117, 40, 2.5, kWhite);
        r.line(117, 40, 157, 100, 2.5, kWhite);
        r.line(157, 100, 157, H, 2.5, kWhite);
        r.line(100, 140, 100, 100, 2.5, kWhite, 12, 10);
        r.line(100, 100, 100, 74, 2.5, kWhite);
        r.car(136, 112, true);
        r.arrow(QStringLiteral("merge-left"), 118, 78, 40);
    } else if (k == QLatin1String("obstacle")) {
        r.base();
        r.dashed(60);
        r.dashed(140);
        // The centre line splits round a pier; the approach is hatched in yellow.
        const QList<QPointF> wedge{{100, 104}, {88, 64}, {112, 64}};
        r.hatchPolygon(wedge, 7, true, 2.2, kYellow);
        r.path(QStringLiteral("M100,140 L100,104 L88,64 L88,20 L112,20 L112,64 L100,104"), QString(), kYellow, 2.5);
        r.rect(92, 26, 16, 30, QStringLiteral("#9a9a9a"));
        r.arrow(QStringLiteral("straight"), 120, 100, 40);
    } else if (k == QLatin1String("rail")) {
        r.base(50, 150);
        r.rect(50, 20, 100, 26, QStringLiteral("#8a8a8a"));
        r.line(50, 26, 150, 26, 2, QStringLiteral("#303030"));
        r.line(50, 40, 150, 40, 2, QStringLiteral("#303030"));
        r.solid(100, kYellow);
        r.line(100, 58, 147, 58, 4, kWhite);
        r.line(104, 76, 146, 122, 4, kWhite);
        r.line(146, 76, 104, 122, 4, kWhite);
    } else if (k == QLatin1String("slow-transverse")) {
        r.base(50, 150);
        r.solid(100, kYellow);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.line(104, 20 + i * 40 + j * 7, 146, 20 + i * 40 + j * 7, 3, kWhite, 8, 5);
        r.car(125, 120, true);
    } else if (k == QLatin1String("slow-longitudinal")) {
        r.base(50, 150, false);
        r.solid(100, kYellow);
        for (int i = 0; i < 8; ++i) {
            const double y = 8 + i * 16;
            r.poly({{104, y}, {110, y + 6}, {104, y + 12}}, kWhite);
            r.poly({{146, y}, {140, y + 6}, {146, y + 12}}, kWhite);
        }
        r.line(53, 0, 53, H, 2.5, kWhite);
    } else if (k == QLatin1String("facade")) {
        // Seen from the front: yellow and black bands sloping down towards the side traffic passes.
        r.rect(0, 0, W, H, QStringLiteral("#dfe6ee"));
        r.rect(0, 118, W, 22, colour::asphalt);
        r.rect(70, 20, 60, 100, kYellow);
        for (int i = -4; i < 8; ++i)
            r.poly({{70.0 + i * 20, 120}, {80.0 + i * 20, 120}, {140.0 + i * 20, 20}, {130.0 + i * 20, 20}},
                   colour::black);
        r.rect(0, 20, 70, 100, QStringLiteral("#dfe6ee"));
        r.rect(130, 20, 70, 100, QStringLiteral("#dfe6ee"));
        r.rect(0, 118, W, 22, colour::asphalt);
        r.rect(60, 10, 80, 10, QStringLiteral("#b0b0b0"));
    } else if (k == QLatin1String("hump")) {
        r.base(50, 150);
        r.solid(100, kYellow, 0, 50);
        r.solid(100, kYellow, 90, H);
        for (int i = 0; i < 10; ++i)
            r.rect(50 + i * 10, 55, 10, 30, i % 2 ? colour::black : kYellow);
        r.car(125, 118, true);
    } else {
        d.fail(QStringLiteral("unknown marking %1").arg(k));
    }
    return doc(r);
}

} // namespace

void addMarkings(QMap<QString, Generator>& g, QMap<QString, Pictogram>&) {
    g.insert(QStringLiteral("marking"), marking);
}

} // namespace pictures
