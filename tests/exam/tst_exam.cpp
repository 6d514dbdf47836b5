#include "TestSupport.h"
#include "app/mainwindow/MainForm.h"
#include "bank/DataModule.h"
#include "practice/RandomGenerator.h"

#include <QtTest>

namespace {

QString rightAnswerOf(StartedApp& app, int id) {
    return app.data()->ADOTable1->lookup(QStringLiteral("questionid"), id, QStringLiteral("RightAns"));
}

QString wrongAnswerOf(StartedApp& app, int id) {
    return rightAnswerOf(app, id) == QLatin1String("A") ? QStringLiteral("B") : QStringLiteral("A");
}

QPushButton* examButton(MainForm* f, const QString& letter) {
    return letter == QLatin1String("A")   ? f->bsSkinButton8
           : letter == QLatin1String("B") ? f->bsSkinButton9
           : letter == QLatin1String("C") ? f->bsSkinButton10
                                          : f->bsSkinButton11;
}

QColor cellColour(MainForm* f, int k) {
    return f->Test_Label[k]->colour();
}

const QColor kNotAnswered(185, 209, 234);
const QColor kAnswered(192, 220, 192);
const QColor kWrong(255, 0, 0);

// Answers the paper from question 1 on: `right` questions right, the next `wrong` wrong, the rest left.
void answer(StartedApp& app, int right, int wrong) {
    MainForm* f = app.form;
    for (int k = 1; k <= right + wrong; ++k) {
        f->Goto_Test(k);
        const int id = f->paper().Test_ID(k);
        QTest::mouseClick(examButton(f, k <= right ? rightAnswerOf(app, id) : wrongAnswerOf(app, id)), Qt::LeftButton);
    }
}

} // namespace

class TestExam : public QObject {
    Q_OBJECT

    void startAt(StartedApp& app, QTime time) {
        app.platform.clock = QDateTime(QDate(2026, 12, 12), time);
        QTest::mouseClick(app.form->bsSkinTabControl1->tabButton(3), Qt::LeftButton);
    }

private slots:
    void startingAnExam() {
        StartedApp app(150);
        MainForm* f = app.form;
        startAt(app, QTime(10, 0));
        QCOMPARE(f->bsSkinGroupBox1->title(), QStringLiteral("模拟考试"));
        QCOMPARE(f->bsSkinTabControl1->tabIndex(), 3);
        QCOMPARE(f->Test_Panel->geometry(), QRect(10, 365, 603, 99));
        QCOMPARE(f->bsSkinPanel2->geometry().topLeft(), QPoint(620, 365));
        QVERIFY(f->Test_Panel->isVisible() && f->bsSkinPanel2->isVisible() && f->bsSkinPanel3->isVisible());
        QCOMPARE(f->bsSkinPanel3->width(), 305);
        for (QWidget* w : {static_cast<QWidget*>(f->add_button), static_cast<QWidget*>(f->bsSkinPanel4),
                           static_cast<QWidget*>(f->bsSkinPanel5), static_cast<QWidget*>(f->bsSkinPanel1),
                           static_cast<QWidget*>(f->bsSkinDBText6), static_cast<QWidget*>(f->bsSkinStdLabel13),
                           static_cast<QWidget*>(f->Del_button), static_cast<QWidget*>(f->bsSkinPanel6)})
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
        QCOMPARE(f->bsSkinStdLabel6->text(), QStringLiteral("1"));
        QCOMPARE(f->bsSkinStdLabel7->text(), QStringLiteral("剩余时间"));
        QCOMPARE(f->bsSkinStdLabel8->text(), QStringLiteral("45:00"));
        QCOMPARE(f->bsSkinStdLabel12->text(), QString());
        QVERIFY(f->Timer1->isActive() && f->bsSkinButton7->isEnabled());
        QCOMPARE(f->bsSkinDBText1->text(), QStringLiteral("第%1题的题目").arg(f->paper().Test_ID(1)));
        QSet<int> ids;
        for (int k = 1; k <= 100; ++k) {
            ids << f->paper().Test_ID(k);
            QCOMPARE(cellColour(f, k), kNotAnswered);
            QCOMPARE(f->Test_Label[k]->size(), QSize(23, 23));
        }
        QCOMPARE(ids.size(), 100);
        QCOMPARE(f->Test_Label[26]->pos(), QPoint(2, 26));
    }

