#include "app/dialogs/ExamReview.h"

#include "exam/ExamPaper.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

QString durationText(int seconds) {
    return QStringLiteral("%1分%2秒").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

namespace {
QString links(const QList<int>& places) {
    if (places.isEmpty())
        return QStringLiteral("无");
    QStringList parts;
    for (int k : places)
        parts << QStringLiteral("<a href=\"%1\">%1</a>").arg(k);
    return parts.join(QStringLiteral("&nbsp; "));
}
} // namespace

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
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(true);
        l->setTextFormat(Qt::RichText);
        l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        connect(l, &QLabel::linkActivated, this, [this](const QString& link) { emit openQuestion(link.toInt()); });
        return l;
    };
    wrongLinks = linkLabel("summaryWrong");
    unansweredLinks = linkLabel("summaryUnanswered");
    auto* hint = new QLabel(QStringLiteral("点题号在试卷上打开该题，可看到您的答案、正确答案和解析。"), this);
    hint->setObjectName(QStringLiteral("summaryHint"));
    hint->setWordWrap(true);
    hint->setEnabled(false);
    nextWrongButton = new QPushButton(QStringLiteral("逐题看错题"), this);
    nextWrongButton->setObjectName(QStringLiteral("summaryNextWrong"));
    connect(nextWrongButton, &QPushButton::clicked, this, &ExamSummary::nextWrong);
    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("summaryClose"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::hide);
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
    if (const QString sheet = passed ? QString() : QStringLiteral("color: rgb(200, 0, 0);"); scoreLine->styleSheet() != sheet)
        scoreLine->setStyleSheet(sheet); // a new sheet re-polishes the label
    wrongLinks->setText(QStringLiteral("答错 %1 题：").arg(wrong.size()) + links(wrong));
    unansweredLinks->setText(QStringLiteral("未答 %1 题：").arg(unanswered.size()) + links(unanswered));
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
