// Dangerous-goods labels (the diamond of each class, its number in the bottom corner), the
// marking of a tank lorry carrying them, and the first-aid positions a learner must recognise.

#include "Draw.h"

namespace pictures {

namespace {

QString shape(const QString& d, const QString& fillCol, const QString& stroke = {}, double w = 0) {
    return QStringLiteral("<path d=\"%1\" fill=\"%2\"%3/>")
        .arg(d, fillCol,
             stroke.isEmpty()
                 ? QString()
                 : QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\" stroke-linecap=\"round\" stroke-linejoin=\"round\"")
                       .arg(stroke, num(w)));
}
QString line(const QString& d, const QString& col, double w) {
    return shape(d, QStringLiteral("none"), col, w);
}

// The flame of classes 2, 3 and 4, standing on its bar, centred on x=100 above y=100.
QString flame(const QString& ink) {
    return shape(QStringLiteral("M100,30 C108,46 126,56 124,80 C123,90 116,96 110,98 C114,88 112,80 105,73 C105,82 "
                                "99,90 97,97 C90,90 92,80 88,73 C83,80 80,88 82,98 C74,93 76,80 77,70 C79,56 96,50 "
                                "100,30 Z"),
                 ink) +
           shape(QStringLiteral("M74,100 L126,100 L126,106 L74,106 Z"), ink);
}

QString skull(const QString& ink, const QString& paper) {
    return line(QStringLiteral("M72,76 L128,106 M128,76 L72,106"), ink, 9) +
           QStringLiteral("<circle cx=\"70\" cy=\"73\" r=\"6\" fill=\"%1\"/><circle cx=\"130\" cy=\"73\" r=\"6\" "
                          "fill=\"%1\"/><circle cx=\"70\" cy=\"109\" r=\"6\" fill=\"%1\"/><circle cx=\"130\" "
                          "cy=\"109\" r=\"6\" fill=\"%1\"/>")
               .arg(ink) +
           shape(QStringLiteral("M100,34 C114,34 122,44 122,56 C122,64 118,68 114,70 L114,80 L86,80 L86,70 C82,68 "
                                "78,64 78,56 C78,44 86,34 100,34 Z"),
                 ink) +
           QStringLiteral("<circle cx=\"91\" cy=\"56\" r=\"6\" fill=\"%1\"/><circle cx=\"109\" cy=\"56\" r=\"6\" "
                          "fill=\"%1\"/>")
               .arg(paper) +
           shape(QStringLiteral("M100,63 L104,70 L96,70 Z"), paper) +
           line(QStringLiteral("M93,76 L93,80 M100,76 L100,80 M107,76 L107,80"), paper, 2);
}

// Two tubes pouring, onto a hand on the left and onto a bar of metal on the right.
QString corrosive(const QString& ink) {
    const QString paper = colour::white;
    QString s;
    // Glass tubes tipped over, the liquid at their mouths, drops falling.
    s += line(QStringLiteral("M60,32 L84,52 M140,32 L116,52"), ink, 13);
    s += line(QStringLiteral("M60,32 L72,42 M140,32 L128,42"), paper, 7);
    for (double x : {85.0, 115.0})
        s += QStringLiteral("<circle cx=\"%1\" cy=\"62\" r=\"2.8\" fill=\"%2\"/><circle cx=\"%1\" cy=\"71\" "
                            "r=\"2.3\" fill=\"%2\"/>")
                 .arg(num(x), ink);
    // A hand, palm down, fingers to the left; the drop has eaten into its back.
    s += shape(QStringLiteral("M94,80 L94,94 L58,94 C54,94 54,90 58,90 L52,90 C48,90 48,86 52,86 L56,86 "
                              "C52,86 52,82 56,82 L66,82 C70,78 74,78 78,80 Z"),
               ink);
    s += shape(QStringLiteral("M80,80 C82,84 88,84 90,80 Z"), paper);
    // A bar of metal with a bite out of it.
    s += shape(QStringLiteral("M104,80 L109,80 C109,87 121,87 121,80 L144,80 L144,94 L104,94 Z"), ink);
    return s;
}

QString hazmatLabel(Draw& d, const QString& cls) {
    const QString outer = QStringLiteral("M100,2 L198,100 L100,198 L2,100 Z");
    const QString inner = QStringLiteral("M100,12 L188,100 L100,188 L12,100 Z");
    QString s;
    QString ink = colour::black;
    if (cls == QLatin1String("3")) {
        s += shape(outer, colour::red) + line(inner, ink, 2.5) + flame(ink);
    } else if (cls == QLatin1String("6")) {
        s += shape(outer, colour::white, QStringLiteral("#9a9a9a"), 1.5) + line(inner, ink, 2.5) +
             skull(ink, colour::white);
    } else if (cls == QLatin1String("8")) {
        s += shape(outer, colour::white, QStringLiteral("#9a9a9a"), 1.5) +
               shape(QStringLiteral("M2,100 L198,100 L100,198 Z"), ink) + line(inner, QStringLiteral("#ffffff"), 2.5) +
               line(QStringLiteral("M12,100 L100,12 L188,100"), ink, 2.5) + corrosive(ink);
        ink = colour::white;
    } else {
        d.fail(QStringLiteral("class=%1: 3, 6 or 8").arg(cls));
        return {};
    }
    s += d.text(cls, 100, 146, 30, ink, Align::Centre, 10);
    return s;
}

// The orange plate: hazard number over the UN number.
QString orangePlate(Draw& d, double x, double y, double w, double h, const QString& top, const QString& bottom) {
    return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\" stroke=\"#000000\" "
                          "stroke-width=\"2.5\"/>")
               .arg(num(x), num(y), num(w), num(h), colour::orange) +
           line(QStringLiteral("M%1,%2 L%3,%2").arg(num(x), num(y + h / 2), num(x + w)), colour::black, 2) +
           d.text(top, x + w / 2, y + h * 0.1, h * 0.32, colour::black, Align::Centre, 12) +
           d.text(bottom, x + w / 2, y + h * 0.6, h * 0.32, colour::black, Align::Centre, 12);
}