    // The question panel is set out hidden at an exam's start and shown whole: the focus it held
    // is where it was.
    void anExamsStartLeavesTheFocusInTheQuestionPanel() {
        StartedApp app(150);
        MainForm* f = app.form;
        f->show();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->KeyA->setFocus();
        QCOMPARE(QApplication::focusWidget(), f->KeyA);
        f->findChild<QAction*>(QStringLiteral("N6"))->trigger();
        QVERIFY(f->bsSkinGroupBox1->isVisible());
        QCOMPARE(QApplication::focusWidget(), f->KeyA);
    }

    void aSmallBankCannotFillAPaper() {
        StartedApp app(60);
        MainForm* f = app.form;
        QTest::mouseClick(f->bsSkinTabControl1->tabButton(3), Qt::LeftButton);
        QCOMPARE(app.messages.shown.size(), 1);
        QCOMPARE(app.messages.shown[0].text, QStringLiteral("题库中只有60道题，不足100道，无法开始模拟考试。"));
        QCOMPARE(f->bsSkinTabControl1->tabIndex(), 0);
        QCOMPARE(f->bsSkinGroupBox1->title(), QStringLiteral("顺序出题"));
        QVERIFY(!f->Test_Panel->isVisible() && !f->Timer1->isActive());
        QVERIFY(f->bsSkinPanel1->isVisible());
        // From the menu in chapter practice: the chapter tab stays selected.
        f->N3->trigger();
        f->N6->trigger();
        QCOMPARE(app.messages.shown.size(), 2);
        QCOMPARE(f->bsSkinTabControl1->tabIndex(), 1);
        QCOMPARE(f->bsSkinGroupBox1->title(), QStringLiteral("章节练习"));
    }

    void answeringMovesOnAndColours() {
        StartedApp app(150);
        MainForm* f = app.form;
        startAt(app, QTime(10, 0));
        QTest::mouseClick(f->bsSkinButton9, Qt::LeftButton);
        QCOMPARE(f->paper().Test_Ans(1), QStringLiteral("B"));
        QCOMPARE(cellColour(f, 1), kAnswered);
        QCOMPARE(f->bsSkinStdLabel6->text(), QStringLiteral("2"));
        QCOMPARE(f->bsSkinStdLabel12->text(), QStringLiteral("第2题，未答题"));
        // The option text answers too; a second answer replaces the first.
        QTest::mouseClick(f->Test_Label[1], Qt::LeftButton);
        QCOMPARE(f->bsSkinStdLabel12->text(), QStringLiteral("您选择的答案是：B"));
        QTest::mouseClick(f->bsSkinDBText2, Qt::LeftButton);
        QCOMPARE(f->paper().Test_Ans(1), QStringLiteral("A"));
        // Cell 37.
        QTest::mouseClick(f->Test_Label[37], Qt::LeftButton);
        QCOMPARE(f->bsSkinStdLabel6->text(), QStringLiteral("37"));
        QCOMPARE(f->bsSkinDBText1->text(), QStringLiteral("第%1题的题目").arg(f->paper().Test_ID(37)));
        QCOMPARE(f->bsSkinStdLabel12->text(), QStringLiteral("第37题，未答题"));
        // Question 100 stays where it is.
        f->Goto_Test(100);
        QTest::mouseClick(f->bsSkinButton8, Qt::LeftButton);
        QCOMPARE(f->bsSkinStdLabel6->text(), QStringLiteral("100"));
        QCOMPARE(f->bsSkinStdLabel12->text(), QStringLiteral("您选择的答案是：A"));
        QCOMPARE(cellColour(f, 100), kAnswered);
        QVERIFY(app.platform.sounds.isEmpty());
        QCOMPARE(app.counter(f->paper().Test_ID(1)), 0);
    }

