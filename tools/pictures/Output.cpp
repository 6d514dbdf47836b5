#include "Pictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <algorithm>

namespace pictures {

namespace {

// Question pictures and page images stay within these widths so a wide guide sign or marking
// does not push the question panel apart. A question picture is drawn at the size the panel
// shows it (within 330 × 180, the classes' heights at most 180), so the program never has to
// scale one down as it opens a question.
constexpr int kQuestionMaxWidth = 330;
constexpr int kPageMaxWidth = 240;

QSize fitted(const QSize& natural, int height, int maxWidth) {
    if (natural.isEmpty())
        return {};
    QSize s(qMax(1, qRound(double(natural.width()) * height / natural.height())), height);
    if (s.width() > maxWidth)
        s = QSize(maxWidth, qMax(1, qRound(double(natural.height()) * maxWidth / natural.width())));
    return s;
}

QImage renderTo(const QString& svg, QSize size, QRgb bg) {
    QSvgRenderer r(svg.toUtf8());
    if (!r.isValid() || size.isEmpty())
        return {};
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(bg);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    r.render(&p);
    p.end();
    return img;
}

QSize naturalSize(const QString& svg) {
    QSvgRenderer r(svg.toUtf8());
    return r.isValid() ? r.viewBoxF().size().toSize() : QSize();
}

QString escaped(const QString& s) {
    return s.toHtmlEscaped();
}

bool saveImage(const QImage& img, const QString& path, const char* format, int quality, QString* error) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !img.save(&f, format, quality) || !f.commit()) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

// What a learner should know about each class before the table; our own summary of the rules.
QString introOf(const QString& cls) {
    static const QHash<QString, QString> text = {
        {QStringLiteral("warning"),
         QStringLiteral(
             "警告标志提醒车辆和行人注意前方的道路情况或危险，提前减速、谨慎通行。形状多为顶角朝上的等边三角形，"
             "黄底、黑边、黑色图形。")},
        {QStringLiteral("prohibition"), QStringLiteral("禁令标志禁止或限制车辆、行人的某种交通行为，必须遵守。多为圆形"
                                                       "，白底、红圈、红杠、黑色图形（图形压在红杠下）；"
                                                       "停车让行为八角形，减速让行为顶角朝下的倒三角形。")},
        {QStringLiteral("mandatory"),
         QStringLiteral("指示标志指示车辆、行人应当遵循的行进方向或通行方式。多为圆形或长方形，蓝底白色图形。")},
        {QStringLiteral("guide"),
         QStringLiteral(
             "指路标志传递道路方向、地点、距离等信息。一般道路为蓝底白字，高速公路和城市快速路为绿底白字。")},
        {QStringLiteral("tourist"),
         QStringLiteral("旅游区标志指引前往旅游景点，告知旅游服务设施。棕色底、白色图形或文字。")},
        {QStringLiteral("roadworks"), QStringLiteral("道路施工安全标志告知前方道路施工、封闭或改道，引导车辆安全通过作"
                                                     "业区。多为橙色（或黄色）底、黑色图形和文字。")},
        {QStringLiteral("auxiliary"), QStringLiteral("辅助标志附设在主标志下方，对主标志补充说明时间、车辆种类、区域、"
                                                     "距离或理由，不能单独使用。白底、黑字、黑边框。")},
        {QStringLiteral("marking-prohibition"),
         QStringLiteral(
             "禁止标线告示道路交通的遵行、禁止、限制等特殊规定，车辆驾驶人和行人必须严格遵守。下列图示为俯视示意。")},
        {QStringLiteral("marking-indication"),
         QStringLiteral("指示标线指示车行道、行车方向、路面边缘、人行道等设施。下列图示为俯视示意。")},
        {QStringLiteral("marking-warning"),
         QStringLiteral(
             "警告标线促使车辆驾驶人和行人了解道路上的特殊情况，提高警觉，准备防范应变措施。下列图示为俯视示意。")},
    };
    return text.value(cls);
}

} // namespace

QImage render(const QString& svg, int height, QRgb bg) {
    return renderTo(svg, fitted(naturalSize(svg), height, 100000), bg);
}

