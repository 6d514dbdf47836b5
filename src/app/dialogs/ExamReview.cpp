#include "app/dialogs/ExamReview.h"

#include "exam/ExamPaper.h"
#include "skin/Backdrop.h"
#include "skin/Skin.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRawFont>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

QString durationText(int seconds) {
    return QStringLiteral("%1分%2秒").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

PlaceLinks::PlaceLinks(QWidget* parent) : QLabel(parent) {
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PlaceLinks::setPlaces(const QString& caption, const QList<int>& places) {
    m_caption = caption;
    m_places = places;
    m_chosen = m_pressed = -1;
    m_layout.width = -1;
    unsetCursor();
    updateGeometry();
    update();
}

// Places flow after the caption, two spaces apart, onto a new line when the next would not fit;
// with none, "无" takes the first box and is not a link.
const PlaceLinks::Layout& PlaceLinks::layoutFor(int width) const {
    if (m_layout.width == width)
        return m_layout;
    const QFontMetrics fm(font());
    // A number's width is the sum of its digits': figures in a text font are not kerned.
    int digit[10];
    for (int d = 0; d < 10; ++d)
        digit[d] = fm.horizontalAdvance(QChar(u'0' + d));
    const int gap = fm.horizontalAdvance(QStringLiteral("\u00a0 "));
    const int line = fm.lineSpacing();
    Layout l;
    l.width = width;
    l.captionAt = QPoint(0, fm.ascent());
    int x = fm.horizontalAdvance(m_caption), y = 0;
    auto place = [&](int w) {
        if (x > 0 && x + w > width) {
            x = 0;
            y += line;
        }
        l.boxes.push_back(QRect(x, y, w, fm.height()));
        x += w + gap;
    };
    if (m_places.isEmpty()) {
        place(fm.horizontalAdvance(QStringLiteral("无")));
    } else {
        l.boxes.reserve(m_places.size());
        for (int k : m_places) {
            int w = 0;
            for (int rest = std::max(k, 0);; rest /= 10) {
                w += digit[rest % 10];
                if (rest < 10)
                    break;
            }
            place(w);
        }
    }
    l.height = y + fm.height();
    m_layout = std::move(l);
    return m_layout;
}

int PlaceLinks::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    return layoutFor(std::max(1, width - m.left() - m.right())).height + m.top() + m.bottom();
}

// At the width it has once placed: the column asks its height at that width next, and the
// places are laid out once for both.
QSize PlaceLinks::sizeHint() const {
    const QMargins m = contentsMargins();
    const int width = testAttribute(Qt::WA_Resized) ? this->width() : 320 + m.left() + m.right();
    return QSize(width, heightForWidth(width));
}

QSize PlaceLinks::minimumSizeHint() const {
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    return QSize(fm.horizontalAdvance(m_caption) + fm.horizontalAdvance(QStringLiteral("100")) + m.left() + m.right(),
                 fm.height() + m.top() + m.bottom());
}

QRect PlaceLinks::placeRect(int place) const {
    const int i = int(m_places.indexOf(place));
    if (i < 0)
        return QRect();
    const QRect area = contentsRect();
    return layoutFor(area.width()).boxes[i].translated(area.topLeft());
}

int PlaceLinks::placeAt(const QPoint& pos) const {
    if (m_places.isEmpty())
        return -1;
    const QRect area = contentsRect();
    const QVector<QRect>& boxes = layoutFor(area.width()).boxes;
    const QPoint at = pos - area.topLeft();
    for (int i = 0; i < boxes.size(); ++i)
        if (boxes[i].contains(at))
            return i;
    return -1;
}

void PlaceLinks::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect area = contentsRect();
    layoutFor(area.width());
    Layout& l = m_layout; // its glyph run is set here
    const QFontMetrics fm(font());
    p.translate(area.topLeft());
    p.setPen(palette().color(foregroundRole()));
    p.drawText(l.captionAt, m_caption);
    if (m_places.isEmpty()) {
        p.drawText(l.boxes[0].left(), l.boxes[0].top() + fm.ascent(), QStringLiteral("无"));
        return;
    }
    // The numbers are the ten digits' glyphs, set once per layout at their places and drawn in one
    // call; underlined by hand.
    const QColor link = palette().color(QPalette::Link);
    p.setPen(link);
    if (l.numbers.isEmpty()) {
        const QRawFont raw = QRawFont::fromFont(font());
        const QVector<quint32> digits = raw.glyphIndexesForString(QStringLiteral("0123456789"));
        const QVector<QPointF> advances = raw.advancesForGlyphIndexes(digits);
        QVector<quint32> glyphs;
        QVector<QPointF> at;
        for (int i = 0; i < m_places.size(); ++i) {
            QPointF pen(l.boxes[i].left(), l.boxes[i].top() + fm.ascent());
            for (const QChar c : QString::number(m_places[i])) {
                const int d = c.unicode() - u'0';
                glyphs << digits[d];
                at << pen;
                pen += advances[d];
            }
        }
        l.numbers.setRawFont(raw);
        l.numbers.setGlyphIndexes(glyphs);
        l.numbers.setPositions(at);
    }
    p.drawGlyphRun(QPointF(0, 0), l.numbers);
    const int underlineY = fm.ascent() + fm.underlinePos();
    const int underlineHeight = std::max(1, fm.lineWidth());
    for (const QRect& box : l.boxes)
        p.fillRect(QRect(box.left(), box.top() + underlineY, box.width(), underlineHeight), link);
    if (hasFocus() && m_chosen >= 0) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = l.boxes[m_chosen].adjusted(-1, 0, 1, 0);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

void PlaceLinks::mouseMoveEvent(QMouseEvent* event) {
    if (placeAt(event->position().toPoint()) >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    QLabel::mouseMoveEvent(event);
}

void PlaceLinks::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton ? placeAt(event->position().toPoint()) : -1;
    event->accept();
}

void PlaceLinks::mouseReleaseEvent(QMouseEvent* event) {
    const int i = event->button() == Qt::LeftButton ? placeAt(event->position().toPoint()) : -1;
    const bool same = i >= 0 && i == m_pressed;
    m_pressed = -1;
    event->accept();
    if (!same)
        return;
    m_chosen = i;
    update();
    emit activated(m_places[i]);
}

void PlaceLinks::keyPressEvent(QKeyEvent* event) {
    if (m_places.isEmpty()) {
        QLabel::keyPressEvent(event);
        return;
    }
    const int last = int(m_places.size()) - 1;
    int to = m_chosen;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        to = m_chosen <= 0 ? last : m_chosen - 1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        to = m_chosen >= last ? 0 : m_chosen + 1;
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = last;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_chosen >= 0)
            emit activated(m_places[m_chosen]);
        event->accept();
        return;
    default:
        QLabel::keyPressEvent(event);
        return;
    }
    m_chosen = to;
    update();
    event->accept();
}

