#include "CoreSupport.h"
#include "bank/BankFile.h"
#include "bank/BankSource.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One well-formed question in source form; tests bend one line of it.
QString question(int n, const QString& extra = {}, const QString& answer = QStringLiteral("B")) {
    return QStringLiteral(
               "[%1]\nquestion: 题目%1\nA: 甲\nB: 乙\nC: 丙\nD: 丁\nanswer: %2\nbasis: road-traffic-safety-law 1\n"
               "key: 制定本法\n%3\n")
        .arg(n)
        .arg(answer, extra);
}

int runTool(const QStringList& args, QString* err = nullptr) {
    QProcess p;
    p.start(QStringLiteral(QINGLAN_BANK_TOOL), args);
    p.waitForFinished(60000);
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

class TestBankBuilder : public QObject {
    Q_OBJECT

private slots:
    void refusals_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        const QString s = QStringLiteral("section: 1.1\n\n");
        QTest::newRow("gap") << s + question(1) + question(3)
                             << "t.txt:13: [3] numbers must run 1..N without gaps; expected 2";
        QTest::newRow("not from 1") << s + question(2) << "t.txt:3: [2] numbers must run 1..N without gaps; expected 1";
        QTest::newRow("number twice") << s + question(1) + question(1, {}, QStringLiteral("A"))
                                      << "t.txt:13: [1] number used twice";
        QTest::newRow("answer outside A-D")
            << s + question(1, {}, QStringLiteral("E")) << "t.txt:3: [1] answer \"E\" is not one of A, B, C, D";
        QTest::newRow("lower-case answer")
            << s + question(1, {}, QStringLiteral("b")) << "t.txt:3: [1] answer \"b\" is not one of A, B, C, D";
        QTest::newRow("answer names an empty option")
            << s + "[1]\nquestion: 判断\nA: 正确\nB: 错误\nanswer: C\nbasis: road-traffic-safety-law 1\nkey: 本法\n"
            << "t.txt:3: [1] answer C names an empty option";
        QTest::newRow("true/false with C") << s + "[1]\nquestion: 判断\nA: 正确\nB: 错误\nC: 也许\nD: 不知道\nanswer: "
                                                  "A\nbasis: road-traffic-safety-law 1\nkey: 本法\n"
                                           << "t.txt:3: [1] a true/false question (正确/错误) has no option C or D";
        QTest::newRow("two options not true/false")
            << s + "[1]\nquestion: 判断\nA: 对\nB: 错\nanswer: A\nbasis: road-traffic-safety-law 1\nkey: 本法\n"
            << "t.txt:3: [1] a two-option question must read A: 正确 and B: 错误";
        QTest::newRow("empty text") << s + question(1).replace(QStringLiteral("C: 丙"), QStringLiteral("C:"))
                                    << "t.txt:7: empty \"C:\"";
        QTest::newRow("no question text")
            << s + question(1).remove(QStringLiteral("question: 题目1\n")) << "t.txt:3: [1] no question text";
        QTest::newRow("duplicate question")
            << s + question(1) + question(2).replace(QStringLiteral("题目2"), QStringLiteral("题目 1"))
            << "t.txt:13: [2] duplicate of question 1 (t.txt:3)";
        QTest::newRow("missing picture") << s + question(1, QStringLiteral("picture: nosuch.png"))
                                         << "t.txt:3: [1] picture \"nosuch.png\" does not exist";
        QTest::newRow("outside its section")
            << "section: 1.2\n\n" + question(1) << "t.txt:3: [1] number outside section 1.2 (132-314)";
        QTest::newRow("unknown section") << "section: 8\n\n" + question(1) << "t.txt:1: unknown section \"8\"";
        QTest::newRow("unknown law") << s + question(1).replace(QStringLiteral("road-traffic-safety-law"),
                                                                QStringLiteral("no-such-law"))
                                     << "t.txt:3: [1] unknown law \"no-such-law\" in basis";
        QTest::newRow("no basis") << s + question(1).remove(QStringLiteral("basis: road-traffic-safety-law 1\n"))
                                  << "t.txt:3: [1] no basis";
        QTest::newRow("no key") << s + question(1).remove(QStringLiteral("key: 制定本法\n"))
                                << "t.txt:3: [1] no key term for the basis";
        QTest::newRow("unknown field") << s + question(1, QStringLiteral("hint: 无"))
                                       << "t.txt:12: unknown field \"hint:\"";
        QTest::newRow("field given twice")
            << s + question(1, QStringLiteral("A: 又一个")) << "t.txt:12: \"A:\" given twice";
        QTest::newRow("no section") << question(1) << "t.txt:1: question before any \"section:\" line";
    }
    void refusals() {
        QFETCH(QString, text);
        QFETCH(QString, problem);
        QTemporaryDir pictures;
        BankSource source;
        source.addText(text, QStringLiteral("t.txt"));
        source.validate(pictures.path());
        QStringList got;
        for (const auto& p : source.problems())
            got << p.toString();
        QVERIFY2(got.contains(problem), qPrintable(got.join(QLatin1Char('\n'))));
    }

    void wellFormedSourcesPass() {
        BankSource source;
        source.addText(QStringLiteral("# 注释\nsection: 1.1\n\n") + question(1) +
                           "[2]\nquestion: 判断\nA: 正确\nB: 错误\nanswer: B\nbasis: external GB 5768.2-2022 4.3\n",
                       QStringLiteral("t.txt"));
        source.validate();
        QVERIFY2(source.ok(), qPrintable(source.problems().value(0).toString()));
        QCOMPARE(source.questions().size(), 2);
        QVERIFY(source.questions()[1].isTrueFalse());
    }

    void exportReadsBackAsTheSameSource() {
        QTemporaryDir dir;
        const QString bank = dir.filePath(QStringLiteral("car.dll"));
        auto questions = sampleQuestions(5);
        questions[1].picture = QStringLiteral("p.png");
        questions[2].note = QStringLiteral("说明");
        questions[2].explain = QStringLiteral("因为这样才安全。");
        QString why;
        QVERIFY(bankfile::writeSealedBank(bank, bankPassword(), questions, {}, &why));
        QCOMPARE(runTool({QStringLiteral("export"), bank, dir.filePath(QStringLiteral("out.txt"))}), 0);
        BankSource again;
        again.addFile(dir.filePath(QStringLiteral("out.txt")));
        again.validate();
        QVERIFY2(again.ok(), qPrintable(again.problems().value(0).toString()));
        QCOMPARE(again.questions().size(), 5);
        for (int i = 0; i < 5; ++i) {
            const auto& a = questions[i];
            const auto& b = again.questions()[i];
            QCOMPARE(b.question, a.question);
            for (int k = 0; k < 4; ++k)
                QCOMPARE(b.options[k], a.options[k]);
            QCOMPARE(b.answer, a.answer);
            QCOMPARE(b.picture, a.picture);
            QCOMPARE(b.basis, a.basis);
            QCOMPARE(b.key, a.key);
            QCOMPARE(b.note, a.note);
            QCOMPARE(b.explain, a.explain);
        }
    }

    void rebuildingKeepsTheCounters() {
        QTemporaryDir dir;
        const QString src = dir.filePath(QStringLiteral("src"));
        QDir().mkpath(src);
        QVERIFY(writeFile(src + QStringLiteral("/a.txt"),
                          ("section: 1.1\n\n" + question(1) + question(2) + question(3)).toUtf8()));
        const QString out = dir.filePath(QStringLiteral("car.dll"));
        QCOMPARE(runTool({QStringLiteral("build"), QStringLiteral("--out"), out, src}), 0);
        // The learner got 2 and 3 wrong.
        QVector<SourceQuestion> qs;
        QHash<int, int> errors;
        QString why;
        QVERIFY(bankfile::readSealedBank(out, bankPassword(), &qs, &errors, &why));
        QVERIFY(bankfile::writeSealedBank(out, bankPassword(), qs, {{2, 4}, {3, 1}}, &why));
        // Question 2 is reworded and 4 added: counters go by number.
        QVERIFY(writeFile(src + QStringLiteral("/a.txt"),
                          ("section: 1.1\n\n" + question(1) +
                           question(2).replace(QStringLiteral("题目2"), QStringLiteral("新题目2")) + question(3) +
                           question(4))
                              .toUtf8()));
        QCOMPARE(runTool({QStringLiteral("build"), QStringLiteral("--out"), out, src}), 0);
        errors.clear();
        qs.clear();
        QVERIFY(bankfile::readSealedBank(out, bankPassword(), &qs, &errors, &why));
        QCOMPARE(qs.size(), 4);
        QCOMPARE(qs[1].question, QStringLiteral("新题目2"));
        QCOMPARE(errors.value(1), 0);
        QCOMPARE(errors.value(2), 4);
        QCOMPARE(errors.value(3), 1);
        QCOMPARE(errors.value(4), 0);
    }

    void aRefusedBuildLeavesTheOldBank() {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("car.dll"));
        QVERIFY(writeSampleBank(out, 3, {{1, 2}}));
        const QByteArray before = readFile(out);
        const QString bad = dir.filePath(QStringLiteral("bad.txt"));
        QVERIFY(writeFile(bad, ("section: 1.1\n\n" + question(1, {}, QStringLiteral("X"))).toUtf8()));
        QString err;
        QCOMPARE(runTool({QStringLiteral("build"), QStringLiteral("--out"), out, bad}, &err), 1);
        QVERIFY2(err.contains(bad + QStringLiteral(":3: [1] answer \"X\" is not one of A, B, C, D")), qPrintable(err));
        QCOMPARE(readFile(out), before);
    }
};

QTEST_GUILESS_MAIN(TestBankBuilder)
#include "tst_bankbuilder.moc"
