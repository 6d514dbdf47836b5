// Runs the whole program (start, answers that change the record, close) on given folders and
// reports on stdout each change made and each checkpoint written, for the random-kill test.
//   qinglan-killpilot <program folder> <temp folder> <checkpoint delay ms> <run ms> <seed>
#include "app/Objects.h"
#include "app/Platform.h"
#include "app/mainwindow/MainForm.h"
#include "bank/Checkpoint.h"
#include "bank/DataModule.h"
#include "skin/MessageDialog.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTimer>
#include <cstdlib>
#include <unistd.h>

namespace {

void say(const QByteArray& line) {
    const QByteArray out = line + '\n';
    [[maybe_unused]] const ssize_t n = ::write(1, out.constData(), size_t(out.size()));
}

class Folders : public Platform {
public:
    Folders(QString app, QString temp) : m_app(std::move(app)), m_temp(std::move(temp)) {}
    QString appPath() const override { return m_app; }
    QString tempPath() const override { return m_temp; }
    void openUrl(const QString&) override {}
    void playSound(const QString&) override {}

private:
    QString m_app, m_temp;
};

// Any message means the start or close went wrong; it is reported and answered.
class Reporter : public msg::Presenter {
public:
    msg::Answer present(const msg::Message& m) override {
        say("message " + m.text.toUtf8().replace('\n', ' '));
        return m.buttons == msg::Buttons::YesNo ? msg::Answer::Yes : msg::Answer::Ok;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 6)
        return 2;
    QApplication app(argc, argv);
    Folders folders(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    setPlatform(&folders);
    Reporter reporter;
    msg::setPresenter(&reporter);
    Checkpointer::setDelayForTests(std::atoi(argv[3]));
    const int runMs = std::atoi(argv[4]);
    QRandomGenerator random(quint32(std::atoi(argv[5])));

    createObjects();
    MainForm* form = objects().form1;
    form->show();
    say("started");
    if (Checkpointer* c = form->checkpointer())
        QObject::connect(c, &Checkpointer::saved, [](int n) { say("saved " + QByteArray::number(n)); });

    int made = 0;
    QTimer answers;
    QObject::connect(&answers, &QTimer::timeout, [&] {
        const int id = int(random.bounded(form->Question_Count)) + 1;
        objects().DataModule2->runOnQuery2(
            QStringLiteral("update question set error=error+1 where questionid=%1").arg(id), false);
        say("made " + QByteArray::number(++made));
    });
    answers.start(15);
    QTimer::singleShot(runMs, form, [&] {
        answers.stop();
        say("closing");
        form->close();
    });
    app.exec();
    destroyObjects();
    say("closed " + QByteArray::number(made));
    return 0;
}
