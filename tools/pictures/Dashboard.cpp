// Instrument-panel lamps, lit in their colour on the dark face of the cluster, and the controls
// the car questions name (pedals, gear lever, switches), drawn as a learner sees them from the
// driver's seat. The lamp symbols follow the shapes every car maker uses for them.

#include "Draw.h"

#include <cmath>

namespace pictures {

namespace {

const QString kFace = QStringLiteral("#151515");
const QString kDark = QStringLiteral("#2c2c2c"); // an unlit lamp, barely seen

QString lampColour(const QString& c) {
    if (c == QLatin1String("red"))
        return QStringLiteral("#ff3426");
    if (c == QLatin1String("amber"))
        return QStringLiteral("#ffa800");
    if (c == QLatin1String("green"))
        return QStringLiteral("#2fd35c");
    if (c == QLatin1String("blue"))
        return QStringLiteral("#3b86ff");
    return {};
}

QString path(const QString& d, const QString& col, double w = 6) {
    return QStringLiteral("<path d=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"%3\" stroke-linecap=\"round\" "
                          "stroke-linejoin=\"round\"/>")
        .arg(d, col, num(w));
}
QString fill(const QString& d, const QString& col) {
    return QStringLiteral("<path d=\"%1\" fill=\"%2\"/>").arg(d, col);
}
QString circle(double cx, double cy, double r, const QString& col, double w = 0) {
    if (w > 0)
        return QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"none\" stroke=\"%4\" stroke-width=\"%5\"/>")
            .arg(num(cx), num(cy), num(r), col, num(w));
    return QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\"/>").arg(num(cx), num(cy), num(r), col);
}
QString rect(double x, double y, double w, double h, double rx, const QString& fillCol, const QString& stroke = {},
             double sw = 0) {
    return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"%6\"%7/>")
        .arg(num(x), num(y), num(w), num(h), num(rx), fillCol,
             stroke.isEmpty() ? QString()
                              : QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\"").arg(stroke, num(sw)));
}

// An exclamation mark standing from top to bottom at x.
QString exclaim(double x, double top, double bottom, const QString& col) {
    return path(QStringLiteral("M%1,%2 L%1,%3").arg(num(x), num(top), num(bottom - 11)), col, 7) +
           circle(x, bottom - 2, 4, col);
}

// The brake family: a circle between two arcs, the arcs standing for the drum or disc.
QString brakeRing(const QString& col, double r = 23) {
    const double a = 50 * M_PI / 180, R = r + 13;
    const double dx = R * std::cos(a), dy = R * std::sin(a);
    return circle(50, 50, r, col, 6) +
           path(QStringLiteral("M%1,%2 A%3,%3 0 0 0 %1,%4 M%5,%2 A%3,%3 0 0 1 %5,%4")
                    .arg(num(50 - dx), num(50 - dy), num(R), num(50 + dy), num(50 + dx)),
                col);
}

// A headlamp: the lens is the flat side towards the light, rays leave it. dir -1 shines left.
// slope tilts the rays down (dipped beam); wave crosses them (fog lamps).
QString headlamp(const QString& col, int dir, double slope, bool wave, bool filled) {
    auto X = [&](double x) { return dir < 0 ? x : 100 - x; };
    QString s;
    const QString body = QStringLiteral("M%1,28 C%2,28 %3,38 %3,50 C%3,62 %2,72 %1,72 Z")
                             .arg(num(X(50)), num(X(74)), num(X(86)));
    s += filled ? fill(body, col) : path(body, col);
    if (!filled)
        s += path(QStringLiteral("M%1,28 L%1,72").arg(num(X(50))), col);
    QString rays;
    for (int i = 0; i < 5; ++i) {
        const double y = 30 + i * 10;
        rays += QStringLiteral("M%1,%2 L%3,%4 ").arg(num(X(42)), num(y), num(X(12)), num(y + slope));
    }
    s += path(rays, col, 5.5);
    if (wave)
        s += path(QStringLiteral("M%1,18 C%2,30 %3,36 %1,50 C%2,64 %3,70 %1,82")
                      .arg(num(X(27)), num(X(19)), num(X(35))),
                  col, 5);
    return s;
}