void PlaceLinks::focusInEvent(QFocusEvent* event) {
    if (m_chosen < 0 && !m_places.isEmpty())
        m_chosen = event->reason() == Qt::BacktabFocusReason ? int(m_places.size()) - 1 : 0;
    update();
    QLabel::focusInEvent(event);
}

void PlaceLinks::focusOutEvent(QFocusEvent* event) {
    update();
    QLabel::focusOutEvent(event);
}

void PlaceLinks::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_layout.width = -1;
        updateGeometry();
    }
    QLabel::changeEvent(event);
}

ExamSummary::ExamSummary(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setObjectName(QStringLiteral("examSummary"));
    setWindowTitle(QStringLiteral("考试回顾"));
    // It sits beside the paper: browsing the paper goes on while it is open.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    scoreLine = new QLabel(this);
    scoreLine->setObjectName(QStringLiteral("summaryScore"));
    QFont bold = scoreLine->font();
    bold.setBold(true);
    if (bold.pointSizeF() > 0)
        bold.setPointSizeF(bold.pointSizeF() * 1.2);
    scoreLine->setFont(bold);
    auto linkLabel = [this](const char* name) {
        auto* l = new PlaceLinks(this);
        l->setObjectName(QLatin1String(name));
        connect(l, &PlaceLinks::activated, this, &ExamSummary::openQuestion);
        return l;
    };
    wrongLinks = linkLabel("summaryWrong");
    unansweredLinks = linkLabel("summaryUnanswered");
    auto* hint = new QLabel(QStringLiteral("点题号在试卷上打开该题，可看到您的答案、正确答案和解析。"), this);
    hint->setObjectName(QStringLiteral("summaryHint"));
    hint->setWordWrap(true);
    hint->setEnabled(false);
    PanelLooks::install(hint); // the same at every hand-in
    nextWrongButton = new QPushButton(QStringLiteral("逐题看错题"), this);
    nextWrongButton->setObjectName(QStringLiteral("summaryNextWrong"));
    connect(nextWrongButton, &QPushButton::clicked, this, &ExamSummary::nextWrong);
    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("summaryClose"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::hide);
    // Shown at every hand-in: drawn from kept looks over the dialog's plain background.
    ButtonBackdrop::install(nextWrongButton, skincolour::kWindow);
    ButtonBackdrop::install(closeButton, skincolour::kWindow);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(nextWrongButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    layout->addWidget(scoreLine);
    layout->addWidget(wrongLinks);
    layout->addWidget(unansweredLinks);
    layout->addWidget(hint);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(360, 240);
}

void ExamSummary::setResult(int score, bool passed, int secondsUsed, const QList<int>& wrong,
                            const QList<int>& unanswered) {
    m_wrong = wrong;
    m_unanswered = unanswered;
    scoreLine->setText(QStringLiteral("%1 分 · %2 · 用时 %3")
                           .arg(score)
                           .arg(passed ? QStringLiteral("合格") : QStringLiteral("不合格"), durationText(secondsUsed)));
    if (const QString sheet = passed ? QString() : QStringLiteral("color: rgb(200, 0, 0);");
        scoreLine->styleSheet() != sheet)
        scoreLine->setStyleSheet(sheet); // a new sheet re-polishes the label
    wrongLinks->setPlaces(QStringLiteral("答错 %1 题：").arg(wrong.size()), wrong);
    unansweredLinks->setPlaces(QStringLiteral("未答 %1 题：").arg(unanswered.size()), unanswered);
    nextWrongButton->setEnabled(!wrong.isEmpty() || !unanswered.isEmpty());
}

ScoreChart::ScoreChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("scoreChart"));
    setMinimumSize(420, 200);
}

