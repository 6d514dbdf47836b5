// Traffic police hand signals. The officer is posed in three dimensions (arm directions) and
// drawn turned any way about the vertical: the signal pictures show him from the front, as the
// driver he faces sees him, and from his left side, where an arm held forward shows its length. A faint arm marks where
// a swing starts, a red arrow where it goes.

#include "Draw.h"

#include <array>
#include <cmath>
#include <optional>

namespace pictures {

namespace {

// Viewer frame of the front view: x to the viewer's right (the officer's left), y down,
// z towards the viewer (the officer's front).
struct V3 {
    double x, y, z;
};

V3 unit(V3 v) {
    const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / n, v.y / n, v.z / n};
}

struct Pose {
    const char* name;
    V3 left;                    // officer's left arm (viewer's right)
    V3 right;                   // officer's right arm
    std::optional<V3> leftFrom; // start of a swing
    std::optional<V3> rightFrom;
    double headTurn;                          // -1 looks to his right, +1 to his left
    bool waveLeft = false, waveRight = false; // hand flaps up and down
};

const V3 kDown{0, 1, 0};
const double k45 = std::sqrt(0.5);

const std::array<Pose, 8>& poses() {
    static const std::array<Pose, 8> p = {{
        // Stop: left arm raised forward and up, palm to the front.
        {"stop", {0, -k45, k45}, {-0.12, 1, 0}, {}, {}, 0},
        // Straight on: both arms out sideways, then the right arm swings round to the front.
        {"straight", {1, 0, 0}, {0, 0, 1}, {}, V3{-1, 0, 0}, 0},
        // Left turn: right arm forward, palm front; left arm swings across to the right front.
        {"left", {-0.45, 0.15, 0.88}, {0, 0, 1}, V3{0.7, 0.3, 0.65}, {}, 1},
        // Waiting to turn left: left arm held low to the left, palm down, flapping downwards.
        {"left-wait", {0.5, 0.87, 0}, {-0.12, 1, 0}, {}, {}, 1, true},
        // Right turn: left arm forward, palm front; right arm swings across to the left front.
        {"right", {0, 0, 1}, {0.45, 0.15, 0.88}, {}, V3{-0.7, 0.3, 0.65}, -1},
        // Lane change: right arm forward, palm left, swinging across to the left.
        {"lane-change", {0.12, 1, 0}, {0.6, 0, 0.8}, {}, V3{0, 0, 1}, 0},
        // Slow down: right arm out to the right front, palm down, hand flapping down.
        {"slow", {0.12, 1, 0}, {-k45, 0.2, k45}, {}, {}, -1, false, true},
        // Pull over: left arm raised like stop; right arm forward-down swinging to the left.
        {"pull-over", {0, -k45, k45}, {0.55, k45, 0.45}, {}, V3{0, k45, k45}, 0},
    }};
    return p;
}

const QString kShirt = QStringLiteral("#8fb4da");
const QString kVest = QStringLiteral("#d6f03c");
const QString kTrousers = QStringLiteral("#1f2f4f");
const QString kSkin = QStringLiteral("#f1c7a0");
const QString kGlove = QStringLiteral("#ffffff");
const QString kCap = QStringLiteral("#f4f4f4");
const QString kOutline = QStringLiteral("#1a1a1a");

// The officer turned by yaw about the vertical: 0 faces the viewer, -90 shows his left side
// (his front to the viewer's left), 90 his right side, 180 his back.
struct View {
    double ox, oy, scale; // screen position of the feet midpoint and pixels per unit
    double yaw = 0;
    double c() const { return std::cos(yaw * M_PI / 180); }
    double sn() const { return std::sin(yaw * M_PI / 180); }
    bool side() const { return std::abs(sn()) > 0.7; }
    QPointF at(V3 p) const { return QPointF(ox + (p.x * c() + p.z * sn()) * scale, oy + p.y * scale); }
    // Towards the viewer is positive.
    double depth(V3 p) const { return -p.x * sn() + p.z * c(); }
};

constexpr double kShoulderY = -76, kShoulderX = 11, kArm = 36;

QString limb(QPointF a, QPointF b, double w, const QString& c, double opacity = 1) {
    return QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\" "
                          "stroke-linecap=\"round\"%7/>")
        .arg(num(a.x()), num(a.y()), num(b.x()), num(b.y()), c, num(w),
             opacity < 1 ? QStringLiteral(" stroke-opacity=\"%1\"").arg(num(opacity)) : QString());
}

