// Learning aids beside the described behaviour: the explanation after an answer, the review
// after a handed-in exam, the exam history and the progress by chapter.
#include "app/Objects.h"
#include "app/Platform.h"
#include "app/dialogs/ExamReview.h"
#include "app/dialogs/OptionForm.h"
#include "app/mainwindow/MainForm.h"
#include "bank/Catalogue.h"
#include "bank/DataModule.h"
#include "skin/ErrorDisplay.h"
#include "study/Study.h"

#include <QEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Opens a study store on the database behind the data module's connection. Each call builds a new
// store, so refreshChapterProgress keeps one in a local rather than calling this once per chapter.
study::Store store() {
    return study::Store(objects().DataModule2->ADOConnection1->database());
}

// Keeps a widget shown exactly while another is.
class FollowVisibility : public QObject {
public:
    // The filter is parented to the leader, so it is destroyed with it. The follower copies the
    // leader's current state at once, because no show or hide event may come before the first
    // change.
    FollowVisibility(QWidget* leader, QWidget* follower) : QObject(leader), m_follower(follower) {
        leader->installEventFilter(this);
        follower->setVisible(!leader->isHidden());
    }
    // ShowToParent and HideToParent arrive when the leader itself is shown or hidden. isHidden()
    // is read rather than isVisible(), so a hidden ancestor does not hide the follower too.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
            m_follower->setVisible(!static_cast<QWidget*>(watched)->isHidden());
        // Returning false lets the leader still handle its own show and hide events.
        return false;
    }

private:
    // The follower is not owned here; its parent widget deletes it.
    QWidget* m_follower;
};

// A chapter's or sub-chapter's range of question numbers; nothing for rows without questions.
std::optional<catalogue::Range> rangeOf(const catalogue::Chapter& chapter) {
    // A chapter with no rows, or with start 0, has no questions and gets no range. Otherwise the
    // range runs from the first row's first number to the last row's last. For example, rows 1–20
    // and 21–35 give 1–35.
    if (chapter.rows.isEmpty() || chapter.start == 0)
        return std::nullopt;
    return catalogue::Range{chapter.rows.first().first, chapter.rows.last().last};
}

} // namespace

// The explanation panel is a child of the question group and stays hidden until showExplanation
// fills, places and shows it. This step needs N1, N6 and N8 from buildMenu and bsSkinPanel4 from
// buildFreePanels, so it must run after both.
void MainForm::buildLearning() {
    explanationPanel = new QFrame(bsSkinGroupBox1);
    explanationPanel->setObjectName(QStringLiteral("explanationPanel"));
    explanationPanel->setProperty("explanation", true);
    explanationPanel->setFrameShape(QFrame::StyledPanel);
    // The selectors match the object name set just above; renaming the panel would drop its look.
    explanationPanel->setStyleSheet(QStringLiteral("#explanationPanel { background: rgb(246, 249, 252); border: 1px "
                                                   "solid rgb(205, 218, 230); border-radius: 3px; }"
                                                   "#explanationPanel QLabel { color: rgb(70, 80, 90); }"));
    auto* column = new QVBoxLayout(explanationPanel);
    column->setContentsMargins(8, 4, 8, 4);
    column->setSpacing(2);
    explanationBasis = new WrappedLabel(explanationPanel);
    explanationBasis->setObjectName(QStringLiteral("explanationBasis"));
    explanationText = new WrappedLabel(explanationPanel);
    explanationText->setObjectName(QStringLiteral("explanationText"));
    explanationText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(explanationBasis);
    column->addWidget(explanationText);
    // The stretch keeps both labels at the top when placeExplanation makes the panel taller than
    // its text.
    column->addStretch(1);
    explanationPanel->hide();

    // 成绩记录 goes after 错题回顾, before the separator above 退出.
    historyAction = new QAction(QStringLiteral("成绩记录"), MainMenu1);
    historyAction->setObjectName(QStringLiteral("historyAction"));
    // Reuses the icon of the exam entry.
    historyAction->setIcon(N6->icon());
    N1->insertAction(N8, historyAction);
    connect(historyAction, &QAction::triggered, this, [this] { guarded([this] { openExamHistory(); }); });

    // The progress of the chosen chapter beside its list, shown with it; the sub-chapter row has
    // the error-book buttons beside it, so its progress is in the tooltips.
    auto progressLabel = [this](const char* name, int row) {
        auto* l = new QLabel(centralWidget());
        l->setObjectName(QLatin1String(name));
        // The label runs from 4 px right of the chapter panel to 6 px short of the 716-px window
        // width. With the panel at x 13 and 540 wide, right() is 552, so x is 556 and the width is
        // 716 − 552 − 6 = 158.
        l->setGeometry(bsSkinPanel4->geometry().right() + 4, bsSkinPanel4->y() + row,
                       716 - bsSkinPanel4->geometry().right() - 6, 20);
        l->setStyleSheet(QStringLiteral("color: rgb(70, 80, 90);"));
        new FollowVisibility(bsSkinPanel4, l);
        l->raise();
        return l;
    };
    // Row 3 lines the label up with the first chapter list, which sits 3 px down in bsSkinPanel4.
    chapterProgress = progressLabel("chapterProgress", 3);
}