QString diamondAt(Draw& d, double cx, double cy, double size) {
    return QStringLiteral("<g transform=\"translate(%1,%2) scale(%3)\">%4</g>")
        .arg(num(cx - size / 2), num(cy - size / 2), num(size / 200), hazmatLabel(d, QStringLiteral("3")));
}

// A tank lorry seen from its side and a little from behind, cab on the left.
QString tankLorry(Draw& d) {
    QString s = QStringLiteral("<rect width=\"340\" height=\"190\" fill=\"#dfe9f1\"/>");
    s += shape(QStringLiteral("M0,160 L340,160 L340,190 L0,190 Z"), QStringLiteral("#8a8f94"));
    // Chassis and wheels.
    s += shape(QStringLiteral("M20,134 L310,134 L310,146 L20,146 Z"), QStringLiteral("#2a2a2a"));
    for (double x : {50.0, 176.0, 208.0, 240.0})
        s += QStringLiteral("<circle cx=\"%1\" cy=\"150\" r=\"14\" fill=\"#1a1a1a\"/><circle cx=\"%1\" cy=\"150\" "
                            "r=\"6\" fill=\"#9a9a9a\"/>")
                 .arg(num(x));
    // The cab.
    s += shape(QStringLiteral("M14,140 L14,80 C14,66 22,58 36,58 L78,58 L84,140 Z"), QStringLiteral("#e9ecef"),
               QStringLiteral("#4a4a4a"), 2);
    s += shape(QStringLiteral("M22,72 C22,68 26,66 30,66 L62,66 L64,96 L22,96 Z"), QStringLiteral("#6d8fae"));
    // The tank, its rear end seen a little.
    s += shape(QStringLiteral("M92,66 L290,66 L290,132 L92,132 C84,132 84,66 92,66 Z"), QStringLiteral("#cfd5db"),
               QStringLiteral("#50565c"), 2);
    s += QStringLiteral("<ellipse cx=\"290\" cy=\"99\" rx=\"20\" ry=\"33\" fill=\"#e4e8ec\" stroke=\"#50565c\" "
                        "stroke-width=\"2\"/>");
    s += line(QStringLiteral("M140,66 L140,132 M200,66 L200,132 M250,66 L250,132"), QStringLiteral("#9aa2aa"), 2);
    // The labels: on the side of the tank, on its rear end, and the orange plate at the back.
    s += diamondAt(d, 170, 99, 52);
    s += QStringLiteral("<g transform=\"translate(290,99) scale(0.55,1) translate(-290,-99)\">%1</g>")
             .arg(diamondAt(d, 290, 99, 44));
    s += orangePlate(d, 264, 136, 54, 38, QStringLiteral("33"), QStringLiteral("1203"));
    return Draw::svgDoc(340, 190, s);
}