// A small side lamp for the position lamps: lens outwards, three short rays.
QString sideLamp(const QString& col, int dir) {
    auto X = [&](double x) { return dir < 0 ? x : 100 - x; };
    return path(QStringLiteral("M%1,36 C%2,36 %3,42 %3,50 C%3,58 %2,64 %1,64 Z")
                    .arg(num(X(36)), num(X(44)), num(X(48))),
                col, 5.5) +
           path(QStringLiteral("M%1,38 L%2,32 M%1,50 L%2,50 M%1,62 L%2,68").arg(num(X(30)), num(X(14))), col, 5);
}

// A person seated facing right, in the seat.
QString seated(const QString& col, bool belt, const QString& face) {
    QString s;
    s += circle(36, 20, 9, col);
    s += fill(QStringLiteral("M26,32 C34,28 44,30 46,38 L50,60 L72,60 C78,60 80,64 80,68 L80,88 L70,88 L70,72 "
                             "L38,72 C32,72 28,68 27,62 Z"),
              col);
    if (belt)
        s += path(QStringLiteral("M30,34 L48,62"), face, 5) + rect(44, 58, 10, 6, 1, face);
    // The seat behind.
    s += path(QStringLiteral("M18,30 L20,74 L46,80"), col, 5);
    return s;
}

// A car seen from its side, front to the right; open lifts the bonnet or the boot lid.
QString carSide(const QString& col, const QString& open) {
    QString s;
    const QString rear = open == QLatin1String("boot") ? QStringLiteral("M10,64 L10,52 M24,49 L32,34")
                                                       : QStringLiteral("M10,64 L10,52 L24,49 L32,34");
    const QString front = open == QLatin1String("bonnet") ? QStringLiteral("M32,34 L60,34 L72,49 M90,53 L90,64")
                                                          : QStringLiteral("M32,34 L60,34 L72,49 L90,53 L90,64");
    s += path(rear + QLatin1Char(' ') + front + QStringLiteral(" M10,64 L90,64"), col, 5.5);
    if (open == QLatin1String("bonnet"))
        s += path(QStringLiteral("M72,49 L84,31"), col, 6) + path(QStringLiteral("M72,49 L90,53"), col, 2);
    if (open == QLatin1String("boot"))
        s += path(QStringLiteral("M24,49 L10,36"), col, 6) + path(QStringLiteral("M10,52 L24,49"), col, 2);
    s += circle(28, 66, 9, col) + circle(28, 66, 3.5, kFace) + circle(72, 66, 9, col) + circle(72, 66, 3.5, kFace);
    return s;
}

// A car from behind over two skid marks: the stability control.
QString skidCar(const QString& col, double scale) {
    QString s = path(QStringLiteral("M30,34 L36,20 L64,20 L70,34"), col, 5) +
                fill(QStringLiteral("M22,34 L78,34 L78,52 L22,52 Z"), col) + rect(25, 50, 10, 9, 2, col) +
                rect(65, 50, 10, 9, 2, col) +
                path(QStringLiteral("M32,62 C22,70 42,78 30,92 M68,62 C58,70 78,78 66,92"), col, 5.5);
    return QStringLiteral("<g transform=\"translate(50,10) scale(%1) translate(-50,-10)\">%2</g>").arg(num(scale), s);
}

