#include "practice/Mode.h"

#include <QtTest>

using practice::Command;
using practice::CurrentMode;
using practice::Mode;
using practice::Tab;

Q_DECLARE_METATYPE(practice::CurrentMode)

namespace {
const std::array<int, settings::kHotkeyCount> kDefaultCodes{49, 50, 51, 52, 36, 33, 34, 35};

CurrentMode in(Mode m) {
    return {practice::tabOf(m), m};
}

QList<int> asInts(const QList<Command>& commands) {
    QList<int> out;
    for (Command c : commands)
        out << int(c);
    return out;
}
} // namespace

class TestPracticeCore : public QObject {
    Q_OBJECT

private slots:
    void modeFromTabAndCaption() {
        QCOMPARE(practice::tabAt(-1), std::nullopt);
        QCOMPARE(practice::tabAt(8), std::nullopt);
        QCOMPARE(practice::tabAt(6), Tab::Signs);
        for (Mode m : {Mode::Sequential, Mode::Chapter, Mode::Random, Mode::Exam, Mode::ErrorReview})
            QCOMPARE(practice::modeOfCaption(practice::caption(m)), m);
        QCOMPARE(practice::caption(Mode::ErrorReview), QStringLiteral("错题回顾"));
        QCOMPARE(practice::modeOfCaption(QStringLiteral("交通法规")), std::nullopt);
        // On a document tab the caption still names the last question mode.
        const CurrentMode docs{Tab::Laws, Mode::Random};
        QVERIFY(docs.is(Mode::Random));
        QVERIFY(!docs.is(Mode::Sequential));
        QVERIFY(!docs.onQuestionTab());
    }

    void keyCommands_data() {
        QTest::addColumn<CurrentMode>("mode");
        QTest::addColumn<int>("key");
        QTest::addColumn<QList<int>>("commands");
        const auto list = [](std::initializer_list<Command> l) { return asInts(QList<Command>(l)); };
        QTest::newRow("answer B anywhere") << in(Mode::Exam) << 50 << list({Command::AnswerB});
        QTest::newRow("no key") << in(Mode::Sequential) << 0 << QList<int>();
        QTest::newRow("unbound key") << in(Mode::Sequential) << 65 << QList<int>();
        QTest::newRow("next in order") << in(Mode::Chapter) << 34 << list({Command::Next});
        QTest::newRow("next in review") << in(Mode::ErrorReview) << 34 << list({Command::Next});
        QTest::newRow("next at random") << in(Mode::Random) << 34 << list({Command::RandomQuestion});
        QTest::newRow("prior at random") << in(Mode::Random) << 33 << list({Command::RandomQuestion});
        QTest::newRow("home at random") << in(Mode::Random) << 36 << QList<int>();
        QTest::newRow("home in exam") << in(Mode::Exam) << 36 << list({Command::ExamFirst});
        QTest::newRow("end in exam") << in(Mode::Exam) << 35 << list({Command::ExamLast});
        QTest::newRow("documents after sequential")
            << CurrentMode{Tab::Signs, Mode::Sequential} << 34 << list({Command::Next});
        QTest::newRow("exam tab over a random caption")
            << CurrentMode{Tab::Exam, Mode::Random} << 34 << list({Command::ExamNext, Command::RandomQuestion});
        QTest::newRow("codes compare as 16 bits") << in(Mode::Sequential) << 65536 + 34 << list({Command::Next});
    }
    void keyCommands() {
        QFETCH(CurrentMode, mode);
        QFETCH(int, key);
        QFETCH(QList<int>, commands);
        QCOMPARE(asInts(practice::keyCommands(key, kDefaultCodes, mode)), commands);
    }

    void twoHotkeysOnOneCodeBothAct() {
        auto codes = kDefaultCodes;
        codes[size_t(settings::Action::Next)] = 49;
        QCOMPARE(asInts(practice::keyCommands(49, codes, in(Mode::Sequential))),
                 asInts({Command::AnswerA, Command::Next}));
    }

    void advanceMovesByMode() {
        QCOMPARE(asInts(practice::advanceCommands(in(Mode::Sequential))), asInts({Command::Next}));
        QCOMPARE(asInts(practice::advanceCommands(in(Mode::Random))), asInts({Command::RandomQuestion}));
        QCOMPARE(asInts(practice::advanceCommands(in(Mode::ErrorReview))), asInts({Command::Next}));
        QCOMPARE(asInts(practice::advanceCommands(in(Mode::Exam))), QList<int>());
        QCOMPARE(asInts(practice::advanceCommands({Tab::Laws, Mode::Chapter})), asInts({Command::Next}));
    }

    void judging_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<CurrentMode>("mode");
        QTest::addColumn<QString>("delay");
        QTest::addColumn<bool>("autoAdd");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("added");
        QTest::addColumn<bool>("advance");
        QTest::addColumn<bool>("badDelay");
        QTest::addColumn<QString>("sound");
        QTest::newRow("right moves on") << "B" << in(Mode::Sequential) << "1" << false << true << false << true << false
                                        << "yes";
        QTest::newRow("right with a bad delay is silent")
            << "B" << in(Mode::Sequential) << "x" << false << true << false << false << true << "";
        QTest::newRow("wrong is counted")
            << "A" << in(Mode::Random) << "1" << true << false << true << false << false << "no";
        QTest::newRow("wrong in review is not counted again")
            << "A" << in(Mode::ErrorReview) << "1" << true << false << false << false << false << "no";
        QTest::newRow("wrong on a document tab is not counted")
            << "A" << CurrentMode{Tab::Laws, Mode::Sequential} << "1" << true << false << false << false << false
            << "no";
        QTest::newRow("wrong with a bad delay still judges")
            << "A" << in(Mode::Chapter) << "x" << false << false << false << false << false << "no";
    }
    void judging() {
        QFETCH(QString, chosen);
        QFETCH(CurrentMode, mode);
        QFETCH(QString, delay);
        QFETCH(bool, autoAdd);
        settings::Values v = settings::defaults();
        v.delay = delay;
        v.switches[size_t(settings::Switch::AutoAddError)] = autoAdd;
        const practice::Verdict verdict = practice::judge(chosen, QStringLiteral("B"), mode, settings::Settings(v));
        QTEST(verdict.right, "right");
        QTEST(verdict.addToErrorBook, "added");
        QTEST(verdict.advance, "advance");
        QTEST(verdict.badDelay, "badDelay");
        QTEST(verdict.sound, "sound");
        QCOMPARE(verdict.showAnswer, !verdict.right);
    }

    void switchesOffChangeTheVerdict() {
        settings::Values v = settings::defaults();
        v.switches[size_t(settings::Switch::Sound)] = false;
        v.switches[size_t(settings::Switch::ShowAnswer)] = false;
        v.switches[size_t(settings::Switch::AutoNext)] = false;
        const settings::Settings s(v);
        QCOMPARE(practice::judge("A", "B", in(Mode::Sequential), s).showAnswer, false);
        QCOMPARE(practice::judge("A", "B", in(Mode::Sequential), s).sound, QString());
        QCOMPARE(practice::judge("B", "B", in(Mode::Sequential), s).advance, false);
    }
};

QTEST_GUILESS_MAIN(TestPracticeCore)
#include "tst_practicecore.moc"
