#include "TestSupport.h"
#include "app/Objects.h"
#include "app/Speech.h"
#include "app/mainwindow/MainForm.h"
#include "bank/BankCrypto.h"
#include "bank/DataModule.h"
#include "study/QuestionSearch.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCheckBox>
#include <QDialog>
#include <QInputMethodEvent>
#include <QSpinBox>
#include <QTextBrowser>
#include <QWheelEvent>
#include <QListWidget>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <cmath>
#include <functional>

namespace {

void click(QWidget* w) {
    QVERIFY2(w->isVisible(), qPrintable(w->objectName() + QStringLiteral(" is not visible")));
    QVERIFY2(w->isEnabled(), qPrintable(w->objectName() + QStringLiteral(" is disabled")));
    QTest::mouseClick(w, Qt::LeftButton);
}

// Lets the window finish what it does after a move (remembering the place).
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Ctrl+F as typed into the main window (shortcuts need it active).
void activate(QWidget* w) {
    w->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w->window()));
}
// A key as typed into the window (shortcuts and the window's key handling see it).
void type(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    activate(w);
    QTest::keyClick(w->window()->windowHandle(), key, mods);
}
void pressFind(QWidget* w) {
    type(w, Qt::Key_F, Qt::ControlModifier);
}

QAction* action(StartedApp& app, const char* name) {
    auto* a = app.form->findChild<QAction*>(QLatin1String(name));
    if (!a)
        qFatal("no action named %s", name);
    return a;
}

// Ends the program (the bank is written back) and starts it again on the same files, with
// whatever happens to them in between.
void restart(StartedApp& app, const std::function<void()>& between = {}) {
    settle();
    app.form->close();
    destroyObjects();
    if (between)
        between();
    createObjects();
    app.form = objects().form1;
    app.form->show();
    settle();
}

int runTool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(QINGLAN_BANK_TOOL), args);
    p.waitForFinished(60000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qWarning() << p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Exports the learner's bank to its sources and builds the bank anew from them over it.
bool rebuild(const FakePlatform& p) {
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src"));
    QDir().mkpath(src);
    return runTool({QStringLiteral("export"), p.bankPath(), src + QStringLiteral("/bank.txt")}) == 0 &&
           runTool({QStringLiteral("build"), QStringLiteral("--out"), p.bankPath(), src}) == 0;
}

// Restarting and rebuilding must each keep what the learner made.
enum class Keep { Restart, Rebuild };
void keepThrough(StartedApp& app, Keep how) {
    if (how == Keep::Rebuild)
        restart(app, [&] { QVERIFY(rebuild(app.platform)); });
    else
        restart(app);
}

void keepThroughData() {
    QTest::addColumn<Keep>("how");
    QTest::newRow("restart") << Keep::Restart;
    QTest::newRow("rebuild") << Keep::Rebuild;
}

// Opens a sealed bank as a plain database, lets work run on it and seals it again.
template <class F> bool onSealedBank(const QString& sealed, F&& work) {
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("b.sqlite"));
    QString why;
    if (!bankcrypto::decryptFile(sealed, plain, bankPassword(), &why))
        return false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
        db.setDatabaseName(plain);
        if (!db.open())
            return false;
        work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    return bankcrypto::encryptFile(plain, sealed, bankPassword(), &why);
}

// WCAG contrast of two colours.
double contrast(QColor a, QColor b) {
    auto lum = [](QColor c) {
        auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
    };
    const double x = lum(a), y = lum(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The strongest contrast any pixel of the area has against the given background.
double bestContrast(const QImage& img, const QRect& area, QColor background) {
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrast(img.pixelColor(x, y), background));
    return best;
}

// A voice that only listens, or none at all.
class FakeSpeaker : public Speaker {
public:
    bool available(QString* why) override {
        if (!voice)
            *why = QStringLiteral("朗读不可用：没有安装普通话语音");
        return voice;
    }
    void say(const QString& text) override { said << text; }
    void stop() override {}
    bool voice = true;
    QStringList said;
};

} // namespace