void ScoreChart::setScores(const QList<int>& scores) {
    m_scores = scores;
    update();
}

void ScoreChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    const QRect plot = rect().adjusted(40, 14, -16, -26);
    // The score axis from 0 to 100, a grid line every 20.
    auto yOf = [&](double score) { return plot.bottom() - plot.height() * score / 100.0; };
    p.setPen(QColor(225, 225, 225));
    for (int s = 0; s <= 100; s += 20) {
        p.drawLine(QPointF(plot.left(), yOf(s)), QPointF(plot.right(), yOf(s)));
        p.setPen(Qt::darkGray);
        p.drawText(QRectF(0, yOf(s) - 8, plot.left() - 6, 16), Qt::AlignRight | Qt::AlignVCenter, QString::number(s));
        p.setPen(QColor(225, 225, 225));
    }
    p.setPen(QPen(QColor(200, 0, 0), 1.5, Qt::DashLine));
    p.drawLine(QPointF(plot.left(), yOf(exam::kPassMark)), QPointF(plot.right(), yOf(exam::kPassMark)));
    p.drawText(QRectF(plot.left() + 4, yOf(exam::kPassMark) + 2, 80, 16), Qt::AlignLeft,
               QStringLiteral("合格线 %1").arg(exam::kPassMark));
    if (m_scores.isEmpty()) {
        p.setPen(Qt::darkGray);
        p.drawText(plot, Qt::AlignCenter, QStringLiteral("还没有交卷的考试"));
        return;
    }
    const int n = int(m_scores.size());
    auto xOf = [&](int i) { return n == 1 ? plot.center().x() : plot.left() + plot.width() * double(i) / (n - 1); };
    QPainterPath line;
    for (int i = 0; i < n; ++i) {
        const QPointF pt(xOf(i), yOf(m_scores[i]));
        if (i == 0)
            line.moveTo(pt);
        else
            line.lineTo(pt);
    }
    p.setPen(QPen(QColor(30, 110, 160), 2));
    p.drawPath(line);
    for (int i = 0; i < n; ++i) {
        const bool passed = m_scores[i] >= exam::kPassMark;
        p.setPen(Qt::NoPen);
        p.setBrush(passed ? QColor(40, 150, 60) : QColor(200, 0, 0));
        p.drawEllipse(QPointF(xOf(i), yOf(m_scores[i])), 4, 4);
    }
    p.setPen(Qt::darkGray);
    p.drawText(QRectF(plot.left(), plot.bottom() + 4, plot.width(), 18), Qt::AlignCenter,
               QStringLiteral("第 1 次 … 第 %1 次").arg(n));
}

ExamHistoryWindow::ExamHistoryWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("examHistory"));
    setWindowTitle(QStringLiteral("成绩记录"));
    auto* layout = new QVBoxLayout(this);
    overview = new QLabel(this);
    overview->setObjectName(QStringLiteral("historyOverview"));
    scoreChart = new ScoreChart(this);
    historyTable = new QTableWidget(0, 4, this);
    historyTable->setObjectName(QStringLiteral("historyTable"));
    historyTable->setHorizontalHeaderLabels(
        {QStringLiteral("交卷时间"), QStringLiteral("用时"), QStringLiteral("成绩"), QStringLiteral("结果")});
    historyTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    historyTable->verticalHeader()->hide();
    historyTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    historyTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(overview);
    layout->addWidget(scoreChart, 3);
    layout->addWidget(historyTable, 2);
    resize(560, 460);
}

void ExamHistoryWindow::setRecords(const QList<study::ExamRecord>& records) {
    QList<int> scores;
    int passed = 0;
    // Newest first in the list; the chart runs oldest to newest.
    historyTable->setRowCount(int(records.size()));
    for (int i = 0; i < records.size(); ++i) {
        const study::ExamRecord& r = records[i];
        scores << r.score;
        passed += r.passed;
        const int row = int(records.size()) - 1 - i;
        const QStringList cells{r.handedIn.toString(QStringLiteral("yyyy-MM-dd HH:mm")), durationText(r.secondsUsed),
                                QString::number(r.score), r.passed ? QStringLiteral("合格") : QStringLiteral("不合格")};
        for (int c = 0; c < cells.size(); ++c)
            historyTable->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
    scoreChart->setScores(scores);
    overview->setText(records.isEmpty() ? QStringLiteral("还没有交卷的考试。")
                                        : QStringLiteral("共考 %1 次，合格 %2 次，最近一次 %3 分。")
                                              .arg(records.size())
                                              .arg(passed)
                                              .arg(records.last().score));
}
