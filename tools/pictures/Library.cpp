#include "Draw.h"
#include "Pictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTransform>
#include <cmath>

namespace pictures {

const QList<ClassInfo>& classes() {
    static const QList<ClassInfo> list = {
        {QStringLiteral("warning"), 1, QStringLiteral("警告标志"), 150, 80},
        {QStringLiteral("prohibition"), 2, QStringLiteral("禁令标志"), 150, 80},
        {QStringLiteral("mandatory"), 3, QStringLiteral("指示标志"), 150, 80},
        {QStringLiteral("guide"), 4, QStringLiteral("指路标志"), 150, 90},
        {QStringLiteral("tourist"), 5, QStringLiteral("旅游区标志"), 150, 80},
        {QStringLiteral("roadworks"), 6, QStringLiteral("道路施工安全标志"), 150, 80},
        {QStringLiteral("auxiliary"), 7, QStringLiteral("辅助标志"), 110, 60},
        {QStringLiteral("marking-prohibition"), 8, QStringLiteral("禁止标线"), 180, 130},
        {QStringLiteral("marking-indication"), 9, QStringLiteral("指示标线"), 180, 130},
        {QStringLiteral("marking-warning"), 10, QStringLiteral("警告标线"), 180, 130},
        {QStringLiteral("light"), 0, QStringLiteral("交通信号灯"), 180, 110},
        {QStringLiteral("police"), 0, QStringLiteral("交通警察手势信号"), 180, 160},
        {QStringLiteral("scene"), 0, QStringLiteral("路口场景"), 180, 130},
        {QStringLiteral("lamp"), 0, QStringLiteral("仪表指示灯和警告灯"), 130, 64},
        {QStringLiteral("control"), 0, QStringLiteral("操纵装置"), 180, 110},
        {QStringLiteral("hazmat"), 0, QStringLiteral("危险货物标志"), 170, 100},
        {QStringLiteral("first-aid"), 0, QStringLiteral("急救"), 170, 110},
    };
    return list;
}

const ClassInfo* classInfo(const QString& cls) {
    for (const ClassInfo& c : classes())
        if (c.cls == cls)
            return &c;
    return nullptr;
}

QString num(double v) {
    if (std::abs(v - std::round(v)) < 1e-6)
        return QString::number(qlonglong(std::llround(v)));
    return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("0+$")));
}

QString pts(const QList<QPointF>& p) {
    QStringList out;
    for (const QPointF& q : p)
        out << num(q.x()) + QLatin1Char(',') + num(q.y());
    return out.join(QLatin1Char(' '));
}

Args Args::parse(const QString& drawing) {
    Args a;
    const QStringList words = drawing.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < words.size(); ++i) {
        if (i == 0) {
            a.gen = words[i];
            continue;
        }
        const qsizetype eq = words[i].indexOf(QLatin1Char('='));
        if (eq > 0)
            a.kv.insert(words[i].left(eq), words[i].mid(eq + 1));
        else
            a.flags << words[i];
    }
    return a;
}

double Args::number(const QString& key, double def) const {
    bool ok = false;
    const double v = kv.value(key).toDouble(&ok);
    return ok ? v : def;
}

QList<Entry> loadManifest(const QString& root, QStringList* errors) {
    QList<Entry> out;
    QFile f(QDir(root).filePath(QStringLiteral("manifest.txt")));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        errors->append(QStringLiteral("cannot read %1").arg(f.fileName()));
        return out;
    }
    static const QRegularExpression idRule(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
    QSet<QString> seen;
    int line = 0;
    while (!f.atEnd()) {
        ++line;
        const QString text = QString::fromUtf8(f.readLine()).trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = text.split(QLatin1Char('|'));
        auto problem = [&](const QString& why) {
            errors->append(QStringLiteral("manifest.txt:%1: %2").arg(line).arg(why));
        };
        if (fields.size() != 5) {
            problem(QStringLiteral("expected 5 fields separated by |, found %1").arg(fields.size()));
            continue;
        }
        Entry e{fields[0].trimmed(), fields[1].trimmed(), fields[2].trimmed(),
                fields[3].trimmed(), fields[4].trimmed(), line};
        // The id is also the file name in Image/: no dot, or the picture loader would take the
        // rest for an extension.
        if (!idRule.match(e.id).hasMatch())
            problem(QStringLiteral("id \"%1\" must be lower-case letters and digits joined by -").arg(e.id));
        if (seen.contains(e.id))
            problem(QStringLiteral("id \"%1\" used twice").arg(e.id));
        if (!classInfo(e.cls))
            problem(QStringLiteral("unknown class \"%1\"").arg(e.cls));
        if (e.name.isEmpty() || e.meaning.isEmpty() || e.drawing.isEmpty())
            problem(QStringLiteral("name, meaning and drawing must not be empty"));
        seen.insert(e.id);
        out.append(e);
    }
    return out;
}