// One lamp symbol in the 100x100 box, or empty for a name we do not know.
QString lampSymbol(Draw& d, const QString& sym, const QString& col) {
    if (sym == QLatin1String("brake"))
        return brakeRing(col) + exclaim(50, 36, 66, col);
    if (sym == QLatin1String("parking-brake"))
        return brakeRing(col) + d.text(QStringLiteral("P"), 50, 37, 26, col, Align::Centre, 20);
    if (sym == QLatin1String("auto-hold"))
        return brakeRing(col) + d.text(QStringLiteral("A"), 50, 37, 26, col, Align::Centre, 18);
    if (sym == QLatin1String("abs"))
        return brakeRing(col, 25) + d.text(QStringLiteral("ABS"), 50, 42, 16, col, Align::Centre, 24, 10);
    if (sym == QLatin1String("brake-pad"))
        return circle(50, 50, 20, col, 6) +
               path(QStringLiteral("M24,28 A32,32 0 0 0 24,72 M76,28 A32,32 0 0 1 76,72"), col, 5.5) +
               path(QStringLiteral("M12,30 L14,36 M8,46 L8,54 M12,70 L14,64 M88,30 L86,36 M92,46 L92,54 M88,70 L86,64"),
                    col, 5);
    if (sym == QLatin1String("airbag"))
        return seated(col, false, kFace) + circle(76, 30, 12, col);
    if (sym == QLatin1String("seatbelt"))
        return seated(col, true, kFace);
    if (sym == QLatin1String("engine"))
        return path(QStringLiteral("M24,40 L32,40 L32,34 L62,34 L68,40 L74,40 L74,46 L80,46 L80,38 L88,38 L88,72 "
                                   "L80,72 L80,64 L74,64 L74,74 L42,74 L34,66 L24,66 Z M40,34 L40,24 M30,24 L50,24 "
                                   "M24,44 L12,44 M12,36 L12,64 M24,62 L12,62"),
                    col, 6);
    if (sym == QLatin1String("oil"))
        return QStringLiteral("<g transform=\"translate(50,54) scale(1.2) translate(-52,-56)\">") + path(QStringLiteral("M24,46 L52,46 L60,52 L86,42 L70,68 L24,68 Z M38,46 L38,38 M30,38 L46,38 "
                                   "M24,50 L12,44 L12,58 L24,64"),
                    col, 6) +
               fill(QStringLiteral("M88,52 C88,52 82,60 82,64 A6,6 0 0 0 94,64 C94,60 88,52 88,52 Z"), col) +
               QStringLiteral("</g>");
    if (sym == QLatin1String("coolant"))
        return path(QStringLiteral("M50,12 L50,56 M54,20 L64,20 M54,30 L62,30 M54,40 L64,40"), col, 6) +
               circle(50, 62, 9, col) +
               path(QStringLiteral("M12,74 C20,68 26,68 33,74 C40,80 46,80 54,74 C62,68 68,68 75,74 C80,78 84,79 88,78 "
                                   "M12,88 C20,82 26,82 33,88 C40,94 46,94 54,88 C62,82 68,82 75,88 C80,92 84,93 88,92"),
                    col, 5);
    if (sym == QLatin1String("battery"))
        return rect(16, 34, 68, 44, 4, QStringLiteral("none"), col, 6) + rect(26, 24, 12, 10, 1, col) +
               rect(62, 24, 12, 10, 1, col) + path(QStringLiteral("M26,56 L40,56 M60,56 L74,56 M67,49 L67,63"), col, 6);
    if (sym == QLatin1String("fuel"))
        return d.pict(QStringLiteral("fuel"), 10, 8, 84, col, kFace);
    if (sym == QLatin1String("door"))
        return path(QStringLiteral("M38,14 L62,14 C68,14 70,20 70,26 L70,78 C70,84 66,88 60,88 L40,88 C34,88 30,84 "
                                   "30,78 L30,26 C30,20 32,14 38,14 Z M34,34 C44,30 56,30 66,34 M34,74 C44,78 56,78 66,74"),
                    col, 5.5) +
               path(QStringLiteral("M70,42 L88,60"), col, 6);
    if (sym == QLatin1String("bonnet") || sym == QLatin1String("boot"))
        return carSide(col, sym);
    if (sym == QLatin1String("high-beam"))
        return headlamp(col, -1, 0, false, true);
    if (sym == QLatin1String("low-beam"))
        return headlamp(col, -1, 12, false, false);
    if (sym == QLatin1String("front-fog"))
        return headlamp(col, -1, 10, true, false);
    if (sym == QLatin1String("rear-fog"))
        return headlamp(col, 1, 0, true, false);
    if (sym == QLatin1String("position"))
        return sideLamp(col, -1) + sideLamp(col, 1);
    if (sym == QLatin1String("esp"))
        return skidCar(col, 1);
    if (sym == QLatin1String("esp-off"))
        return skidCar(col, 0.68) + d.text(QStringLiteral("OFF"), 50, 72, 20, col, Align::Centre, 16, 10);
    if (sym == QLatin1String("tyre"))
        return path(QStringLiteral("M30,18 C16,34 16,62 26,76 L74,76 C84,62 84,34 70,18 M30,76 L30,86 M43,76 L43,86 "
                                   "M57,76 L57,86 M70,76 L70,86"),
                    col, 6) +
               exclaim(50, 32, 66, col);
    if (sym == QLatin1String("steering"))
        return circle(40, 50, 28, col, 6) + circle(40, 50, 8, col) +
               path(QStringLiteral("M12,50 L32,50 M48,50 L68,50 M40,58 L40,78"), col, 6) + exclaim(86, 26, 74, col);
    if (sym == QLatin1String("washer"))
        return path(QStringLiteral("M12,24 C36,14 64,14 88,24 L76,62 C60,56 40,56 24,62 Z"), col, 5.5) +
               path(QStringLiteral("M50,90 L50,40"), col, 5) +
               QStringLiteral("<path d=\"M50,40 C42,28 28,30 24,46 M50,40 C58,28 72,30 76,46\" fill=\"none\" "
                              "stroke=\"%1\" stroke-width=\"4.5\" stroke-dasharray=\"5 4\" stroke-linecap=\"round\"/>")
                   .arg(col) +
               path(QStringLiteral("M42,90 L58,90"), col, 6);
    if (sym == QLatin1String("glow"))
        return path(QStringLiteral("M14,34 L14,66 M86,34 L86,66 M14,50 L24,50 C24,36 32,36 32,50 C32,64 40,64 40,50 "
                                   "C40,36 48,36 48,50 C48,64 56,64 56,50 C56,36 64,36 64,50 C64,64 72,64 72,50 L86,50"),
                    col, 5.5);
    if (sym == QLatin1String("cruise"))
        return path(QStringLiteral("M22,70 A32,32 0 1 1 78,70 M50,56 L66,36"), col, 6) + circle(50, 56, 6, col) +
               path(QStringLiteral("M30,84 L70,84"), col, 6) +
               Draw::arrow(QString(), QPointF(70, 84), 0, 0, 16, 14, col);
    if (sym == QLatin1String("frost"))
        return d.pict(QStringLiteral("snowflake"), 14, 14, 72, col, kFace);
    return {};
}

