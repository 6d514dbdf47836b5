// Showing and judging questions, the practice modes with their navigation, the error book and
// the chapter selector.
#include "app/Objects.h"
#include "app/Platform.h"
#include "app/dialogs/OptionForm.h"
#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/PictureLoader.h"
#include "app/mainwindow/StudyTools.h"
#include "bank/Catalogue.h"
#include "bank/DataModule.h"
#include "practice/Delay.h"
#include "practice/ErrorBook.h"
#include "practice/RandomGenerator.h"
#include "skin/ErrorDisplay.h"
#include "skin/MessageDialog.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace {
using practice::Mode;
using practice::Tab;
const QString kChosenPrefix = QStringLiteral("您选择的答案是：");

} // namespace

settings::Settings MainForm::settings() const {
    return objects().OptionForm ? objects().OptionForm->settings() : settings::Settings();
}

practice::CurrentMode MainForm::currentMode() const {
    return {practice::tabAt(bsSkinTabControl1->tabIndex()), practice::modeOfCaption(bsSkinGroupBox1->title())};
}

bool MainForm::onTab(practice::Tab tab) const {
    return bsSkinTabControl1->tabIndex() == int(tab);
}

// ---- presentation and answering

void MainForm::GET_Test_ID() {
    // A handed-in paper takes no more answers, so its answer buttons stay away.
    const bool closedPaper = m_answerRoute == AnswerRoute::Exam && m_paper.state() == exam::ExamPaper::State::HandedIn;
    bsSkinButton8->setVisible(!closedPaper);
    bsSkinButton9->setVisible(!closedPaper);
    const bool hasC = !DataSource1->fieldText(QStringLiteral("Ans3")).isEmpty();
    bsSkinStdLabel4->setVisible(hasC);
    KeyC->setVisible(hasC);
    bsSkinButton10->setVisible(hasC && !closedPaper);
    const bool hasD = !DataSource1->fieldText(QStringLiteral("Ans4")).isEmpty();
    bsSkinStdLabel5->setVisible(hasD);
    KeyD->setVisible(hasD);
    bsSkinButton11->setVisible(hasD && !closedPaper);

    const QString picture = DataSource1->fieldText(QStringLiteral("picture"));
    if (!picture.isEmpty()) {
        // Keep a large picture clear of the options and the answer line.
        const QString file = App_Path + QStringLiteral("Image/") + picture;
        const std::optional<QImage> ahead = m_pictureAhead.take(file);
        const QPixmap pixmap = QPixmap::fromImage(ahead ? *ahead : fitQuestionImage(loadQuestionImage(file)));
        Image1->setPixmap(pixmap);
        Image1->resize(std::max(pixmap.width(), 1), std::max(pixmap.height(), 1));
    } else {
        if (!Image1->pixmap().isNull())
            Image1->clear(); // clearing an empty picture would still repaint it
        Image1->resize(185, 177);
    }

    bsSkinStdLabel10->hide();
    DBText1->hide();
    ANS_YN->setImageIndex(-1);
    bsSkinStdLabel9->setText(QString());
    explanationPanel->hide();
    if (closedPaper)
        showExplanation();
    prefetchNextPicture();
}

void MainForm::prefetchNextPicture() {
    QString picture;
    if (m_answerRoute == AnswerRoute::Exam) {
        if (const auto next = m_paper.target(exam::Move::Next))
            picture = objects().DataModule2->ADOQuery1->lookup(QStringLiteral("QuestionID"), m_paper.Test_ID(*next),
                                                               QStringLiteral("picture"));
    } else if (!currentMode().is(practice::Mode::Random)) {
        // Moving on in order is what learners do most; a random draw cannot be foreseen.
        if (const Dataset* d = boundDataSet())
            picture = d->fieldTextAt(d->recNo() + 1, QStringLiteral("picture"));
    }
    if (!picture.isEmpty())
        m_pictureAhead.prefetch(App_Path + QStringLiteral("Image/") + picture);
}

void MainForm::answerTextClicked(QObject* sender) {
    if (m_answerRoute == AnswerRoute::Exam)
        KEY_II(sender);
    else
        KeyClick(sender);
}

