/*
 * Drives the practice window through the test support's started application and checks answer
 * judging, sounds, error-book counts, the auto-advance timer, navigation, mode switching, the
 * chapter selectors, random and typed jumps, and question pictures. Most slots build their own
 * StartedApp from either the twelve-question bank() or a bank of a given size, optionally with
 * starting error-book counts per question id. Each then sets options with setOption or
 * setOptionText, acts through click, action triggers or direct form calls, and reads back widget
 * state, app.platform.sounds and app.messages.shown. The auto-advance timer is never waited on:
 * expire fires its timeout at once. Two slots test the picture loader and the read-ahead cache
 * directly, without a form.
 */
#include "TestSupport.h"
#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/PictureLoader.h"
#include "bank/Catalogue.h"
#include "bank/DataModule.h"
#include "practice/RandomGenerator.h"

#include <QElapsedTimer>
#include <QImage>
#include <QThreadPool>
#include <QtTest>

namespace {

// Twelve questions: 3, 6, 9 and 12 are true/false. Right answers:
// 1 B, 2 C, 3 B, 4 A, 5 B, 6 A, 7 D, 8 A, 9 B, 10 C, 11 D, 12 A. 4 has a picture, 8 a refused one.
QVector<SourceQuestion> bank() {
    // The indices are zero-based, so q[3] and q[7] are questions 4 and 8. "sign" has no extension,
    // which lets writePicture's JPEG be found by its content. "photo.png" has an extension the
    // loader refuses, as pictureLoaderBranches shows.
    auto q = sampleQuestions(12);
    q[3].picture = QStringLiteral("sign");
    q[7].picture = QStringLiteral("photo.png");
    return q;
}

// Writes a 40×30 red JPEG at Image/sign under the fake platform's application path, the name
// question 4 carries. If QVERIFY fails here, it returns only from this helper, so the caller goes
// on running.
void writePicture(const FakePlatform& p) {
    // The folder is made first because QImage::save writes only into an existing directory.
    QDir().mkpath(p.appPath() + QStringLiteral("Image"));
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    QVERIFY(img.save(p.appPath() + QStringLiteral("Image/sign"), "JPEG"));
}

// A hidden or disabled widget fails the test instead of taking the click, so no test passes by
// pressing a control the learner could not reach. The failure text names the widget by objectName.
void click(QWidget* w) {
    QVERIFY2(w->isVisible(), qPrintable(w->objectName() + QStringLiteral(" is not visible")));
    QVERIFY2(w->isEnabled(), qPrintable(w->objectName() + QStringLiteral(" is disabled")));
    QTest::mouseClick(w, Qt::LeftButton);
}

// The countdown runs out, as the timer's own expiry would do it.
void expire(QTimer* timer) {
    // Emitting timeout through the meta-object runs the connected slot synchronously. Whatever
    // stops the timer afterwards is that slot's work, which is why tests check isActive after this
    // call.
    QMetaObject::invokeMethod(timer, "timeout");
}

// Moves the query cursor to the record with that QuestionID, then has the form read the current
// record through GET_Test_ID. Tests use this to put a chosen question on screen without going
// through navigation.
void goTo(StartedApp& app, int id) {
    app.data()->ADOQuery1->locate(QStringLiteral("QuestionID"), QString::number(id));
    app.form->GET_Test_ID();
}

} // namespace

// Each private slot is one test function. A slot ending in _data supplies the rows that its
// namesake runs once each.
class TestPractice : public QObject {
    Q_OBJECT

private slots:
    // init runs before every test function and every data row. Clearing the seed source here means
    // only randomPractice, which installs its own, sees a fixed sequence.
    void init() { setSeedSource({}); }

    void trueFalseOffersAAndBOnly() {
        StartedApp app(bank());
        MainForm* f = app.form;
        // Question 1 is checked first with C and its label visible, so the hidden checks below
        // prove that question 3 switched them off.
        QVERIFY(f->KeyC->isVisible() && f->bsSkinStdLabel5->isVisible());
        goTo(app, 3);
        for (QWidget* w : {static_cast<QWidget*>(f->KeyC), static_cast<QWidget*>(f->KeyD),
                           static_cast<QWidget*>(f->bsSkinStdLabel4), static_cast<QWidget*>(f->bsSkinStdLabel5),
                           static_cast<QWidget*>(f->bsSkinButton10), static_cast<QWidget*>(f->bsSkinButton11)})
            QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
        QVERIFY(f->KeyA->isVisible() && f->KeyB->isVisible());
        // bsSkinDBText4 is the field clicked as answer C in rightAfterWrongKeepsTheAnswerShown; on
        // a true/false question it must be empty.
        QCOMPARE(f->bsSkinDBText2->text(), QStringLiteral("正确"));
        QCOMPARE(f->bsSkinDBText4->text(), QString());
    }

    void wrongAnswerShowsTheCrossAndPerhapsTheAnswer_data() {
        // One row runs with the Auto_Ans option on and one with it off.
        QTest::addColumn<bool>("autoAns");
        QTest::newRow("Auto_Ans on") << true;
        QTest::newRow("Auto_Ans off") << false;
    }
    void wrongAnswerShowsTheCrossAndPerhapsTheAnswer() {
        QFETCH(bool, autoAns);
        StartedApp app(bank());
        // The option named bsSkinCheckRadioBox2 is the one this row's autoAns drives.
        app.setOption("bsSkinCheckRadioBox2", autoAns);
        MainForm* f = app.form;
        click(f->KeyA); // question 1 wants B
        QCOMPARE(f->bsSkinStdLabel9->text(), QStringLiteral("您选择的答案是：A"));
        // Across these tests, imageIndex 1 marks a wrong answer, 0 a right one and -1 a cleared
        // mark.
        QCOMPARE(f->ANS_YN->imageIndex(), 1);
        QCOMPARE(f->bsSkinStdLabel10->isVisible(), autoAns);
        QCOMPARE(f->DBText1->isVisible(), autoAns);
        // The right answer is filled in even when it stays hidden; only its visibility follows the
        // option.
        QCOMPARE(f->DBText1->text(), QStringLiteral("B"));
        // Exactly one sound is expected: no.wav from the Image folder under the application path.
        QCOMPARE(app.platform.sounds, QStringList{app.platform.appPath() + QStringLiteral("Image/no.wav")});
        QCOMPARE(app.shownId(), QStringLiteral("1"));
    }