bool writeQuestionPictures(const Library& lib, const QString& dir, QString* error) {
    QDir().mkpath(dir);
    for (const Entry& e : lib.entries()) {
        const QString svg = lib.svg(e, error);
        if (svg.isEmpty())
            return false;
        const QSize size = fitted(naturalSize(svg), classInfo(e.cls)->questionHeight, kQuestionMaxWidth);
        // The loader takes a name without extension by its content; JPEG keeps the folder small.
        const QImage img = renderTo(svg, size, qRgb(255, 255, 255)).convertToFormat(QImage::Format_RGB32);
        if (img.isNull()) {
            *error = QStringLiteral("%1: cannot render").arg(e.id);
            return false;
        }
        if (!saveImage(img, QDir(dir).filePath(e.id), "JPEG", 88, error))
            return false;
    }
    return true;
}

bool writeSignPages(const Library& lib, const QString& symbolDir, QString* error) {
    const QDir root(symbolDir);
    QDir().mkpath(root.filePath(QStringLiteral("image")));
    for (const ClassInfo& c : classes()) {
        if (c.page == 0)
            continue;
        QString rows;
        int count = 0;
        for (const Entry& e : lib.entries()) {
            if (e.cls != c.cls)
                continue;
            const QString svg = lib.svg(e, error);
            if (svg.isEmpty())
                return false;
            const QSize size = fitted(naturalSize(svg), c.pageHeight, kPageMaxWidth);
            const QImage img = renderTo(svg, size, qRgba(0, 0, 0, 0));
            if (img.isNull()) {
                *error = QStringLiteral("%1: cannot render").arg(e.id);
                return false;
            }
            const QString file = QStringLiteral("image/%1.png").arg(e.id);
            if (!saveImage(img, root.filePath(file), "PNG", -1, error))
                return false;
            // The page style spaces lines out for reading; a picture's line keeps its own height.
            rows += QStringLiteral("<tr><td align=\"center\" width=\"%1\" style=\"line-height: 100%\"><img src=\"%2\" "
                                   "width=\"%3\" height=\"%4\" alt=\"%5\"></td><td width=\"22%\" valign=\"middle\">"
                                   "<b>%5</b></td><td valign=\"middle\">%6</td></tr>\n")
                        .arg(kPageMaxWidth + 16)
                        .arg(file)
                        .arg(size.width())
                        .arg(size.height())
                        .arg(escaped(e.name), escaped(e.meaning));
            ++count;
        }
        const QString page =
            QStringLiteral("<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
                           "<title>%1</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"../HTML/style.css\">\n"
                           "</head>\n<body>\n<h1>%1</h1>\n<p>%2</p>\n<p class=\"note\">本页共 %3 项。</p>\n"
                           "<table border=\"1\" cellpadding=\"6\" cellspacing=\"0\" width=\"100%\">\n"
                           "<tr><th>图示</th><th>名称</th><th>含义</th></tr>\n%4</table>\n</body>\n</html>\n")
                .arg(c.title, introOf(c.cls))
                .arg(count)
                .arg(rows);
        QSaveFile f(root.filePath(QStringLiteral("%1.htm").arg(c.page)));
        if (!f.open(QIODevice::WriteOnly) || f.write(page.toUtf8()) < 0 || !f.commit()) {
            *error = QStringLiteral("cannot write %1").arg(f.fileName());
            return false;
        }
    }
    return true;
}

