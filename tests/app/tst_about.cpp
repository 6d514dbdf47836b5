#include "TestSupport.h"
#include "app/AboutText.h"
#include "app/Objects.h"
#include "app/dialogs/AboutForm.h"
#include "app/mainwindow/MainForm.h"

#include <QPushButton>
#include <QUrlQuery>
#include <QtTest>

namespace {

AboutDialog* dialog() {
    return objects().AboutForm;
}

template <class T> T* control(const char* name) {
    T* w = dialog()->findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("the About dialog has no control named %s", name);
    return w;
}

// Opens the dialog the way the learner does, from the help menu.
void openFromMenu(StartedApp& app) {
    app.form->N17->trigger();
    QVERIFY(dialog()->isVisible());
}

void clickLink(const char* name) {
    auto* link = control<ClickLabel>(name);
    QVERIFY2(link->isVisible(), name);
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, link->height() / 2));
}

about::Links allLinks() {
    about::Links l;
    l.homePage = QStringLiteral("https://qinglan.example/");
    l.imService = QStringLiteral("QQ");
    l.imNumber = QStringLiteral("12345678");
    l.imAddress = QStringLiteral("https://im.example/chat?uin=12345678");
    l.mail = QStringLiteral("me@ql.example");
    l.mailCc = QStringLiteral("cc@ql.example");
    return l;
}

// The prepared letter, word for word, with encoded line breaks.
const char* const kLetter = "尊敬的软件开发作者：%0d%0a    您好！%0d%0a    谢谢你开发了这么好的软件。%0d%0a"
                            "    我是你的用户XXX,%0d%0a%0d%0a%0d%0a%0d%0a%0d%0a    此致%0d%0a敬礼%0d%0a";

QString decodedLetter() {
    return QString::fromUtf8(kLetter).replace(QStringLiteral("%0d%0a"), QStringLiteral("\r\n"));
}

} // namespace

class TestAbout : public QObject {
    Q_OBJECT

private slots:
    void controlsTextsAndPlaces() {
        StartedApp app(3);
        openFromMenu(app);
        AboutDialog* d = dialog();
        QCOMPARE(d->windowTitle(), QStringLiteral("关于我们"));
        QVERIFY(!d->isModal());
        QCOMPARE(d->size(), QSize(558, 206));
        QCOMPARE(d->minimumSize(), d->maximumSize());
        QVERIFY(d->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

        auto* img1 = control<QLabel>("img1");
        QCOMPARE(img1->geometry(), QRect(0, 0, 558, 207));
        QCOMPARE(img1->pixmap().deviceIndependentSize().toSize(), QSize(558, 207));
        // The drawing was really rendered: not one flat colour.
        const QImage picture = img1->pixmap().toImage();
        QVERIFY(picture.pixel(10, 10) != picture.pixel(279, 150));

        auto* version = control<QLabel>("bsknstdlbl1");
        QCOMPARE(version->geometry(), QRect(40, 168, 193, 13));
        QCOMPARE(version->text(), QStringLiteral("当前版本为：Ver1.4.5.24"));

        auto* close = control<QPushButton>("bsknbtn1");
        QCOMPARE(close->text(), QStringLiteral("关闭"));
        QCOMPARE(close->geometry(), QRect(472, 144, 57, 49));

        const struct {
            const char* name;
            QPoint place;
        } links[] = {{"bsknlnklbl2", {300, 124}}, {"bsknlnklbl1", {284, 148}}, {"bsknlnklbl3", {272, 172}}};
        for (const auto& l : links) {
            auto* link = control<ClickLabel>(l.name);
            QCOMPARE(link->pos(), l.place);
            QCOMPARE(link->height(), 17);
            QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
            QVERIFY2(link->geometry().right() < close->x(), l.name);
        }
        // The build's addresses decide which links there are; by default there are none.
        const about::Links built = about::Links::fromBuild();
        QCOMPARE(control<ClickLabel>("bsknlnklbl1")->isVisible(), !built.homePage.isEmpty());
        QCOMPARE(control<ClickLabel>("bsknlnklbl2")->isVisible(), !built.imAddress.isEmpty());
        QCOMPARE(control<ClickLabel>("bsknlnklbl3")->isVisible(), !built.mail.isEmpty());
    }

    void versionString_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("shown");
        QTest::newRow("project version") << "1.4.5.24"
                                         << "1.4.5.24";
        QTest::newRow("round version") << "2.0.0.0"
                                       << "2.0.0.0";
        QTest::newRow("leading zeros dropped") << "01.04.005.0024"
                                               << "1.4.5.24";
        QTest::newRow("largest parts") << "65535.65535.65535.65535"
                                       << "65535.65535.65535.65535";
        QTest::newRow("short version filled up") << "1.4"
                                                 << "1.4.0.0";
        QTest::newRow("none") << ""
                              << "0.0.0.0";
        QTest::newRow("blank") << "  "
                               << "0.0.0.0";
        QTest::newRow("five parts") << "1.2.3.4.5"
                                    << "0.0.0.0";
        QTest::newRow("part too large") << "65536.0.0.0"
                                        << "0.0.0.0";
        QTest::newRow("empty part") << "1..3.4"
                                    << "0.0.0.0";
        QTest::newRow("not a number") << "1.x.3.4"
                                      << "0.0.0.0";
        QTest::newRow("signed") << "+1.-2.3.4"
                                << "0.0.0.0";
    }
    void versionString() {
        QFETCH(QString, version);
        QFETCH(QString, shown);
        QCOMPARE(about::versionString(version), shown);
        QCOMPARE(about::versionLine(version), QStringLiteral("当前版本为：Ver") + shown);
    }