    void rightAfterWrongKeepsTheAnswerShown() {
        StartedApp app(bank());
        app.setOption("bsSkinCheckRadioBox1", false);
        MainForm* f = app.form;
        // The first answer is wrong, so the right answer is revealed before B is pressed.
        click(f->bsSkinDBText4); // clicking the answer text answers too: C is wrong
        click(f->KeyB);
        QCOMPARE(f->bsSkinStdLabel9->text(), QStringLiteral("您选择的答案是：B"));
        QCOMPARE(f->ANS_YN->imageIndex(), 0);
        // The right answer that follows does not hide what the wrong one revealed.
        QVERIFY(f->DBText1->isVisible());
        QCOMPARE(app.platform.sounds.last(), app.platform.appPath() + QStringLiteral("Image/yes.wav"));
    }

    void voiceOffPlaysNothing() {
        StartedApp app(bank());
        // With bsSkinCheckRadioBox8 off, neither the wrong nor the right answer records any sound.
        app.setOption("bsSkinCheckRadioBox8", false);
        click(app.form->KeyA);
        click(app.form->KeyB);
        QVERIFY(app.platform.sounds.isEmpty());
    }

    void wrongAnswersGoToTheErrorBookOutsideReview() {
        StartedApp app(bank());
        app.setOption("bsSkinCheckRadioBox3", true);
        // Three wrong answers to question 1 each add one entry, and no confirmation box is shown
        // for any of them.
        for (int i = 0; i < 3; ++i)
            click(app.form->KeyD);
        // counter(id) reads the error-book count for that question, so 3 means one entry per wrong
        // answer.
        QCOMPARE(app.counter(1), 3);
        QVERIFY(app.messages.shown.isEmpty());
        // In error review a wrong answer never adds.
        app.form->N7->trigger(); // question 1 is in the book now
        click(app.form->KeyD);
        // The count stays at 3 after a wrong answer given in error review.
        QCOMPARE(app.counter(1), 3);
    }

    void autoAdvance_data() {
        // The delay is typed in seconds and becomes milliseconds. For example, 1.5 × 1000 = 1500
        // ms, while 0.0004 × 1000 = 0.4 ms rounds to 0 and advances at once, just like "0".
        QTest::addColumn<QString>("delay");
        QTest::addColumn<bool>("atOnce");
        QTest::addColumn<int>("interval");
        QTest::newRow("0 advances at once") << "0" << true << 0;
        QTest::newRow("1.5 seconds") << "1.5" << false << 1500;
        QTest::newRow("0.0004 rounds to 0 ms") << "0.0004" << true << 0;
    }
    void autoAdvance() {
        QFETCH(QString, delay);
        QFETCH(bool, atOnce);
        QFETCH(int, interval);
        StartedApp app(bank());
        // setOptionText writes the delay field as the learner would type it; its text is read when
        // an answer is judged.
        app.setOptionText("bsSkinEdit1", delay);
        MainForm* f = app.form;
        click(f->KeyB); // right
        if (atOnce) {
            QCOMPARE(app.shownId(), QStringLiteral("2"));
            QCOMPARE(f->ANS_YN->imageIndex(), -1); // cleared by the refresh of the next question
            QVERIFY(!f->Timer2->isActive());
        } else {
            QCOMPARE(app.shownId(), QStringLiteral("1"));
            QVERIFY(f->Timer2->isActive());
            // The interval must equal the typed seconds times 1000, with no rounding to whole
            // seconds.
            QCOMPARE(f->Timer2->interval(), interval);
            expire(f->Timer2); // the delay runs out
            QCOMPARE(app.shownId(), QStringLiteral("2"));
            QVERIFY(!f->Timer2->isActive());
        }
        // Only the answer's own sound is recorded, so advancing to the next question plays
        // nothing.
        QCOMPARE(app.platform.sounds.size(), 1);
    }

    void twoRightAnswersWithinOneDelayAdvanceOnce() {
        StartedApp app(bank());
        app.setOptionText("bsSkinEdit1", QStringLiteral("30"));
        MainForm* f = app.form;
        click(f->KeyB);
        QElapsedTimer spin;
        spin.start();
        // Busy-waits up to 2 s until the remaining time drops below the full 30000 ms.
        // QTimer::remainingTime is computed from the clock, so no event processing is needed. The
        // later comparison can then tell a continuing countdown from a restarted one.
        while (f->Timer2->remainingTime() >= 30000 && spin.elapsed() < 2000) {
        }
        const int left = f->Timer2->remainingTime();
        QVERIFY(left < 30000);
        click(f->KeyB); // unchanged interval: the countdown goes on
        QVERIFY(f->Timer2->isActive());
        // With an unchanged interval, the second right answer must not reset the remaining time to
        // the full delay.
        QVERIFY(f->Timer2->remainingTime() <= left);
        // A changed interval restarts it.
        app.setOptionText("bsSkinEdit1", QStringLiteral("40"));
        click(f->KeyB);
        QCOMPARE(f->Timer2->interval(), 40000);
        // With the interval changed to 40 s, more than 30 s remaining can only come from a
        // restart.
        QVERIFY(f->Timer2->remainingTime() > 30000);
        expire(f->Timer2);
        QCOMPARE(app.shownId(), QStringLiteral("2"));
        QVERIFY(!f->Timer2->isActive()); // one advance, nothing pending
    }