QString arm(const View& v, double sx, V3 dir, double opacity) {
    const V3 sh{sx, kShoulderY, 0};
    const V3 hand{sh.x + dir.x * kArm, sh.y + dir.y * kArm, sh.z + dir.z * kArm};
    const QPointF a = v.at(sh), b = v.at(hand);
    QString s = limb(a, b, 7.5 * v.scale, kOutline, opacity) + limb(a, b, 5.5 * v.scale, kShirt, opacity);
    s += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\" stroke=\"%5\" stroke-width=\"%6\"%7/>")
             .arg(num(b.x()), num(b.y()), num(3.6 * v.scale), kGlove, kOutline, num(0.8 * v.scale),
                  opacity < 1 ? QStringLiteral(" fill-opacity=\"%1\" stroke-opacity=\"%1\"").arg(num(opacity))
                              : QString());
    return s;
}

QPointF handAt(const View& v, double sx, V3 dir) {
    return v.at({sx + dir.x * kArm, kShoulderY + dir.y * kArm, dir.z * kArm});
}

// The movement of a hand from one direction to another, as a red arrow a little off the path.
QString swing(const View& v, double sx, V3 from, V3 to) {
    const V3 mid = unit({(from.x + to.x) / 2, (from.y + to.y) / 2, (from.z + to.z) / 2});
    const QPointF a = handAt(v, sx, from), b = handAt(v, sx, to);
    QPointF m = handAt(v, sx, mid);
    const QPointF shoulder = v.at({sx, kShoulderY, 0});
    // Push the control point outwards from the shoulder so the arrow bows round the hand path.
    QPointF out = m - shoulder;
    const double len = std::hypot(out.x(), out.y());
    if (len > 0.1)
        m += out / len * 6 * v.scale;
    if (std::hypot(b.x() - a.x(), b.y() - a.y()) < 4 * v.scale)
        return {};
    const double deg = std::atan2(b.y() - m.y(), b.x() - m.x()) * 180 / M_PI;
    const double r = deg * M_PI / 180;
    const QPointF base = b - QPointF(std::cos(r), std::sin(r)) * 7 * v.scale;
    return Draw::arrow(QStringLiteral("M%1,%2 Q%3,%4 %5,%6")
                           .arg(num(a.x()), num(a.y()), num(m.x()), num(m.y()), num(base.x()), num(base.y())),
                       base, deg, 1.6 * v.scale, 6 * v.scale, 6 * v.scale, colour::red);
}

// Up-and-down flapping of a hand held out: a short double-headed arrow across the hand.
QString flap(const View& v, double sx, V3 dir) {
    const QPointF h = handAt(v, sx, dir);
    const double s = v.scale;
    return Draw::arrow(QStringLiteral("M%1,%2 L%1,%3").arg(num(h.x() + 7 * s), num(h.y() - 6 * s), num(h.y() + 4 * s)),
                       {h.x() + 7 * s, h.y() + 4 * s}, 90, 1.6 * s, 5 * s, 5 * s, colour::red) +
           Draw::arrow(QString(), {h.x() + 7 * s, h.y() - 6 * s}, -90, 0, 5 * s, 5 * s, colour::red);
}

