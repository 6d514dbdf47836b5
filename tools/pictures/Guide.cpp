// Rectangular panels: guide signs (blue, expressway green), route plates, tourist brown,
// road-works orange and the white auxiliary plates.

#include "Draw.h"

#include <cmath>

namespace pictures {

namespace {

QString rect(double x, double y, double w, double h, const QString& fill, double rx = 0) {
    return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"%6\"/>")
        .arg(num(x), num(y), num(w), num(h), num(rx), fill);
}

QString line(double x1, double y1, double x2, double y2, double w, const QString& c) {
    return QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\"/>")
        .arg(num(x1), num(y1), num(x2), num(y2), c, num(w));
}

struct Scheme {
    QString bg, fg;
};

Scheme schemeOf(Draw& d, const QString& name) {
    if (name == QLatin1String("blue"))
        return {colour::blue, colour::white};
    if (name == QLatin1String("green"))
        return {colour::green, colour::white};
    if (name == QLatin1String("brown"))
        return {colour::brown, colour::white};
    if (name == QLatin1String("orange"))
        return {colour::orange, colour::black};
    if (name == QLatin1String("yellow"))
        return {colour::yellow, colour::black};
    if (name == QLatin1String("white"))
        return {colour::white, colour::black};
    if (name == QLatin1String("red"))
        return {colour::red, colour::white};
    d.fail(QStringLiteral("unknown colour scheme %1").arg(name));
    return {colour::blue, colour::white};
}

// The panel: a thin outer rim in the background colour, a border line in the lettering colour.
QString panel(double w, double h, const Scheme& s) {
    return rect(0, 0, w, h, s.bg, 6) + QStringLiteral("<rect x=\"3\" y=\"3\" width=\"%1\" height=\"%2\" rx=\"4\" "
                                                      "fill=\"none\" stroke=\"%3\" stroke-width=\"2\"/>")
                                           .arg(num(w - 6), num(h - 6), s.fg);
}

// A small arrow icon in a square (x, y, size) pointing u, l, r, ul, ur, d.
QString arrowIcon(const QString& dir, double x, double y, double size, const QString& c) {
    const double s = size / 100.0;
    QString body;
    if (dir == QLatin1String("u"))
        body = Draw::arrow(QStringLiteral("M50,96 L50,44"), {50, 42}, -90, 18, 54, 36, c);
    else if (dir == QLatin1String("d"))
        body = Draw::arrow(QStringLiteral("M50,4 L50,56"), {50, 58}, 90, 18, 54, 36, c);
    else if (dir == QLatin1String("l"))
        body = Draw::arrow(QStringLiteral("M96,50 L44,50"), {42, 50}, 180, 18, 54, 36, c);
    else if (dir == QLatin1String("r"))
        body = Draw::arrow(QStringLiteral("M4,50 L56,50"), {58, 50}, 0, 18, 54, 36, c);
    else if (dir == QLatin1String("ur"))
        body = Draw::arrow(QStringLiteral("M14,86 L56,44"), {58, 42}, -45, 18, 54, 34, c);
    else if (dir == QLatin1String("lr"))
        body = Draw::arrow(QStringLiteral("M30,50 L70,50"), {70, 50}, 0, 16, 46, 26, c) +
               Draw::arrow(QString(), {30, 50}, 180, 0, 46, 26, c);
    else if (dir == QLatin1String("ul"))
        body = Draw::arrow(QStringLiteral("M86,86 L44,44"), {42, 42}, -135, 18, 54, 34, c);
    return QStringLiteral("<g transform=\"translate(%1,%2) scale(%3)\">%4</g>").arg(num(x), num(y), num(s), body);
}