void MainForm::KeyClick(QObject* sender) {
    QString letter;
    if (sender == bsSkinDBText2 || sender == KeyA)
        letter = QStringLiteral("A");
    else if (sender == bsSkinDBText3 || sender == KeyB)
        letter = QStringLiteral("B");
    else if (sender == bsSkinDBText4 || sender == KeyC)
        letter = QStringLiteral("C");
    else if (sender == bsSkinDBText5 || sender == KeyD)
        letter = QStringLiteral("D");
    else
        return;
    bsSkinStdLabel9->setText(kChosenPrefix + letter);
    const QString chosen = bsSkinStdLabel9->text().mid(kChosenPrefix.size(), 1);

    const practice::Verdict verdict = practice::judge(chosen, DBText1->text(), currentMode(), settings());
    ANS_YN->setImageIndex(verdict.right ? 0 : 1);
    afterPracticeAnswer(verdict.right);
    if (!verdict.right) {
        bsSkinStdLabel10->setVisible(verdict.showAnswer);
        DBText1->setVisible(verdict.showAnswer);
        if (verdict.addToErrorBook)
            add_Error();
    }
    // A question that has just left the error book was replaced by the next: no advance.
    const bool leftBook = m_studyTools && m_studyTools->afterAnswer(verdict.right);
    if (verdict.badDelay) {
        msg::warning(QStringLiteral("你在设置里面输入的时间非法！"));
        return;
    }
    if (verdict.advance && !leftBook)
        Next_Test();
    if (!verdict.sound.isEmpty())
        platform().playSound(App_Path + QStringLiteral("Image/") + verdict.sound + QStringLiteral(".wav"));
}

// ---- auto-advance

void MainForm::Next_Test() {
    const auto delay = parseDelayMs(settings().delayText());
    if (!delay)
        return;
    if (*delay != 0) {
        // Same interval on a running timer: the countdown goes on; a new interval restarts it.
        if (Timer2->interval() != *delay || !Timer2->isActive()) {
            if (Timer2->interval() != *delay)
                Timer2->setInterval(*delay);
            if (!Timer2->isActive())
                Timer2->start();
        }
        return;
    }
    Timer2->stop();
    advance();
}

void MainForm::Timer2Timer() {
    Timer2->stop();
    advance();
}

void MainForm::advance() {
    for (const practice::Command c : practice::advanceCommands(currentMode()))
        run(c);
}

// ---- modes

void MainForm::Get_DATA(int kind) {
    if (kind == 1)
        DataSource1->setDataSet(objects().DataModule2->ADOQuery1);
    else if (kind == 2)
        DataSource1->setDataSet(objects().DataModule2->ADOQuery2);
}

void MainForm::applyPracticeLayout(Practice mode) {
    Timer2->stop();
    const bool random = mode == Practice::Random;
    const bool review = mode == Practice::ErrorReview;
    bsSkinGroupBox1->show();
    bskngrpbx1->hide();
    bsSkinPanel1->show();
    for (QPushButton* b : {bsSkinButton1, bsSkinButton2, bsSkinButton3, bsSkinButton4})
        b->setVisible(!random);
    bsSkinButton5->setVisible(random);
    ID_Question->setVisible(random);
    bsSkinButton6->setVisible(random);
    bsSkinStdLabel11->setVisible(random);
    bsSkinPanel4->setVisible(mode == Practice::Chapter);
    bsSkinPanel5->show();
    bsSkinPanel5->move(bsSkinPanel5->x(), mode == Practice::Chapter ? 220 : 270);
    bsSkinDBText6->setVisible(!review);
    bsSkinStdLabel6->setVisible(review);
    add_button->setVisible(!review);
    Del_button->setVisible(review);
    bsSkinPanel6->setVisible(review);
    Test_Panel->hide();
    bsSkinPanel2->hide();
    bsSkinPanel3->hide();
    Timer1->stop();
    m_answerRoute = AnswerRoute::Practice;

    const int keyD = KeyD->x();
    if (random) {
        bsSkinStdLabel11->move(keyD + 150, 18);
        bsSkinButton6->move(bsSkinStdLabel11->x() + 130, bsSkinButton6->y());
        ID_Question->move(bsSkinButton6->x() + 100, ID_Question->y());
        bsSkinButton5->move(ID_Question->x() + 50, bsSkinButton5->y());
    } else {
        int x = keyD + 100;
        for (QPushButton* b : {bsSkinButton1, bsSkinButton2, bsSkinButton3, bsSkinButton4}) {
            b->move(x, b->y());
            x += 110;
        }
    }
}

