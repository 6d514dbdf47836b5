#include "TestSupport.h"
#include "app/mainwindow/MainForm.h"
#include "app/Objects.h"
#include "bank/DataModule.h"
#include "practice/RandomGenerator.h"
#include "app/dialogs/OptionForm.h"

#include <QWindow>
#include <QtTest>

namespace {
void press(StartedApp& app, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(app.form->windowHandle(), Qt::Key(key), mods);
}
} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    void answerKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("state");
        QTest::newRow("2 answers B") << int(Qt::Key_2) << int(Qt::NoModifier) << "您选择的答案是：B";
        QTest::newRow("keypad 2 does nothing") << int(Qt::Key_2) << int(Qt::KeypadModifier) << "";
        QTest::newRow("Ctrl+1 acts like 1") << int(Qt::Key_1) << int(Qt::ControlModifier) << "您选择的答案是：A";
        QTest::newRow("Shift+1 acts like 1") << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << "您选择的答案是：A";
        QTest::newRow("4 answers D") << int(Qt::Key_4) << int(Qt::NoModifier) << "您选择的答案是：D";
    }
    void answerKeys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, state);
        StartedApp app(12);
        app.setOption("bsSkinCheckRadioBox1", false);
        press(app, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(app.form->bsSkinStdLabel9->text(), state);
    }

    void answerCOnATrueFalseQuestionDoesNothing() {
        StartedApp app(12);
        app.form->bsSkinButton3->click();
        app.form->bsSkinButton3->click(); // question 3 is true/false
        press(app, Qt::Key_3);
        QCOMPARE(app.form->bsSkinStdLabel9->text(), QString());
    }

    void navigationKeysInOrderedPractice() {
        StartedApp app(12);
        press(app, Qt::Key_PageDown);
        QCOMPARE(app.shownId(), QStringLiteral("2"));
        press(app, Qt::Key_End);
        QCOMPARE(app.shownId(), QStringLiteral("12"));
        press(app, Qt::Key_PageUp);
        QCOMPARE(app.shownId(), QStringLiteral("11"));
        press(app, Qt::Key_Home);
        QCOMPARE(app.shownId(), QStringLiteral("1"));
    }

    void randomPracticeKeys() {
        StartedApp app(12);
        quint32 seed = 7;
        setSeedSource([&seed] { return seed += 977; });
        app.form->N4->trigger();
        const quint32 before = seed;
        press(app, Qt::Key_Home);
        press(app, Qt::Key_End);
        QCOMPARE(seed, before); // no draw
        press(app, Qt::Key_PageUp);
        press(app, Qt::Key_PageDown);
        QCOMPARE(seed, before + 2 * 977);
        setSeedSource({});
    }

    void aDigitInTheJumpBoxIsBothAHotkeyAndText() {
        StartedApp app(12);
        app.setOption("bsSkinCheckRadioBox1", false);
        app.form->N4->trigger();
        app.form->ID_Question->clear();
        app.form->ID_Question->setFocus();
        app.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app.form));
        press(app, Qt::Key_1);
        QCOMPARE(app.form->ID_Question->text(), QStringLiteral("1"));
        QCOMPARE(app.form->bsSkinStdLabel9->text(), QStringLiteral("您选择的答案是：A"));
    }

    void examKeys() {
        StartedApp app(150);
        MainForm* f = app.form;
        f->N6->trigger();
        f->Goto_Test(7);
        press(app, Qt::Key_1);
        QCOMPARE(f->paper().Test_Ans(7), QStringLiteral("A"));
        QCOMPARE(f->bsSkinStdLabel6->text(), QStringLiteral("8"));
        press(app, Qt::Key_End);
        QCOMPARE(f->bsSkinStdLabel6->text(), QStringLiteral("100"));
        press(app, Qt::Key_PageDown);
        QCOMPARE(f->bsSkinStdLabel6->text(), QStringLiteral("100"));
        press(app, Qt::Key_Home);
        QCOMPARE(f->bsSkinStdLabel6->text(), QStringLiteral("1"));
        press(app, Qt::Key_PageUp);
        QCOMPARE(f->bsSkinStdLabel6->text(), QStringLiteral("1"));
        press(app, Qt::Key_PageDown);
        QCOMPARE(f->bsSkinStdLabel6->text(), QStringLiteral("2"));
    }

    void aChangedHotkeyCountsAtOnce() {
        StartedApp app(12);
        app.find<QLabel>("hot_key_ASCII7")->setText(QStringLiteral("78")); // N
        press(app, Qt::Key_PageDown);
        QCOMPARE(app.shownId(), QStringLiteral("1"));
        press(app, Qt::Key_N);
        QCOMPARE(app.shownId(), QStringLiteral("2"));
    }

    void aKeyCarryingTwoCodesRunsBoth() {
        StartedApp app(12);
        app.setOption("bsSkinCheckRadioBox1", false);
        app.find<QLabel>("hot_key_ASCII7")->setText(QStringLiteral("49")); // next = answer A's key
        press(app, Qt::Key_1);
        // Answer A first (question 1), then the move to question 2.
        QCOMPARE(app.shownId(), QStringLiteral("2"));
        QCOMPARE(app.form->bsSkinStdLabel9->text(), QString()); // the move's refresh cleared it
        QCOMPARE(app.platform.sounds.size(), 1);
    }

    void aBrokenCodeReachesTheErrorDisplay() {
        StartedApp app(12);
        app.find<QLabel>("hot_key_ASCII1")->setText(QStringLiteral("x49"));
        press(app, Qt::Key_2);
        QCOMPARE(app.messages.shown.size(), 1);
        QCOMPARE(app.messages.shown[0].title, QStringLiteral("Error"));
        QCOMPARE(app.form->bsSkinStdLabel9->text(), QString());
    }

    void keysTypedInTheSettingsDialogStayThere() {
        StartedApp app(12);
        app.form->N21->trigger();
        QWidget* dialog = objects().OptionForm;
        QVERIFY(dialog->isVisible());
        QTest::keyClick(dialog->windowHandle(), Qt::Key_2);
        QCOMPARE(app.form->bsSkinStdLabel9->text(), QString());
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
