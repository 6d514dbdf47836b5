#include "TestSupport.h"
#include "app/mainwindow/MainForm.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QtTest>

class TestViewer : public QObject {
    Q_OBJECT

private slots:
    void theThreeLists() {
        StartedApp app(3);
        MainForm* f = app.form;
        QCOMPARE(f->bskncmbx1->count(), 12);
        QCOMPARE(f->bskncmbx2->count(), 10);
        QCOMPARE(f->bskncmbx3->count(), 10);
        QCOMPARE(f->bskncmbx1->itemText(2), QStringLiteral("中华人民共和国道路交通安全法实施条例——(这个要看)"));
        QCOMPARE(f->bskncmbx1->itemText(11), QStringLiteral("机动车驾驶员队伍整顿工作实施方案"));
        QCOMPARE(f->bskncmbx2->itemText(9), QStringLiteral("警告标线"));
        QCOMPARE(f->bskncmbx3->itemText(4),
                 QStringLiteral("《机动车驾驶证申领和使用规定》附件5：科目二考试项目和操作要求"));
        for (QComboBox* c : {f->bskncmbx1, f->bskncmbx2, f->bskncmbx3}) {
            QCOMPARE(c->currentIndex(), 0);
            QVERIFY(!c->isEditable());
            QCOMPARE(c->maxVisibleItems(), 8);
        }
        QCOMPARE(f->bskngrpbx1->title(), QStringLiteral("交通法规"));
        QVERIFY(!f->bskngrpbx1->isVisible());
    }

    void documentCommandsShowTheirPages() {
        StartedApp app(3);
        MainForm* f = app.form;
        const QString work = app.platform.workPath();
        QTest::mouseClick(f->bsSkinTabControl1->tabButton(5), Qt::LeftButton);
        QCOMPARE(f->bskngrpbx1->title(), QStringLiteral("交通法规"));
        QVERIFY(f->bskngrpbx1->isVisible() && !f->bsSkinGroupBox1->isVisible());
        QVERIFY(f->bskncmbx1->isVisible() && !f->bskncmbx2->isVisible() && !f->bskncmbx3->isVisible());
        QCOMPARE(f->wb1->property("page").toString(), work + QStringLiteral("HTML/1.htm"));
        QVERIFY(!f->wb1->toPlainText().isEmpty());
        // The practice caption is left as it was.
        QCOMPARE(f->bsSkinGroupBox1->title(), QStringLiteral("顺序出题"));

        // The 12th law, then the signs, then back to the laws: the list kept its item.
        f->bskncmbx1->setCurrentIndex(11);
        emit f->bskncmbx1->activated(11);
        QCOMPARE(f->wb1->property("page").toString(), work + QStringLiteral("HTML/12.htm"));
        f->N12->trigger();
        QCOMPARE(f->bsSkinTabControl1->tabIndex(), 6);
        QCOMPARE(f->bskngrpbx1->title(), QStringLiteral("标志标线"));
        QVERIFY(f->bskncmbx2->isVisible() && !f->bskncmbx1->isVisible());
        QCOMPARE(f->wb1->property("page").toString(), work + QStringLiteral("symbol/1.htm"));
        f->N11->trigger();
        QCOMPARE(f->wb1->property("page").toString(), work + QStringLiteral("HTML/12.htm"));
        // The fifth essentials page lies beside its pictures.
        QTest::mouseClick(f->bsSkinTabControl1->tabButton(7), Qt::LeftButton);
        f->bskncmbx3->setCurrentIndex(4);
        emit f->bskncmbx3->activated(4);
        QCOMPARE(f->wb1->property("page").toString(), work + QStringLiteral("HTML/fj5.htm"));
        // Back to practice: the question panel returns.
        f->N2->trigger();
        QVERIFY(!f->bskngrpbx1->isVisible() && f->bsSkinGroupBox1->isVisible());
    }

    // Each entry of the signs list opens the page of that name, and there is a page for each.
    void theSignsListMatchesTheSignPages() {
        StartedApp app(3);
        MainForm* f = app.form;
        const QString symbol = app.platform.workPath() + QStringLiteral("symbol/");
        f->N12->trigger();
        for (int i = 0; i < f->bskncmbx2->count(); ++i) {
            f->bskncmbx2->setCurrentIndex(i);
            emit f->bskncmbx2->activated(i);
            const QString page = f->wb1->property("page").toString();
            QCOMPARE(page, symbol + QStringLiteral("%1.htm").arg(i + 1));
            const QString html = QString::fromUtf8(readFile(page));
            QVERIFY2(html.contains(QStringLiteral("<title>%1</title>").arg(f->bskncmbx2->itemText(i))),
                     qPrintable(page));
        }
        QVERIFY(!QFileInfo::exists(symbol + QStringLiteral("%1.htm").arg(f->bskncmbx2->count() + 1)));
    }

    void aMissingPageSaysSo() {
        StartedApp app(3);
        QFile::remove(app.platform.workPath() + QStringLiteral("HTML/1.htm"));
        QFile::setPermissions(app.platform.workPath() + QStringLiteral("HTML"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::remove(app.platform.workPath() + QStringLiteral("HTML/1.htm"));
        app.form->N11->trigger();
        QVERIFY2(app.form->wb1->toPlainText().contains(QStringLiteral("找不到这一页资料")),
                 qPrintable(app.form->wb1->toPlainText().left(200)));
        QVERIFY(app.messages.shown.isEmpty());
    }

    void thePageViewIsGuarded() {
        StartedApp app(3);
        MainForm* f = app.form;
        f->N11->trigger();
        QWidget* viewport = f->wb1->viewport();
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10), viewport->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(viewport, &menu);
        QVERIFY(!QApplication::activePopupWidget());
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        f->wb1->selectAll();
        QTest::keyClick(viewport, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(f->wb1, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }
};

QTEST_MAIN(TestViewer)
#include "tst_viewer.moc"