namespace {

// The content between the outer <svg ...> and </svg>, checked to be drawn in the 100x100 box.
QString innerSvg(const QString& doc, QString* why) {
    const qsizetype open = doc.indexOf(QLatin1String("<svg"));
    const qsizetype openEnd = open < 0 ? -1 : doc.indexOf(QLatin1Char('>'), open);
    const qsizetype close = doc.lastIndexOf(QLatin1String("</svg>"));
    if (open < 0 || openEnd < 0 || close < openEnd) {
        *why = QStringLiteral("not an SVG document");
        return {};
    }
    if (!doc.mid(open, openEnd - open).contains(QLatin1String("viewBox=\"0 0 100 100\""))) {
        *why = QStringLiteral("a part must have viewBox=\"0 0 100 100\"");
        return {};
    }
    const QString inner = doc.mid(openEnd + 1, close - openEnd - 1).trimmed();
    for (const char* banned : {"<text", "<image", "<script", "<style", "href="})
        if (inner.contains(QLatin1String(banned))) {
            *why = QStringLiteral("uses %1").arg(QLatin1String(banned));
            return {};
        }
    return inner;
}

QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace

Library::Library(const QString& root) : m_root(root) {
    m_entries = loadManifest(root, &m_errors);
    for (int i = 0; i < m_entries.size(); ++i)
        m_index.insert(m_entries[i].id, i);

    QFile g(QDir(root).filePath(QStringLiteral("glyphs.txt")));
    if (!g.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_errors << QStringLiteral("cannot read glyphs.txt");
    } else {
        int line = 0;
        while (!g.atEnd()) {
            ++line;
            const QString text = QString::fromUtf8(g.readLine()).trimmed();
            if (text.isEmpty() || text.startsWith(QLatin1String("//")))
                continue;
            // "<char> <advance> <path data>"; the character "space" stands for a blank.
            const QStringList w = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            bool ok = false;
            const double adv = w.size() >= 2 ? w[1].toDouble(&ok) : 0;
            const QChar c = w.value(0) == QLatin1String("space") ? QLatin1Char(' ') : w.value(0).at(0);
            if (!ok || (w[0].size() != 1 && w[0] != QLatin1String("space"))) {
                m_errors << QStringLiteral("glyphs.txt:%1: expected <char> <advance> <path>").arg(line);
                continue;
            }
            if (m_glyphs.contains(c))
                m_errors << QStringLiteral("glyphs.txt:%1: %2 defined twice").arg(line).arg(c);
            m_glyphs.insert(c, {adv, QStringList(w.mid(2)).join(QLatin1Char(' '))});
        }
    }

    const QDir parts(QDir(root).filePath(QStringLiteral("parts")));
    for (const QFileInfo& fi : parts.entryInfoList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name)) {
        QString why;
        const QString inner = innerSvg(readText(fi.filePath()), &why);
        if (inner.isEmpty())
            m_errors
                << QStringLiteral("parts/%1: %2").arg(fi.fileName(), why.isEmpty() ? QStringLiteral("empty") : why);
        else if (pictograms().contains(fi.completeBaseName()))
            m_errors << QStringLiteral("parts/%1: a built-in pictogram has that name").arg(fi.fileName());
        else
            m_parts.insert(fi.completeBaseName(), inner);
    }
    // A part may stand on other parts: <g data-part="car" transform="..."/> takes the car's drawing.
    static const QRegularExpression ref(QStringLiteral("<g data-part=\"([a-z0-9-]+)\"( transform=\"[^\"]*\")?\\s*/>"));
    for (int depth = 0; depth < 4; ++depth) {
        bool again = false;
        for (auto it = m_parts.begin(); it != m_parts.end(); ++it) {
            QString body = it.value();
            for (auto m = ref.globalMatch(it.value()); m.hasNext();) {
                const auto match = m.next();
                const QString name = match.captured(1);
                if (!m_parts.contains(name) || name == it.key()) {
                    m_errors << QStringLiteral("parts/%1.svg: no part \"%2\" to stand on").arg(it.key(), name);
                    continue;
                }
                m_includes[it.key()].insert(name);
                body.replace(match.captured(0),
                             QStringLiteral("<g%1>%2</g>").arg(match.captured(2), m_parts.value(name)));
                again = true;
            }
            it.value() = body;
        }
        if (!again)
            break;
    }
    const QDir hand(QDir(root).filePath(QStringLiteral("svg")));
    for (const QFileInfo& fi : hand.entryInfoList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name))
        m_handDrawn.insert(fi.completeBaseName(), readText(fi.filePath()));
}