Q_DECLARE_METATYPE(Keep)

class TestStudy : public QObject {
    Q_OBJECT

private slots:
    void init() { setSpeaker(&m_speaker); }
    void cleanup() {
        setSpeaker(nullptr);
        m_speaker = FakeSpeaker();
    }

    void starredQuestionsFormTheirOwnList_data() { keepThroughData(); }
    void starredQuestionsFormTheirOwnList() {
        QFETCH(Keep, how);
        StartedApp app(12);
        MainForm* f = app.form;
        auto* star = f->findChild<QToolButton*>(QStringLiteral("favouriteStar"));
        QVERIFY(star);
        QVERIFY(!star->isChecked());

        // An empty list says so and leaves the practice where it was.
        action(app, "favouritesAction")->trigger();
        QCOMPARE(app.messages.shown.size(), 1);
        QCOMPARE(f->bsSkinGroupBox1->title(), QStringLiteral("顺序出题"));

        click(f->bsSkinButton3);
        click(star);
        QVERIFY(star->isChecked());
        QCOMPARE(star->text(), QStringLiteral("★"));
        for (int i = 0; i < 5; ++i)
            click(f->bsSkinButton3); // to 7
        click(star);
        click(f->bsSkinButton3);
        QVERIFY(!star->isChecked());

        keepThrough(app, how);
        f = app.form;
        star = f->findChild<QToolButton*>(QStringLiteral("favouriteStar"));
        QCOMPARE(app.shownId(), QStringLiteral("1")); // the start is as always

        action(app, "favouritesAction")->trigger();
        QCOMPARE(f->bsSkinGroupBox1->title(), QStringLiteral("收藏夹"));
        QCOMPARE(app.shownId(), QStringLiteral("2"));
        QVERIFY(star->isChecked());
        QVERIFY(!f->bsSkinButton2->isEnabled());
        click(f->bsSkinButton3);
        QCOMPARE(app.shownId(), QStringLiteral("7"));
        click(f->bsSkinButton3); // the last starred question: nothing further
        QCOMPARE(app.shownId(), QStringLiteral("7"));
        QVERIFY(!f->bsSkinButton3->isEnabled());
        // The keys of ordered practice move through the list too.
        type(f, Qt::Key_Home);
        QCOMPARE(app.shownId(), QStringLiteral("2"));

        // Unstarring takes it off the list the next time it is opened.
        click(star);
        action(app, "favouritesAction")->trigger();
        QCOMPARE(app.shownId(), QStringLiteral("7"));
        // Another mode leaves the list.
        f->N2->trigger();
        QCOMPARE(f->bsSkinGroupBox1->title(), QStringLiteral("顺序出题"));
        QCOMPARE(app.shownId(), QStringLiteral("1"));
    }

    void goingBackToWherePracticeStopped_data() { keepThroughData(); }
    void goingBackToWherePracticeStopped() {
        QFETCH(Keep, how);
        StartedApp app(12);
        MainForm* f = app.form;
        auto* resume = f->findChild<QPushButton*>(QStringLiteral("resumeButton"));
        QVERIFY(resume);
        settle();
        QVERIFY(!resume->isEnabled()); // nothing to go back to yet

        for (int i = 0; i < 3; ++i)
            click(f->bsSkinButton3);
        settle();
        QCOMPARE(app.shownId(), QStringLiteral("4"));
        f->N3->trigger(); // chapter practice starts at its own first question
        settle();
        QCOMPARE(app.shownId(), QStringLiteral("1"));
        f->N2->trigger();
        settle();
        QCOMPARE(app.shownId(), QStringLiteral("1")); // the described start stays
        click(resume);
        QCOMPARE(f->bsSkinGroupBox1->title(), QStringLiteral("顺序出题"));
        QCOMPARE(app.shownId(), QStringLiteral("4"));

        // The chapter lists move the view within chapter practice: that place is kept apart.
        f->N3->trigger();
        settle();
        click(f->bsSkinButton4);
        settle();
        QCOMPARE(app.shownId(), QStringLiteral("12"));

        keepThrough(app, how);
        f = app.form;
        resume = f->findChild<QPushButton*>(QStringLiteral("resumeButton"));
        QCOMPARE(app.shownId(), QStringLiteral("1"));
        QVERIFY(resume->isEnabled());
        action(app, "resumeAction")->trigger();
        QCOMPARE(f->bsSkinGroupBox1->title(), QStringLiteral("章节练习"));
        QCOMPARE(f->bsSkinTabControl1->tabIndex(), 1);
        QCOMPARE(app.shownId(), QStringLiteral("12"));
    }