    // A move by the learner while an advance is pending must not be followed by a second move.
    void aLearnersMoveCancelsThePendingAdvance_data() {
        // Each row names one learner move and the question id expected after it.
        QTest::addColumn<QString>("move");
        QTest::addColumn<QString>("shown");
        QTest::newRow("下一题") << "next"
                                << "2";
        QTest::newRow("上一题") << "prior"
                                << "1";
        QTest::newRow("第一题") << "first"
                                << "1";
        QTest::newRow("最后一题") << "last"
                                  << "12";
        QTest::newRow("next-question hotkey") << "hotkey"
                                              << "2";
        QTest::newRow("跳到指定题") << "jump"
                                    << "7";
        QTest::newRow("chapter selector") << "chapter"
                                          << "1";
        QTest::newRow("entering sequential practice") << "mode"
                                                      << "1";
    }
    void aLearnersMoveCancelsThePendingAdvance() {
        QFETCH(QString, move);
        QFETCH(QString, shown);
        StartedApp app(bank());
        app.setOptionText("bsSkinEdit1", QStringLiteral("5"));
        MainForm* f = app.form;
        // The jump row first triggers N4 because click() refuses hidden controls, and
        // modesSetTheirControls shows bsSkinButton5 and ID_Question visible only after N4.
        if (move == QLatin1String("jump"))
            f->N4->trigger();
        // Every row starts from question 1, so the expected ids are relative to it. For example,
        // "prior" and "first" both leave question 1 shown.
        goTo(app, 1);
        click(f->KeyB); // right: an advance is pending
        QVERIFY(f->Timer2->isActive());
        if (move == QLatin1String("next"))
            click(f->bsSkinButton3);
        else if (move == QLatin1String("prior"))
            click(f->bsSkinButton2);
        else if (move == QLatin1String("first"))
            click(f->bsSkinButton1);
        else if (move == QLatin1String("last"))
            click(f->bsSkinButton4);
        else if (move == QLatin1String("hotkey"))
            f->FormKeyDown(34); // PgDn
        else if (move == QLatin1String("jump")) {
            f->ID_Question->setText(QStringLiteral("7"));
            click(f->bsSkinButton5);
        } else if (move == QLatin1String("chapter")) {
            // Triggering N3 may itself cancel the pending advance. The chapter row therefore
            // answers question 1 again and confirms an advance is pending before the selectors
            // change.
            f->N3->trigger();
            goTo(app, 1);
            click(f->KeyB);
            QVERIFY(f->Timer2->isActive());
            f->bsSkinComboBox1->setCurrentIndex(0);
            f->bsSkinComboBox2->setCurrentIndex(0);
            // The change handler is called directly because setCurrentIndex alone does not run it.
            f->bsSkinComboBox1Change();
        } else
            f->N2->trigger();
        // With no timer left running, no second move can follow the learner's move.
        QVERIFY(!f->Timer2->isActive());
        QCOMPARE(app.shownId(), shown);
    }

    void aPendingAdvanceFollowsTheModeItExpiresIn() {
        // A bank of 150 questions, built by count instead of by bank().
        StartedApp app(150);
        app.setOptionText("bsSkinEdit1", QStringLiteral("5"));
        MainForm* f = app.form;
        click(f->KeyB); // question 1 wants B
        QVERIFY(f->Timer2->isActive());
        f->N6->trigger(); // the exam: the advance does nothing there
        expire(f->Timer2);
        // The position label still reading 1 shows that the expiry changed nothing while the form
        // was in the N6 mode.
        QCOMPARE(f->bsSkinStdLabel6->text(), QStringLiteral("1"));
        // Behind a document, the last practice mode advances.
        f->N2->trigger();
        click(f->KeyB);
        f->N11->trigger();
        expire(f->Timer2);
        // After N2 and a fresh right answer, the expiry behind N11 still moves the practice on to
        // question 2.
        QCOMPARE(app.shownId(), QStringLiteral("2"));
    }

    void judging_data() {
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("autoAns");
        QTest::addColumn<bool>("autoAdd");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("answerShown");
        QTest::addColumn<int>("added");
        // The names are indexed by tab number. Tab 3 appears only in the table, because no rows
        // are made for it.
        const char* tabs[] = {"sequential", "chapter", "random", "exam", "error review"};
        // 4 tabs × right/wrong × auto-answer on/off × auto-add on/off gives 32 rows.
        for (int tab : {0, 1, 2, 4})
            for (bool right : {true, false})
                for (bool autoAns : {true, false})
                    for (bool autoAdd : {true, false}) {
                        const QString name = QStringLiteral("%1 %2 ans=%3 add=%4")
                                                 .arg(QLatin1String(tabs[tab]), right ? "right" : "wrong")
                                                 .arg(autoAns)
                                                 .arg(autoAdd);
                        // The answer is shown only for a wrong answer with auto-answer on. One
                        // entry is added only for a wrong answer with auto-add on outside tab 4.
                        // For example, "error review wrong ans=1 add=1" expects the answer shown
                        // and 0 added.
                        QTest::newRow(qPrintable(name)) << right << autoAns << autoAdd << tab << (!right && autoAns)
                                                        << (!right && autoAdd && tab != 4 ? 1 : 0);
                    }
    }
    void judging() {
        QFETCH(bool, right);
        QFETCH(bool, autoAns);
        QFETCH(bool, autoAdd);
        QFETCH(int, tab);
        QFETCH(bool, answerShown);
        QFETCH(int, added);
        // Question 1 starts with one error-book entry so that the tab 4 mode has a question to
        // show. That is also why the count is checked as 1 + added.
        StartedApp app(bank(), {{1, 1}});
        MainForm* f = app.form;
        app.setOption("bsSkinCheckRadioBox1", false);
        app.setOption("bsSkinCheckRadioBox2", autoAns);
        app.setOption("bsSkinCheckRadioBox3", autoAdd);
        // The array is indexed by tab, so modes[4] is N7 and modes[3] is never used by these rows.
        QAction* modes[] = {f->N2, f->N3, f->N4, f->N6, f->N7};
        modes[tab]->trigger();
        // Only the tab 2 mode needs goTo to put question 1 on screen before the check below.
        if (tab == 2)
            goTo(app, 1);
        QCOMPARE(f->DBText1->text(), QStringLiteral("B")); // question 1 in every mode here
        click(right ? f->KeyB : f->KeyC);
        QCOMPARE(f->ANS_YN->imageIndex(), right ? 0 : 1);
        QCOMPARE(f->DBText1->isVisible(), answerShown);
        QCOMPARE(f->bsSkinStdLabel10->isVisible(), answerShown);
        QCOMPARE(app.counter(1), 1 + added);
        // value(0) gives an empty string when no sound was recorded, so endsWith fails and the
        // test also proves a sound was played.
        QCOMPARE(app.platform.sounds.value(0).endsWith(right ? QStringLiteral("yes.wav") : QStringLiteral("no.wav")),
                 true);
    }