const Entry* Library::entry(const QString& id) const {
    const auto it = m_index.find(id);
    return it == m_index.end() ? nullptr : &m_entries[*it];
}

QSet<QString> Library::usedParts() const {
    QSet<QString> all;
    QStringList todo(m_usedParts.begin(), m_usedParts.end());
    while (!todo.isEmpty()) {
        const QString p = todo.takeLast();
        if (all.contains(p))
            continue;
        all.insert(p);
        for (const QString& q : m_includes.value(p))
            todo << q;
    }
    return all;
}

QString Library::part(const QString& name) const {
    return m_parts.value(name);
}

QString Library::svg(const Entry& e, QString* error) const {
    const Args a = Args::parse(e.drawing);
    if (a.gen == QLatin1String("svg")) {
        const QString doc = m_handDrawn.value(e.id);
        if (doc.isEmpty())
            *error = QStringLiteral("%1: no svg/%1.svg").arg(e.id);
        else if (doc.contains(QLatin1String("<text")))
            *error = QStringLiteral("%1: lettering must be paths, not <text>").arg(e.id);
        return error->isEmpty() ? doc : QString();
    }
    const auto gen = generators().find(a.gen);
    if (gen == generators().end()) {
        *error = QStringLiteral("%1: unknown generator \"%2\"").arg(e.id, a.gen);
        return {};
    }
    Draw d(*this, e);
    const QString doc = (*gen)(d, a);
    if (!d.error.isEmpty()) {
        *error = QStringLiteral("%1: %2").arg(e.id, d.error);
        return {};
    }
    return doc;
}

// --- Draw helpers ---------------------------------------------------------------------------

double Draw::textWidth(const QString& s, double h, double spacing) {
    double w = 0;
    int n = 0;
    for (QChar c : s) {
        if (c == QLatin1Char('_'))
            c = QLatin1Char(' ');
        const auto it = lib.glyphs().find(c);
        if (it == lib.glyphs().end())
            continue;
        w += it->advance;
        ++n;
    }
    if (n > 1)
        w += spacing * (n - 1);
    return w * h / 100.0;
}

QString Draw::text(const QString& s, double x, double y, double h, const QString& colour, Align a, double weight,
                   double spacing) {
    const double scale = h / 100.0;
    const double width = textWidth(s, h, spacing);
    double cx = a == Align::Left ? x : a == Align::Centre ? x - width / 2 : x - width;
    QString out = QStringLiteral("<g fill=\"none\" stroke=\"%1\" stroke-width=\"%2\" stroke-linecap=\"round\" "
                                 "stroke-linejoin=\"round\">")
                      .arg(colour, num(weight));
    for (QChar c : s) {
        // Settings are split at blanks, so lettering writes a blank as '_'.
        if (c == QLatin1Char('_'))
            c = QLatin1Char(' ');
        const auto it = lib.glyphs().find(c);
        if (it == lib.glyphs().end()) {
            fail(QStringLiteral("no glyph for \"%1\"").arg(c));
            continue;
        }
        if (!it->path.isEmpty())
            out += QStringLiteral("<path transform=\"translate(%1,%2) scale(%3)\" d=\"%4\"/>")
                       .arg(num(cx), num(y), QString::number(scale, 'g', 5), it->path);
        cx += (it->advance + spacing) * scale;
    }
    return out + QStringLiteral("</g>");
}