bool writeSignalStudy(const Library& lib, const QString& pagePath, QString* error) {
    QFile in(pagePath);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(pagePath);
        return false;
    }
    QString page = QString::fromUtf8(in.readAll());
    in.close();
    const QString marker = QStringLiteral("<!-- signal pictures -->");
    if (!page.contains(marker)) {
        *error = QStringLiteral("%1: no %2 to put the signal pictures at").arg(pagePath, marker);
        return false;
    }
    const QDir dir = QFileInfo(pagePath).dir();
    dir.mkpath(QStringLiteral("signal"));
    // One table a class: picture, name, meaning.
    auto table = [&](const QString& cls, QString* html) {
        const ClassInfo* c = classInfo(cls);
        QString rows;
        for (const Entry& e : lib.entries()) {
            if (e.cls != cls)
                continue;
            const QString svg = lib.svg(e, error);
            if (svg.isEmpty())
                return false;
            const QSize size = fitted(naturalSize(svg), c->pageHeight, kPageMaxWidth);
            const QString file = QStringLiteral("signal/%1.png").arg(e.id);
            if (!saveImage(renderTo(svg, size, qRgba(0, 0, 0, 0)), dir.filePath(file), "PNG", -1, error))
                return false;
            rows += QStringLiteral("<tr><td align=\"center\" width=\"%1\" style=\"line-height: 100%\"><img "
                                   "src=\"%2\" width=\"%3\" height=\"%4\" alt=\"%5\"></td><td width=\"22%\">"
                                   "<b>%5</b></td><td>%6</td></tr>\n")
                        .arg(kPageMaxWidth + 16)
                        .arg(file)
                        .arg(size.width())
                        .arg(size.height())
                        .arg(escaped(e.name), escaped(e.meaning));
        }
        *html += QStringLiteral("<table class=\"grid\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                                "width=\"99%\">\n<tr><th>图示</th><th>名称</th><th>含义</th></tr>\n%1</table>\n")
                     .arg(rows);
        return true;
    };
    QString html = QStringLiteral(
        "<h3>信号灯图示</h3>\n<p>红、绿、黄三种灯各有含义：红灯亮不准走，绿灯亮可以走，黄灯亮是提醒注意（道路交通"
        "安全法第二十六条）。下表是常见的各种灯组和它们亮起时的意思，括号里是本条例的条文。</p>\n");
    if (!table(QStringLiteral("light"), &html))
        return false;
    html += QStringLiteral(
        "<h3>交通警察手势信号</h3>\n<p>交警的指挥分为手势信号和使用器具的指挥信号（第三十一条）。路口有交警现场指挥"
        "时，按交警的指挥通行，即使和信号灯显示的不一样（道路交通安全法第三十八条）。下面八种手势的做法按公安部发布的"
        "交通警察手势信号；每幅图左边是面对交警看到的样子，右边是从交警左侧看到的样子，红色箭头表示手臂摆动的方向。"
        "</p>\n");
    if (!table(QStringLiteral("police"), &html))
        return false;
    page.replace(marker, html);
    QSaveFile out(pagePath);
    if (!out.open(QIODevice::WriteOnly) || out.write(page.toUtf8()) < 0 || !out.commit()) {
        *error = QStringLiteral("cannot write %1").arg(pagePath);
        return false;
    }
    return true;
}

bool writeContactSheets(const Library& lib, const QString& dir, QString* error) {
    QDir().mkpath(dir);
    constexpr int kThumb = 40;
    for (const ClassInfo& c : classes()) {
        QList<const Entry*> list;
        for (const Entry& e : lib.entries())
            if (e.cls == c.cls)
                list << &e;
        if (list.isEmpty())
            continue;
        const int cellW = kQuestionMaxWidth + kThumb * 3 + 24;
        const int cellH = c.questionHeight + 30;
        const int columns = c.questionHeight > 160 ? 3 : 4;
        const int rows = int((list.size() + columns - 1) / columns);
        QImage sheet(cellW * columns, cellH * rows, QImage::Format_RGB32);
        sheet.fill(qRgb(232, 232, 232));
        QPainter p(&sheet);
        for (int i = 0; i < list.size(); ++i) {
            const Entry& e = *list[i];
            const QString svg = lib.svg(e, error);
            if (svg.isEmpty())
                return false;
            const int x = (i % columns) * cellW + 8;
            const int y = (i / columns) * cellH + 6;
            const QSize big = fitted(naturalSize(svg), c.questionHeight, kQuestionMaxWidth);
            p.fillRect(x - 2, y - 2, big.width() + 4, big.height() + 4, Qt::white);
            p.drawImage(x, y, renderTo(svg, big, qRgb(255, 255, 255)));
            const QSize small = fitted(naturalSize(svg), kThumb, kThumb * 3);
            p.drawImage(x + big.width() + 8, y, renderTo(svg, small, qRgb(255, 255, 255)));
            p.setPen(Qt::black);
            p.drawText(QRect(x, y + c.questionHeight + 2, cellW - 12, 22), Qt::AlignLeft | Qt::AlignVCenter,
                       e.id + QStringLiteral("  ") + e.name);
        }
        p.end();
        if (!saveImage(sheet, QDir(dir).filePath(c.cls + QStringLiteral(".png")), "PNG", -1, error))
            return false;
    }
    return true;
}

bool writeSvgs(const Library& lib, const QString& dir, QString* error) {
    QDir().mkpath(dir);
    for (const Entry& e : lib.entries()) {
        const QString svg = lib.svg(e, error);
        if (svg.isEmpty())
            return false;
        QSaveFile f(QDir(dir).filePath(e.id + QStringLiteral(".svg")));
        if (!f.open(QIODevice::WriteOnly) || f.write(svg.toUtf8()) < 0 || !f.commit()) {
            *error = QStringLiteral("cannot write %1").arg(f.fileName());
            return false;
        }
    }
    return true;
}

} // namespace pictures