// A single lamp on the cluster face; turn=left|right|both shows the two arrows of the cluster.
QString lamp(Draw& d, const Args& a) {
    const QString col = lampColour(a.get(QStringLiteral("c")));
    if (col.isEmpty()) {
        d.fail(QStringLiteral("c=%1: red, amber, green or blue").arg(a.get(QStringLiteral("c"))));
        return {};
    }
    const QString turn = a.get(QStringLiteral("turn"));
    if (!turn.isEmpty()) {
        const bool left = turn != QLatin1String("right"), right = turn != QLatin1String("left");
        const QString arrow = QStringLiteral("M8,50 L40,20 L40,38 L86,38 L86,62 L40,62 L40,80 Z");
        const QString body = rect(1, 1, 218, 118, 14, kFace, QStringLiteral("#3a3a3a"), 2) +
                             QStringLiteral("<g transform=\"translate(6,10)\">%1</g>").arg(fill(arrow, left ? col : kDark)) +
                             QStringLiteral("<g transform=\"translate(214,10) scale(-1,1)\">%1</g>")
                                 .arg(fill(arrow, right ? col : kDark));
        return Draw::svgDoc(220, 120, body);
    }
    const QString symbol = lampSymbol(d, a.get(QStringLiteral("sym")), col);
    if (symbol.isEmpty()) {
        d.fail(QStringLiteral("unknown lamp symbol %1").arg(a.get(QStringLiteral("sym"))));
        return {};
    }
    return Draw::svgDoc(120, 120,
                        rect(1, 1, 118, 118, 14, kFace, QStringLiteral("#3a3a3a"), 2) +
                            QStringLiteral("<g transform=\"translate(10,10)\">%1</g>").arg(symbol));
}

