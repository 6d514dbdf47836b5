#pragma once
#include <QDialog>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QRect>
#include <QVector>

#include "study/Study.h"

class QPushButton;
class QTableWidget;

// Minutes and seconds, "12分05秒".
QString durationText(int seconds);

// A caption and then paper places as links ("答错 3 题：4  17  58"), wrapped to the width: a
// click, or Enter on the one chosen with the arrow keys, activates a place. Laid out and hit-
// tested by hand: as rich text, a paper handed in blank (a hundred links) took longer to lay
// out and paint than the rest of the hand-in.
class PlaceLinks : public QLabel {
    Q_OBJECT
public:
    explicit PlaceLinks(QWidget* parent);
    // No places shows the caption and "无".
    void setPlaces(const QString& caption, const QList<int>& places);
    QString caption() const { return m_caption; }
    const QList<int>& places() const { return m_places; }
    // Where a place's number is drawn (an empty rectangle for a place not listed).
    QRect placeRect(int place) const;
    // The place the keyboard has chosen, 0 for none.
    int chosen() const { return m_chosen < 0 ? 0 : m_places[m_chosen]; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void activated(int place);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Layout {
        int width = -1;
        int height = 0;
        QPoint captionAt;     // baseline origin of the caption
        QVector<QRect> boxes; // one per place, or for "无"
        QGlyphRun numbers;    // every number's glyphs at their places, set when first painted
    };
    const Layout& layoutFor(int width) const;
    int placeAt(const QPoint& pos) const;

    QString m_caption;
    QList<int> m_places;
    int m_chosen = -1;  // index into m_places
    int m_pressed = -1; // index pressed with the mouse
    mutable Layout m_layout;
};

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
    PlaceLinks* wrongLinks;
    PlaceLinks* unansweredLinks;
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
