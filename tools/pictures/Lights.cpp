// Traffic light heads: round, arrow, lane, pedestrian and cycle lamps, flashing yellow and
// countdown displays. A lamp that is lit is bright; unlit lamps are dark but keep their hue.

#include "Draw.h"

#include <cmath>

namespace pictures {

namespace {

constexpr double kLamp = 30, kPitch = 36;

QString lit(QChar c) {
    return c == QLatin1Char('r') ? colour::lampRed : c == QLatin1Char('y') ? colour::lampYellow : colour::lampGreen;
}
QString dim(QChar c) {
    return c == QLatin1Char('r')   ? QStringLiteral("#4d1f1c")
           : c == QLatin1Char('y') ? QStringLiteral("#4d4119")
                                   : QStringLiteral("#1b4630");
}

// One lamp: "r", "y" or "g", optionally ":symbol", and "*" when lit.
QString lamp(Draw& d, const QString& spec, double cx, double cy, bool flash) {
    QString s = spec;
    const bool on = s.endsWith(QLatin1Char('*'));
    if (on)
        s.chop(1);
    const QChar c = s.at(0);
    const QString symbol = s.mid(2);
    const QString col = on ? lit(c) : dim(c);
    const double r = kLamp / 2;
    QString out;
    if (on && flash)
        for (int i = 0; i < 8; ++i) {
            const double t = i * M_PI / 4 + M_PI / 8;
            out += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"2.5\" "
                                  "stroke-linecap=\"round\"/>")
                       .arg(num(cx + (r + 4) * std::cos(t)), num(cy + (r + 4) * std::sin(t)),
                            num(cx + (r + 10) * std::cos(t)), num(cy + (r + 10) * std::sin(t)), col);
        }
    out += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\"/>")
               .arg(num(cx), num(cy), num(r + 1.5), QStringLiteral("#0d0d0d"));
    if (symbol.isEmpty()) {
        out += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\"/>").arg(num(cx), num(cy), num(r), col);
        if (on)
            out += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"#ffffff\" fill-opacity=\"0.35\"/>")
                       .arg(num(cx - r * 0.35), num(cy - r * 0.35), num(r * 0.3));
        return out;
    }
    const double x = cx - r, y = cy - r, size = 2 * r;
    const QString back = QStringLiteral("#0d0d0d");
    if (symbol == QLatin1String("left") || symbol == QLatin1String("right") || symbol == QLatin1String("up") ||
        symbol == QLatin1String("down") || symbol == QLatin1String("uturn")) {
        const double s2 = size / 100.0;
        QString body;
        if (symbol == QLatin1String("up"))
            body = Draw::arrow(QStringLiteral("M50,90 L50,44"), {50, 42}, -90, 18, 52, 34, col);
        else if (symbol == QLatin1String("down"))
            body = Draw::arrow(QStringLiteral("M50,10 L50,56"), {50, 58}, 90, 18, 52, 34, col);
        else if (symbol == QLatin1String("left"))
            body = Draw::arrow(QStringLiteral("M90,50 L44,50"), {42, 50}, 180, 18, 52, 34, col);
        else if (symbol == QLatin1String("right"))
            body = Draw::arrow(QStringLiteral("M10,50 L56,50"), {58, 50}, 0, 18, 52, 34, col);
        else
            body =
                Draw::arrow(QStringLiteral("M66,90 L66,44 A18,18 0 0 0 30,44 L30,48"), {30, 50}, 90, 14, 40, 26, col);
        out += QStringLiteral("<g transform=\"translate(%1,%2) scale(%3)\">%4</g>").arg(num(x), num(y), num(s2), body);
    } else if (symbol == QLatin1String("x")) {
        out += QStringLiteral("<path d=\"M%1,%2 L%3,%4 M%3,%2 L%1,%4\" stroke=\"%5\" stroke-width=\"5\" "
                              "stroke-linecap=\"round\"/>")
                   .arg(num(cx - r * 0.55), num(cy - r * 0.55), num(cx + r * 0.55), num(cy + r * 0.55), col);
    } else if (symbol.startsWith(QLatin1Char('#'))) {
        out += d.textFit(symbol.mid(1), cx, cy - r * 0.45, r * 0.9, r * 1.6, col, 12);
    } else {
        out += d.pict(symbol, x + 3, y + 3, size - 6, col, back);
    }
    return out;
}

} // namespace

// heads separated by ';', lamps by ','. layout=h lays each head on its side.
QString signalHeads(Draw& d, const Args& a, double* width, double* height) {
    const QStringList heads = a.get(QStringLiteral("heads")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const bool horizontal = a.get(QStringLiteral("layout")) == QLatin1String("h");
    const bool flash = a.has(QStringLiteral("flash"));
    const QString count = a.get(QStringLiteral("count"));
    int longest = 0;
    for (const QString& h : heads)
        longest = qMax(longest, int(h.split(QLatin1Char(',')).size()));
    const double headLong = 10 + kPitch * longest, headShort = 44;
    const double gap = 14;
    const double margin = flash ? 16 : 8;
    double w = margin * 2 + (horizontal ? headLong : heads.size() * headShort + (heads.size() - 1) * gap);
    double h = margin * 2 + (horizontal ? heads.size() * headShort + (heads.size() - 1) * gap : headLong);
    if (!count.isEmpty())
        w += 56;
    QString s;
    for (int i = 0; i < heads.size(); ++i) {
        const QStringList lamps = heads[i].split(QLatin1Char(','), Qt::SkipEmptyParts);
        const double len = 10 + kPitch * lamps.size();
        const double hx = horizontal ? margin : margin + i * (headShort + gap);
        const double hy = horizontal ? margin + i * (headShort + gap) : margin;
        s += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"6\" fill=\"#1e1e1e\" "
                            "stroke=\"#000000\" stroke-width=\"1.5\"/>")
                 .arg(num(hx), num(hy), num(horizontal ? len : headShort), num(horizontal ? headShort : len));
        for (int k = 0; k < lamps.size(); ++k) {
            const double along = 5 + kPitch * (k + 0.5);
            s += lamp(d, lamps[k], horizontal ? hx + along : hx + headShort / 2,
                      horizontal ? hy + headShort / 2 : hy + along, flash);
        }
    }
    if (!count.isEmpty()) {
        // Countdown display beside the head, in the colour of the lit lamp.
        const double x = w - 56, y = h / 2 - 22;
        s += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"48\" height=\"44\" rx=\"4\" fill=\"#111111\"/>")
                 .arg(num(x), num(y));
        const QString col = a.get(QStringLiteral("countc")) == QLatin1String("g") ? colour::lampGreen : colour::lampRed;
        s += d.textFit(count, x + 24, y + 9, 26, 40, col, 9);
    }
    *width = w;
    *height = h;
    return s;
}

namespace {

QString light(Draw& d, const Args& a) {
    double w = 0, h = 0;
    const QString heads = signalHeads(d, a, &w, &h);
    return Draw::svgDoc(
        w, h,
        QStringLiteral("<rect x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" fill=\"#dfe8f0\"/>").arg(num(w), num(h)) +
            heads);
}

} // namespace

void addLights(QMap<QString, Generator>& g, QMap<QString, Pictogram>&) {
    g.insert(QStringLiteral("light"), light);
}

} // namespace pictures
