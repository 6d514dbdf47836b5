// The mock exam: the answer sheet, the paper, the clock, hand-in and scoring.
#include "app/Objects.h"
#include "app/Platform.h"
#include "app/dialogs/ExamReview.h"
#include "app/mainwindow/MainForm.h"
#include "bank/DataModule.h"
#include "practice/ErrorBook.h"
#include "skin/ErrorDisplay.h"
#include "skin/MessageDialog.h"
#include "skin/Skin.h"
#include "skin/Widgets.h"

#include <QCoreApplication>

namespace {
QColor cellColour(exam::Cell cell) {
    const exam::Rgb c = exam::colourOf(cell);
    return QColor(c.red, c.green, c.blue);
}
} // namespace

void MainForm::GET_100_TEST() {
    QCoreApplication::processEvents();
    // Under the cells: the panel's colour between them, and the cells drawn in one pass.
    m_sheetGround = new SheetGround(skincolour::kPanel, Test_Panel);
    m_sheetGround->setObjectName(QStringLiteral("sheetGround"));
    m_sheetGround->setGeometry(2, 2, 24 * 25 - 1, 24 * 4 - 1);
    for (int n = 1; n <= 100; ++n) {
        auto* cell = new SheetCell(Test_Panel);
        QCoreApplication::processEvents();
        cell->setObjectName(QStringLiteral("Test_Label%1").arg(n));
        const int r = (n - 1) / 25, c = (n - 1) % 25;
        cell->setGeometry(2 + 24 * c, 2 + 24 * r, 23, 23);
        cell->setAlignment(Qt::AlignCenter);
        cell->setText(QString::number(n));
        cell->setCursor(Qt::PointingHandCursor);
        cell->setColour(cellColour(exam::Cell::NotAnswered));
        connect(cell, &SheetCell::clicked, this, [this, cell] { guarded([this, cell] { Test_LabelClick(cell); }); });
        m_sheetGround->draw(cell);
        Test_Label[n] = cell;
    }
}

void MainForm::paintCell(int k) {
    if (k >= 1 && k <= 100)
        Test_Label[k]->setColour(cellColour(m_paper.cell(k)));
}

void MainForm::paintAllCells() {
    bool changed = false;
    for (int k = 1; k <= 100; ++k)
        changed = Test_Label[k]->setColourUnpainted(cellColour(m_paper.cell(k))) || changed;
    if (changed)
        m_sheetGround->update();
}

void MainForm::N6Click() {
    // Fewer than 100 questions cannot fill a paper: say so and change nothing.
    if (Question_Count < exam::kPaperSize) {
        // A click on the exam tab has already selected it: give the tab back.
        if (onTab(practice::Tab::Exam))
            bsSkinTabControl1->setTabIndex(bsSkinTabControl1->previousTabIndex());
        msg::notice(QStringLiteral("题库中只有%1道题，不足100道，无法开始模拟考试。").arg(Question_Count));
        return;
    }
    // The question panel takes the place of the documents, shown whole once set out.
    bskngrpbx1->hide();
    const ShownWhole questionPanel(bsSkinGroupBox1, true);
    bsSkinGroupBox1->setTitle(practice::caption(practice::Mode::Exam));
    Get_DATA(1);
    // The clock heading, a full 45 minutes, hand-in allowed.
    bsSkinStdLabel7->setText(exam::clockHeadingRunning());
    bsSkinStdLabel8->setText(QStringLiteral("45:00"));
    bsSkinButton7->setEnabled(true);
    // Nothing of practice shows during an exam.
    add_button->hide();
    bsSkinPanel4->hide();
    bsSkinStdLabel13->hide();
    bsSkinPanel5->hide();
    bsSkinDBText7->hide();
    bsSkinStdLabel12->setText(QString());
    // A new paper with every answer cleared, and the deadline.
    m_paper.start(Question_Count, platform().now().time());
    if (examSummary)
        examSummary->hide();
    Timer1->start();
    // The answer sheet and the clock below the question.
    Test_Panel->setGeometry(10, 365, 603, 99);
    bsSkinPanel2->setGeometry(620, 365, bsSkinPanel2->width(), 99);
    Test_Panel->show();
    bsSkinPanel2->show();
    Test_Panel->raise();
    bsSkinPanel2->raise();
    bsSkinStdLabel6->show();
    bsSkinDBText6->hide();
    bsSkinPanel1->hide();
    // The exam tab, the status line, a clean sheet.
    bsSkinTabControl1->setTabIndex(int(practice::Tab::Exam));
    bsSkinPanel3->resize(305, bsSkinPanel3->height());
    bsSkinPanel3->show();
    bsSkinPanel6->hide();
    Del_button->hide();
    bsSkinStdLabel14->setText(QString());
    bsSkinStdLabel14->setProperty("alert", false);
    paintAllCells();
    // The option texts answer the paper from now on.
    m_answerRoute = AnswerRoute::Exam;
    // The first question of the paper.
    bsSkinStdLabel6->setText(QStringLiteral("1"));
    objects().DataModule2->ADOQuery1->locate(QStringLiteral("QuestionID"), QString::number(m_paper.Test_ID(1)));
    GET_Test_ID();
    outlineCurrentCell(1);
}