    void handInAsksAboutUnansweredQuestions() {
        StartedApp app(150);
        MainForm* f = app.form;
        startAt(app, QTime(10, 0));
        answer(app, 97, 0);
        app.messages.answers = {msg::Answer::Cancel};
        // The question is asked over the button drawn up again, not frozen as it was pressed.
        bool drawnUp = false;
        app.messages.whileShown = [&] { drawnUp = !f->bsSkinButton7->isDown() && f->bsSkinButton7->updatesEnabled(); };
        QTest::mouseClick(f->bsSkinButton7, Qt::LeftButton);
        QVERIFY(drawnUp);
        app.messages.whileShown = nullptr;
        QCOMPARE(app.messages.shown.size(), 1);
        QCOMPARE(app.messages.shown[0].text, QStringLiteral("您还有3道题未做，是否确定要交卷？"));
        QCOMPARE(app.messages.shown[0].title, QStringLiteral("Confirm"));
        QCOMPARE(app.messages.shown[0].buttons, msg::Buttons::OkCancel);
        QVERIFY(f->Timer1->isActive() && f->bsSkinButton7->isEnabled());
        QCOMPARE(f->bsSkinStdLabel14->text(), QString());
        app.messages.answers = {msg::Answer::Ok};
        QTest::mouseClick(f->bsSkinButton7, Qt::LeftButton);
        QCOMPARE(f->bsSkinStdLabel14->text(), QStringLiteral("您的测试成绩是： 97 分 合格"));
    }

    void scoring_data() {
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<bool>("addErrors");
        QTest::addColumn<QString>("line");
        QTest::newRow("90 passes") << 90 << 10 << false << "您的测试成绩是： 90 分 合格";
        QTest::newRow("89 fails") << 89 << 11 << true << "您的测试成绩是： 89 分 不合格";
        QTest::newRow("nothing answered") << 0 << 0 << true << "您的测试成绩是： 0 分 不合格";
        QTest::newRow("all right") << 100 << 0 << true << "您的测试成绩是： 100 分 合格";
    }
    void scoring() {
        QFETCH(int, right);
        QFETCH(int, wrong);
        QFETCH(bool, addErrors);
        QFETCH(QString, line);
        StartedApp app(150);
        MainForm* f = app.form;
        app.setOption("bsSkinCheckRadioBox5", addErrors);
        app.setOption("bsSkinCheckRadioBox9", false); // hand in without asking
        startAt(app, QTime(10, 0));
        answer(app, right, wrong);
        QTest::mouseClick(f->bsSkinButton7, Qt::LeftButton);
        QVERIFY(app.messages.shown.isEmpty());
        QCOMPARE(f->bsSkinStdLabel14->text(), line);
        QCOMPARE(f->bsSkinStdLabel14->styleSheet().contains(QStringLiteral("255, 0, 0")), right < 90);
        QCOMPARE(f->bsSkinStdLabel7->text(), QStringLiteral("已交卷"));
        QVERIFY(!f->bsSkinButton7->isEnabled() && !f->Timer1->isActive());
        QVERIFY(f->bsSkinStdLabel13->isVisible() && f->bsSkinDBText7->isVisible());
        QCOMPARE(f->bsSkinPanel3->width(), 650);
        for (int k = 1; k <= 100; ++k) {
            QCOMPARE(cellColour(f, k), k <= right ? kAnswered : kWrong);
            const int expected = addErrors && k > right ? 1 : 0;
            QCOMPARE(app.counter(f->paper().Test_ID(k)), expected);
        }
    }

    void aScoredPaperIsClosedButCanBeBrowsed() {
        StartedApp app(150);
        MainForm* f = app.form;
        app.setOption("bsSkinCheckRadioBox9", false);
        startAt(app, QTime(10, 0));
        QTest::mouseClick(f->bsSkinButton7, Qt::LeftButton);
        QTest::mouseClick(f->Test_Label[5], Qt::LeftButton);
        QCOMPARE(f->bsSkinStdLabel6->text(), QStringLiteral("5"));
        QCOMPARE(f->bsSkinDBText7->text(), rightAnswerOf(app, f->paper().Test_ID(5)));
        QVERIFY(f->bsSkinDBText7->isVisible());
        QVERIFY(!f->bsSkinButton8->isVisible() && !f->bsSkinButton9->isVisible());
        QTest::mouseClick(f->bsSkinDBText2, Qt::LeftButton); // records nothing
        f->KEY_II(f->bsSkinButton8);
        QCOMPARE(f->paper().Test_Ans(5), QString());
        QCOMPARE(cellColour(f, 5), kWrong);
        QCOMPARE(f->bsSkinStdLabel6->text(), QStringLiteral("5"));
        const QString line = f->bsSkinStdLabel14->text();
        f->jiaojuan(); // never scored twice
        QCOMPARE(f->bsSkinStdLabel14->text(), line);
    }