    // The decoder follows the extension; without one the content decides among four formats.
    void pictureLoaderBranches_data() {
        QTest::addColumn<QString>("name");
        // Each row's writeAs picks the format the file is written in, independently of the name's
        // extension.
        QTest::addColumn<QByteArray>("writeAs"); // empty: no file; "junk": bytes no decoder takes
        QTest::addColumn<QString>("error");      // empty when the picture loads
        QTest::newRow("bmp") << "a.bmp" << QByteArray("bmp") << "";
        // The upper-case row shows the extension is matched without regard to case.
        QTest::newRow("upper-case BMP") << "a.BMP" << QByteArray("bmp") << "";
        QTest::newRow("ico") << "a.ico" << QByteArray("ico") << "";
        QTest::newRow("no extension, JPEG") << "a" << QByteArray("jpeg") << "";
        QTest::newRow("no extension, bitmap") << "b" << QByteArray("bmp") << "";
        QTest::newRow("no extension, PNG is refused") << "c" << QByteArray("png") << "Invalid picture format";
        QTest::newRow("other extension") << "a.png" << QByteArray("png") << "Unknown picture file extension (.png)";
        QTest::newRow("missing file") << "gone.bmp" << QByteArray() << "Cannot open file";
        // The content starts with the two bytes a bitmap header starts with but holds nothing
        // more. Opening succeeds and decoding fails, which reaches the "Cannot read picture"
        // branch.
        QTest::newRow("damaged bitmap") << "d.bmp" << QByteArray("junk") << "Cannot read picture";
    }
    void pictureLoaderBranches() {
        QFETCH(QString, name);
        QFETCH(QByteArray, writeAs);
        QFETCH(QString, error);
        // QTemporaryDir deletes the folder and every file in it when the test returns.
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (writeAs == "junk") {
            QVERIFY(writeFile(path, QByteArray("BM this is not a bitmap")));
        } else if (!writeAs.isEmpty()) {
            QImage image(16, 12, QImage::Format_RGB32);
            image.fill(Qt::red);
            // The format argument chooses the encoder, so a file without an extension still gets
            // real JPEG, bitmap or PNG content.
            QVERIFY(image.save(path, writeAs.constData()));
        }
        try {
            // loadQuestionPicture reports a refusal by throwing std::runtime_error. A picture that
            // loads must keep its 16×12 size.
            const QPixmap pixmap = loadQuestionPicture(path);
            QVERIFY2(error.isEmpty(), "loaded a picture that should be refused");
            QCOMPARE(pixmap.size(), QSize(16, 12));
        } catch (const std::runtime_error& e) {
            QVERIFY2(!error.isEmpty(), e.what());
            // Only the start of the message is compared, so any text after that prefix does not
            // affect the test.
            QVERIFY2(QString::fromUtf8(e.what()).startsWith(error), e.what());
        }
    }

    void picturesReadAheadAreTakenOnlyWhileTheFileIsUnchanged() {
        QTemporaryDir dir;
        const QString large = dir.filePath(QStringLiteral("scene")), broken = dir.filePath(QStringLiteral("broken"));
        // The picture is fitted keeping its shape. Here 340×200 is scaled by 0.9 (200 to 180),
        // which gives 306×180.
        QImage image(340, 200, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(large, "jpeg"));
        QVERIFY(writeFile(broken, QByteArray("not a picture at all")));
        PictureAhead ahead;
        ahead.prefetch(large);
        ahead.prefetch(broken);
        // The reads are started from the event loop, so events are processed first. Waiting on the
        // global pool then guarantees that both reads have finished before take is called.
        QCoreApplication::processEvents(); // the reads start from the event loop
        QThreadPool::globalInstance()->waitForDone();
        // Read ahead and fitted as the panel shows it; a fault is left for the panel to report.
        const std::optional<QImage> taken = ahead.take(large);
        QVERIFY(taken.has_value());
        QCOMPARE(taken->size(), QSize(306, 180));
        // A file that failed to decode yields nothing, leaving the panel's own read to report the
        // fault.
        QVERIFY(!ahead.take(broken).has_value());
        // A path that was never prefetched yields nothing.
        QVERIFY(!ahead.take(dir.filePath(QStringLiteral("never asked for"))).has_value());
        // The file replaced since: read again, not taken from before.
        QTest::qWait(20);
        image.fill(Qt::green);
        QVERIFY(image.save(large, "jpeg"));
        // Once the file has changed, take must refuse the stale copy.
        QVERIFY(!ahead.take(large).has_value());
    }

