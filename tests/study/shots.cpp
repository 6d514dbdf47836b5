// Pictures of the learning aids for the read-me: `learning_shots DIR` writes
// explanation.png, exam-summary.png and exam-history.png into DIR.
#include "TestSupport.h"
#include "app/Objects.h"
#include "app/dialogs/ExamReview.h"
#include "app/mainwindow/MainForm.h"
#include "bank/DataModule.h"
#include "skin/Skin.h"

#include <QApplication>
#include <QPainter>
#include <QtTest>

namespace {
QString rightAnswerOf(StartedApp& app, int id) {
    return app.data()->ADOTable1->lookup(QStringLiteral("questionid"), id, QStringLiteral("RightAns"));
}

QVector<SourceQuestion> questions() {
    // The real bank's first chapter reads better than the fixture's placeholders.
    BankSource source;
    for (const QString& f :
         QDir(QStringLiteral(QINGLAN_SOURCE_DIR "/data/bank")).entryList({"*.txt"}, QDir::Files, QDir::Name))
        source.addFile(QStringLiteral(QINGLAN_SOURCE_DIR "/data/bank/") + f);
    QVector<SourceQuestion> qs = source.questions();
    // Until the bank carries its explanations, the first question shows what one looks like.
    if (!qs.isEmpty() && qs[0].explain.isEmpty())
        qs[0].explain = QStringLiteral("机动车登记后才能上路；还没登记又要临时上路的，先办临时通行牌证。"
                                       "登记证书是登记之后才发的。");
    return qs;
}

void shoot(QWidget* w, const QString& file) {
    QApplication::processEvents();
    w->grab().save(file);
}
} // namespace

int main(int argc, char** argv) {
    QApplication a(argc, argv);
    applySkin(a);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    StartedApp app(questions());
    MainForm* f = app.form;
    // A wrong answer in sequential practice.
    QTest::mouseClick(f->KeyA, Qt::LeftButton);
    if (f->ANS_YN->imageIndex() == 0)
        QTest::mouseClick(f->KeyB, Qt::LeftButton);
    shoot(f, dir + QStringLiteral("/explanation.png"));

    // A paper handed in with a few mistakes, browsed at the first wrong question.
    app.platform.clock = QDateTime(QDate(2026, 12, 12), QTime(10, 0));
    QTest::mouseClick(f->bsSkinTabControl1->tabButton(3), Qt::LeftButton);
    QPushButton* buttons[] = {f->bsSkinButton8, f->bsSkinButton9, f->bsSkinButton10, f->bsSkinButton11};
    for (int k = 1; k <= 97; ++k) {
        f->Goto_Test(k);
        QString letter = rightAnswerOf(app, f->paper().Test_ID(k));
        if (k % 23 == 0)
            letter = letter == QLatin1String("A") ? QStringLiteral("B") : QStringLiteral("A");
        QTest::mouseClick(buttons[letter.at(0).unicode() - 'A'], Qt::LeftButton);
    }
    app.platform.clock = QDateTime(QDate(2026, 12, 12), QTime(10, 31, 12));
    QTest::mouseClick(f->bsSkinButton7, Qt::LeftButton);
    auto* summary = f->findChild<ExamSummary*>(QStringLiteral("examSummary"));
    emit summary->wrongLinks->activated(23);
    // The window with its summary beside it, as the learner sees them.
    QApplication::processEvents();
    QPixmap window = f->grab();
    QPixmap side = summary->grab();
    QPixmap both(window.width() + side.width() + 12, std::max(window.height(), side.height()));
    both.fill(QColor(210, 215, 220));
    QPainter p(&both);
    p.drawPixmap(0, 0, window);
    p.drawPixmap(window.width() + 12, 0, side);
    p.end();
    both.save(dir + QStringLiteral("/exam-summary.png"));

    // A history: a few earlier papers written straight into the bank, then this one.
    study::Store store(app.data()->ADOConnection1->database());
    const int scores[] = {72, 81, 78, 86, 91, 88, 94};
    QList<study::ExamRecord> earlier;
    for (int i = 0; i < 7; ++i) {
        study::ExamRecord r;
        r.handedIn = QDateTime(QDate(2026, 12, 1 + i), QTime(20, 15));
        r.secondsUsed = 1500 + 60 * i;
        r.score = scores[i];
        r.passed = r.score >= 90;
        earlier << r;
    }
    auto* history = new ExamHistoryWindow(f);
    QList<study::ExamRecord> all = earlier + store.exams();
    history->setRecords(all);
    history->show();
    shoot(history, dir + QStringLiteral("/exam-history.png"));
    delete history;
    return 0;
}