void MainForm::N2Click() {
    applyPracticeLayout(Practice::Sequential);
    Get_DATA(1);
    boundDataSet()->first();
    GET_Test_ID();
    selectMode(Mode::Sequential);
}

void MainForm::N3Click() {
    applyPracticeLayout(Practice::Chapter);
    Get_DATA(1);
    boundDataSet()->first();
    GET_Test_ID();
    selectMode(Mode::Chapter);
    refreshChapterProgress();
}

void MainForm::N4Click() {
    applyPracticeLayout(Practice::Random);
    Get_DATA(1);
    bsSkinStdLabel11->setText(QStringLiteral("一共有%1道题").arg(Question_Count));
    bsSkinStdLabel11->adjustSize();
    selectMode(Mode::Random);
    bsSkinButton6Click();
}

void MainForm::N7Click() {
    applyPracticeLayout(Practice::ErrorReview);
    selectMode(Mode::ErrorReview);
    bsSkinStdLabel6->setText(QStringLiteral("1"));
    Err_count();
    GET_Test_ID();
    showErrCountBox();
}

// ---- navigation

void MainForm::showErrCountBox() {
    Err_CS_XS->setVisible(settings().showErrorCount());
}

// A move by the learner drops a pending auto-advance, which would otherwise skip the question
// just reached. The advance itself runs these after the timer has stopped.
void MainForm::DataSetFirst1Execute() {
    Timer2->stop();
    boundDataSet()->first();
    GET_Test_ID();
    if (onTab(Tab::ErrorReview))
        bsSkinStdLabel6->setText(QStringLiteral("1"));
    showErrCountBox();
}

void MainForm::DataSetPrior1Execute() {
    Timer2->stop();
    Dataset* d = boundDataSet();
    if (!d->bof())
        d->prior();
    GET_Test_ID();
    if (onTab(Tab::ErrorReview) && bsSkinStdLabel6->text() != QLatin1String("1"))
        bsSkinStdLabel6->setText(QString::number(bsSkinStdLabel6->text().toInt() - 1));
    showErrCountBox();
}

void MainForm::DataSetNext1Execute() {
    Timer2->stop();
    Dataset* d = boundDataSet();
    if (!d->eof())
        d->next();
    GET_Test_ID();
    if (onTab(Tab::ErrorReview) && bsSkinStdLabel6->text() != QString::number(Error_Total))
        bsSkinStdLabel6->setText(QString::number(bsSkinStdLabel6->text().toInt() + 1));
    showErrCountBox();
}

void MainForm::DataSetLast1Execute() {
    Timer2->stop();
    boundDataSet()->last();
    GET_Test_ID();
    if (onTab(Tab::ErrorReview))
        bsSkinStdLabel6->setText(QString::number(Error_Total));
    showErrCountBox();
}

bool MainForm::lookupInBank(const QString& number) {
    // A text that is not a whole number matches nothing.
    bool ok = false;
    const qlonglong n = number.toLongLong(&ok);
    if (!ok)
        return false;
    return objects().DataModule2->ADOQuery1->locate(QStringLiteral("QuestionID"), QString::number(n));
}

void MainForm::bsSkinButton5Click() {
    Timer2->stop();
    lookupInBank(ID_Question->text());
    GET_Test_ID();
}

void MainForm::ID_QuestionKeyDown(int key) {
    if (key == 13)
        bsSkinButton5Click();
}

void MainForm::bsSkinButton6Click() {
    Timer2->stop();
    lookupInBank(QString::number(randomQuestionNumber(Question_Count)));
    GET_Test_ID();
}

// ---- error book

namespace {
// The number of the question a label shows; nothing when the label shows no number.
std::optional<qlonglong> questionNumberOf(const QLabel* label) {
    bool ok = false;
    const qlonglong id = label->text().trimmed().toLongLong(&ok);
    return ok ? std::optional(id) : std::nullopt;
}
} // namespace

