#include "TestSupport.h"
#include "app/Objects.h"
#include "app/dialogs/ExamReview.h"
#include "app/dialogs/OptionForm.h"
#include "app/mainwindow/MainForm.h"
#include "bank/Catalogue.h"
#include "bank/DataModule.h"
#include "study/Study.h"

#include <QCheckBox>
#include <QProcess>
#include <QTableWidget>
#include <QtTest>

namespace {

// Question 1 (answer B) cites article 47 and explains itself; question 2 cites an article only.
QVector<SourceQuestion> bank(int count = 12) {
    auto q = sampleQuestions(count);
    q[0].basis = QStringLiteral("road-traffic-safety-law 47");
    q[0].explain = QStringLiteral("礼让行人是法定义务。");
    return q;
}

void click(QWidget* w) {
    QVERIFY2(w->isVisible(), qPrintable(w->objectName() + QStringLiteral(" is not visible")));
    QTest::mouseClick(w, Qt::LeftButton);
}

// Closes the program as a learner would and starts it again on the same folders.
void restart(StartedApp& app) {
    app.form->close();
    destroyObjects();
    createObjects();
    app.form = objects().form1;
    app.form->show();
}

QString rightAnswerOf(StartedApp& app, int id) {
    return app.data()->ADOTable1->lookup(QStringLiteral("questionid"), id, QStringLiteral("RightAns"));
}

int tool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(QINGLAN_BANK_TOOL), args);
    p.waitForFinished(60000);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

class TestLearning : public QObject {
    Q_OBJECT

    // Hands in a paper at 10:12:30 after a 10:00 start: 1–90 right, 91–95 wrong, 96–100 left.
    void sitExam(StartedApp& app) {
        MainForm* f = app.form;
        app.platform.clock = QDateTime(QDate(2026, 12, 12), QTime(10, 0));
        QTest::mouseClick(f->bsSkinTabControl1->tabButton(3), Qt::LeftButton);
        QPushButton* buttons[] = {f->bsSkinButton8, f->bsSkinButton9, f->bsSkinButton10, f->bsSkinButton11};
        for (int k = 1; k <= 95; ++k) {
            f->Goto_Test(k);
            const QString right = rightAnswerOf(app, f->paper().Test_ID(k));
            const QString letter =
                k <= 90 ? right : (right == QLatin1String("A") ? QStringLiteral("B") : QStringLiteral("A"));
            QTest::mouseClick(buttons[letter.at(0).unicode() - 'A'], Qt::LeftButton);
        }
        app.platform.clock = QDateTime(QDate(2026, 12, 12), QTime(10, 12, 30));
        QTest::mouseClick(f->bsSkinButton7, Qt::LeftButton); // the confirmation is answered OK
    }

private slots:
    void basisReadsAsWords_data() {
        QTest::addColumn<QString>("basis");
        QTest::addColumn<QString>("text");
        QTest::newRow("law") << "road-traffic-safety-law 47"
                             << "依据：《中华人民共和国道路交通安全法》第四十七条";
        QTest::newRow("ten") << "road-traffic-safety-law 10"
                             << "依据：《中华人民共和国道路交通安全法》第十条";
        QTest::newRow("zero inside") << "road-traffic-safety-law 105"
                                     << "依据：《中华人民共和国道路交通安全法》第一百零五条";
        QTest::newRow("teens above 100") << "road-traffic-safety-law 119"
                                         << "依据：《中华人民共和国道路交通安全法》第一百一十九条";
        QTest::newRow("inserted article") << "criminal-law 133-1"
                                          << "依据：《中华人民共和国刑法》第一百三十三条之一";
        QTest::newRow("external") << "external GB 5768.2-2022 4.3"
                                  << "依据：GB 5768.2-2022 4.3";
        QTest::newRow("none") << ""
                              << "";
    }
    void basisReadsAsWords() {
        QFETCH(QString, basis);
        QFETCH(QString, text);
        QCOMPARE(study::basisText(basis), text);
    }

    void aWrongAnswerExplainsAndTheRefreshClears() {
        StartedApp app(bank());
        MainForm* f = app.form;
        QVERIFY(!f->explanationPanel->isVisible());
        click(f->KeyA); // question 1 wants B
        QVERIFY(f->DBText1->isVisible());
        QCOMPARE(f->DBText1->text(), QStringLiteral("B"));
        QVERIFY(f->explanationPanel->isVisible());
        QCOMPARE(f->explanationBasis->text(), QStringLiteral("依据：《中华人民共和国道路交通安全法》第四十七条"));
        QCOMPARE(f->explanationText->text(), QStringLiteral("礼让行人是法定义务。"));
        // Below the options, clear of the answer line and the buttons.
        QVERIFY(f->explanationPanel->geometry().top() > f->bsSkinDBText5->geometry().bottom());
        QVERIFY(f->explanationPanel->geometry().bottom() < f->bsSkinPanel5->geometry().top());
        click(f->bsSkinButton3);
        QVERIFY(!f->explanationPanel->isVisible());
        QVERIFY(!f->DBText1->isVisible());
        // No explanation yet: the basis alone.
        click(f->KeyA); // question 2 wants C
        QVERIFY(f->explanationPanel->isVisible());
        QCOMPARE(f->explanationBasis->text(), QStringLiteral("依据：《中华人民共和国道路交通安全法》第一条"));
        QVERIFY(f->explanationText->isHidden());
    }

