/*
 * Tests the question bank layer: sealing and opening encrypted bank bytes, the datasets a
 * DataModule opens over a plain SQLite bank, the error-counter book, the section catalogue and the
 * law-article checker. Each data-access test first calls openFixture, which writes a fresh bank of
 * sampleQuestions(12) with chosen error counters into a temporary directory and opens it through
 * DataModule's connection. cleanup then deletes the module and the file, so no rows or counters
 * carry over between tests. The crypto, catalogue and label tests call free functions and need no
 * database. Each table-driven test pairs a _data method listing rows with a same-named method that
 * fetches one row at a time.
 */
#include "CoreSupport.h"
#include "bank/BankCrypto.h"
#include "bank/BankFile.h"
#include "bank/Catalogue.h"
#include "bank/DataModule.h"
#include "bank/DbError.h"
#include "bank/LawCheck.h"
#include "practice/ErrorBook.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

// QtTest runs the private slots in order and wraps each test in init and cleanup; m_dir lives as
// long as the object, so every test reuses the same directory.
class TestBank : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the plain bank, set in init and deleted in cleanup, so a test that expects no file
    // starts without one.
    QString m_plain;
    // Parented to the test object, but deleted by hand in cleanup so each test opens its own
    // module; null between tests.
    DataModule* m_dm = nullptr;

    // A fresh plain bank with the given counters, opened the way start-up opens it.
    void openFixture(const QHash<int, int>& errors = {}) {
        QString why;
        QVERIFY2(bankfile::writeBank(m_plain, sampleQuestions(12), errors, &why), qPrintable(why));
        m_dm = new DataModule(this);
        m_dm->ADOConnection1->setConnectionString(QStringLiteral("provider=QSQLITE;Data Source=") + m_plain +
                                                  QStringLiteral(";Persist Security Info=false"));
        m_dm->openAll();
    }
    // Reads the Error column through a separate query on the same connection, ordered by
    // QuestionID, so index i holds the counter of question i+1; the lower-case "error" relies on
    // fieldText ignoring case.
    QList<int> counters() {
        Dataset probe(QStringLiteral("probe"), Dataset::Kind::Query);
        probe.setConnection(m_dm->ADOConnection1);
        probe.setSql(QStringLiteral("select Error from Question order by QuestionID"));
        probe.open();
        QList<int> out;
        for (probe.first(); !probe.eof(); probe.next())
            out << probe.fieldText(QStringLiteral("error")).toInt();
        return out;
    }