// ---- controls ------------------------------------------------------------------------------

const QString kMark = QStringLiteral("#ffb400"); // the frame that points out one part
const QString kPlastic = QStringLiteral("#2b2d30");
const QString kPrint = QStringLiteral("#e8e8e8");

QString markFrame(double x, double y, double w, double h) {
    return rect(x, y, w, h, 6, QStringLiteral("none"), kMark, 5);
}

// The three pedals of a manual car from the driver's seat; mark=1..3 frames one of them.
QString pedals(Draw& d, const Args& a) {
    const int mark = int(a.number(QStringLiteral("mark"), 0));
    QString s = rect(0, 0, 240, 180, 0, QStringLiteral("#4a4d52"));
    s += fill(QStringLiteral("M0,150 L240,150 L240,180 L0,180 Z"), QStringLiteral("#34373b"));
    s += path(QStringLiteral("M0,150 L240,150"), QStringLiteral("#222222"), 2);
    struct P {
        double x, w, top, h;
    } ps[] = {{38, 40, 92, 34}, {104, 46, 92, 34}, {178, 24, 70, 72}};
    for (int i = 0; i < 3; ++i) {
        const P& p = ps[i];
        const double cx = p.x + p.w / 2;
        if (i < 2)
            s += path(QStringLiteral("M%1,0 L%1,%2").arg(num(cx), num(p.top + 4)), QStringLiteral("#1d1d1d"), 9);
        else
            s += path(QStringLiteral("M%1,0 L%2,%3").arg(num(cx + 6), num(cx), num(p.top + 6)),
                      QStringLiteral("#1d1d1d"), 6);
        s += rect(p.x, p.top, p.w, p.h, 5, QStringLiteral("#161616"), QStringLiteral("#000000"), 1.5);
        for (double y = p.top + 7; y < p.top + p.h - 4; y += 7)
            s += path(QStringLiteral("M%1,%2 L%3,%2").arg(num(p.x + 6), num(y), num(p.x + p.w - 6)),
                      QStringLiteral("#3c3c3c"), 2.5);
    }
    if (mark >= 1 && mark <= 3) {
        const P& p = ps[mark - 1];
        s += markFrame(p.x - 8, p.top - 8, p.w + 16, p.h + 16);
    } else if (mark != 0) {
        d.fail(QStringLiteral("mark=%1: 1, 2 or 3").arg(mark));
    }
    return Draw::svgDoc(240, 180, s);
}