QString Draw::textFit(const QString& s, double cx, double y, double h, double maxW, const QString& colour,
                      double weight) {
    const double w = textWidth(s, h);
    double hh = h;
    double yy = y;
    if (w > maxW) {
        hh = h * maxW / w;
        yy = y + (h - hh) / 2;
    }
    return text(s, cx, yy, hh, colour, Align::Centre, weight);
}

QString Draw::pict(const QString& rawName, double x, double y, double size, const QString& ink, const QString& paper) {
    const bool flip = rawName.startsWith(QLatin1Char('-'));
    const QString name = flip ? rawName.mid(1) : rawName;
    QString inner;
    if (name.startsWith(QLatin1String("speed-"))) {
        // A small speed-limit disc, as carried on road-works and auxiliary panels.
        inner = QStringLiteral("<circle cx=\"50\" cy=\"50\" r=\"50\" fill=\"#ffffff\"/>"
                               "<circle cx=\"50\" cy=\"50\" r=\"44.5\" fill=\"none\" stroke=\"%1\" "
                               "stroke-width=\"9\"/>")
                    .arg(colour::red) +
                textFit(name.mid(6), 50, 31, 38, 58, colour::black, 13);
    } else if (const auto it = pictograms().find(name); it != pictograms().end()) {
        inner = (*it)(*this, ink, paper);
    } else if (const QString part = lib.part(name); !part.isEmpty()) {
        lib.notePart(name);
        // Through a marker, so that white ink is not then taken for paper.
        inner = QString(part)
                    .replace(QLatin1String("#000000"), QLatin1String("@ink@"))
                    .replace(QLatin1String("#ffffff"), paper)
                    .replace(QLatin1String("@ink@"), ink);
    } else {
        fail(QStringLiteral("no pictogram or part \"%1\"").arg(name));
        return {};
    }
    const double s = size / 100.0;
    const QString t = flip ? QStringLiteral("translate(%1,%2) scale(%3,%4)").arg(num(x + size), num(y), num(-s), num(s))
                           : QStringLiteral("translate(%1,%2) scale(%3)").arg(num(x), num(y), num(s));
    return QStringLiteral("<g transform=\"%1\">%2</g>").arg(t, inner);
}

QString Draw::arrow(const QString& d, QPointF base, double deg, double shaftW, double headW, double headL,
                    const QString& colour) {
    const double r = deg * M_PI / 180.0;
    const QPointF dir(std::cos(r), std::sin(r));
    const QPointF nrm(-dir.y(), dir.x());
    const QPointF tip = base + dir * headL;
    // The shaft runs a little into the head so no seam shows at the joint.
    QString out;
    if (!d.isEmpty())
        out = QStringLiteral("<path d=\"%1 L%2,%3\" fill=\"none\" stroke=\"%4\" stroke-width=\"%5\" "
                             "stroke-linejoin=\"round\"/>")
                  .arg(d, num(base.x() + dir.x() * 1.0), num(base.y() + dir.y() * 1.0), colour, num(shaftW));
    out += QStringLiteral("<polygon points=\"%1\" fill=\"%2\"/>")
               .arg(pts({base + nrm * (headW / 2), tip, base - nrm * (headW / 2)}), colour);
    return out;
}

QString Draw::svgDoc(double w, double h, const QString& body) {
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" baseProfile=\"tiny\" "
                          "viewBox=\"0 0 %1 %2\" width=\"%1\" height=\"%2\">\n%3\n</svg>\n")
        .arg(num(w), num(h), body);
}

} // namespace pictures