    void theSwitchTurnsItOffAndKeepsToItsOwnSection() {
        StartedApp app(bank());
        QVERIFY(app.find<QCheckBox>("showExplanationBox")->isChecked());
        app.setOption("showExplanationBox", false);
        click(app.form->KeyA);
        QVERIFY(app.form->DBText1->isVisible());
        QVERIFY(!app.form->explanationPanel->isVisible());
        restart(app);
        QVERIFY(!app.find<QCheckBox>("showExplanationBox")->isChecked());
        const QString ini = QString::fromLatin1(readFile(app.platform.appPath() + QStringLiteral("option.ini")));
        const QStringList sections = ini.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^\\[")));
        QCOMPARE(sections.size(), 3);
        QVERIFY(sections[2].startsWith(QLatin1String("[studyset]")));
        const QString study = ini.mid(ini.indexOf(QLatin1String("[studyset]")));
        QCOMPARE(study.trimmed().split(QLatin1Char('\n')).size(), 2);
        QVERIFY(study.contains(QLatin1String("show_explain=0")));
        // The long-standing sections hold only their own keys.
        QVERIFY(!ini.left(ini.indexOf(QLatin1String("[studyset]"))).contains(QLatin1String("show_explain")));
    }

    void theSummaryListsTheWrongAndUnansweredAndOpensThem() {
        StartedApp app(150);
        MainForm* f = app.form;
        sitExam(app);
        auto* summary = f->findChild<ExamSummary*>(QStringLiteral("examSummary"));
        QVERIFY(summary && summary->isVisible());
        QCOMPARE(summary->wrong(), (QList<int>{91, 92, 93, 94, 95}));
        QCOMPARE(summary->unanswered(), (QList<int>{96, 97, 98, 99, 100}));
        const auto* score = summary->findChild<QLabel*>(QStringLiteral("summaryScore"));
        QCOMPARE(score->text(), QStringLiteral("90 分 · 合格 · 用时 12分30秒"));
        auto* wrongLinks = summary->findChild<PlaceLinks*>(QStringLiteral("summaryWrong"));
        QCOMPARE(wrongLinks->caption(), QStringLiteral("答错 5 题："));
        QCOMPARE(wrongLinks->places(), summary->wrong());
        QVERIFY(wrongLinks->placeRect(90).isEmpty());
        // A click on a number opens the question on the paper, with the learner's and the right answer.
        const QRect at93 = wrongLinks->placeRect(93);
        QVERIFY(wrongLinks->rect().contains(at93));
        QVERIFY(!at93.intersects(wrongLinks->placeRect(92)) && !at93.intersects(wrongLinks->placeRect(94)));
        QTest::mouseClick(wrongLinks, Qt::LeftButton, {}, at93.center());
        QCOMPARE(f->bsSkinStdLabel6->text(), QStringLiteral("93"));
        QVERIFY(f->bsSkinStdLabel12->text().startsWith(QStringLiteral("您选择的答案是：")));
        QVERIFY(f->bsSkinDBText7->isVisible());
        QVERIFY(f->explanationPanel->isVisible());
        // Only the wrong ones, in turn, back to the first after the last.
        auto* next = summary->findChild<QPushButton*>(QStringLiteral("summaryNextWrong"));
        click(next);
        QCOMPARE(f->paper().Test_No(), 94);
        f->Goto_Test(100);
        click(next);
        QCOMPARE(f->paper().Test_No(), 91);
        // From the keyboard: the arrows choose a number, Enter opens it.
        auto* unansweredLinks = summary->findChild<PlaceLinks*>(QStringLiteral("summaryUnanswered"));
        QCOMPARE(unansweredLinks->places(), summary->unanswered());
        summary->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(summary));
        unansweredLinks->setFocus(Qt::TabFocusReason);
        QCOMPARE(unansweredLinks->chosen(), 96);
        QTest::keyClick(unansweredLinks, Qt::Key_Right);
        QTest::keyClick(unansweredLinks, Qt::Key_Right);
        QTest::keyClick(unansweredLinks, Qt::Key_Return);
        QCOMPARE(f->paper().Test_No(), 98);
        QTest::keyClick(unansweredLinks, Qt::Key_End);
        QTest::keyClick(unansweredLinks, Qt::Key_Right); // round to the first
        QCOMPARE(unansweredLinks->chosen(), 96);
    }

