#include "TestSupport.h"
#include "app/ClockText.h"
#include "app/mainwindow/MainForm.h"
#include "skin/Backdrop.h"
#include "skin/Skin.h"
#include "skin/TabControl.h"

#include <QScopeGuard>
#include <QScreen>
#include <QStyleFactory>
#include <QtTest>

// The program's own look (style, style sheet, font) for one test, the test runner's after it.
class ProgramLook {
public:
    ProgramLook() : m_style(qApp->style()->name()), m_font(qApp->font()) { applySkin(*qApp); }
    ~ProgramLook() {
        qApp->setStyleSheet(QString());
        qApp->setStyle(QStyleFactory::create(m_style));
        qApp->setFont(m_font);
    }

private:
    QString m_style;
    QFont m_font;
};

// The program in its own look, its window shown on the screen, for tests of what reaches it.
struct ShownProgram {
    ProgramLook look; // before the window is made
    StartedApp app{120};
    MainForm* f = app.form;
    bool show() {
        f->show();
        return QTest::qWaitForWindowExposed(f);
    }
    // What the screen shows of the window (or of its part r), once pending paints are done.
    QImage screen(const QRect& r = QRect()) const {
        QApplication::processEvents();
        const QImage all = f->screen()->grabWindow(f->winId()).toImage();
        return r.isNull() ? all : all.copy(r);
    }
};

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void controlsAndTheirTexts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        const char* rows[][2] = {
            {"bsSkinStdLabel1", "第            题"},
            {"bsSkinStdLabel2", "A."},
            {"bsSkinStdLabel5", "D."},
            {"bsSkinStdLabel10", "正确的答案是："},
            {"bsSkinStdLabel12", "未答题"},
            {"bsSkinStdLabel13", "正确答案是： "},
            {"bsSkinStdLabel15", "本题所属ID为："},
            {"bsSkinStdLabel16", "该题一共做错【"},
            {"bsSkinStdLabel17", "】次"},
            {"add_button", "加入错题集"},
            {"Del_button", "从错题集中删除"},
            {"bsSkinButtonLabel1", "设置..."},
            {"KeyA", "A"},
            {"KeyD", "D"},
            {"bsSkinButton1", "第一题（&F）"},
            {"bsSkinButton2", "上一题（&P）"},
            {"bsSkinButton3", "下一题（&N）"},
            {"bsSkinButton4", "最后一题（&L）"},
            {"bsSkinButton5", "跳到指定题"},
            {"bsSkinButton6", "随机出题"},
            {"bsSkinButton7", "交卷"},
            {"bsSkinButton8", "A"},
            {"bsSkinButton11", "D"},
            {"bsSkinStdLabel7", "剩余时间"},
            {"bsSkinStdLabel8", "45:00"},
            {"bsSkinLabel1", "┗二级目录："},
            {"ID_Question", "646"},
            {"bsSkinStatusPanel1", "青岚驾驶员考试学习系统"},
        };
        for (const auto& r : rows)
            QTest::newRow(r[0]) << QString::fromUtf8(r[0]) << QString::fromUtf8(r[1]);
    }
    void controlsAndTheirTexts() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        StartedApp app(3);
        QWidget* w = app.form->findChild<QWidget*>(name);
        QVERIFY2(w, qPrintable(name));
        QString shown;
        if (auto* l = qobject_cast<QLabel*>(w))
            shown = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            shown = b->text();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            shown = e->text();
        QCOMPARE(shown, text);
    }

    // The buttons pressed most stand on a plain panel and repaint alone: what reaches the screen
    // as one is pressed and released is what the window looks like without that, repainted
    // whole. A button moved onto a panel's border goes back to being painted over its panels.
    void aPressedButtonRepaintsAloneWithTheSamePixels() {
        // In the program's own look: the colours under the buttons are the style sheet's.
        ShownProgram program;
        const auto restore = qScopeGuard([] { ButtonBackdrop::setEnabledForTests(true); });
        StartedApp& app = program.app;
        MainForm* f = program.f;
        QVERIFY(program.show());
        // The window as it looks with every button painted over its panels, repainted whole.
        auto truth = [&] {
            ButtonBackdrop::setEnabledForTests(false);
            f->repaint();
            const QImage whole = program.screen();
            ButtonBackdrop::setEnabledForTests(true);
            return whole;
        };
        auto check = [&](QPushButton* b, bool alone) {
            QVERIFY2(b->isVisible(), qPrintable(b->objectName()));
            QVERIFY2(b->testAttribute(Qt::WA_OpaquePaintEvent) == alone, qPrintable(b->objectName()));
            QTest::qWait(50); // what a change of mode shows later has been shown
            f->repaint();
            QTest::mousePress(b, Qt::LeftButton);
            const QImage pressed = program.screen();
            QVERIFY2(pressed == truth(), qPrintable(b->objectName() + QStringLiteral(" pressed")));
            QTest::mouseRelease(b, Qt::LeftButton);
            const QImage released = program.screen();
            QVERIFY2(released == truth(), qPrintable(b->objectName() + QStringLiteral(" released")));
        };
        for (QPushButton* b : {f->bsSkinButton3, f->KeyA, f->add_button})
            check(b, true);
        f->findChild<QAction*>(QStringLiteral("N6"))->trigger();
        for (QPushButton* b : {f->bsSkinButton9, f->bsSkinButton8})
            check(b, true);
        // A button keeps the looks it has had: a change of what it shows, of its state or of
        // its rule is drawn anew, never from a kept look.
        QPushButton* b = f->bsSkinButton8;
        QVERIFY(b->isVisible());
        const auto same = [&](const char* what) {
            f->update();
            const QImage shown = program.screen();
            QVERIFY2(shown == truth(), what);
        };
        b->setText(QStringLiteral("Z"));
        same("new text");
        b->setEnabled(false);
        same("disabled");
        b->setEnabled(true);
        b->setFocus();
        same("focused");
        b->setStyleSheet(QStringLiteral("border-radius: 0;"));
        same("own rule");
        b->setStyleSheet(QString());
        same("rule removed");
        app.setOption("bsSkinCheckRadioBox9", false);
        check(f->bsSkinButton7, true);
        // On the answer panel's border: painted over the panels again.
        f->findChild<QAction*>(QStringLiteral("N2"))->trigger();
        f->bsSkinButton3->move(f->bsSkinButton3->x(), 0);
        check(f->bsSkinButton3, false);
    }

    // The answer sheet's ground draws the cells in its own pass: what reaches the screen is what
    // the cells paint themselves over the panel, with the ground hidden. The same after answers,
    // a move of the outline and a click on a cell, each of which repaints part of the sheet.
    // While the ground is shown, Qt hands the cells no paint event of their own.
    void theSheetDrawnByItsGroundLooksAsTheCellsThemselves() {
        ShownProgram program;
        MainForm* f = program.f;
        QVERIFY(program.show());
        auto* ground = f->Test_Panel->findChild<QWidget*>(QStringLiteral("sheetGround"));
        QVERIFY(ground);
        struct CellPaints : QObject {
            int count = 0;
            bool eventFilter(QObject* watched, QEvent* e) override {
                if (e->type() == QEvent::Paint && watched->objectName().startsWith(QLatin1String("Test_Label")))
                    ++count;
                return false;
            }
        } cellPaints;
        qApp->installEventFilter(&cellPaints);
        const auto sheet = [&] {
            return program.screen(QRect(f->Test_Panel->mapTo(f, QPoint()), f->Test_Panel->size()));
        };
        const auto compare = [&](const char* when) {
            const QImage drawn = sheet();
            QVERIFY2(cellPaints.count == 0, when);
            ground->hide();
            f->repaint();
            const QImage themselves = sheet();
            QVERIFY2(cellPaints.count >= 100, when);
            ground->show();
            QApplication::processEvents();
            cellPaints.count = 0;
            QVERIFY2(drawn == themselves, when);
        };
        f->findChild<QAction*>(QStringLiteral("N6"))->trigger();
        compare("a new paper");
        for (int k = 0; k < 3; ++k)
            QTest::mouseClick(f->bsSkinButton8, Qt::LeftButton);
        compare("three answers");
        QTest::mouseClick(f->Test_Label[40], Qt::LeftButton);
        compare("a cell clicked");
        // A cell grabbed alone paints itself in full.
        const QImage alone = f->Test_Label[40]->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage onSheet = sheet().copy(f->Test_Label[40]->geometry()).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(alone, onSheet);
    }

    // The tabs draw looks they have had from kept images: what reaches the screen as the tab
    // changes with an exam's start and end, and as the pointer passes over a tab, is what the
    // window looks like with every tab drawn afresh.
    // Tabs and groups drawn from the pixels they kept, the screen compared with everything drawn
    // afresh.
    void keptLooksLookAsDrawnAfresh() {
        ShownProgram program;
        const auto keep = [](bool on) {
            TabButton::setKeptLooksForTests(on);
            PanelLooks::setEnabledForTests(on);
            ButtonBackdrop::setEnabledForTests(on);
        };
        const auto restore = qScopeGuard([&] { keep(true); });
        StartedApp& app = program.app;
        MainForm* f = program.f;
        QVERIFY(program.show());
        const auto compare = [&](const char* when) {
            // What a change shows later (a new layout, a repaint asked for on the way) has been
            // shown: the screen no longer changes, on a busy machine too.
            QImage drawn = program.screen();
            for (int i = 0; i < 20; ++i) {
                QTest::qWait(50);
                const QImage now = program.screen();
                if (now == drawn)
                    break;
                drawn = now;
            }
            keep(false);
            f->repaint();
            const QImage afresh = program.screen();
            keep(true);
            QVERIFY2(drawn == afresh, when);
        };
        app.setOption("bsSkinCheckRadioBox9", false);
        for (int round = 0; round < 3; ++round) { // a look is kept once it comes back
            f->findChild<QAction*>(QStringLiteral("N6"))->trigger();
            compare("the exam tab");
            if (round == 2) // 考试回顾 lists other places
                QTest::mouseClick(f->bsSkinButton8, Qt::LeftButton);
            QTest::mouseClick(f->bsSkinButton7, Qt::LeftButton);
            compare("a paper handed in");
            // 考试回顾 beside it, its buttons drawn over its plain background.
            QWidget* review = f->findChild<QWidget*>(QStringLiteral("examSummary"));
            QVERIFY(review && QTest::qWaitForWindowExposed(review));
            QApplication::processEvents();
            const QImage shown = review->screen()->grabWindow(review->winId()).toImage();
            keep(false);
            review->repaint();
            const QImage painted = review->screen()->grabWindow(review->winId()).toImage();
            keep(true);
            QVERIFY(shown == painted);
            f->findChild<QAction*>(QStringLiteral("N2"))->trigger();
            compare("back to practice in order");
        }
        QToolButton* tab = f->bsSkinTabControl1->tabButton(2);
        QTest::mouseMove(tab);
        compare("the pointer over a tab");
        QTest::mouseMove(f->bsSkinButton3);
        compare("the pointer gone");
        // A new caption or title is drawn anew, never from a kept look.
        tab->setText(QStringLiteral("随机"));
        compare("a new caption");
        f->bsSkinGroupBox1->setTitle(QStringLiteral("复习"));
        f->bsSkinGroupBox1->update(QRect(0, 0, 40, 40)); // a corner only: kept pixels would show
        compare("a new group title");
        // Part of the group repainted after a widget beneath it came into view: nothing of it kept.
        f->bskngrpbx1->stackUnder(f->bsSkinGroupBox1);
        f->bskngrpbx1->show();
        f->bsSkinGroupBox1->update(QRect(0, 0, 40, 40));
        compare("a group over another");
    }

    void windowAndTabs() {
        StartedApp app(3);
        MainForm* f = app.form;
        QCOMPARE(f->windowTitle(), QStringLiteral("青岚驾驶员考试学习系统"));
        QCOMPARE(f->frameGeometry().size(), QSize(736, 530));
        QCOMPARE(f->minimumSize(), f->maximumSize());
        const QStringList captions{"顺序出题", "章节练习", "随机练习", "模拟考试",
                                   "错题回顾", "交通法规", "标志标线", "术科要点"};
        QCOMPARE(f->bsSkinTabControl1->count(), 8);
        for (int i = 0; i < 8; ++i) {
            QToolButton* tab = f->bsSkinTabControl1->tabButton(i);
            QCOMPARE(tab->text(), captions[i]);
            QCOMPARE(tab->size(), QSize(80, 80));
            QCOMPARE(tab->iconSize(), QSize(60, 60));
            QVERIFY2(!tab->icon().isNull(), qPrintable(captions[i]));
        }
        QCOMPARE(f->bspngmglst1->count(), 8);
        QCOMPARE(f->bsPngImageList1->count(), 2);
        QVERIFY(!f->bsPngImageList1->pixmap(0).isNull() && !f->bsPngImageList1->pixmap(1).isNull());
        QVERIFY(f->timer3->isActive());
        QVERIFY(!f->Timer1->isActive() && !f->Timer2->isActive());
    }

    void menuEntries_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::newRow("N2") << "N2"
                            << "顺序出题" << QKeySequence(Qt::CTRL | Qt::Key_F1);
        QTest::newRow("N3") << "N3"
                            << "章节练习" << QKeySequence(Qt::CTRL | Qt::Key_F2);
        QTest::newRow("N4") << "N4"
                            << "随机练习" << QKeySequence(Qt::CTRL | Qt::Key_F3);
        QTest::newRow("N6") << "N6"
                            << "模拟考试" << QKeySequence(Qt::CTRL | Qt::Key_F4);
        QTest::newRow("N7") << "N7"
                            << "错题回顾" << QKeySequence(Qt::CTRL | Qt::Key_F5);
        QTest::newRow("N9") << "N9"
                            << "退出" << QKeySequence();
        QTest::newRow("N11") << "N11"
                             << "交通法规" << QKeySequence();
        QTest::newRow("N12") << "N12"
                             << "标志标线" << QKeySequence();
        QTest::newRow("N14") << "N14"
                             << "术科要点" << QKeySequence();
        QTest::newRow("N21") << "N21"
                             << "程序设置..." << QKeySequence(Qt::CTRL | Qt::Key_F8);
        QTest::newRow("N23") << "N23"
                             << "作者主页" << QKeySequence();
        QTest::newRow("N16") << "N16"
                             << "软件说明" << QKeySequence();
        QTest::newRow("N17") << "N17"
                             << "关于我们" << QKeySequence();
    }
    void menuEntries() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        StartedApp app(3);
        auto* a = app.form->findChild<QAction*>(name);
        QVERIFY2(a, qPrintable(name));
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->shortcut(), shortcut);
        QVERIFY(!a->isSeparator());
    }

    void menuStructure() {
        StartedApp app(3);
        MainForm* f = app.form;
        auto names = [](QMenu* m) {
            QStringList out;
            for (QAction* a : m->actions())
                out << (a->isSeparator() ? QStringLiteral("-") + a->objectName() : a->objectName());
            return out;
        };
        QCOMPARE(f->N1->title(), QStringLiteral("考试练习"));
        QCOMPARE(names(f->N1), QStringList({"N2", "N3", "N4", "resumeAction", "favouritesAction", "searchAction", "-N5",
                                            "N6", "N7", "historyAction", "-N8", "N9"}));
        QCOMPARE(f->N10->title(), QStringLiteral("文档资料"));
        QCOMPARE(names(f->N10), QStringList({"N11", "N12", "-N13", "N14"}));
        QCOMPARE(f->N18->title(), QStringLiteral("设置"));
        QCOMPARE(names(f->N18), QStringList({"-N22", "N21"}));
        QCOMPARE(f->N15->title(), QStringLiteral("帮助"));
        QCOMPARE(names(f->N15), QStringList({"N23", "-N24", "N16", "N17"}));
        QCOMPARE(f->bsSkinMainMenuBar1->height(), 22);
        QCOMPARE(f->bsSkinStatusBar1->height(), 42);
    }

    void tabsAndMenuRunTheSameCommands_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("caption");
        QTest::newRow("chapter") << 1 << "N3"
                                 << "章节练习";
        QTest::newRow("random") << 2 << "N4"
                                << "随机练习";
        QTest::newRow("laws") << 5 << "N11"
                              << "交通法规";
        QTest::newRow("signs") << 6 << "N12"
                               << "标志标线";
        QTest::newRow("practical") << 7 << "N14"
                                   << "术科要点";
    }
    void tabsAndMenuRunTheSameCommands() {
        QFETCH(int, tab);
        QFETCH(QString, entry);
        QFETCH(QString, caption);
        {
            StartedApp app(3);
            QTest::mouseClick(app.form->bsSkinTabControl1->tabButton(tab), Qt::LeftButton);
            QCOMPARE(app.form->bsSkinTabControl1->tabIndex(), tab);
            const QString shown = tab >= 5 ? app.form->bskngrpbx1->title() : app.form->bsSkinGroupBox1->title();
            QCOMPARE(shown, caption);
        }
        {
            StartedApp app(3);
            app.form->findChild<QAction*>(entry)->trigger();
            QCOMPARE(app.form->bsSkinTabControl1->tabIndex(), tab);
            const QString shown = tab >= 5 ? app.form->bskngrpbx1->title() : app.form->bsSkinGroupBox1->title();
            QCOMPARE(shown, caption);
        }
    }

    void selectingATabFromCodeRunsNothing() {
        StartedApp app(3);
        app.form->bsSkinTabControl1->setTabIndex(2);
        QCOMPARE(app.form->bsSkinGroupBox1->title(), QStringLiteral("顺序出题"));
        QVERIFY(!app.form->bsSkinButton6->isVisible());
    }

    void shortcutsReachTheCommands() {
        StartedApp app(3);
        app.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app.form));
        QTest::keyClick(app.form, Qt::Key_F2, Qt::ControlModifier);
        QCOMPARE(app.form->bsSkinGroupBox1->title(), QStringLiteral("章节练习"));
        QTest::keyClick(app.form, Qt::Key_F3, Qt::ControlModifier);
        QCOMPARE(app.form->bsSkinGroupBox1->title(), QStringLiteral("随机练习"));
        QTest::keyClick(app.form, Qt::Key_F1, Qt::ControlModifier);
        QCOMPARE(app.form->bsSkinGroupBox1->title(), QStringLiteral("顺序出题"));
    }

    void clockText_data() {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("text");
        QTest::newRow("5 March 2008") << QDateTime(QDate(2008, 3, 5), QTime(9, 7, 3))
                                      << "今天是：2008年3月5日   星期三   现在时间为：9时7分3秒";
        QTest::newRow("just after midnight") << QDateTime(QDate(2026, 12, 13), QTime(0, 0, 5))
                                             << "今天是：2026年12月13日   星期日   现在时间为：0时0分5秒";
        QTest::newRow("Monday afternoon") << QDateTime(QDate(2026, 12, 14), QTime(23, 59, 59))
                                          << "今天是：2026年12月14日   星期一   现在时间为：23时59分59秒";
    }
    void clockText() {
        QFETCH(QDateTime, when);
        QFETCH(QString, text);
        QCOMPARE(statusClockText(when), text);
        StartedApp app(3);
        app.platform.clock = when;
        // The tick is fired here rather than waited for: the timer's own wiring is what counts.
        QTimer* clock = app.form->timer3;
        QVERIFY(clock->isActive());
        QCOMPARE(clock->interval(), 1000);
        QVERIFY(QMetaObject::invokeMethod(clock, "timeout"));
        QCOMPARE(app.form->bsSkinStatusPanel2->text(), text);
    }

    // Every picture the window asks for by name is found when the window is built: each menu
    // command and tab shows an icon, and the answer marks and the window icon are there.
    void everyIconResolvesAtRunTime() {
        StartedApp app(3);
        MainForm* f = app.form;
        const auto drawn = [](const QIcon& icon) { return !icon.isNull() && !icon.pixmap(16, 16).isNull(); };
        for (QMenu* menu : {f->N1, f->N10, f->N18, f->N15})
            for (QAction* a : menu->actions())
                QVERIFY2(a->isSeparator() || drawn(a->icon()), qPrintable(a->objectName()));
        QCOMPARE(f->bspngmglst1->count(), practice::kTabCount);
        for (int i = 0; i < f->bspngmglst1->count(); ++i)
            QVERIFY2(drawn(f->bspngmglst1->icon(i)), qPrintable(QString::number(i)));
        QCOMPARE(f->bsPngImageList1->count(), 2);
        for (int i = 0; i < 2; ++i)
            QVERIFY(drawn(f->bsPngImageList1->icon(i)));
        QVERIFY(drawn(f->windowIcon()));
    }

    void shellCommands() {
        StartedApp app(3);
        app.form->N16->trigger();
        QCOMPARE(app.platform.opened, QStringList{app.platform.appPath() + QStringLiteral("readme.txt")});
        // The home page is a build setting, empty here: nothing opens.
        app.form->N23->trigger();
        QTest::mouseClick(app.form->bsknstspnl1, Qt::LeftButton);
        QCOMPARE(app.platform.opened.size(), 1);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