QString figure(const View& v, const Pose& p) {
    QString s;
    const double k = v.scale;
    const double lx = kShoulderX, rx = -kShoulderX;
    // An arm turned away from the viewer goes behind the body: its shoulder is on the far side,
    // or (seen from behind) its hand reaches away.
    auto isFar = [&](double sx, V3 dir) {
        const double sh = v.depth({sx, 0, 0});
        return sh < -1 || (std::abs(sh) <= 1 && v.depth({sx + dir.x * kArm, 0, dir.z * kArm}) < -4);
    };
    auto arms = [&](bool far) {
        QString out;
        if (isFar(lx, unit(p.left)) == far) {
            if (p.leftFrom)
                out += arm(v, lx, unit(*p.leftFrom), 0.3);
            out += arm(v, lx, unit(p.left), far ? 0.85 : 1);
        }
        if (isFar(rx, unit(p.right)) == far) {
            if (p.rightFrom)
                out += arm(v, rx, unit(*p.rightFrom), 0.3);
            out += arm(v, rx, unit(p.right), far ? 0.85 : 1);
        }
        return out;
    };
    s += arms(true);
    // Legs and shoes; the toes point the way he faces.
    for (const double sx : {6.0, -6.0}) {
        const double side = sx > 0 ? 1 : -1;
        s += limb(v.at({sx, -40, 0}), v.at({sx + side * 2, -3, 0}), 9 * k, kTrousers);
        s += limb(v.at({sx + side * 3, -1.5, -1}), v.at({sx + side * 6, -1.5, 4}), 4 * k, kOutline);
    }
    // Torso: shirt with the reflective vest over it, as wide as it shows from this side.
    const double ac = std::abs(v.c()), as = std::abs(v.sn());
    const double shoulders = (kShoulderX + 1) * ac + 7 * as, waist = 10 * ac + 7 * as;
    auto quad = [&](double top, double wTop, double bottom, double wBottom, const QString& fill) {
        const QPointF t = v.at({0, top, 0}), b = v.at({0, bottom, 0});
        return QStringLiteral("<polygon points=\"%1\" fill=\"%2\" stroke=\"%3\" stroke-width=\"%4\" "
                              "stroke-linejoin=\"round\"/>")
            .arg(pts({t - QPointF(wTop * k, 0), t + QPointF(wTop * k, 0), b + QPointF(wBottom * k, 0),
                      b - QPointF(wBottom * k, 0)}),
                 fill, kOutline, num(0.8 * k));
    };
    s += quad(kShoulderY - 2, shoulders, -38, waist, kShirt);
    const double inset = 3 * ac + 0.5 * as;
    s += quad(kShoulderY + 6, shoulders - inset, -40, waist, kVest);
    const QPointF belt = v.at({0, -49, 0});
    s += limb(belt - QPointF(waist * k, 0), belt + QPointF(waist * k, 0), 2 * k, QStringLiteral("#c0c0c0"));
    // Head with the white cap; the peak shows which way he looks.
    const QPointF head = v.at({0, -86, 0});
    s += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\" stroke=\"%5\" stroke-width=\"%6\"/>")
             .arg(num(head.x()), num(head.y()), num(7 * k), v.c() < -0.3 ? kTrousers : kSkin, kOutline, num(0.8 * k));
    s += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"%6\" stroke=\"%7\" "
                        "stroke-width=\"%8\"/>")
             .arg(num(head.x() - 8.5 * k), num(head.y() - 11 * k), num(17 * k), num(6 * k), num(2 * k), kCap, kOutline,
                  num(0.8 * k));
    s += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>")
             .arg(num(head.x() - 8 * k), num(head.y() - 6.5 * k), num(16 * k), num(2 * k), kTrousers);
    if (v.c() > -0.3) {
        const double peak = 7 * v.sn() + p.headTurn * 5 * v.c();
        s += limb({head.x() + (peak - 5) * k, head.y() - 4 * k}, {head.x() + (peak + 5) * k, head.y() - 4 * k}, 2 * k,
                  QStringLiteral("#111111"));
    }
    if (!v.side() && v.c() > 0 && p.headTurn != 0)
        s += QStringLiteral("<circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"#333\"/>")
                 .arg(num(head.x() + p.headTurn * 4 * k), num(head.y() + 1 * k), num(1 * k));
    s += arms(false);
    // Movement marks.
    if (p.leftFrom)
        s += swing(v, lx, unit(*p.leftFrom), unit(p.left));
    if (p.rightFrom)
        s += swing(v, rx, unit(*p.rightFrom), unit(p.right));
    if (p.waveLeft)
        s += flap(v, lx, unit(p.left));
    if (p.waveRight)
        s += flap(v, rx, unit(p.right));
    return s;
}

const Pose* poseOf(const QString& signal) {
    for (const Pose& p : poses())
        if (signal == QLatin1String(p.name))
            return &p;
    return nullptr;
}

} // namespace

QString officer(const QString& signal, double x, double y, double scale, double yaw) {
    const Pose* p = poseOf(signal);
    return p ? figure({x, y, scale, yaw}, *p) : QString();
}

namespace {

QString police(Draw& d, const Args& a) {
    const QString signal = a.get(QStringLiteral("signal"));
    const Pose* p = poseOf(signal);
    if (!p) {
        d.fail(QStringLiteral("unknown hand signal %1").arg(signal));
        return {};
    }
    const double w = 240, h = 150;
    QString s = QStringLiteral("<rect x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" fill=\"#ffffff\"/>"
                               "<line x1=\"133\" y1=\"8\" x2=\"133\" y2=\"142\" stroke=\"#c8c8c8\" "
                               "stroke-width=\"1\"/>")
                    .arg(num(w), num(h));
    // Ground shadows.
    s += QStringLiteral("<ellipse cx=\"70\" cy=\"142\" rx=\"26\" ry=\"3\" fill=\"#d8d8d8\"/>"
                        "<ellipse cx=\"194\" cy=\"142\" rx=\"18\" ry=\"3\" fill=\"#d8d8d8\"/>");
    // From the front, and from his left side (his front towards the left of the picture).
    s += figure({70, 141, 1.3, 0}, *p);
    s += figure({196, 141, 1.3, -90}, *p);
    return Draw::svgDoc(w, h, s);
}

} // namespace

void addPolice(QMap<QString, Generator>& g, QMap<QString, Pictogram>&) {
    g.insert(QStringLiteral("police"), police);
}

} // namespace pictures