void MainForm::outlineCurrentCell(int k) {
    for (int i = 1; i <= 100; ++i)
        Test_Label[i]->setCurrent(i == k);
}

void MainForm::Goto_Test(int k) {
    if (!m_paper.goTo(k))
        return;
    objects().DataModule2->ADOQuery1->locate(QStringLiteral("QuestionID"), QString::number(m_paper.Test_ID(k)));
    bsSkinStdLabel6->setText(QString::number(k));
    GET_Test_ID();
    bsSkinStdLabel12->setText(m_paper.statusLine(k));
    outlineCurrentCell(k);
}

void MainForm::examMove(exam::Move move) {
    if (const auto k = m_paper.target(move))
        Goto_Test(*k);
}

void MainForm::Test_LabelClick(SheetCell* cell) {
    Goto_Test(cell->text().toInt());
}

void MainForm::KEY_II(QObject* sender) {
    QString letter;
    if (sender == bsSkinDBText2 || sender == bsSkinButton8)
        letter = QStringLiteral("A");
    else if (sender == bsSkinDBText3 || sender == bsSkinButton9)
        letter = QStringLiteral("B");
    else if (sender == bsSkinDBText4 || sender == bsSkinButton10)
        letter = QStringLiteral("C");
    else if (sender == bsSkinDBText5 || sender == bsSkinButton11)
        letter = QStringLiteral("D");
    // A handed-in paper is closed: nothing is recorded.
    if (letter.isEmpty() || !m_paper.record(letter))
        return;
    bsSkinStdLabel12->setText(QStringLiteral("您选择的答案是：") + letter);
    paintCell(m_paper.Test_No());
    if (const auto next = m_paper.target(exam::Move::Next))
        Goto_Test(*next);
}

void MainForm::Timer1Timer() {
    if (m_paper.state() != exam::ExamPaper::State::Running) {
        Timer1->stop();
        return;
    }
    const exam::ClockReading reading = m_paper.clockAt(platform().now().time());
    bsSkinStdLabel8->setText(reading.text);
    if (reading.timeUp) {
        Timer1->stop();
        msg::show(exam::timeUpNotice(), QString(), msg::Kind::Information, msg::Buttons::Ok);
        jiaojuan();
    }
}

void MainForm::bsSkinButton7Click() {
    const int unanswered = m_paper.unansweredCount();
    if (!settings().confirmHandIn() || unanswered == 0) {
        jiaojuan();
        return;
    }
    if (msg::show(exam::confirmHandIn(unanswered), QString(), msg::Kind::Confirmation, msg::Buttons::OkCancel) ==
        msg::Answer::Ok)
        jiaojuan();
}

void MainForm::jiaojuan() {
    DataModule* dm = objects().DataModule2;
    const auto score = m_paper.handIn(
        [dm](int id) { return dm->ADOTable1->lookup(QStringLiteral("questionid"), id, QStringLiteral("RightAns")); });
    if (!score)
        return;
    // The answer panel's changes show at once, with the panel.
    const ShownWhole answerPanel(bsSkinPanel3, bsSkinPanel3->isVisible());
    // The score shows and the clock stops.
    bsSkinStdLabel13->show();
    bsSkinDBText7->show();
    bsSkinPanel3->resize(650, bsSkinPanel3->height());
    bsSkinStdLabel7->setText(exam::clockHeadingHandedIn());
    bsSkinButton7->setEnabled(false);
    Timer1->stop();
    // Every cell shows right or wrong now.
    paintAllCells();
    // Wrong answers go into the error book when the learner asked for it.
    if (settings().addExamErrors())
        ErrorBook(*dm).addAll(score->wrongIds);
    // A handed-in paper takes no more answers.
    for (QPushButton* b : {bsSkinButton8, bsSkinButton9, bsSkinButton10, bsSkinButton11})
        b->hide();
    // The verdict, red on a fail.
    bsSkinStdLabel14->setProperty("alert", !score->passed());
    // A new style sheet re-polishes the label: only when the verdict's colour changes.
    if (const QString sheet = score->passed() ? QString() : QStringLiteral("color: rgb(255, 0, 0);");
        bsSkinStdLabel14->styleSheet() != sheet)
        bsSkinStdLabel14->setStyleSheet(sheet);
    bsSkinStdLabel14->setText(score->line());
    afterHandIn(*score);
}