    // Each showing computes the line afresh, and the label keeps its size whatever the version.
    void versionLineSetAtEachShowing() {
        StartedApp app(3);
        auto* version = control<QLabel>("bsknstdlbl1");
        const struct {
            const char* version;
            const char* line;
        } rounds[] = {{"2.0.0.0", "当前版本为：Ver2.0.0.0"},
                      {"", "当前版本为：Ver0.0.0.0"},
                      {"65535.65535.65535.65535", "当前版本为：Ver65535.65535.65535.65535"}};
        for (const auto& r : rounds) {
            dialog()->setProgramVersion(QString::fromUtf8(r.version));
            openFromMenu(app);
            QCOMPARE(version->text(), QString::fromUtf8(r.line));
            QCOMPARE(version->size(), QSize(193, 13));
            control<QPushButton>("bsknbtn1")->click();
        }
    }

    void linksShownOnlyWithAnAddress_data() {
        QTest::addColumn<bool>("homePage");
        QTest::addColumn<bool>("im");
        QTest::addColumn<bool>("mail");
        QTest::newRow("none") << false << false << false;
        QTest::newRow("home page only") << true << false << false;
        QTest::newRow("messaging only") << false << true << false;
        QTest::newRow("mail only") << false << false << true;
        QTest::newRow("all") << true << true << true;
    }
    void linksShownOnlyWithAnAddress() {
        QFETCH(bool, homePage);
        QFETCH(bool, im);
        QFETCH(bool, mail);
        StartedApp app(3);
        about::Links links = allLinks();
        if (!homePage)
            links.homePage.clear();
        if (!im)
            links.imAddress.clear();
        if (!mail)
            links.mail.clear();
        dialog()->setLinks(links);
        openFromMenu(app);
        QCOMPARE(control<ClickLabel>("bsknlnklbl1")->isVisible(), homePage);
        QCOMPARE(control<ClickLabel>("bsknlnklbl2")->isVisible(), im);
        QCOMPARE(control<ClickLabel>("bsknlnklbl3")->isVisible(), mail);
        QCOMPARE(about::mailUrl(links, QDateTime::currentDateTime()).isEmpty(), !mail);
    }

    void linksShowAndOpenTheirAddresses() {
        StartedApp app(3);
        dialog()->setLinks(allLinks());
        openFromMenu(app);
        QCOMPARE(control<ClickLabel>("bsknlnklbl1")->text(), QStringLiteral("网址：https://qinglan.example/"));
        QCOMPARE(control<ClickLabel>("bsknlnklbl2")->text(), QStringLiteral("QQ：12345678"));
        QCOMPARE(control<ClickLabel>("bsknlnklbl3")->text(), QStringLiteral("E-mail：me@ql.example"));
        clickLink("bsknlnklbl1");
        clickLink("bsknlnklbl2");
        QCOMPARE(app.platform.opened,
                 QStringList({"https://qinglan.example/", "https://im.example/chat?uin=12345678"}));
        QVERIFY(!dialog()->isHidden()); // a link leaves the dialog open

        // An address too long for its place is shortened on screen, never in what is opened.
        about::Links longer = allLinks();
        longer.homePage = QStringLiteral("https://qinglan.example/a/rather/long/path/to/the/home/page/index.html");
        dialog()->setLinks(longer);
        auto* home = control<ClickLabel>("bsknlnklbl1");
        QVERIFY2(home->text().endsWith(QChar(0x2026)), qPrintable(home->text()));
        QCOMPARE(home->toolTip(), QStringLiteral("网址：") + longer.homePage);
        QVERIFY(home->geometry().right() < control<QPushButton>("bsknbtn1")->x());
        clickLink("bsknlnklbl1");
        QCOMPARE(app.platform.opened.last(), longer.homePage);
    }

    void sendTimeText_data() {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("text");
        QTest::newRow("morning") << QDateTime(QDate(2008, 3, 5), QTime(9, 7, 3)) << "2008年3月5日 星期三 9时7分3秒";
        QTest::newRow("midnight") << QDateTime(QDate(2008, 3, 9), QTime(0, 0, 5)) << "2008年3月9日 星期日 0时0分5秒";
        QTest::newRow("year end") << QDateTime(QDate(2024, 12, 30), QTime(23, 59, 59))
                                  << "2024年12月30日 星期一 23时59分59秒";
    }
    void sendTimeText() {
        QFETCH(QDateTime, when);
        QFETCH(QString, text);
        QCOMPARE(about::sendTimeText(when), text);
    }