    void goingBackIntoTheErrorBookKeepsItsCounter() {
        StartedApp app(12, {{3, 1}, {7, 2}, {9, 1}});
        MainForm* f = app.form;
        f->N7->trigger();
        settle();
        click(f->bsSkinButton3);
        settle();
        QCOMPARE(f->DataSource1->fieldText(QStringLiteral("QuestionID")), QStringLiteral("7"));
        f->N2->trigger();
        settle();
        action(app, "resumeAction")->trigger();
        QCOMPARE(f->bsSkinTabControl1->tabIndex(), 4);
        QCOMPARE(f->DataSource1->fieldText(QStringLiteral("QuestionID")), QStringLiteral("7"));
        QCOMPARE(f->bsSkinStdLabel6->text(), QStringLiteral("2"));

        // A book emptied since then falls back as error review always does, and goes no further.
        app.data()->ADOConnection1->execute(QStringLiteral("update Question set Error=0"));
        app.messages.shown.clear();
        action(app, "resumeAction")->trigger();
        QCOMPARE(f->bsSkinGroupBox1->title(), QStringLiteral("顺序出题"));
        QCOMPARE(app.shownId(), QStringLiteral("1"));
        QCOMPARE(app.messages.shown.size(), 1);
    }

    void searchFindsByWordsAndNumber_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("found");
        QTest::newRow("stem") << QStringLiteral("第11题") << QList<int>{11};
        QTest::newRow("option") << QStringLiteral("选项5-2") << QList<int>{5};
        QTest::newRow("explanation") << QStringLiteral("校车") << QList<int>{4, 10};
        QTest::newRow("every word must occur") << QStringLiteral("校车  停车") << QList<int>{10};
        QTest::newRow("number") << QStringLiteral(" 6 ") << QList<int>{6};
        QTest::newRow("number past the bank") << QStringLiteral("99") << QList<int>{};
        QTest::newRow("quote stays text") << QStringLiteral("' or 1=1 --") << QList<int>{};
        QTest::newRow("empty") << QString() << QList<int>{};
    }
    void searchFindsByWordsAndNumber() {
        QFETCH(QString, typed);
        QFETCH(QList<int>, found);
        auto qs = sampleQuestions(12);
        qs[3].explain = QStringLiteral("校车优先");
        qs[9].explain = QStringLiteral("遇校车停车");
        StartedApp app(qs);
        MainForm* f = app.form;
        pressFind(f);
        auto* dialog = f->findChild<QDialog*>(QStringLiteral("searchDialog"));
        QVERIFY(dialog && dialog->isVisible());
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("searchBox"));
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("searchResults"));
        // Chinese comes through an input method, as a committed string.
        QInputMethodEvent commit;
        commit.setCommitString(typed);
        QCoreApplication::sendEvent(box, &commit);
        QList<int> ids;
        for (int i = 0; i < list->count(); ++i)
            ids << list->item(i)->data(Qt::UserRole).toInt();
        QCOMPARE(ids, found);
        // Every hit names its chapter.
        for (int i = 0; i < list->count(); ++i)
            QVERIFY2(list->item(i)->text().contains(study::chapterCaption(ids[i])), qPrintable(list->item(i)->text()));
    }

    void choosingAHitOpensItInPractice() {
        StartedApp app(120);
        MainForm* f = app.form;
        f->N4->trigger(); // from random practice
        pressFind(f);
        auto* dialog = f->findChild<QDialog*>(QStringLiteral("searchDialog"));
        QVERIFY(dialog && dialog->isVisible());
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("searchBox"));
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("第9题"));
        QCoreApplication::sendEvent(box, &commit);
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(f->bsSkinGroupBox1->title(), QStringLiteral("顺序出题"));
        QCOMPARE(app.shownId(), QStringLiteral("9"));
        click(f->bsSkinButton3);
        QCOMPARE(app.shownId(), QStringLiteral("10"));

        // An exam under way is not left by a search.
        f->N6->trigger();
        dialog->hide();
        pressFind(f);
        QVERIFY(!dialog->isVisible());
    }

    void rebuildCarriesEveryLearnerTable() {
        FakePlatform p;
        QVERIFY(writeSampleBank(p.bankPath(), 3));
        // A table a later version might add, with a name that needs quoting.
        QVERIFY(onSealedBank(p.bankPath(), [&](QSqlDatabase db) {
                QSqlQuery q(db);
                QVERIFY(q.exec(QStringLiteral("create table \"Later \"\"Notes\" (QuestionID integer, Text text)")));
                QVERIFY(q.exec(QStringLiteral("insert into \"Later \"\"Notes\" values (2, '记住')")));
        }));
        QVERIFY(rebuild(p));
        QString text;
        QVERIFY(onSealedBank(p.bankPath(), [&](QSqlDatabase db) {
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("select Text from \"Later \"\"Notes\" where QuestionID=2")));
            QVERIFY(q.next());
            text = q.value(0).toString();
        }));
        QCOMPARE(text, QStringLiteral("记住"));
    }


    void errorBookEmptiesItselfWhenAskedTo_data() { keepThroughData(); }
    void errorBookEmptiesItselfWhenAskedTo() {
        QFETCH(Keep, how);
        // Right answers: 3 B, 7 D, 9 B.
        StartedApp app(12, {{3, 1}, {7, 2}, {9, 1}});
        app.setOption("bsSkinCheckRadioBox1", false); // no auto-advance: the moves are the test's
        app.setOption("autoRemoveBox", true);
        app.find<QSpinBox>("autoRemoveCount")->setValue(2);
        MainForm* f = app.form;
        f->N7->trigger();
        QCOMPARE(f->bsSkinStdLabel18->text(), QStringLiteral("错题集共有错题： 3 道"));
        click(f->KeyB); // 3 right once
        click(f->bsSkinButton3);
        click(f->KeyA); // 7 wrong
        click(f->bsSkinButton2);
        click(f->KeyA); // 3 wrong: its run starts again
        click(f->KeyB);
        QCOMPARE(app.counter(3), 1);
        click(f->KeyB); // twice in a row: out of the book
        QCOMPARE(app.counter(3), 0);
        QCOMPARE(f->bsSkinStdLabel18->text(), QStringLiteral("错题集共有错题： 2 道"));
        QCOMPARE(f->DataSource1->fieldText(QStringLiteral("QuestionID")), QStringLiteral("7"));
        QCOMPARE(f->bsSkinStdLabel6->text(), QStringLiteral("1"));
        click(f->KeyD); // 7 right once

        keepThrough(app, how);
        f = app.form;
        QVERIFY(app.find<QCheckBox>("autoRemoveBox")->isChecked());
        QCOMPARE(app.find<QSpinBox>("autoRemoveCount")->value(), 2);
        app.setOption("bsSkinCheckRadioBox1", false);
        f->N7->trigger();
        QCOMPARE(f->DataSource1->fieldText(QStringLiteral("QuestionID")), QStringLiteral("7"));
        click(f->KeyD); // the run went on across the restart
        QCOMPARE(app.counter(7), 0);
        QCOMPARE(f->bsSkinStdLabel18->text(), QStringLiteral("错题集共有错题： 1 道"));
        QCOMPARE(f->DataSource1->fieldText(QStringLiteral("QuestionID")), QStringLiteral("9"));
        // The last question leaving empties the book as removing it by hand does.
        click(f->KeyB);
        click(f->KeyB);
        QCOMPARE(f->bsSkinGroupBox1->title(), QStringLiteral("顺序出题"));
        QCOMPARE(app.messages.shown.last().text, QStringLiteral("    错题集中没有找到任何题目！"));
    }

    void errorBookKeepsItsQuestionsByDefault() {
        StartedApp app(12, {{3, 1}});
        app.setOption("bsSkinCheckRadioBox1", false);
        QVERIFY(!app.find<QCheckBox>("autoRemoveBox")->isChecked());
        app.form->N7->trigger();
        for (int i = 0; i < 6; ++i)
            click(app.form->KeyB);
        QCOMPARE(app.counter(3), 1);
        QCOMPARE(app.form->bsSkinStdLabel18->text(), QStringLiteral("错题集共有错题： 1 道"));
        // Untouched settings leave option.ini without the new section.
        app.form->close();
        destroyObjects();
        app.form = nullptr;
        QVERIFY(!readFile(app.platform.appPath() + QStringLiteral("option.ini")).contains("studyset"));
    }

    void documentZoomIsKept() {
        StartedApp app(12);
        MainForm* f = app.form;
        settle();
        f->N11->trigger();
        QTextBrowser* page = f->wb1;
        QTRY_VERIFY(!page->document()->isEmpty());
        // How tall the page is at a fixed width tells how large its text is.
        auto height = [](QTextBrowser* view) {
            view->document()->setTextWidth(600);
            return view->document()->size().height();
        };
        const qreal plain = height(page);
        click(f->findChild<QToolButton*>(QStringLiteral("docZoomIn")));
        click(f->findChild<QToolButton*>(QStringLiteral("docZoomIn")));
        const qreal two = height(page);
        QVERIFY(two > plain);
        activate(page);
        page->setFocus();
        type(page, Qt::Key_Minus, Qt::ControlModifier);
        const qreal one = height(page);
        QVERIFY(one < two && one > plain);
        QWheelEvent wheel(QPointF(50, 50), page->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(page->viewport(), &wheel);
        QCOMPARE(height(page), two); // back exactly, not drifted
        type(page, Qt::Key_Equal, Qt::ControlModifier);
        const qreal three = height(page);
        QVERIFY(three > two);
        // Ctrl+F inside a page stays the page's own: no search box.
        pressFind(page);
        auto* search = f->findChild<QDialog*>(QStringLiteral("searchDialog"));
        QVERIFY(!search || !search->isVisible());

        restart(app);
        app.form->N11->trigger();
        QTRY_VERIFY(!app.form->wb1->document()->isEmpty());
        QCOMPARE(app.find<QSpinBox>("documentZoomBox")->value(), 3);
        QCOMPARE(height(app.form->wb1), three);
    }

    void bigTextStillFitsThePanel() {
        auto qs = sampleQuestions(12);
        qs[1].question = QString(QStringLiteral("机动车在道路上发生故障需要停车排除故障时，驾驶人应当怎样做？")).repeated(3);
        StartedApp app(qs);
        MainForm* f = app.form;
        settle();
        QLabel* stem = f->bsSkinDBText1;
        const int normal = QFontInfo(stem->font()).pixelSize();
        app.setOption("bigTextBox", true);
        stem->ensurePolished();
        QVERIFY(QFontInfo(stem->font()).pixelSize() > normal);
        QVERIFY(QFontInfo(f->bsSkinDBText2->font()).pixelSize() > normal);
        // A long stem takes a smaller size, but stays inside its box.
        click(f->bsSkinButton3);
        stem->ensurePolished();
        const QRect needed = QFontMetrics(stem->font()).boundingRect(QRect(0, 0, stem->width(), 10000),
                                                                      Qt::TextWordWrap, stem->text());
        QVERIFY2(needed.height() <= stem->height(), qPrintable(QString::number(needed.height())));
        for (QLabel* option : {static_cast<QLabel*>(f->bsSkinDBText2), static_cast<QLabel*>(f->bsSkinDBText5)})
            QVERIFY(option->geometry().right() <= f->bsSkinGroupBox1->width());
        app.setOption("bigTextBox", false);
        stem->ensurePolished();
        QCOMPARE(QFontInfo(stem->font()).pixelSize(), normal);
    }

    void chapterListsReadWell() {
        StartedApp app(12);
        MainForm* f = app.form;
        f->N3->trigger();
        QComboBox* list = f->bsSkinComboBox1;
        QVERIFY(list->isVisible());
        // Closed, the list shows its arrow: dark pixels in the drop-down part.
        const QImage closed = list->grab().toImage();
        const QRect arrowPart(closed.width() - 18, 2, 16, closed.height() - 4);
        QVERIFY2(bestContrast(closed, arrowPart, Qt::white) >= 4.5, "no arrow on the closed list");
        // Open, the chosen row reads at 4.5:1 or better against its own background.
        list->showPopup();
        QAbstractItemView* view = list->view();
        QTRY_VERIFY(view->isVisible());
        const QImage shown = view->viewport()->grab().toImage();
        const QRect row = view->visualRect(view->model()->index(list->currentIndex(), 0)) & shown.rect();
        QVERIFY(!row.isEmpty());
        const QColor background = shown.pixelColor(row.right() - 2, row.center().y());
        QVERIFY2(contrast(background, Qt::white) > 1.5, "the chosen row does not stand out");
        QVERIFY(bestContrast(shown, row.adjusted(2, 2, -2, -2), background) >= 4.5);
        list->hidePopup();
    }

    void readAloudSaysTheQuestionAndItsOptions() {
        StartedApp app(12);
        MainForm* f = app.form;
        auto* button = f->findChild<QToolButton*>(QStringLiteral("readAloudButton"));
        QTRY_VERIFY(button->isEnabled());
        click(button);
        QCOMPARE(m_speaker.said,
                 QStringList{QStringLiteral("第1题的题目。A，选项1-1。B，选项1-2。C，选项1-3。D，选项1-4")});
        // The hotkey reads the question now shown; a true/false question has two options.
        click(f->bsSkinButton3);
        click(f->bsSkinButton3);
        type(f, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(m_speaker.said.size(), 2);
        QCOMPARE(m_speaker.said[1], QStringLiteral("第3题的题目。A，正确。B，错误"));
    }

    void readAloudRestsWithoutAVoice() {
        m_speaker.voice = false;
        StartedApp app(12);
        auto* button = app.form->findChild<QToolButton*>(QStringLiteral("readAloudButton"));
        QTRY_COMPARE(button->toolTip(), QStringLiteral("朗读不可用：没有安装普通话语音"));
        QVERIFY(!button->isEnabled());
        type(app.form, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(m_speaker.said.isEmpty());
        QVERIFY(app.messages.shown.isEmpty()); // no error, only the resting control
    }

    void examSheetOutlinesTheShownQuestion() {
        StartedApp app(120);
        MainForm* f = app.form;
        f->N6->trigger();
        QVERIFY(f->Test_Label[1]->isCurrent());
        const QColor before = f->Test_Label[5]->colour();
        QTest::mouseClick(f->Test_Label[5], Qt::LeftButton);
        QCOMPARE(f->bsSkinStdLabel6->text(), QStringLiteral("5"));
        QVERIFY(f->Test_Label[5]->isCurrent());
        QVERIFY(!f->Test_Label[1]->isCurrent());
        QCOMPARE(f->Test_Label[5]->colour(), before); // the colours stay as they are
        const QImage cell = f->Test_Label[5]->grab().toImage();
        QCOMPARE(cell.pixelColor(1, cell.height() / 2), QColor(0x12, 0x48, 0x5b));
        // Answering moves the outline with the question.
        type(f, Qt::Key_1);
        QVERIFY(f->Test_Label[6]->isCurrent());
        QVERIFY(!f->Test_Label[5]->isCurrent());
    }

private:
    FakeSpeaker m_speaker;
};

QTEST_MAIN(TestStudy)
#include "tst_study.moc"
