#include "exam/ExamPaper.h"

#include "practice/ErrorBook.h"

#include <QStringList>

namespace exam {

Rgb colourOf(Cell cell) {
    switch (cell) {
    case Cell::Answered:
        return kAnsweredColour;
    case Cell::Wrong:
        return kWrongColour;
    case Cell::NotAnswered:
        break;
    }
    return kNotAnsweredColour;
}

QString Score::line() const {
    return QStringLiteral("您的测试成绩是： ") + QString::number(points) + QStringLiteral(" 分 ") +
           (passed() ? QStringLiteral("合格") : QStringLiteral("不合格"));
}

bool ExamPaper::randomize_NUM(int questionCount, RandomGenerator& rng) {
    // Below 100 questions the redraw below could never find a free number.
    if (questionCount < kPaperSize)
        return false;
    rng.reseed();
    std::array<int, kPaperSize + 1> ids{};
    for (int k = 1; k <= kPaperSize; ++k)
        ids[k] = rng.draw(questionCount) + 1;
    for (int i = 1; i < kPaperSize; ++i) {
        for (int j = i + 1; j <= kPaperSize; ++j) {
            if (ids[j] != ids[i])
                continue;
            auto taken = [&](int id) {
                for (int m = 1; m <= i; ++m)
                    if (ids[m] == id)
                        return true;
                return false;
            };
            do
                ids[j] = rng.draw(questionCount) + 1;
            while (taken(ids[j]));
        }
    }
    m_ids = ids;
    return true;
}

bool ExamPaper::start(int questionCount, QTime now, RandomGenerator& rng) {
    if (!randomize_NUM(questionCount, rng))
        return false;
    m_answers.fill(QString());
    m_cells.fill(Cell::NotAnswered);
    m_testNo = 1;
    m_testEnd = qint64(now.msecsSinceStartOfDay()) + kDurationMs;
    m_state = State::Running;
    return true;
}

int ExamPaper::Test_ID(int k) const {
    return inRange(k) ? m_ids[k] : 0;
}

QString ExamPaper::Test_Ans(int k) const {
    return inRange(k) ? m_answers[k] : QString();
}

Cell ExamPaper::cell(int k) const {
    return inRange(k) ? m_cells[k] : Cell::NotAnswered;
}

bool ExamPaper::goTo(int k) {
    if (!inRange(k))
        return false;
    m_testNo = k;
    return true;
}

std::optional<int> ExamPaper::target(Move move) const {
    switch (move) {
    case Move::First:
        return 1;
    case Move::Prior:
        if (m_testNo > 1)
            return m_testNo - 1;
        return std::nullopt;
    case Move::Next:
        if (m_testNo < kPaperSize)
            return m_testNo + 1;
        return std::nullopt;
    case Move::Last:
        return kPaperSize;
    }
    return std::nullopt;
}

QString ExamPaper::statusLine(int k) const {
    const QString answer = Test_Ans(k);
    if (!answer.isEmpty())
        return QStringLiteral("您选择的答案是：") + answer;
    return QStringLiteral("第") + QString::number(k) + QStringLiteral("题，未答题");
}

bool ExamPaper::record(const QString& letter) {
    static const QStringList letters{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                     QStringLiteral("D")};
    if (m_state != State::Running || !letters.contains(letter))
        return false;
    m_answers[m_testNo] = letter;
    m_cells[m_testNo] = Cell::Answered;
    return true;
}

int ExamPaper::unansweredCount() const {
    int n = 0;
    for (int k = 1; k <= kPaperSize; ++k)
        if (m_answers[k].isEmpty())
            ++n;
    return n;
}

ClockReading ExamPaper::clockAt(QTime now) const {
    qint64 left = (m_testEnd - now.msecsSinceStartOfDay()) % kDayMs;
    if (left < 0)
        left += kDayMs;
    // Only times of day are known. More than the whole exam left means the deadline lies
    // behind us (a late tick, a suspended machine), not ahead: stop at zero.
    if (left > kDurationMs)
        left = 0;
    const qint64 minutes = left / 60000 % 60;
    const qint64 seconds = left / 1000 % 60;
    return {QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0')),
            left < 1000};
}

std::optional<Score> ExamPaper::handIn(const RightAnswerLookup& rightAnswerOf) {
    if (m_state != State::Running)
        return std::nullopt;
    // Committed only once every lookup has answered, so a failing lookup leaves the paper running.
    Score score;
    auto cells = m_cells;
    for (int k = 1; k <= kPaperSize; ++k) {
        const QString& given = m_answers[k];
        // An unanswered question is wrong even when its right answer cannot be found.
        if (!given.isEmpty() && given == rightAnswerOf(m_ids[k])) {
            ++score.points;
        } else {
            score.wrongIds << m_ids[k];
            cells[k] = Cell::Wrong;
        }
    }
    m_cells = cells;
    m_state = State::HandedIn;
    return score;
}

QString clockHeadingRunning() {
    return QStringLiteral("剩余时间");
}

QString clockHeadingHandedIn() {
    return QStringLiteral("已交卷");
}

QString timeUpNotice() {
    return QStringLiteral("时间到，系统自动交卷！");
}

QString confirmHandIn(int unanswered) {
    return QStringLiteral("您还有") + QString::number(unanswered) + QStringLiteral("道题未做，是否确定要交卷？");
}

QString wrongAnswersStatement(const QList<int>& ids) {
    return ErrorBook::addAllStatement(ids);
}

} // namespace exam