    void everyCatalogueRowStartsWhereItShould_data() {
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("start");
        // The first number of the range the caption shows ("… 442-471") is the question shown.
        const QRegularExpression range(QStringLiteral("(\\d+)-\\d+\\s*$"));
        const auto& chapters = catalogue::chapters();
        // Only chapters 0 to 6 get rows here; chapterSelector checks the later selector indices on
        // their own.
        for (int c = 0; c <= 6; ++c)
            for (int r = 0; r < chapters[c].rows.size(); ++r) {
                const QString caption = chapters[c].rows[r].caption;
                const auto m = range.match(caption);
                // A caption that does not end in a range fails while the rows are being built.
                QVERIFY2(m.hasMatch(), qPrintable(caption));
                QTest::newRow(qPrintable(caption)) << c << r << m.captured(1).toInt();
            }
    }
    void everyCatalogueRowStartsWhereItShould() {
        QFETCH(int, chapter);
        QFETCH(int, row);
        QFETCH(int, start);
        // A bank of 1371 questions holds every start that these captions name.
        StartedApp started(1371);
        StartedApp* app = &started;
        MainForm* f = app->form;
        f->N3->trigger();
        // Question 700 is shown first, so a row that failed to move would leave 700 on screen
        // instead of its start.
        app->data()->ADOQuery1->locate(QStringLiteral("QuestionID"), QStringLiteral("700"));
        f->bsSkinComboBox1->setCurrentIndex(chapter);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a
        // learner's choice would emit it.
        emit f->bsSkinComboBox1->activated(chapter);
        // Choosing a chapter resets the sub-chapter selector to its first row.
        QCOMPARE(f->bsSkinComboBox2->currentIndex(), 0);
        f->bsSkinComboBox2->setCurrentIndex(row);
        emit f->bsSkinComboBox2->activated(row);
        QCOMPARE(app->shownId(), QString::number(start));
    }

    void anInvalidDelayWarnsAndStays_data() {
        QTest::addColumn<QString>("delay");
        QTest::newRow("letters") << "abc";
        QTest::newRow("empty") << "";
        // Letters, an empty field and a negative number must all be refused.
        QTest::newRow("negative") << "-1";
    }
    void anInvalidDelayWarnsAndStays() {
        QFETCH(QString, delay);
        StartedApp app(bank());
        app.setOptionText("bsSkinEdit1", delay);
        click(app.form->KeyB);
        QCOMPARE(app.messages.shown.size(), 1);
        QCOMPARE(app.messages.shown[0].text, QStringLiteral("你在设置里面输入的时间非法！"));
        QCOMPARE(app.messages.shown[0].title, QStringLiteral("警告"));
        // The answer is still judged right, but the refused delay stops both the advance and the
        // sound.
        QCOMPARE(app.form->ANS_YN->imageIndex(), 0);
        QCOMPARE(app.shownId(), QStringLiteral("1"));
        QVERIFY(app.platform.sounds.isEmpty());
    }

    void pictures() {
        StartedApp app(bank());
        // The picture is written before question 4 is shown, because showing it reads the file.
        writePicture(app.platform);
        goTo(app, 4);
        QVERIFY(!app.form->Image1->pixmap().isNull());
        // The 40×30 size written by writePicture comes back unchanged.
        QCOMPARE(app.form->Image1->pixmap().size(), QSize(40, 30));
        goTo(app, 5);
        // A question without a picture clears the previous one rather than keeping it on screen.
        QVERIFY(app.form->Image1->pixmap().isNull());
        // A refused extension reaches the error display; the program goes on.
        app.form->DataSetLast1->trigger();
        app.form->DataSetFirst1->trigger();
        app.data()->ADOQuery1->locate(QStringLiteral("QuestionID"), QStringLiteral("7"));
        // Moving from question 7 to question 8 meets the refused .png name. Its error becomes a
        // message box with the title "Error", and the move still completes.
        app.form->DataSetNext1->trigger();
        QCOMPARE(app.shownId(), QStringLiteral("8"));
        QCOMPARE(app.messages.shown.size(), 1);
        QCOMPARE(app.messages.shown[0].text, QStringLiteral("Unknown picture file extension (.png)"));
        QCOMPARE(app.messages.shown[0].title, QStringLiteral("Error"));
        // After the error, the next move works as usual.
        app.form->DataSetNext1->trigger();
        QCOMPARE(app.shownId(), QStringLiteral("9"));
    }

    void navigationEnablesByTheEnds() {
        StartedApp app(bank());
        MainForm* f = app.form;
        // On question 1, first and prior are disabled while next and last are enabled.
        QVERIFY(!f->bsSkinButton1->isEnabled() && !f->bsSkinButton2->isEnabled());
        QVERIFY(f->bsSkinButton3->isEnabled() && f->bsSkinButton4->isEnabled());
        click(f->bsSkinButton3);
        QCOMPARE(app.shownId(), QStringLiteral("2"));
        QVERIFY(f->bsSkinButton1->isEnabled() && f->bsSkinButton2->isEnabled());
        click(f->bsSkinButton4);
        QCOMPARE(app.shownId(), QStringLiteral("12"));
        // On the last question, next and last are disabled.
        QVERIFY(!f->bsSkinButton3->isEnabled() && !f->bsSkinButton4->isEnabled());
        f->DataSetNext1Execute(); // a hotkey calls it whatever the buttons show
        QCOMPARE(app.shownId(), QStringLiteral("12"));
        click(f->bsSkinButton2);
        QCOMPARE(app.shownId(), QStringLiteral("11"));
        click(f->bsSkinButton1);
        QCOMPARE(app.shownId(), QStringLiteral("1"));
        // No move at either end shows a message box.
        QVERIFY(app.messages.shown.isEmpty());
    }