void MainForm::add_buttonClick() {
    const auto id = questionNumberOf(bsSkinDBText6);
    if (!id)
        return;
    const int c = ErrorBook(*objects().DataModule2).counter(*id);
    if (c <= 0) {
        add_Error();
        return;
    }
    if (settings().confirmAdd()) {
        const auto answer = msg::show(
            QStringLiteral("    该题已经在错题集中，并且已经有%1条\r\n错误记录，请问您是否要继续添加？").arg(c),
            QStringLiteral("提示"), msg::Kind::Confirmation, msg::Buttons::YesNo);
        if (answer == msg::Answer::Yes)
            add_Error();
        return;
    }
    add_Error();
}

void MainForm::add_Error() {
    const auto id = questionNumberOf(bsSkinDBText6);
    if (!id)
        return; // no question shown
    ErrorBook(*objects().DataModule2).add(*id);
}

void MainForm::Err_count() {
    DataModule* dm = objects().DataModule2;
    Error_Total = ErrorBook(*dm).reload();
    if (Error_Total != 0) {
        Del_button->setEnabled(true);
        Err_CS_XS->show();
        bsSkinStdLabel18->setText(QStringLiteral("错题集共有错题： %1 道").arg(Error_Total));
        Get_DATA(2);
        return;
    }
    Del_button->setEnabled(false);
    Err_CS_XS->hide();
    Get_DATA(1);
    N2->trigger();
    msg::show(QStringLiteral("    错题集中没有找到任何题目！"), QStringLiteral("提示"), msg::Kind::Warning,
              msg::Buttons::Ok);
}

void MainForm::Del_buttonClick() {
    if (settings().confirmDelete() &&
        msg::warning(QStringLiteral("    您确定要从错题集中删除本题吗？"), msg::Buttons::YesNo) != msg::Answer::Yes)
        return;
    del_Error();
}

void MainForm::del_Error() {
    DataModule* dm = objects().DataModule2;
    const int position = dm->ADOQuery2->recNo() + 1;
    const auto id = questionNumberOf(bsSkinDBText8);
    if (!id)
        return;
    ErrorBook(*dm).clear(*id);
    Err_count();
    if (Error_Total == 0)
        return;
    Dataset* list = dm->ADOQuery2;
    if (position <= list->recordCount()) {
        list->first();
        for (int i = 1; i < position; ++i)
            list->next();
        GET_Test_ID();
        return;
    }
    GET_Test_ID();
    bsSkinStdLabel6->setText(QStringLiteral("1"));
    msg::warning(QStringLiteral("您删除的是最后1题,所以返回到错题集的第1题"));
}

// ---- chapter selector

void MainForm::bsSkinComboBox1Change() {
    Timer2->stop();
    const int c = bsSkinComboBox1->currentIndex();
    const auto& chapters = catalogue::chapters();
    bsSkinComboBox2->clear();
    Dataset* bank = objects().DataModule2->ADOQuery1;
    if (c >= 0 && c <= 6) {
        for (const catalogue::SubChapter& r : chapters[c].rows)
            bsSkinComboBox2->addItem(r.caption);
        if (c == 0)
            bank->first();
        else
            lookupInBank(QString::number(chapters[c].start));
    } else if (catalogue::isNotExamined(c)) {
        bsSkinComboBox2->addItem(catalogue::notExaminedNotice());
        msg::show(catalogue::notExaminedNotice(), QString(), msg::Kind::Information, msg::Buttons::Ok);
    } else if (c == catalogue::kLocalChapter) {
        lookupInBank(QString::number(chapters[c].start));
    }
    bsSkinComboBox2->setCurrentIndex(0);
    GET_Test_ID();
    refreshChapterProgress();
}

void MainForm::bsSkinComboBox2Change() {
    Timer2->stop();
    const int c = bsSkinComboBox1->currentIndex();
    const int r = bsSkinComboBox2->currentIndex();
    const auto& chapters = catalogue::chapters();
    if (c >= 0 && c <= 6 && r >= 0 && r < chapters[c].rows.size()) {
        if (c == 0 && r == 0)
            objects().DataModule2->ADOQuery1->first();
        else
            lookupInBank(QString::number(chapters[c].rows[r].start));
    }
    GET_Test_ID();
    refreshChapterProgress();
}