bool MainForm::explanationWanted() const {
    // With no option form there is no setting to ask, so explanations are shown.
    return !objects().OptionForm || objects().OptionForm->showExplanation();
}

void MainForm::placeExplanation() {
    // A y of 220 for the answer panel marks the chapter-practice layout. The side column starts at
    // y 82 and its height is clamped to 40..138, so it ends at y 220 at the latest. heightForWidth
    // reads the text already set, so showExplanation must set the text before calling this.
    if (m_answerRoute == AnswerRoute::Exam || bsSkinPanel5->y() == 220) {
        // On the paper and in chapter practice the room below the options is taken (the answer
        // line, the chapter selector): the column right of the picture, below the question
        // text, is free.
        explanationPanel->setGeometry(548, 82, 160, std::clamp(explanationPanel->heightForWidth(160), 40, 138));
    } else {
        // Otherwise the panel takes a wide strip from y 214 to 268, above the answer panel at y
        // 273.
        explanationPanel->setGeometry(33, 214, 672, 54);
    }
}

void MainForm::showExplanation() {
    if (!explanationWanted())
        return;
    const QString basis = study::basisText(DataSource1->fieldText(QStringLiteral("Basis")));
    const QString text = DataSource1->fieldText(QStringLiteral("Explain"));
    // With neither text the panel keeps its previous state; it is not hidden here.
    if (basis.isEmpty() && text.isEmpty())
        return;
    explanationBasis->setText(basis);
    explanationBasis->setVisible(!basis.isEmpty());
    explanationText->setText(text);
    explanationText->setVisible(!text.isEmpty());
    placeExplanation();
    explanationPanel->show();
    // Raised so it draws over the option texts and the picture it overlaps.
    explanationPanel->raise();
}

void MainForm::afterPracticeAnswer(bool right) {
    bool ok = false;
    // The question id is read from the displayed QuestionID text. If that is not an integer, the
    // answer is not recorded, but the explanation is still shown.
    const int id = bsSkinDBText6->text().trimmed().toInt(&ok);
    if (ok)
        store().recordAnswer(id, right);
    showExplanation();
    // Progress is only recounted while the chapter selector is on screen.
    if (bsSkinPanel4->isVisible())
        refreshChapterProgress();
}

// ---- after the hand-in