    // A paper handed in blank lists all hundred, wrapped within the summary's width, none
    // overlapping; a paper with no wrong answer says so.
    void aBlankPaperListsEveryPlaceWithinTheWindow() {
        StartedApp app(150);
        MainForm* f = app.form;
        app.setOption("bsSkinCheckRadioBox9", false);
        f->findChild<QAction*>(QStringLiteral("N6"))->trigger();
        QTest::mouseClick(f->bsSkinButton7, Qt::LeftButton);
        auto* summary = f->findChild<ExamSummary*>(QStringLiteral("examSummary"));
        QVERIFY(summary && summary->isVisible());
        QApplication::processEvents();
        auto* unanswered = summary->unansweredLinks;
        QCOMPARE(unanswered->places().size(), 100);
        QRect previous;
        for (int k = 1; k <= 100; ++k) {
            const QRect r = unanswered->placeRect(k);
            QVERIFY2(unanswered->rect().contains(r), qPrintable(QString::number(k)));
            QVERIFY(!r.intersects(previous));
            previous = r;
        }
        QVERIFY(unanswered->placeRect(100).top() > unanswered->placeRect(1).top());
        QCOMPARE(summary->wrongLinks->places(), QList<int>());
        QVERIFY(summary->wrongLinks->placeRect(1).isEmpty());
        QTest::mouseClick(unanswered, Qt::LeftButton, {}, unanswered->placeRect(100).center());
        QCOMPARE(f->paper().Test_No(), 100);
    }

    void historySurvivesARestartAndARebuild() {
        StartedApp app(150);
        sitExam(app);
        restart(app);
        app.form->historyAction->trigger();
        auto* history = app.form->findChild<ExamHistoryWindow*>(QStringLiteral("examHistory"));
        QVERIFY(history && history->isVisible());
        QCOMPARE(history->historyTable->rowCount(), 1);
        QCOMPARE(history->historyTable->item(0, 2)->text(), QStringLiteral("90"));
        QCOMPARE(history->historyTable->item(0, 3)->text(), QStringLiteral("合格"));
        QCOMPARE(history->scoreChart->scores(), QList<int>{90});
        {
            // The paper with the learner's answers is kept.
            const auto exams = study::Store(app.data()->ADOConnection1->database()).exams();
            QCOMPARE(exams.size(), 1);
            QCOMPARE(exams[0].questionIds.size(), 100);
            QCOMPARE(exams[0].answers.count(QString()), 5);
            QCOMPARE(exams[0].secondsUsed, 12 * 60 + 30);
        }

        // An abandoned exam leaves no record.
        QTest::mouseClick(app.form->bsSkinTabControl1->tabButton(3), Qt::LeftButton);
        app.form->N2->trigger();
        app.form->close();
        destroyObjects();
        QTemporaryDir src;
        auto questions = sampleQuestions(150);
        for (SourceQuestion& q : questions)
            q.section = catalogue::sectionOf(q.number);
        QVERIFY(writeFile(src.filePath(QStringLiteral("a.txt")), BankSource::toText(questions).toUtf8()));
        QCOMPARE(tool({QStringLiteral("build"), QStringLiteral("--out"), app.platform.bankPath(), src.path()}), 0);
        createObjects();
        app.form = objects().form1;
        app.form->show();
        app.form->historyAction->trigger();
        history = app.form->findChild<ExamHistoryWindow*>(QStringLiteral("examHistory"));
        QCOMPARE(history->historyTable->rowCount(), 1);
    }

    void progressShowsBesideTheChaptersAndSurvivesARestart() {
        StartedApp app(12);
        MainForm* f = app.form;
        QVERIFY(!f->chapterProgress->isVisible());
        f->N3->trigger();
        QVERIFY(f->chapterProgress->isVisible());
        const auto& chapter = catalogue::chapters()[0];
        const int chapterSize = chapter.rows.last().last - chapter.rows.first().first + 1;
        const int rowSize = chapter.rows[0].last - chapter.rows[0].first + 1;
        QCOMPARE(f->bsSkinComboBox1->itemData(0, Qt::ToolTipRole).toString(),
                 QStringLiteral("已做 0/%1").arg(chapterSize));
        const QString caption = f->bsSkinComboBox1->itemText(0);
        click(f->KeyA); // 1 wants B: wrong
        click(f->bsSkinButton3);
        click(f->KeyC); // 2 wants C: right
        click(f->KeyC); // again, right
        const QString expected = QStringLiteral("已做 2/%1 · 正确率 67%").arg(chapterSize);
        QCOMPARE(f->bsSkinComboBox1->itemData(0, Qt::ToolTipRole).toString(), expected);
        QCOMPARE(f->bsSkinComboBox2->itemData(0, Qt::ToolTipRole).toString(),
                 QStringLiteral("已做 2/%1 · 正确率 67%").arg(rowSize));
        QCOMPARE(f->chapterProgress->text(), expected);
        QCOMPARE(f->bsSkinComboBox2->toolTip(), QStringLiteral("已做 2/%1 · 正确率 67%").arg(rowSize));
        QCOMPARE(f->bsSkinComboBox1->itemText(0), caption);
        f->N2->trigger();
        QVERIFY(!f->chapterProgress->isVisible());
        restart(app);
        app.form->N3->trigger();
        QCOMPARE(app.form->bsSkinComboBox1->itemData(0, Qt::ToolTipRole).toString(), expected);
    }
};

QTEST_MAIN(TestLearning)
#include "tst_learning.moc"