// Rows of lettering: "arrow:text:distance" each, arrow one of u l r ul ur or empty.
QString dest(Draw& d, const Args& a) {
    const Scheme sc = schemeOf(d, a.get(QStringLiteral("bg"), QStringLiteral("blue")));
    const QStringList rows = a.get(QStringLiteral("rows")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const double w = a.number(QStringLiteral("w"), 180);
    const double rowH = 40;
    const double h = 12 + rowH * rows.size();
    QString s = panel(w, h, sc);
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList f = rows[i].split(QLatin1Char(':'));
        const QString dir = f.value(0), txt = f.value(1), dist = f.value(2);
        const double y = 6 + rowH * i;
        const bool arrowRight = dir == QLatin1String("r") || dir == QLatin1String("ur");
        double left = 14, right = w - 14;
        if (!dir.isEmpty()) {
            s += arrowIcon(dir, arrowRight ? w - 44 : 12, y + 6, 30, sc.fg);
            (arrowRight ? right : left) = arrowRight ? w - 50 : 50;
        }
        s += d.text(txt, left, y + 9, 22, sc.fg, Align::Left, 10);
        if (!dist.isEmpty())
            s += d.text(dist, right, y + 13, 18, sc.fg, Align::Right, 10);
        if (i > 0 && a.has(QStringLiteral("rules")))
            s += line(8, y, w - 8, y, 1.5, sc.fg);
    }
    return Draw::svgDoc(w, h, s);
}

