// The question refresh with and without a picture, a random draw, and an exam from start to
// hand-in. Run by hand: build/bench/bench_practice (QBENCHMARK options apply, e.g. -callgrind).
#include "TestSupport.h"
#include "app/mainwindow/MainForm.h"
#include "bank/DataModule.h"
#include "practice/RandomGenerator.h"

#include <QImage>
#include <QtTest>

class BenchPractice : public QObject {
    Q_OBJECT

    static QVector<SourceQuestion> bank() {
        auto q = sampleQuestions(1371);
        q[1].picture = QStringLiteral("sign");
        return q;
    }

private slots:
    void initTestCase() {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    }

    void refreshWithoutPicture() {
        StartedApp app(bank());
        QBENCHMARK {
            app.form->GET_Test_ID();
        }
    }

    void refreshWithPicture() {
        StartedApp app(bank());
        QDir().mkpath(app.platform.appPath() + QStringLiteral("Image"));
        QImage img(185, 177, QImage::Format_RGB32);
        img.fill(QColor(31, 111, 139));
        img.save(app.platform.appPath() + QStringLiteral("Image/sign"), "JPEG");
        app.form->DataSetNext1Execute(); // question 2 has the picture
        QBENCHMARK {
            app.form->GET_Test_ID();
        }
    }

    void randomQuestion() {
        StartedApp app(1371);
        app.form->N4->trigger();
        QBENCHMARK {
            app.form->bsSkinButton6Click();
        }
    }

    void randomDrawOnly() {
        QBENCHMARK {
            randomQuestionNumber(1371);
        }
    }

    void examStartAndHandIn() {
        StartedApp app(1371);
        app.setOption("bsSkinCheckRadioBox9", false);
        QBENCHMARK {
            app.form->N6Click();
            app.form->jiaojuan();
        }
    }
};

QTEST_MAIN(BenchPractice)
#include "practice_bench.moc"