private slots:
    void init() { m_plain = m_dir.filePath(QStringLiteral("bank.sqlite")); }
    void cleanup() {
        delete m_dm;
        m_dm = nullptr;
        QFile::remove(m_plain);
    }

    // The plaintext begins with the SQLite header, so the check below shows that the header's
    // first 15 bytes never appear in clear.
    void sealRoundTrip() {
        const QByteArray plain = QByteArray("SQLite format 3") + QByteArray(5000, 'x');
        const QByteArray sealed = bankcrypto::seal(plain, bankPassword());
        QVERIFY(!sealed.contains(plain.left(15)));
        QCOMPARE(bankcrypto::open(sealed, bankPassword()).value_or(QByteArray()), plain);
        // Fresh salt and nonce every time.
        QVERIFY(bankcrypto::seal(plain, bankPassword()) != sealed);
    }

    // Sealed piece by piece, the file opens as one sealed whole does: sizes around the cipher's
    // 64-byte blocks, the 16-byte padding and the 64 KiB pieces. A read that fails fails it.
    void sealStreamMakesTheSameFile_data() {
        QTest::addColumn<int>("size");
        for (int size : {0, 1, 15, 16, 63, 64, 65, 65535, 65536, 65537, 200003})
            QTest::newRow(qPrintable(QString::number(size))) << size;
    }
    void sealStreamMakesTheSameFile() {
        QFETCH(int, size);
        QByteArray plain(size, Qt::Uninitialized);
        // A byte pattern with period 251, which divides neither 64 nor 65536, so a piece sealed at
        // the wrong offset changes the result; e.g. bytes 0, 1, 2 are 7, 138, 18.
        for (int i = 0; i < size; ++i)
            plain[i] = char((i * 131 + 7) % 251);
        qint64 at = 0;
        QByteArray sealed;
        // Copies the next wanted bytes from plain and advances at; it assumes sealStream never
        // asks past size.
        const auto read = [&](char* buffer, qint64 wanted) {
            std::memcpy(buffer, plain.constData() + at, size_t(wanted));
            at += wanted;
            return wanted;
        };
        QVERIFY(bankcrypto::sealStream(size, read, bankPassword(), [&](const char* d, qint64 n) {
            sealed.append(d, n);
            return true;
        }));
        // The streamed file is header plus plaintext plus one tag, so sealing in pieces adds no
        // per-piece overhead.
        QCOMPARE(sealed.size(), bankcrypto::kHeaderSize + size + bankcrypto::kTagSize);
        QCOMPARE(bankcrypto::open(sealed, bankPassword()).value_or(QByteArray("not opened")), plain);

        // Skipped for size 0, where sealing need not read at all; a reader returning -1 must make
        // sealStream report failure.
        if (size > 0) {
            const auto failing = [](char*, qint64) { return qint64(-1); };
            QVERIFY(!bankcrypto::sealStream(size, failing, bankPassword(), [](const char*, qint64) { return true; }));
        }
    }

    void sealRejects_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("password");
        const QByteArray good = bankcrypto::seal(QByteArray("the bank"), bankPassword());
        // Flips the lowest bit of one byte of a good sealed file, so each row differs from a valid
        // file in exactly one bit.
        auto flip = [&](int at) {
            QByteArray d = good;
            d[at] = char(d[at] ^ 1);
            return d;
        };
        QTest::newRow("empty") << QByteArray() << bankPassword();
        QTest::newRow("header only") << good.left(bankcrypto::kHeaderSize) << bankPassword();
        QTest::newRow("truncated") << good.left(good.size() - 1) << bankPassword();
        QTest::newRow("other password") << good << QByteArray("another password");
        QTest::newRow("magic changed") << flip(0) << bankPassword();
        QTest::newRow("salt changed") << flip(10) << bankPassword();
        QTest::newRow("body changed") << flip(bankcrypto::kHeaderSize + 2) << bankPassword();
        // An unsealed database, with its 16-byte header including the trailing NUL, is refused
        // instead of being passed through.
        QTest::newRow("plain sqlite") << QByteArray("SQLite format 3\0", 16) + QByteArray(100, 0) << bankPassword();
    }
    void sealRejects() {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, password);
        QVERIFY(!bankcrypto::open(data, password).has_value());
    }

    // last() sets eof at once, while next() sets it only when asked to move past row 12 and stays
    // on that row; prior() at row 1 likewise stays put and keeps bof. This is why loops of the
    // form first; !eof; next still visit the last row.
    void navigationKeepsFlagsAtTheEnds() {
        openFixture();
        Dataset* q = m_dm->ADOQuery1;
        QCOMPARE(q->recordCount(), 12);
        QVERIFY(q->bof() && !q->eof());
        QCOMPARE(q->fieldText(QStringLiteral("QuestionID")), QStringLiteral("1"));
        q->prior();
        QVERIFY(q->bof());
        QCOMPARE(q->fieldText(QStringLiteral("questionid")), QStringLiteral("1"));
        q->next();
        QVERIFY(!q->bof() && !q->eof());
        QCOMPARE(q->fieldText(QStringLiteral("QuestionID")), QStringLiteral("2"));
        q->last();
        QVERIFY(q->eof());
        q->next();
        QCOMPARE(q->fieldText(QStringLiteral("QuestionID")), QStringLiteral("12"));
        q->first();
        QVERIFY(q->bof() && !q->eof());
    }

    void locateAndRead() {
        openFixture();
        Dataset* q = m_dm->ADOQuery1;
        QVERIFY(q->locate(QStringLiteral("QuestionID"), QStringLiteral("6")));
        QCOMPARE(q->fieldText(QStringLiteral("Question")), QStringLiteral("第6题的题目"));
        // A true/false question: C and D are null and read as empty text.
        QCOMPARE(q->fieldText(QStringLiteral("Ans3")), QString());
        QCOMPARE(q->fieldText(QStringLiteral("Ans4")), QString());
        // A failed locate, whether the key is absent or not a number, leaves the cursor on row 6,
        // as the next check shows.
        QVERIFY(!q->locate(QStringLiteral("questionid"), QStringLiteral("99")));
        QVERIFY(!q->locate(QStringLiteral("questionid"), QStringLiteral("abc")));
        QCOMPARE(q->fieldText(QStringLiteral("QuestionID")), QStringLiteral("6"));
        QCOMPARE(m_dm->ADOTable1->lookup(QStringLiteral("questionid"), 5, QStringLiteral("RightAns")),
                 QStringLiteral("B"));
        QCOMPARE(m_dm->ADOTable1->lookup(QStringLiteral("questionid"), 500, QStringLiteral("RightAns")), QString());
        QCOMPARE(m_dm->ADOTable1->recNo(), 0); // a lookup does not move
    }

    // ADOQuery2 starts with all 12 rows; runOnQuery2 replaces its select, here keeping only
    // questions 11 and 12, while ADOQuery1 keeps its rows and its place.
    void rowsAreFoundByNumberWhateverTheKeyHolds() {
        openFixture();
        // The datasets opened at start share their rows but each keeps its own place.
        Dataset* q = m_dm->ADOQuery1;
        QVERIFY(q->locate(QStringLiteral("QuestionID"), QStringLiteral("6")));
        QCOMPARE(m_dm->ADOTable1->recNo(), 0);
        QCOMPARE(m_dm->ADOQuery2->recordCount(), 12);
        // The second argument is true for this select and false for the update in
        // aFailingStatementRaises.
        m_dm->runOnQuery2(QStringLiteral("select * from question where QuestionID > 10"), true);
        QCOMPARE(m_dm->ADOQuery2->recordCount(), 2);
        QCOMPARE(q->recordCount(), 12);
        QCOMPARE(q->fieldText(QStringLiteral("QuestionID")), QStringLiteral("6"));
        // Keys held as text, one of them twice: a number still finds the first such row.
        Dataset text(QStringLiteral("text"), Dataset::Kind::Query);
        text.setConnection(m_dm->ADOConnection1);
        // The union adds a second row whose key is also '3', placed after question 3's own row.
        text.setSql(QStringLiteral("select cast(QuestionID as text) as QuestionID, Question from Question "
                                   "union all select '3', 'again'"));
        text.open();
        // The padded " 3 " still matches the text key '3', and the first of the two matching rows
        // wins; lookup with the number 12 likewise matches the text '12'.
        QVERIFY(text.locate(QStringLiteral("QuestionID"), QStringLiteral(" 3 ")));
        QCOMPARE(text.fieldText(QStringLiteral("Question")), QStringLiteral("第3题的题目"));
        QCOMPARE(text.lookup(QStringLiteral("QuestionID"), 12, QStringLiteral("Question")), QStringLiteral("第12题的题目"));
        QVERIFY(!text.locate(QStringLiteral("QuestionID"), QStringLiteral("13")));
    }

    void statementsOnTheErrorBook() {
        // Question 4 starts with a counter of 3.
        openFixture({{4, 3}});
        ErrorBook book(*m_dm);
        QCOMPARE(book.counter(4), 3);
        QCOMPARE(book.counter(99), 0);
        // Two more; the dataset is closed after an update.
        book.add(9);
        book.add(9);
        QVERIFY(!m_dm->ADOQuery2->isOpen());
        // Every wrong exam answer at once; none at all changes nothing.
        book.addAll({2, 9, 11});
        book.addAll({});
        // The list, in question order.
        QCOMPARE(book.reload(), 4);
        QStringList ids;
        for (m_dm->ADOQuery2->first(); !m_dm->ADOQuery2->eof(); m_dm->ADOQuery2->next())
            ids << m_dm->ADOQuery2->fieldText(QStringLiteral("QuestionID"));
        QCOMPARE(ids, QStringList({"2", "4", "9", "11"}));
        QCOMPARE(counters(), QList<int>({0, 1, 0, 3, 0, 0, 0, 0, 3, 0, 1, 0}));
        // Back to zero whatever it was.
        book.clear(9);
        QCOMPARE(counters()[8], 0);
        book.clearAll();
        QCOMPARE(counters(), QList<int>(12, 0));
        QCOMPARE(book.reload(), 0);
    }

    void aFailingStatementRaises() {
        openFixture();
        // A statement SQLite rejects raises DbError rather than failing silently.
        QVERIFY_THROWS_EXCEPTION(DbError, m_dm->runOnQuery2(QStringLiteral("update question set nosuch=1"), false));
    }

    void closingTheConnectionClosesEveryDataset() {
        openFixture();
        m_dm->ADOConnection1->close();
        QVERIFY(!m_dm->ADOQuery1->isOpen() && !m_dm->ADOTable1->isOpen() && !m_dm->ADOQuery2->isOpen());
        // A dataset closed with its connection reports no records.
        QCOMPARE(m_dm->ADOQuery1->recordCount(), 0);
    }

    void openingRefusesWhatIsNotTheBank_data() {
        QTest::addColumn<QString>("schema");
        // Three files that are not a bank: no Question table, a Question table without Error, and
        // bytes that are not a database.
        QTest::newRow("no table") << "create table Other (x)";
        QTest::newRow("no Error column")
            << "create table Question (QuestionID integer, Question, Ans1, Ans2, Ans3, Ans4, RightAns, picture)";
        QTest::newRow("not a database") << "";
    }
    void openingRefusesWhatIsNotTheBank() {
        QFETCH(QString, schema);
        if (schema.isEmpty()) {
            // 4096 bytes of 'z' fill the place of the database file.
            QVERIFY(writeFile(m_plain, QByteArray(4096, 'z')));
        } else {
            // A named connection keeps the default one untouched; db is destroyed when this block
            // ends, so removeDatabase below does not find it still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
            db.setDatabaseName(m_plain);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(schema));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
        DataModule dm;
        // Only Data Source is given here, which is enough for openAll to reach the file.
        dm.ADOConnection1->setConnectionString(QStringLiteral("Data Source=") + m_plain);
        QVERIFY_THROWS_EXCEPTION(DbError, dm.openAll());
    }

    // SQLite creates an empty database when asked to open a missing path; openAll must throw
    // instead and leave no file behind.
    void aMissingFileIsNotCreated() {
        DataModule dm;
        dm.ADOConnection1->setConnectionString(QStringLiteral("Data Source=") + m_plain);
        QVERIFY_THROWS_EXCEPTION(DbError, dm.openAll());
        QVERIFY(!QFile::exists(m_plain));
    }

    void catalogueSections_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // first 0 marks a section with no range, either because it is not examined or because no
        // such section exists.
        QTest::newRow("1.1") << "1.1" << 1 << 131;
        QTest::newRow("1.9") << "1.9" << 425 << 441;
        QTest::newRow("2.2 starts after 471") << "2.2" << 472 << 634;
        QTest::newRow("7.2") << "7.2" << 1312 << 1320;
        QTest::newRow("11") << "11" << 1321 << 1371;
        QTest::newRow("not examined") << "8" << 0 << 0;
        QTest::newRow("no such row") << "1.10" << 0 << 0;
        QTest::newRow("chapter 11 has no rows") << "11.1" << 0 << 0;
    }
    void catalogueSections() {
        QFETCH(QString, section);
        QFETCH(int, first);
        QFETCH(int, last);
        const auto r = catalogue::sectionRange(section);
        QCOMPARE(r.has_value(), first != 0);
        if (r) {
            QCOMPARE(r->first, first);
            QCOMPARE(r->last, last);
            // Both ends of a range map back to the same section.
            QCOMPARE(catalogue::sectionOf(first), section);
            QCOMPARE(catalogue::sectionOf(last), section);
        }
    }

    void catalogueSectionsCoverTheBankWithoutGaps() {
        // Section by section: each starts right after the one before, and every number in its
        // range belongs to it, so there is neither a gap nor an overlap.
        int next = 1;
        while (next <= 1371) {
            const QString section = catalogue::sectionOf(next);
            const auto r = catalogue::sectionRange(section);
            QVERIFY2(r && r->first == next && r->last >= next, qPrintable(QString::number(next)));
            for (int n = r->first; n <= r->last; ++n)
                QCOMPARE(catalogue::sectionOf(n), section);
            next = r->last + 1;
        }
        // The bank runs from 1 to 1371; 1372 belongs to no section, which sectionOf reports as
        // empty text.
        QCOMPARE(next, 1372);
        QCOMPARE(catalogue::sectionOf(1372), QString());
    }

    void articleLabels_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("label");
        // Zeros inside a number are written once (101, 1208), 10 has no leading one while 110
        // does, and a hyphen suffix becomes 之 followed by the numeral.
        QTest::newRow("1") << "1"
                           << "第一条";
        QTest::newRow("10") << "10"
                            << "第十条";
        QTest::newRow("21") << "21"
                            << "第二十一条";
        QTest::newRow("101") << "101"
                             << "第一百零一条";
        QTest::newRow("110") << "110"
                             << "第一百一十条";
        QTest::newRow("133-1") << "133-1"
                               << "第一百三十三条之一";
        QTest::newRow("1208") << "1208"
                              << "第一千二百零八条";
    }
    void articleLabels() {
        QFETCH(QString, number);
        QFETCH(QString, label);
        QCOMPARE(lawcheck::articleLabel(number), label);
    }

    void lawCheckFindsMissingArticlesAndKeys() {
        QTemporaryDir laws;
        // The law file is named after the key the questions cite, and ## headings split its
        // chapters.
        QVERIFY(
            writeFile(laws.filePath(QStringLiteral("road-traffic-safety-law.md")),
                      QStringLiteral("# 法\n\n## 第一章\n\n第一条 甲乙丙。\n\n第二条 驾驶人应当遵守五十米的规定。\n\n"
                                     "第二款接着第二条。\n\n## 第二章\n\n第三条 丁。\n")
                          .toUtf8()));
        // Each question's line equals its number, so the file:line prefix in the expected output
        // repeats the number in brackets.
        auto q = [](int n, const char* basis, const char* key) {
            SourceQuestion s;
            s.number = n;
            s.basis = QString::fromUtf8(basis);
            s.key = QString::fromUtf8(key);
            s.file = QStringLiteral("f.txt");
            s.line = n;
            return s;
        };
        // Question 2 passes because an article runs on through its later paragraphs; question 5
        // fails because a chapter heading lies outside its article; questions 6 and 7 cite a law
        // with no file and an external standard, and produce no problem.
        const auto problems = lawcheck::check(
            {q(1, "road-traffic-safety-law 2", "五十米"), q(2, "road-traffic-safety-law 2", "第二款接着"),
             q(3, "road-traffic-safety-law 2", "一百米"), q(4, "road-traffic-safety-law 9", "甲"),
             q(5, "road-traffic-safety-law 3", "第二章"), q(6, "criminal-law 133", "absent text is skipped"),
             q(7, "external GB 5768.2-2022 4.3", "")},
            laws.path());
        QStringList lines;
        for (const auto& p : problems)
            lines << p.toString();
        QCOMPARE(lines,
                 QStringList({"f.txt:3: [3] road-traffic-safety-law 第二条: key \"一百米\" is not in the article",
                              "f.txt:4: [4] road-traffic-safety-law 第九条: no such article",
                              "f.txt:5: [5] road-traffic-safety-law 第三条: key \"第二章\" is not in the article"}));
    }
};

// Runs the tests without a GUI application; the moc include follows because the Q_OBJECT class is
// declared in this file.
QTEST_GUILESS_MAIN(TestBank)
#include "tst_bank.moc"
