#pragma once
#include <QDialog>
#include <QList>

#include "study/Study.h"

class QLabel;
class QPushButton;
class QTableWidget;

// Minutes and seconds, "12分05秒".
QString durationText(int seconds);

// What a handed-in paper leaves the learner to act on: the score, the time used, and the wrong
// and the unanswered questions, each a link that opens it on the paper.
class ExamSummary : public QDialog {
    Q_OBJECT
public:
    explicit ExamSummary(QWidget* parent);
    // Paper places (1..100), in paper order.
    void setResult(int score, bool passed, int secondsUsed, const QList<int>& wrong, const QList<int>& unanswered);
    const QList<int>& wrong() const { return m_wrong; }
    const QList<int>& unanswered() const { return m_unanswered; }

    QLabel* scoreLine;
    QLabel* wrongLinks;
    QLabel* unansweredLinks;
    QPushButton* nextWrongButton; // 逐题看错题

signals:
    void openQuestion(int place);
    void nextWrong();

private:
    QList<int> m_wrong;
    QList<int> m_unanswered;
};

// The scores over time with the pass line, painted.
class ScoreChart : public QWidget {
    Q_OBJECT
public:
    explicit ScoreChart(QWidget* parent);
    void setScores(const QList<int>& scores);
    const QList<int>& scores() const { return m_scores; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<int> m_scores;
};

// 成绩记录: every handed-in paper, as a list and as a chart.
class ExamHistoryWindow : public QDialog {
    Q_OBJECT
public:
    explicit ExamHistoryWindow(QWidget* parent);
    void setRecords(const QList<study::ExamRecord>& records);

    QLabel* overview;
    QTableWidget* historyTable;
    ScoreChart* scoreChart;
};