// The selector of an automatic car seen from above: P R N D beside the gate, the lever at pos.
QString gear(Draw& d, const Args& a) {
    const QString pos = a.get(QStringLiteral("pos"));
    const QString order = QStringLiteral("PRND");
    const int at = order.indexOf(pos);
    if (pos.size() != 1 || at < 0) {
        d.fail(QStringLiteral("pos=%1: P, R, N or D").arg(pos));
        return {};
    }
    QString s = rect(0, 0, 200, 200, 0, QStringLiteral("#55585d"));
    s += rect(30, 12, 140, 176, 16, kPlastic, QStringLiteral("#1a1a1a"), 2);
    s += rect(112, 26, 14, 148, 7, QStringLiteral("#0c0c0c"));
    for (int i = 0; i < 4; ++i) {
        const double y = 38 + i * 40;
        const bool on = i == at;
        if (on)
            s += rect(48, y - 16, 40, 32, 5, QStringLiteral("#3d3f43"));
        s += d.text(order.mid(i, 1), 68, y - 12, 24, on ? kMark : QStringLiteral("#8a8a8a"), Align::Centre, 14);
    }
    // The knob from above, its button towards the driver.
    const double y = 38 + at * 40;
    s += QStringLiteral("<ellipse cx=\"119\" cy=\"%1\" rx=\"30\" ry=\"24\" fill=\"#101010\" stroke=\"#000000\" "
                        "stroke-width=\"2\"/>")
             .arg(num(y));
    s += QStringLiteral("<ellipse cx=\"115\" cy=\"%1\" rx=\"20\" ry=\"14\" fill=\"#222325\"/>").arg(num(y - 3));
    s += rect(140, y - 6, 10, 12, 3, QStringLiteral("#5a5a5a"));
    return Draw::svgDoc(200, 200, s);
}

// A push button on a dark console, its symbol in white (or as drawn).
QString button(double x, double y, double w, double h, const QString& symbol) {
    return rect(x, y, w, h, 10, QStringLiteral("#1b1b1c"), QStringLiteral("#000000"), 2) +
           rect(x + 4, y + 4, w - 8, h - 8, 8, QStringLiteral("#2a2b2d")) + symbol;
}

QString epb(Draw& d) {
    QString s = rect(0, 0, 200, 160, 0, QStringLiteral("#55585d"));
    s += rect(20, 14, 160, 132, 14, kPlastic, QStringLiteral("#1a1a1a"), 2);
    // A rocker: pulled up at its front edge, the lip shows below the symbol.
    s += button(52, 26, 96, 96, QStringLiteral("<g transform=\"translate(62,36) scale(0.76)\">%1</g>")
                                    .arg(brakeRing(kPrint) + d.text(QStringLiteral("P"), 50, 37, 26, kPrint,
                                                                    Align::Centre, 20)));
    s += rect(66, 126, 68, 10, 4, QStringLiteral("#111111"));
    s += circle(160, 30, 4, QStringLiteral("#ff3426"));
    return Draw::svgDoc(200, 160, s);
}

QString hazard() {
    QString s = rect(0, 0, 200, 160, 0, QStringLiteral("#55585d"));
    s += rect(10, 20, 180, 120, 12, kPlastic, QStringLiteral("#1a1a1a"), 2);
    s += path(QStringLiteral("M30,60 L60,60 M140,60 L170,60 M30,100 L60,100 M140,100 L170,100"),
              QStringLiteral("#191a1b"), 4);
    s += button(62, 34, 76, 92, {});
    s += path(QStringLiteral("M100,52 L126,98 L74,98 Z"), QStringLiteral("#ff2a1f"), 6.5);
    s += path(QStringLiteral("M100,68 L113,90 L87,90 Z"), QStringLiteral("#ff2a1f"), 4.5);
    return Draw::svgDoc(200, 160, s);
}

QString defrost() {
    QString s = rect(0, 0, 200, 160, 0, QStringLiteral("#55585d"));
    s += rect(10, 20, 180, 120, 12, kPlastic, QStringLiteral("#1a1a1a"), 2);
    s += button(50, 32, 100, 96, {});
    s += path(QStringLiteral("M66,54 C86,44 114,44 134,54 L124,108 C110,104 90,104 76,108 Z"), kPrint, 4.5);
    for (double x : {86.0, 100.0, 114.0}) {
        s += path(QStringLiteral("M%1,98 C%2,90 %3,82 %1,74 L%1,70").arg(num(x), num(x - 5), num(x + 5)), kPrint, 3.5);
        s += Draw::arrow(QString(), QPointF(x, 70), -90, 0, 10, 8, kPrint);
    }
    s += rect(92, 114, 16, 5, 2, QStringLiteral("#ffa800"));
    return Draw::svgDoc(200, 160, s);
}