QString hazmat(Draw& d, const Args& a) {
    if (a.get(QStringLiteral("kind")) == QLatin1String("tank"))
        return tankLorry(d);
    const QString body = hazmatLabel(d, a.get(QStringLiteral("class")));
    return body.isEmpty() ? QString() : Draw::svgDoc(200, 200, body);
}

// The recovery position, seen from the casualty's front: on the side, the upper leg bent with
// its knee on the ground, the upper hand under the cheek, head tilted back so the mouth points
// to the ground.
QString recovery() {
    const QString skin = QStringLiteral("#e6b088"), shirt = QStringLiteral("#3a76bd"),
                  sleeve = QStringLiteral("#2f66a8"), trousers = QStringLiteral("#3f4955"),
                  upperLeg = QStringLiteral("#647184"), hair = QStringLiteral("#3a2a1e"),
                  edge = QStringLiteral("#1e2a38");
    // A limb with a dark edge, so that limbs lying over one another stay apart.
    auto limb = [&](const QString& d, const QString& col, double w) { return line(d, edge, w + 3) + line(d, col, w); };
    QString s = QStringLiteral("<rect width=\"300\" height=\"150\" fill=\"#eef2f4\"/>");
    s += shape(QStringLiteral("M0,128 L300,128 L300,150 L0,150 Z"), QStringLiteral("#9fb08e"));
    // The lower leg lies straight behind; the upper one bends forward, its knee on the ground.
    s += limb(QStringLiteral("M170,110 L230,112 L280,112"), trousers, 17);
    s += shape(QStringLiteral("M278,103 L294,107 L294,119 L278,121 Z"), QStringLiteral("#222222"));
    s += limb(QStringLiteral("M168,96 L206,126 L248,106"), upperLeg, 18);
    s += shape(QStringLiteral("M244,97 L262,92 L266,104 L250,112 Z"), QStringLiteral("#222222"));
    // The body on its side.
    s += limb(QStringLiteral("M104,102 L166,104"), shirt, 44);
    // Head tilted back, mouth towards the ground; the back of the head is hair.
    s += QStringLiteral("<circle cx=\"62\" cy=\"100\" r=\"20\" fill=\"%1\" stroke=\"%2\" stroke-width=\"1.5\"/>")
             .arg(skin, edge);
    s += shape(QStringLiteral("M60,80 C74,78 84,88 83,102 C82,108 80,112 77,115 C76,100 68,90 52,84 Z"), hair);
    s += line(QStringLiteral("M46,110 L52,114"), QStringLiteral("#8a3b2c"), 2.5);
    s += line(QStringLiteral("M50,97 L55,98"), hair, 2.5);
    // The upper arm comes over the chest, its hand flat under the cheek.
    s += limb(QStringLiteral("M112,86 L100,118 L66,122"), sleeve, 13);
    s += QStringLiteral("<ellipse cx=\"58\" cy=\"123\" rx=\"12\" ry=\"5\" fill=\"%1\" stroke=\"%2\" "
                        "stroke-width=\"1.2\"/>")
             .arg(skin, edge);
    return Draw::svgDoc(300, 150, s);
}

QString firstAid(Draw& d, const Args& a) {
    if (a.get(QStringLiteral("kind")) == QLatin1String("recovery"))
        return recovery();
    d.fail(QStringLiteral("unknown first-aid picture %1").arg(a.get(QStringLiteral("kind"))));
    return {};
}

} // namespace

void addLabels(QMap<QString, Generator>& g, QMap<QString, Pictogram>&) {
    g.insert(QStringLiteral("hazmat"), hazmat);
    g.insert(QStringLiteral("first-aid"), firstAid);
}

} // namespace pictures