void MainForm::afterHandIn(const exam::Score& score) {
    // Time used: from the start (45 minutes before the deadline) to now, across midnight too.
    const QTime now = platform().now().time();
    const qint64 started = m_paper.Test_End() - exam::kDurationMs;
    // Times are milliseconds since midnight, and the remainder is folded into one day. For
    // example, with a 45-minute duration and a 00:30 deadline, the start is −900,000 ms. At 00:10
    // (600,000 ms) the time used is 1,500,000 ms, or 25 minutes. At 23:50 the day before, it is
    // 86,700,000 mod 86,400,000 = 300,000 ms, or 5 minutes.
    qint64 usedMs = (qint64(now.msecsSinceStartOfDay()) - started) % exam::kDayMs;
    if (usedMs < 0)
        usedMs += exam::kDayMs;
    // The time used is capped at the exam duration, then turned into whole seconds.
    const int used = int(std::min<qint64>(usedMs, exam::kDurationMs) / 1000);

    QList<int> wrong, unanswered;
    study::ExamRecord record;
    record.handedIn = platform().now();
    record.secondsUsed = used;
    record.score = score.points;
    record.passed = score.passed();
    // Paper positions are 1-based. An empty answer counts as unanswered before its cell is
    // checked, so no position lands in both lists.
    for (int k = 1; k <= exam::kPaperSize; ++k) {
        record.questionIds << m_paper.Test_ID(k);
        record.answers << m_paper.Test_Ans(k);
        if (m_paper.Test_Ans(k).isEmpty())
            unanswered << k;
        else if (m_paper.cell(k) == exam::Cell::Wrong)
            wrong << k;
    }
    // The record is stored before the summary opens, so the history read at the end already holds
    // it.
    store().addExam(record);

    // Built on the first hand-in only, so its two connections are made exactly once; later
    // hand-ins reuse it.
    if (!examSummary) {
        examSummary = new ExamSummary(this);
        connect(examSummary, &ExamSummary::openQuestion, this, [this](int k) { guarded([this, k] { Goto_Test(k); }); });
        connect(examSummary, &ExamSummary::nextWrong, this, [this] { guarded([this] { reviewNextWrong(); }); });
    }
    examSummary->setResult(score.points, score.passed(), used, wrong, unanswered);
    // Placed 8 px in from the window's right edge and 60 px down, in screen coordinates.
    examSummary->move(mapToGlobal(QPoint(width() - examSummary->width() - 8, 60)));
    examSummary->show();
    showExplanation();
    if (examHistory && examHistory->isVisible())
        examHistory->setRecords(store().exams());
}

void MainForm::reviewNextWrong() {
    // Only works after hand-in and while the summary exists.
    if (!examSummary || m_paper.state() != exam::ExamPaper::State::HandedIn)
        return;
    QList<int> places = examSummary->wrong() + examSummary->unanswered();
    // The wrong and unanswered lists are joined one after the other, so they are sorted before the
    // search.
    std::sort(places.begin(), places.end());
    if (places.isEmpty())
        return;
    const int shown = m_paper.Test_No();
    auto next = std::find_if(places.begin(), places.end(), [shown](int k) { return k > shown; });
    // Moves to the first listed position after the shown one, wrapping to the lowest. With places
    // {3, 7, 12}, being on 7 goes to 12, and being on 12 goes back to 3.
    Goto_Test(next == places.end() ? places.first() : *next);
}

void MainForm::openExamHistory() {
    // Created on first use and reloaded from the store on every open.
    if (!examHistory)
        examHistory = new ExamHistoryWindow(this);
    examHistory->setRecords(store().exams());
    examHistory->show();
    examHistory->raise();
}

// ---- progress by chapter

void MainForm::refreshChapterProgress() {
    study::Store s = store();
    const auto& chapters = catalogue::chapters();
    // Each chapter's tooltip gets its progress. Chapters without a range get an empty tooltip. The
    // loop stops at whichever is shorter, the list or the catalogue.
    for (int c = 0; c < bsSkinComboBox1->count() && c < chapters.size(); ++c) {
        const auto range = rangeOf(chapters[c]);
        bsSkinComboBox1->setItemData(c, range ? s.progress(range->first, range->last).text() : QString(),
                                     Qt::ToolTipRole);
    }
    const int c = bsSkinComboBox1->currentIndex();
    QString chapterText, rowText;
    // Sub-chapter tooltips are refreshed only for the current chapter; the second list is assumed
    // to hold that chapter's rows in order.
    if (c >= 0 && c < chapters.size() && rangeOf(chapters[c])) {
        const auto& rows = chapters[c].rows;
        for (int r = 0; r < bsSkinComboBox2->count() && r < rows.size(); ++r)
            bsSkinComboBox2->setItemData(r, s.progress(rows[r].first, rows[r].last).text(), Qt::ToolTipRole);
        // Reuses the tooltip just written instead of counting the progress again.
        chapterText = bsSkinComboBox1->itemData(c, Qt::ToolTipRole).toString();
        const int r = bsSkinComboBox2->currentIndex();
        if (r >= 0 && r < rows.size())
            rowText = bsSkinComboBox2->itemData(r, Qt::ToolTipRole).toString();
    }
    // When the current chapter has no range, the label and both list tooltips are cleared.
    chapterProgress->setText(chapterText);
    bsSkinComboBox1->setToolTip(chapterText);
    bsSkinComboBox2->setToolTip(rowText);
}