    void theClock_data() {
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QTime>("tick");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("handedIn");
        QTest::newRow("one second in") << QTime(10, 0) << QTime(10, 0, 1) << "44:59" << false;
        QTest::newRow("a late tick truncates") << QTime(10, 0) << QTime(10, 0, 1, 3) << "44:58" << false;
        QTest::newRow("across midnight") << QTime(23, 50) << QTime(0, 10) << "25:00" << false;
        QTest::newRow("the last second") << QTime(10, 0) << QTime(10, 44, 59, 500) << "00:00" << true;
        QTest::newRow("a tick past the deadline") << QTime(10, 0) << QTime(10, 45, 7) << "00:00" << true;
        QTest::newRow("midnight deadline passed") << QTime(23, 50) << QTime(0, 36) << "00:00" << true;
    }
    void theClock() {
        QFETCH(QTime, start);
        QFETCH(QTime, tick);
        QFETCH(QString, shown);
        QFETCH(bool, handedIn);
        StartedApp app(150);
        MainForm* f = app.form;
        startAt(app, start);
        answer(app, 2, 0);
        app.platform.clock = QDateTime(QDate(2026, 12, 13), tick);
        f->Timer1Timer();
        QCOMPARE(f->bsSkinStdLabel8->text(), shown);
        QCOMPARE(f->Timer1->isActive(), !handedIn);
        if (handedIn) {
            // Time-up hands in at once, with a notice and no question about unanswered ones.
            QCOMPARE(app.messages.shown.size(), 1);
            QCOMPARE(app.messages.shown[0].text, QStringLiteral("时间到，系统自动交卷！"));
            QCOMPARE(app.messages.shown[0].title, QStringLiteral("Information"));
            QCOMPARE(f->bsSkinStdLabel14->text(), QStringLiteral("您的测试成绩是： 2 分 不合格"));
            QVERIFY(!f->bsSkinButton7->isEnabled());
        } else {
            QVERIFY(app.messages.shown.isEmpty());
        }
    }

    void leavingTheExamAbandonsIt() {
        StartedApp app(150);
        MainForm* f = app.form;
        startAt(app, QTime(10, 0));
        answer(app, 3, 0);
        f->N2->trigger();
        QVERIFY(!f->Timer1->isActive());
        QVERIFY(!f->Test_Panel->isVisible() && !f->bsSkinPanel2->isVisible() && !f->bsSkinPanel3->isVisible());
        QCOMPARE(f->bsSkinStdLabel14->text(), QString());
        // The option texts answer practice again.
        QTest::mouseClick(f->KeyA, Qt::LeftButton);
        QCOMPARE(f->bsSkinStdLabel9->text(), QStringLiteral("您选择的答案是：A"));
        // A document view stops the clock too; coming back starts a fresh paper.
        startAt(app, QTime(11, 0));
        answer(app, 1, 0);
        f->N14->trigger();
        QVERIFY(!f->Timer1->isActive() && !f->Test_Panel->isVisible());
        startAt(app, QTime(11, 5));
        QCOMPARE(f->paper().unansweredCount(), 100);
        QCOMPARE(cellColour(f, 1), kNotAnswered);
        QCOMPARE(f->bsSkinStdLabel8->text(), QStringLiteral("45:00"));
    }

    void startingAgainDrawsANewPaper() {
        StartedApp app(1000);
        MainForm* f = app.form;
        startAt(app, QTime(10, 0));
        QList<int> first;
        for (int k = 1; k <= 100; ++k)
            first << f->paper().Test_ID(k);
        f->N6->trigger();
        QList<int> second;
        for (int k = 1; k <= 100; ++k)
            second << f->paper().Test_ID(k);
        QVERIFY(first != second);
    }
};

QTEST_MAIN(TestExam)
#include "tst_exam.moc"