    void modesSetTheirControls() {
        StartedApp app(bank());
        MainForm* f = app.form;
        // One row per mode: the command, its tab, its group caption, which controls are shown, and
        // the expected top of bsSkinPanel5.
        struct Row {
            QAction* command;
            int tab;
            QString caption;
            bool nav, jump, chapters, number, position, add, del;
            int feedbackTop;
        };
        // Setting error=1 on question 5 directly in the table gives the error review row something
        // to show.
        app.data()->runOnQuery2(QStringLiteral("update question set error=1 where questionid=5"), false);
        // The exam tab (3) has no row here.
        const Row rows[] = {
            {f->N2, 0, QStringLiteral("顺序出题"), true, false, false, true, false, true, false, 270},
            {f->N3, 1, QStringLiteral("章节练习"), true, false, true, true, false, true, false, 220},
            {f->N4, 2, QStringLiteral("随机练习"), false, true, false, true, false, true, false, 270},
            {f->N7, 4, QStringLiteral("错题回顾"), true, false, false, false, true, false, true, 270},
        };
        for (const Row& r : rows) {
            r.command->trigger();
            const QString where = r.caption;
            QCOMPARE(f->bsSkinTabControl1->tabIndex(), r.tab);
            QCOMPARE(f->bsSkinGroupBox1->title(), r.caption);
            QVERIFY2(f->bsSkinButton1->isVisible() == r.nav && f->bsSkinButton4->isVisible() == r.nav,
                     qPrintable(where));
            QVERIFY2(f->bsSkinButton5->isVisible() == r.jump && f->ID_Question->isVisible() == r.jump &&
                         f->bsSkinButton6->isVisible() == r.jump && f->bsSkinStdLabel11->isVisible() == r.jump,
                     qPrintable(where));
            QCOMPARE(f->bsSkinPanel4->isVisible(), r.chapters);
            QCOMPARE(f->bsSkinDBText6->isVisible(), r.number);
            QCOMPARE(f->bsSkinStdLabel6->isVisible(), r.position);
            QCOMPARE(f->add_button->isVisible(), r.add);
            QCOMPARE(f->Del_button->isVisible(), r.del);
            QCOMPARE(f->bsSkinPanel6->isVisible(), r.del);
            // Only the row with the chapter panel shown expects bsSkinPanel5 at 220; every other
            // row expects 270.
            QCOMPARE(f->bsSkinPanel5->y(), r.feedbackTop);
            QVERIFY(!f->Test_Panel->isVisible() && !f->bsSkinPanel2->isVisible() && !f->bsSkinPanel3->isVisible());
            QVERIFY(!f->bskngrpbx1->isVisible() && f->bsSkinGroupBox1->isVisible());
            if (r.nav) {
                // Navigation buttons are placed relative to KeyD: first at +100 and last at +430.
                QCOMPARE(f->bsSkinButton1->x(), f->KeyD->x() + 100);
                QCOMPARE(f->bsSkinButton4->x(), f->KeyD->x() + 430);
            }
        }
    }

    void randomPractice() {
        StartedApp app(12);
        MainForm* f = app.form;
        quint32 seed = 1;
        // Each draw of the seed source returns the next integer from 1, so every run sees the same
        // sequence of questions.
        setSeedSource([&seed] { return seed++; });
        QSet<QString> seen;
        f->N4->trigger();
        // The label gives the size of the bank, here 12.
        QCOMPARE(f->bsSkinStdLabel11->text(), QStringLiteral("一共有12道题"));
        // The random controls form a chain, each placed relative to the one before: the label at
        // KeyD + 150, bsSkinButton6 at +130, ID_Question at +100 and bsSkinButton5 at +50.
        QCOMPARE(f->bsSkinStdLabel11->x(), f->KeyD->x() + 150);
        QCOMPARE(f->bsSkinButton6->x(), f->bsSkinStdLabel11->x() + 130);
        QCOMPARE(f->ID_Question->x(), f->bsSkinButton6->x() + 100);
        QCOMPARE(f->bsSkinButton5->x(), f->ID_Question->x() + 50);
        // 60 draws must all stay within ids 1 to 12 and reach more than 6 different questions.
        for (int i = 0; i < 60; ++i) {
            click(f->bsSkinButton6);
            const int id = app.shownId().toInt();
            QVERIFY(id >= 1 && id <= 12);
            seen << app.shownId();
        }
        QVERIFY(seen.size() > 6);
    }