// Centred text rows; a row may start with @name for a pictogram drawn as high as the text.
QString plate(Draw& d, const Args& a) {
    const Scheme sc = schemeOf(d, a.get(QStringLiteral("bg"), QStringLiteral("blue")));
    const QStringList rows = a.get(QStringLiteral("rows")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const double th = a.number(QStringLiteral("th"), 26);
    const double w = a.number(QStringLiteral("w"), 140);
    const double h = a.number(QStringLiteral("h"), 16 + rows.size() * (th + 10));
    const bool boxed = a.get(QStringLiteral("bg")) == QLatin1String("white");
    QString s = boxed ? rect(0, 0, w, h, colour::white, 4) + QStringLiteral("<rect x=\"2\" y=\"2\" width=\"%1\" "
                                                                            "height=\"%2\" rx=\"3\" fill=\"none\" "
                                                                            "stroke=\"#000000\" stroke-width=\"3\"/>")
                                                                 .arg(num(w - 4), num(h - 4))
                      : panel(w, h, sc);
    const double top = (h - rows.size() * (th + 10) + 10) / 2;
    for (int i = 0; i < rows.size(); ++i) {
        const double y = top + i * (th + 10);
        QString row = rows[i];
        QString icon, arrow;
        if (row.startsWith(QLatin1Char('@'))) {
            const qsizetype sp = row.indexOf(QLatin1Char(':'));
            icon = row.mid(1, sp < 0 ? -1 : sp - 1);
            row = sp < 0 ? QString() : row.mid(sp + 1);
        } else if (row.startsWith(QLatin1Char('^'))) {
            const qsizetype sp = row.indexOf(QLatin1Char(':'));
            arrow = row.mid(1, sp < 0 ? -1 : sp - 1);
            row = sp < 0 ? QString() : row.mid(sp + 1);
        }
        const double iconSize = th * 1.3;
        const double tw = d.textWidth(row, th);
        const double total = tw + ((icon.isEmpty() && arrow.isEmpty()) ? 0 : iconSize + (row.isEmpty() ? 0 : 8));
        double x = w / 2 - total / 2;
        if (!icon.isEmpty()) {
            s += d.pict(icon, x, y + th / 2 - iconSize / 2, iconSize, sc.fg, sc.bg);
            x += iconSize + 8;
        } else if (!arrow.isEmpty()) {
            s += arrowIcon(arrow, x, y + th / 2 - iconSize / 2, iconSize, sc.fg);
            x += iconSize + 8;
        }
        if (!row.isEmpty()) {
            if (tw > w - 16)
                s += d.textFit(row, w / 2, y, th, w - 16, sc.fg, 10);
            else
                s += d.text(row, x, y, th, sc.fg, Align::Left, 10);
        }
    }
    return Draw::svgDoc(w, h, s);
}

// A square panel carrying one pictogram, optionally a caption and a direction arrow under it.
QString picto(Draw& d, const Args& a) {
    const Scheme sc = schemeOf(d, a.get(QStringLiteral("bg"), QStringLiteral("blue")));
    const QString caption = a.get(QStringLiteral("t"));
    const QString arrow = a.get(QStringLiteral("arrow"));
    const double w = 100;
    const double extra = (caption.isEmpty() ? 0 : 26) + (arrow.isEmpty() ? 0 : 28);
    const double h = 100 + extra;
    QString s = panel(w, h, sc);
    s += d.pict(a.get(QStringLiteral("p")), 14, 12, 72, sc.fg, sc.bg);
    double y = 92;
    if (!caption.isEmpty()) {
        s += d.textFit(caption, 50, y, 20, 84, sc.fg, 10);
        y += 26;
    }
    if (!arrow.isEmpty())
        s += arrowIcon(arrow, 36, y - 2, 28, sc.fg);
    return Draw::svgDoc(w, h, s);
}

// Route number plates: national (red), provincial (yellow), county and township (white), and
// the national expressway plate with its red band.
QString route(Draw& d, const Args& a) {
    const QString kind = a.get(QStringLiteral("kind"), QStringLiteral("G"));
    const QString number = kind.left(1) + a.get(QStringLiteral("num"));
    if (kind == QLatin1String("GE")) {
        QString s = rect(0, 0, 100, 84, colour::white, 8) + rect(2, 2, 96, 80, colour::green, 7);
        s += rect(2, 2, 96, 24, colour::red, 7) + rect(2, 16, 96, 10, colour::red);
        s += line(2, 26, 98, 26, 2, colour::white);
        s += d.textFit(QStringLiteral("国家高速"), 50, 7, 14, 80, colour::white, 9);
        s += d.textFit(number, 50, 38, 34, 80, colour::white, 11);
        return Draw::svgDoc(100, 84, s);
    }
    const Scheme sc = schemeOf(d, kind == QLatin1String("G")   ? QStringLiteral("red")
                                  : kind == QLatin1String("S") ? QStringLiteral("yellow")
                                                               : QStringLiteral("white"));
    QString s = rect(0, 0, 110, 56, sc.bg, 6) + QStringLiteral("<rect x=\"4\" y=\"4\" width=\"102\" height=\"48\" "
                                                               "rx=\"4\" fill=\"none\" stroke=\"%1\" "
                                                               "stroke-width=\"2.5\"/>")
                                                    .arg(sc.fg);
    s += d.textFit(number, 55, 13, 30, 90, sc.fg, 10);
    return Draw::svgDoc(110, 56, s);
}

// A junction diagram: white roads meeting, a destination at each arm's end.
QString junction(Draw& d, const Args& a) {
    const Scheme sc = schemeOf(d, a.get(QStringLiteral("bg"), QStringLiteral("blue")));
    const QString shape = a.get(QStringLiteral("shape"), QStringLiteral("cross"));
    const double w = 180, h = 150;
    QString s = panel(w, h, sc);
    const QString c = sc.fg;
    const double cx = 90, cy = 78;
    QString roads = QStringLiteral("M%1,140 L%1,%2").arg(num(cx), num(cy));
    const bool up = shape != QLatin1String("t");
    const bool left = shape != QLatin1String("side-r");
    const bool right = shape != QLatin1String("side-l");
    if (up)
        roads += QStringLiteral(" M%1,%2 L%1,34").arg(num(cx), num(cy));
    if (left)
        roads += QStringLiteral(" M%1,%2 L50,%2").arg(num(cx), num(cy));
    if (right)
        roads += QStringLiteral(" M%1,%2 L130,%2").arg(num(cx), num(cy));
    s += QStringLiteral("<path d=\"%1\" stroke=\"%2\" stroke-width=\"12\" fill=\"none\" stroke-linejoin=\"miter\"/>")
             .arg(roads, c);
    if (up)
        s += Draw::arrow(QString(), {cx, 36}, -90, 0, 26, 18, c) +
             d.text(a.get(QStringLiteral("n")), cx + 18, 10, 24, c, Align::Left, 9);
    if (left)
        s += Draw::arrow(QString(), {52, cy}, 180, 0, 26, 18, c) +
             d.text(a.get(QStringLiteral("w")), 14, cy - 40, 24, c, Align::Left, 9);
    if (right)
        s += Draw::arrow(QString(), {128, cy}, 0, 0, 26, 18, c) +
             d.text(a.get(QStringLiteral("e")), 166, cy - 40, 24, c, Align::Right, 9);
    return Draw::svgDoc(w, h, s);
}

// Expressway exit advance: "出口", the distance, and the exit number on a tab above the panel.
QString exitSign(Draw& d, const Args& a) {
    const double w = 180, h = 120;
    const QString no = a.get(QStringLiteral("num"));
    QString s;
    double top = 0;
    if (!no.isEmpty()) {
        s += rect(110, 0, 66, 30, colour::white, 4) + rect(112, 2, 62, 28, colour::green, 3);
        s += d.textFit(no, 143, 7, 18, 54, colour::white, 9);
        top = 28;
    }
    const Scheme sc{colour::green, colour::white};
    s += QStringLiteral("<g transform=\"translate(0,%1)\">%2").arg(num(top), panel(w, h, sc));
    const QString dest = a.get(QStringLiteral("to"));
    const QString dist = a.get(QStringLiteral("dist"));
    s += d.text(dest, 16, 14, 26, colour::white, Align::Left, 10);
    s += d.text(QStringLiteral("出口"), 16, 66, 34, colour::white, Align::Left, 10);
    if (!dist.isEmpty())
        s += d.text(dist, w - 16, 72, 26, colour::white, Align::Right, 10);
    else
        s += arrowIcon(QStringLiteral("ur"), w - 70, 50, 56, colour::white);
    s += QStringLiteral("</g>");
    return Draw::svgDoc(w, h + top, s);
}

// Service or parking area advance: the facilities as pictograms and the distance.
QString service(Draw& d, const Args& a) {
    const Scheme sc = schemeOf(d, a.get(QStringLiteral("bg"), QStringLiteral("green")));
    const QStringList icons = a.get(QStringLiteral("icons")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const double w = 24 + 56 * icons.size();
    const double h = 112;
    QString s = panel(qMax(w, 140.0), h, sc);
    const double x0 = (qMax(w, 140.0) - 56 * icons.size()) / 2;
    for (int i = 0; i < icons.size(); ++i) {
        s += rect(x0 + 56 * i + 3, 12, 50, 50, sc.fg, 4);
        s += d.pict(icons[i], x0 + 56 * i + 6, 15, 44, sc.bg, sc.fg);
    }
    const QString dist = a.get(QStringLiteral("dist"));
    const QString arrow = a.get(QStringLiteral("arrow"));
    // The kind of area (服务区, 停车区) under the icons, then the distance or the way in.
    const QString word = a.get(QStringLiteral("t"));
    const double W = qMax(w, 140.0);
    double y = 68;
    if (!word.isEmpty()) {
        s += d.textFit(word, W / 2, y + 4, 26, W - 24, sc.fg, 10);
        y += 34;
    }
    if (!arrow.isEmpty())
        s += arrowIcon(arrow, W / 2 - 17, y, 34, sc.fg);
    else
        s += d.text(dist, W / 2, y + 4, 26, sc.fg, Align::Centre, 10);
    const double H = y + 44;
    return Draw::svgDoc(W, H, s.replace(panel(W, h, sc), panel(W, H, sc)));
}

// The expressway's start or end: its route shield over 起点 or 终点 (and the distance to it).
QString expPoint(Draw& d, const Args& a) {
    Args r;
    r.kv.insert(QStringLiteral("kind"), QStringLiteral("GE"));
    r.kv.insert(QStringLiteral("num"), a.get(QStringLiteral("num"), QStringLiteral("4")));
    QString shield = route(d, r);
    const qsizetype open = shield.indexOf(QLatin1Char('>'), shield.indexOf(QLatin1String("<svg")));
    shield = shield.mid(open + 1, shield.lastIndexOf(QLatin1String("</svg>")) - open - 1);
    const QString word =
        a.get(QStringLiteral("kind")) == QLatin1String("end") ? QStringLiteral("终点") : QStringLiteral("起点");
    const QString dist = a.get(QStringLiteral("dist"));
    const double w = 150, h = 136;
    const Scheme sc{colour::green, colour::white};
    QString s = panel(w, h, sc);
    s += QStringLiteral("<g transform=\"translate(39,10) scale(0.72)\">%1</g>").arg(shield);
    if (dist.isEmpty()) {
        s += d.text(word, w / 2, 82, 38, sc.fg, Align::Centre, 10);
    } else {
        s += d.text(word, 14, 84, 34, sc.fg, Align::Left, 10);
        s += d.text(dist, w - 14, 92, 24, sc.fg, Align::Right, 10);
    }
    return Draw::svgDoc(w, h, s);
}

// A detour drawn as a map on a blue panel: the roads in white, the way round marked by arrow
// heads. kind=no-left: left turn banned at the junction, go round the block by three right
// turns; kind=closed: the road ahead is closed, leave it to the right and come back to it.
QString detour(Draw& d, const Args& a) {
    const QString kind = a.get(QStringLiteral("kind"), QStringLiteral("no-left"));
    const double w = 160, h = 150;
    const Scheme sc{colour::blue, colour::white};
    QString s = panel(w, h, sc);
    const QString c = sc.fg;
    auto road = [&](const QString& path, double width) {
        s += QStringLiteral("<path d=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"%3\" "
                            "stroke-linejoin=\"miter\"/>")
                 .arg(path, c, num(width));
    };
    auto head = [&](double x, double y, double deg) { s += Draw::arrow(QString(), {x, y}, deg, 0, 18, 13, c); };
    if (kind == QLatin1String("no-left")) {
        road(QStringLiteral("M64,142 L64,12 M8,100 L152,100"), 9);
        road(QStringLiteral("M64,42 L124,42 L124,100"), 6);
        head(92, 42, 0);
        head(124, 72, 90);
        head(96, 100, 180);
        head(14, 100, 180);
        // The banned turn, as its sign at the junction.
        s += QStringLiteral("<g transform=\"translate(8,34) scale(0.44)\">"
                            "<circle cx=\"50\" cy=\"50\" r=\"50\" fill=\"#ffffff\"/>%1"
                            "<line x1=\"21\" y1=\"21\" x2=\"79\" y2=\"79\" stroke=\"%2\" stroke-width=\"8\"/>"
                            "<circle cx=\"50\" cy=\"50\" r=\"44.5\" fill=\"none\" stroke=\"%2\" "
                            "stroke-width=\"9\"/></g>")
                 .arg(d.pict(QStringLiteral("a-left"), 23, 23, 54, colour::black, colour::white), colour::red);
    } else if (kind == QLatin1String("closed")) {
        road(QStringLiteral("M64,142 L64,12"), 9);
        road(QStringLiteral("M64,112 L124,112 L124,36 L64,36"), 6);
        head(96, 112, 0);
        head(124, 70, -90);
        head(92, 36, 180);
        head(64, 14, -90);
        // The closure: a red and white barrier across the road.
        s += QStringLiteral("<rect x=\"46\" y=\"64\" width=\"36\" height=\"12\" fill=\"#ffffff\" "
                            "stroke=\"%1\" stroke-width=\"1.5\"/>")
                 .arg(colour::red);
        for (int i = 0; i < 3; ++i)
            s += QStringLiteral("<polygon points=\"%1\" fill=\"%2\"/>")
                     .arg(pts({{48.0 + i * 12, 76}, {54.0 + i * 12, 76}, {60.0 + i * 12, 64}, {54.0 + i * 12, 64}}),
                          colour::red);
    } else {
        d.fail(QStringLiteral("unknown detour %1").arg(kind));
    }
    return Draw::svgDoc(w, h, s);
}

// Lane closures ahead of road works: the lanes as arrows; a closed lane ends at a barrier and
// its traffic is led into the lane beside it.
QString worksLanes(Draw& d, const Args& a) {
    const int lanes = int(a.number(QStringLiteral("lanes"), 3));
    const QStringList closed = a.get(QStringLiteral("closed")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QString caption = a.get(QStringLiteral("t"));
    const double w = 150, top = caption.isEmpty() ? 0 : 40, h = 150 + top;
    QString s = rect(0, 0, w, h, colour::orange, 6);
    s += QStringLiteral("<rect x=\"3\" y=\"3\" width=\"%1\" height=\"%2\" rx=\"4\" fill=\"none\" stroke=\"#000000\" "
                        "stroke-width=\"2\"/>")
             .arg(num(w - 6), num(h - 6));
    if (!caption.isEmpty())
        s += d.textFit(caption, w / 2, 12, 24, w - 24, colour::black, 10);
    const double lw = (w - 30) / lanes;
    for (int i = 0; i <= lanes; ++i) {
        const double x = 15 + lw * i;
        s += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%1\" y2=\"%3\" stroke=\"#000000\" stroke-width=\"3\" %4/>")
                 .arg(num(x), num(top + 12), num(h - 10),
                      (i == 0 || i == lanes) ? QString() : QStringLiteral("stroke-dasharray=\"10,8\""));
    }
    for (int i = 0; i < lanes; ++i) {
        const double cx = 15 + lw * (i + 0.5);
        if (closed.contains(QString::number(i + 1))) {
            // Barrier across the closed lane, and its traffic turning out to the open side.
            s += rect(cx - lw / 2 + 4, top + 40, lw - 8, 12, colour::black);
            int to = i + 1 < lanes && !closed.contains(QString::number(i + 2)) ? i + 1 : i - 1;
            if (to < 0)
                to = i + 1;
            const double tx = 15 + lw * (to + 0.5);
            s += Draw::arrow(QStringLiteral("M%1,%2 L%1,%3 Q%1,%4 %5,%6")
                                 .arg(num(cx), num(h - 14), num(h - 50), num(h - 66), num((cx + tx) / 2), num(h - 76)),
                             {(cx + tx) / 2 + (tx - cx) * 0.1, h - 80}, tx > cx ? -60 : -120, 7, 20, 14, colour::black);
        } else {
            s += Draw::arrow(QStringLiteral("M%1,%2 L%1,%3").arg(num(cx), num(h - 14), num(top + 44)), {cx, top + 42},
                             -90, 7, 22, 18, colour::black);
        }
    }
    return Draw::svgDoc(w, h, s);
}

// Large single arrow on an orange panel: keep left/right, or a detour shift.
QString worksArrow(Draw& d, const Args& a) {
    const QString dir = a.get(QStringLiteral("dir"), QStringLiteral("l"));
    const QString caption = a.get(QStringLiteral("t"));
    const double w = 150, h = caption.isEmpty() ? 100 : 130;
    QString s = rect(0, 0, w, h, colour::orange, 6);
    s += QStringLiteral("<rect x=\"3\" y=\"3\" width=\"%1\" height=\"%2\" rx=\"4\" fill=\"none\" stroke=\"#000000\" "
                        "stroke-width=\"2\"/>")
             .arg(num(w - 6), num(h - 6));
    const bool left = dir.startsWith(QLatin1Char('l'));
    const double sign = left ? -1 : 1;
    if (dir.endsWith(QLatin1String("shift"))) {
        // Shifted course: along, across, and along again.
        s += Draw::arrow(QStringLiteral("M%1,92 L%1,72 L%2,44 L%2,32").arg(num(75 - sign * 24), num(75 + sign * 24)),
                         {75 + sign * 24, 30}, -90, 12, 34, 22, colour::black);
    } else {
        s += Draw::arrow(QStringLiteral("M%1,50 L%2,50").arg(num(75 - sign * 55), num(75 + sign * 20)),
                         {75 + sign * 22, 50}, left ? 180 : 0, 20, 54, 34, colour::black);
    }
    if (!caption.isEmpty())
        s += d.textFit(caption, w / 2, 96, 24, w - 24, colour::black, 10);
    return Draw::svgDoc(w, h, s);
}

// Barricade board and chevron board: stripes in two colours.
QString stripes(Draw&, const Args& a) {
    const QString kind = a.get(QStringLiteral("kind"), QStringLiteral("barrier"));
    QString s;
    if (kind == QLatin1String("barrier")) {
        // A board with diagonal red and white bands on two legs.
        s += rect(14, 40, 8, 58, colour::black) + rect(138, 40, 8, 58, colour::black);
        s += rect(0, 10, 160, 40, colour::white);
        for (int i = -2; i < 12; ++i)
            s += QStringLiteral("<polygon points=\"%1\" fill=\"%2\"/>")
                     .arg(pts({{i * 20.0, 50}, {i * 20.0 + 10, 50}, {i * 20.0 + 40, 10}, {i * 20.0 + 30, 10}}),
                          colour::red);
        // Bands running past the board's ends fall outside the picture.
        s += QStringLiteral("<rect x=\"0\" y=\"10\" width=\"160\" height=\"40\" fill=\"none\" stroke=\"#000000\" "
                            "stroke-width=\"1.5\"/>");
        return Draw::svgDoc(160, 100, s);
    }
    if (kind == QLatin1String("post")) {
        // A level-crossing or junction post: red and white bands.
        s += rect(40, 0, 20, 100, colour::white) +
             QStringLiteral("<rect x=\"40\" y=\"0\" width=\"20\" height=\"100\" fill=\"none\" stroke=\"#000000\" "
                            "stroke-width=\"1\"/>");
        for (int i = 0; i < 5; ++i)
            s += rect(40, i * 20, 20, 10, colour::red);
        return Draw::svgDoc(100, 100, s);
    }
    // Chevron alignment board: white chevrons on blue pointing the way the road turns.
    const bool left = a.get(QStringLiteral("dir")) == QLatin1String("l");
    const QString bg = a.get(QStringLiteral("bg")) == QLatin1String("orange") ? colour::orange : colour::blue;
    const QString fg = bg == colour::orange ? colour::black : colour::white;
    s += rect(0, 0, 100, 120, bg, 4);
    for (int i = 0; i < 2; ++i) {
        // Both boards centred: the chevrons span 16..84 either way.
        const double x = (left ? 30 : 40) + i * 30;
        const QList<QPointF> chev =
            left ? QList<QPointF>{{x + 10, 20}, {x - 14, 60}, {x + 10, 100}, {x + 24, 100}, {x, 60}, {x + 24, 20}}
                 : QList<QPointF>{{x - 10, 20}, {x + 14, 60}, {x - 10, 100}, {x - 24, 100}, {x, 60}, {x - 24, 20}};
        s += QStringLiteral("<polygon points=\"%1\" fill=\"%2\"/>").arg(pts(chev), fg);
    }
    return Draw::svgDoc(100, 120, s);
}

// A whole picture that is just one pictogram on white (cones, lamps).
QString object(Draw& d, const Args& a) {
    return Draw::svgDoc(100, 100, d.pict(a.get(QStringLiteral("p")), 0, 0, 100, colour::black, colour::white));
}

} // namespace

void addGuide(QMap<QString, Generator>& g, QMap<QString, Pictogram>&) {
    g.insert(QStringLiteral("dest"), dest);
    g.insert(QStringLiteral("plate"), plate);
    g.insert(QStringLiteral("picto"), picto);
    g.insert(QStringLiteral("route"), route);
    g.insert(QStringLiteral("junction"), junction);
    g.insert(QStringLiteral("exit"), exitSign);
    g.insert(QStringLiteral("service"), service);
    g.insert(QStringLiteral("exp-point"), expPoint);
    g.insert(QStringLiteral("detour"), detour);
    g.insert(QStringLiteral("works-lanes"), worksLanes);
    g.insert(QStringLiteral("works-arrow"), worksArrow);
    g.insert(QStringLiteral("stripes"), stripes);
    g.insert(QStringLiteral("object"), object);
}

} // namespace pictures