// The light stalk's end: a turning collar printed with off, side lamps and dipped beam; the
// index mark above points at the position set.
QString lightSwitch(Draw& d, const Args& a) {
    const QStringList stops = {QStringLiteral("off"), QStringLiteral("position"), QStringLiteral("low")};
    const int at = int(stops.indexOf(a.get(QStringLiteral("pos"))));
    if (at < 0) {
        d.fail(QStringLiteral("pos=%1: off, position or low").arg(a.get(QStringLiteral("pos"))));
        return {};
    }
    QString s = rect(0, 0, 300, 160, 0, QStringLiteral("#55585d"));
    // Stalk coming out of the column on the left, the collar at its end.
    s += fill(QStringLiteral("M0,62 L40,70 L40,104 L0,112 Z"), QStringLiteral("#1e1e1e"));
    s += rect(36, 72, 40, 30, 8, QStringLiteral("#202123"));
    s += rect(70, 58, 216, 58, 22, QStringLiteral("#18191a"), QStringLiteral("#000000"), 2);
    s += path(QStringLiteral("M78,66 L278,66"), QStringLiteral("#3a3b3e"), 3);
    const double xs[] = {110, 170, 238};
    for (int i = 0; i < 3; ++i) {
        const QString col = i == at ? kMark : QStringLiteral("#b8b8b8");
        const double x = xs[i];
        QString sym;
        if (i == 0)
            sym = d.text(QStringLiteral("O"), 50, 28, 44, col, Align::Centre, 12);
        else
            sym = i == 1 ? sideLamp(col, -1) + sideLamp(col, 1) : headlamp(col, -1, 12, false, false);
        s += QStringLiteral("<g transform=\"translate(%1,65) scale(0.44)\">%2</g>").arg(num(x - 22), sym);
    }
    const double x = xs[at];
    s += Draw::arrow(QString(), QPointF(x, 40), 90, 0, 22, 14, kMark);
    s += markFrame(x - 28, 60, 56, 54);
    return Draw::svgDoc(300, 160, s);
}

// The driver's armrest: four window switches and the lock button, which is framed.
QString windowLock() {
    QString s = rect(0, 0, 260, 180, 0, QStringLiteral("#6b625a"));
    s += fill(QStringLiteral("M12,40 C12,24 24,16 40,16 L248,16 L248,164 L40,164 C24,164 12,156 12,140 Z"), kPlastic);
    auto window = [](double x, double y, const QString& col) {
        return path(QStringLiteral("M%1,%2 L%3,%2 L%3,%4 L%5,%4 Z")
                        .arg(num(x), num(y + 24), num(x + 30), num(y), num(x + 12)),
                    col, 3.5);
    };
    const double bx[] = {30, 96}, by[] = {30, 96};
    for (double x : bx)
        for (double y : by) {
            s += rect(x, y, 54, 54, 8, QStringLiteral("#161617"), QStringLiteral("#000000"), 2);
            s += window(x + 8, y + 14, kPrint);
            s += Draw::arrow(QStringLiteral("M%1,%2 L%1,%3").arg(num(x + 46), num(y + 22), num(y + 14)),
                             QPointF(x + 46, y + 14), -90, 2.5, 8, 6, kPrint);
            s += Draw::arrow(QStringLiteral("M%1,%2 L%1,%3").arg(num(x + 46), num(y + 30), num(y + 38)),
                             QPointF(x + 46, y + 38), 90, 2.5, 8, 6, kPrint);
        }
    // The lock button, apart from the others.
    s += rect(176, 62, 52, 52, 8, QStringLiteral("#161617"), QStringLiteral("#000000"), 2);
    s += window(184, 76, kPrint);
    s += path(QStringLiteral("M186,104 L222,70"), kPrint, 3.5);
    s += rect(215, 66, 8, 5, 2, QStringLiteral("#ffa800"));
    s += markFrame(168, 54, 68, 68);
    return Draw::svgDoc(260, 180, s);
}