    // Each click builds the mail afresh: one signature, with that click's time.
    void mailSignedWithTheTimeOfEachClick() {
        StartedApp app(3);
        dialog()->setLinks(allLinks());
        openFromMenu(app);
        const QDateTime first(QDate(2008, 3, 5), QTime(9, 7, 3));
        app.platform.clock = first;
        clickLink("bsknlnklbl3");
        app.platform.clock = first.addSecs(60);
        clickLink("bsknlnklbl3");
        QCOMPARE(app.platform.opened.size(), 2);

        const QString times[] = {QStringLiteral("2008年3月5日 星期三 9时7分3秒"),
                                 QStringLiteral("2008年3月5日 星期三 9时8分3秒")};
        for (int i = 0; i < 2; ++i) {
            const QString sent = app.platform.opened[i];
            // Everything but the address syntax is percent-encoded: no raw blank, line break or Chinese.
            for (QChar c : sent)
                QVERIFY2(c.unicode() > 0x20 && c.unicode() < 0x7f, qPrintable(sent));
            const QUrl url(sent, QUrl::StrictMode);
            QVERIFY2(url.isValid(), qPrintable(url.errorString()));
            QCOMPARE(url.scheme(), QStringLiteral("mailto"));
            QCOMPARE(url.path(), QStringLiteral("me@ql.example"));
            const QUrlQuery query(url);
            QCOMPARE(query.queryItemValue(QStringLiteral("cc"), QUrl::FullyDecoded), QStringLiteral("cc@ql.example"));
            QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                     QStringLiteral("青岚驾驶员考试学习系统 Ver 1.0 版"));
            const QString body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
            QCOMPARE(body, decodedLetter() + QStringLiteral("------------------\r\n发送时间：") + times[i]);
            QCOMPARE(body.count(QStringLiteral("发送时间：")), 1);
        }
    }

    void mailWithoutSecondAddressHasNoCopy() {
        about::Links links = allLinks();
        links.mailCc.clear();
        const QUrl url(about::mailUrl(links, QDateTime(QDate(2008, 3, 5), QTime(9, 7, 3))), QUrl::StrictMode);
        QVERIFY(url.isValid());
        QCOMPARE(url.path(), QStringLiteral("me@ql.example"));
        const QUrlQuery query(url);
        QVERIFY(!query.hasQueryItem(QStringLiteral("cc")));
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("青岚驾驶员考试学习系统 Ver 1.0 版"));
        QVERIFY(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded).startsWith(decodedLetter()));
    }

    void mainWindowDisabledWhileOpen_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("close button") << "button";
        QTest::newRow("frame's close") << "frame";
        QTest::newRow("escape") << "escape";
    }
    void mainWindowDisabledWhileOpen() {
        QFETCH(QString, how);
        StartedApp app(3);
        MainForm* main = app.form;
        AboutDialog* d = dialog();
        for (int round = 0; round < 2; ++round) {
            openFromMenu(app);
            QVERIFY(!main->isEnabled());
            auto* shade = main->findChild<QWidget*>(QStringLiteral("AboutFormShade"));
            QVERIFY(shade);
            QVERIFY(shade->isVisibleTo(main));
            QCOMPARE(shade->geometry(), main->rect());
            QVERIFY((d->frameGeometry().center() - main->frameGeometry().center()).manhattanLength() <= 2);

            // The main window takes no input, even when it has the focus: neither a shortcut nor a
            // click on a tab.
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
            QTest::keyClick(main, Qt::Key_F2, Qt::ControlModifier);
            QTest::mouseClick(main->bsSkinTabControl1->tabButton(2), Qt::LeftButton);
            QCOMPARE(main->bsSkinTabControl1->tabIndex(), 0);
            QCOMPARE(main->bsSkinGroupBox1->title(), QStringLiteral("顺序出题"));

            if (how == QLatin1String("button"))
                QTest::mouseClick(control<QPushButton>("bsknbtn1"), Qt::LeftButton);
            else if (how == QLatin1String("frame"))
                QVERIFY(d->close());
            else
                QTest::keyClick(d, Qt::Key_Escape);

            QVERIFY(!d->isVisible());
            QCOMPARE(objects().AboutForm, d); // hidden, not destroyed
            QVERIFY(main->isEnabled());
            QVERIFY(!main->findChild<QWidget*>(QStringLiteral("AboutFormShade")));
        }
        // Enabled for real: the shortcut works again.
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QTest::keyClick(main, Qt::Key_F2, Qt::ControlModifier);
        QCOMPARE(main->bsSkinTabControl1->tabIndex(), 1);
        QCOMPARE(main->bsSkinGroupBox1->title(), QStringLiteral("章节练习"));
        QVERIFY(app.messages.shown.isEmpty());
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