    void jumpToANumber_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a number") << "7"
                                  << "7";
        // Zero, a number past the bank's 12 questions, letters and an empty field all leave
        // question 3 shown.
        QTest::newRow("zero") << "0"
                              << "3";
        QTest::newRow("past the bank") << "13"
                                       << "3";
        QTest::newRow("letters") << "abc"
                                 << "3";
        QTest::newRow("empty") << ""
                               << "3";
    }
    void jumpToANumber() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        StartedApp app(12);
        MainForm* f = app.form;
        f->N4->trigger();
        // Starting from question 3 makes a refused entry visible as "stays at 3".
        app.data()->ADOQuery1->locate(QStringLiteral("QuestionID"), QStringLiteral("3"));
        click(f->KeyA); // an answer to clear
        f->ID_Question->setText(typed);
        // Return in the number field performs the jump; no button is pressed.
        QTest::keyClick(f->ID_Question, Qt::Key_Return);
        QCOMPARE(app.shownId(), shown);
        // The earlier answer's mark and text are cleared even when the number is refused, and no
        // message box appears.
        QCOMPARE(f->ANS_YN->imageIndex(), -1);
        QCOMPARE(f->bsSkinStdLabel9->text(), QString());
        QVERIFY(app.messages.shown.isEmpty());
    }

    void errorReviewWalksAndRemoves() {
        // Three questions are in the book: 5 once, 9 twice and 12 once.
        StartedApp app(bank(), {{5, 1}, {9, 2}, {12, 1}});
        MainForm* f = app.form;
        // bsSkinCheckRadioBox4 on makes Err_CS_XS visible, as errCountBoxFollowsTheSetting also
        // checks.
        app.setOption("bsSkinCheckRadioBox4", true);
        click(f->bsSkinTabControl1->tabButton(4));
        QCOMPARE(f->bsSkinGroupBox1->title(), QStringLiteral("错题回顾"));
        // The book is walked in id order. It starts at question 5, shown in bsSkinDBText8, at
        // position 1 of 3.
        QCOMPARE(f->bsSkinDBText8->text(), QStringLiteral("5"));
        QCOMPARE(f->bsSkinStdLabel6->text(), QStringLiteral("1"));
        QCOMPARE(f->bsSkinStdLabel18->text(), QStringLiteral("错题集共有错题： 3 道"));
        QVERIFY(f->Err_CS_XS->isVisible());
        click(f->bsSkinButton3);
        click(f->bsSkinButton3);
        QCOMPARE(f->bsSkinStdLabel6->text(), QStringLiteral("3"));
        // bsSkinDBText9 shows the error count of the current question: 1 for question 12 here and
        // 2 for question 9 below.
        QCOMPARE(f->bsSkinDBText9->text(), QStringLiteral("1"));
        f->DataSetNext1Execute();
        // DataSetNext1Execute past the end of the book leaves the position at 3.
        QCOMPARE(f->bsSkinStdLabel6->text(), QStringLiteral("3"));
        click(f->bsSkinButton2);
        QCOMPARE(f->bsSkinStdLabel6->text(), QStringLiteral("2"));
        QCOMPARE(f->bsSkinDBText9->text(), QStringLiteral("2"));
        click(f->bsSkinButton1);
        QCOMPARE(f->bsSkinStdLabel6->text(), QStringLiteral("1"));

        // Remove 5: 9 comes first, the position stays 1.
        app.messages.answers = {msg::Answer::Yes};
        click(f->Del_button);
        QCOMPARE(app.messages.shown.size(), 1);
        QCOMPARE(app.messages.shown[0].text, QStringLiteral("    您确定要从错题集中删除本题吗？"));
        QCOMPARE(f->bsSkinDBText8->text(), QStringLiteral("9"));
        QCOMPARE(f->bsSkinStdLabel6->text(), QStringLiteral("1"));
        QCOMPARE(f->bsSkinStdLabel18->text(), QStringLiteral("错题集共有错题： 2 道"));
        // Removing a question clears its entry from the book.
        QCOMPARE(app.counter(5), 0);
        click(f->bsSkinButton3);
        QCOMPARE(f->bsSkinDBText8->text(), QStringLiteral("12"));
        QCOMPARE(f->bsSkinStdLabel6->text(), QStringLiteral("2"));

        // No keeps everything.
        app.messages.answers = {msg::Answer::No};
        click(f->Del_button);
        QCOMPARE(app.counter(12), 1);
        QCOMPARE(f->bsSkinDBText8->text(), QStringLiteral("12"));

        // Removing the last of the list returns to the first with a notice.
        app.messages.shown.clear();
        // With bsSkinCheckRadioBox10 off, the one message shown is the notice itself, so no
        // confirmation is asked before removing.
        app.setOption("bsSkinCheckRadioBox10", false);
        // Question 12 is the last in the list, so removing it returns the walk to question 9.
        click(f->Del_button);
        QCOMPARE(f->bsSkinDBText8->text(), QStringLiteral("9"));
        QCOMPARE(f->bsSkinStdLabel6->text(), QStringLiteral("1"));
        QCOMPARE(app.messages.shown.size(), 1);
        QCOMPARE(app.messages.shown[0].text, QStringLiteral("您删除的是最后1题,所以返回到错题集的第1题"));
        QCOMPARE(app.messages.shown[0].title, QStringLiteral("警告"));

        // Removing the only one: sequential practice and the empty-book notice, nothing else.
        app.messages.shown.clear();
        // Removing question 9, the only one left, empties the book.
        click(f->Del_button);
        QCOMPARE(app.messages.shown.size(), 1);
        QCOMPARE(app.messages.shown[0].text, QStringLiteral("    错题集中没有找到任何题目！"));
        QCOMPARE(f->bsSkinGroupBox1->title(), QStringLiteral("顺序出题"));
        QCOMPARE(f->bsSkinTabControl1->tabIndex(), 0);
        QCOMPARE(app.shownId(), QStringLiteral("1"));
    }

    void anEmptyErrorBookFallsBackToSequential() {
        StartedApp app(bank());
        // Starting from N3 shows that the fallback also hides the chapter panel, bsSkinPanel4.
        app.form->N3->trigger();
        app.form->N7->trigger();
        QCOMPARE(app.messages.shown.size(), 1);
        QCOMPARE(app.messages.shown[0].text, QStringLiteral("    错题集中没有找到任何题目！"));
        QCOMPARE(app.messages.shown[0].title, QStringLiteral("提示"));
        QCOMPARE(app.form->bsSkinGroupBox1->title(), QStringLiteral("顺序出题"));
        QCOMPARE(app.form->bsSkinTabControl1->tabIndex(), 0);
        QVERIFY(!app.form->bsSkinPanel4->isVisible());
        QCOMPARE(app.shownId(), QStringLiteral("1"));
    }

    void errCountBoxFollowsTheSetting() {
        // Question 2 starts with four entries, which bsSkinDBText9 must show once the box is
        // visible.
        StartedApp app(bank(), {{2, 4}});
        app.setOption("bsSkinCheckRadioBox4", false);
        app.form->N7->trigger();
        QVERIFY(!app.form->Err_CS_XS->isVisible());
        // The second check comes after DataSetFirst1Execute, so it covers the setting as applied
        // when the form shows a question again.
        app.setOption("bsSkinCheckRadioBox4", true);
        app.form->DataSetFirst1Execute(); // as the first-question hotkey does
        QVERIFY(app.form->Err_CS_XS->isVisible());
        QCOMPARE(app.form->bsSkinDBText9->text(), QStringLiteral("4"));
    }

    void addingByHand_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("cue");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("after");
        // Columns: the starting count, the add_err_tishi option, the answer queued for a
        // confirmation box, whether one is expected, and the resulting count. A question not yet
        // in the book is added without asking, even with the option on.
        QTest::newRow("new question") << 0 << true << int(msg::Answer::No) << false << 1;
        QTest::newRow("again, Yes") << 2 << true << int(msg::Answer::Yes) << true << 3;
        QTest::newRow("again, No") << 2 << true << int(msg::Answer::No) << true << 2;
        // With add_err_tishi off, a question already in the book is added again without asking.
        QTest::newRow("again, no cue") << 2 << false << int(msg::Answer::No) << false << 3;
    }
    void addingByHand() {
        QFETCH(int, before);
        QFETCH(bool, cue);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(int, after);
        StartedApp app(bank(), {{1, before}});
        app.setOption("add_err_tishi", cue);
        // The answer is queued even for rows that expect no box; it then goes unused.
        app.messages.answers = {msg::Answer(answer)};
        click(app.form->add_button);
        QCOMPARE(app.counter(1), after);
        QCOMPARE(app.messages.shown.size(), asked ? 1 : 0);
        if (asked) {
            // The confirmation text carries the starting count, 2 in every row that asks.
            QCOMPARE(app.messages.shown[0].text,
                     QStringLiteral("    该题已经在错题集中，并且已经有2条\r\n错误记录，请问您是否要继续添加？"));
            QCOMPARE(app.messages.shown[0].title, QStringLiteral("提示"));
            QCOMPARE(app.messages.shown[0].kind, msg::Kind::Confirmation);
            QCOMPARE(app.messages.shown[0].buttons, msg::Buttons::YesNo);
        }
    }

    void chapterSelector() {
        // A bank of 1330 questions reaches the 1321 start that selector index 10 leads to.
        StartedApp app(1330);
        MainForm* f = app.form;
        f->N3->trigger();
        // Both steps are needed: setCurrentIndex does not emit activated, and the form reacts to
        // activated.
        auto choose = [](QComboBox* box, int index) {
            box->setCurrentIndex(index);
            emit box->activated(index); // as the learner's choice does
        };
        choose(f->bsSkinComboBox1, 1);
        // Chapter 1 offers four sub-chapters; the first is selected, and its range's first number
        // is the question shown.
        QCOMPARE(f->bsSkinComboBox2->count(), 4);
        QCOMPARE(f->bsSkinComboBox2->currentText(), QStringLiteral("(一)交通信号灯(30题) 442-471"));
        QCOMPARE(app.shownId(), QStringLiteral("442"));
        choose(f->bsSkinComboBox2, 1);
        QCOMPARE(app.shownId(), QStringLiteral("471"));
        choose(f->bsSkinComboBox1, 6);
        QCOMPARE(app.shownId(), QStringLiteral("1272"));
        QCOMPARE(f->bsSkinComboBox2->currentText(), QStringLiteral("(一)伤员自救、急救知识(40题) 1272-1311"));
        // Not examined: a notice, one row, the question stays; that row moves nothing.
        choose(f->bsSkinComboBox1, 8);
        // A chapter that is not examined gives one notice and a single sub-chapter row, and the
        // shown question stays at 1272.
        QCOMPARE(app.messages.shown.size(), 1);
        QCOMPARE(app.messages.shown[0].text, QStringLiteral("该题库不考，所以已删除！"));
        QCOMPARE(app.messages.shown[0].title, QStringLiteral("Information"));
        QCOMPARE(f->bsSkinComboBox2->count(), 1);
        QCOMPARE(app.shownId(), QStringLiteral("1272"));
        choose(f->bsSkinComboBox2, 0);
        QCOMPARE(app.shownId(), QStringLiteral("1272"));
        // The provincial chapter starts at 1321.
        choose(f->bsSkinComboBox1, 10);
        // Index 10 has no sub-chapter rows and shows question 1321 directly.
        QCOMPARE(f->bsSkinComboBox2->count(), 0);
        QCOMPARE(app.shownId(), QStringLiteral("1321"));
        // Next from the end of a sub-chapter crosses into the next; the selectors stay.
        choose(f->bsSkinComboBox1, 0);
        QCOMPARE(app.shownId(), QStringLiteral("1"));
        choose(f->bsSkinComboBox2, 2);
        QCOMPARE(app.shownId(), QStringLiteral("315"));
        app.data()->ADOQuery1->locate(QStringLiteral("QuestionID"), QStringLiteral("321"));
        click(f->bsSkinButton3);
        // Question 321 ends sub-chapter 2 here. The next question is shown and the sub-chapter
        // selector keeps index 2.
        QCOMPARE(app.shownId(), QStringLiteral("322"));
        QCOMPARE(f->bsSkinComboBox2->currentIndex(), 2);
        // Entering chapter practice again starts at question 1 and keeps the selection.
        f->N2->trigger();
        f->N3->trigger();
        // Leaving the chapter mode and entering it again shows question 1, while both selectors
        // keep their earlier choices.
        QCOMPARE(app.shownId(), QStringLiteral("1"));
        QCOMPARE(f->bsSkinComboBox1->currentIndex(), 0);
        QCOMPARE(f->bsSkinComboBox2->currentIndex(), 2);
    }

    void chapterElevenMissingKeepsTheQuestion() {
        StartedApp app(bank());
        app.form->N3->trigger();
        // Selector index 10 leads to question 1321 in chapterSelector, but this twelve-question
        // bank has no such question, so question 1 stays shown.
        app.form->bsSkinComboBox1->setCurrentIndex(10);
        emit app.form->bsSkinComboBox1->activated(10);
        QCOMPARE(app.shownId(), QStringLiteral("1"));
    }
};

// QTEST_MAIN builds the application object and runs every slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPractice)
#include "tst_practice.moc"