// The rear door opened: its edge with the latch, and under it the child lock lever in its slot,
// a child and the lock marks beside it.
QString childLock() {
    QString s = rect(0, 0, 260, 200, 0, QStringLiteral("#c9ced4"));
    // Body pillar on the left, the door edge standing out to the right.
    s += rect(0, 0, 60, 200, 0, QStringLiteral("#9aa1a8"));
    s += fill(QStringLiteral("M90,0 L180,0 L180,200 L90,200 Z"), QStringLiteral("#8e959c"));
    s += fill(QStringLiteral("M100,0 L170,0 L170,200 L100,200 Z"), QStringLiteral("#b5bcc3"));
    // The latch.
    s += rect(112, 34, 46, 46, 5, QStringLiteral("#3a3d41"));
    s += rect(126, 48, 18, 18, 3, QStringLiteral("#15171a"));
    s += circle(120, 42, 3, QStringLiteral("#777777")) + circle(150, 72, 3, QStringLiteral("#777777"));
    // The lever in its slot, set to the lock side (down).
    s += rect(124, 104, 22, 58, 5, QStringLiteral("#1c1e21"));
    s += rect(127, 134, 16, 24, 4, QStringLiteral("#e2231a"));
    // A child beside the slot, and the two positions: open padlock above, closed below.
    const QString ink = QStringLiteral("#2a2a2a");
    s += circle(112, 112, 4.5, ink) +
         fill(QStringLiteral("M107,119 L117,119 L118,134 L114,134 L113,142 L111,142 L110,134 L106,134 Z"), ink);
    auto padlock = [&](double x, double y, bool shut) {
        return rect(x, y + 7, 12, 10, 2, ink) +
               path(shut ? QStringLiteral("M%1,%3 L%1,%2 C%1,%4 %5,%4 %5,%2 L%5,%3")
                               .arg(num(x + 2.5), num(y + 3), num(y + 8), num(y - 2), num(x + 9.5))
                         : QStringLiteral("M%1,%3 L%1,%2 C%1,%4 %5,%4 %5,%2")
                               .arg(num(x + 2.5), num(y - 1), num(y + 8), num(y - 6), num(x + 9.5)),
                    ink, 2.2);
    };
    s += padlock(152, 106, false) + padlock(152, 144, true);
    s += markFrame(100, 96, 70, 74);
    // Close enough that the marks beside the lever read at question size.
    return Draw::svgDoc(260, 200, QStringLiteral("<g transform=\"scale(1.4) translate(-45,-30)\">%1</g>").arg(s));
}

QString control(Draw& d, const Args& a) {
    const QString kind = a.get(QStringLiteral("kind"));
    if (kind == QLatin1String("pedals"))
        return pedals(d, a);
    if (kind == QLatin1String("gear"))
        return gear(d, a);
    if (kind == QLatin1String("epb"))
        return epb(d);
    if (kind == QLatin1String("hazard"))
        return hazard();
    if (kind == QLatin1String("defrost"))
        return defrost();
    if (kind == QLatin1String("light-switch"))
        return lightSwitch(d, a);
    if (kind == QLatin1String("window-lock"))
        return windowLock();
    if (kind == QLatin1String("child-lock"))
        return childLock();
    d.fail(QStringLiteral("unknown control %1").arg(kind));
    return {};
}

} // namespace

void addDashboard(QMap<QString, Generator>& g, QMap<QString, Pictogram>&) {
    g.insert(QStringLiteral("lamp"), lamp);
    g.insert(QStringLiteral("control"), control);
}

} // namespace pictures
