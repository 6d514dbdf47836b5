#include "TestSupport.h"

#include "app/Objects.h"
#include "bank/BankFile.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <cstdlib>

FakePlatform::FakePlatform() {
    m_app = m_root.filePath(QStringLiteral("app")) + QLatin1Char('/');
    m_temp = m_root.filePath(QStringLiteral("tmp")) + QLatin1Char('/');
    QDir().mkpath(m_app);
    QDir().mkpath(m_temp);
    setPlatform(this);
}

void FakePlatform::setAppPath(const QString& folder) {
    m_app = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QDir().mkpath(m_app);
}

FakePlatform::~FakePlatform() {
    // The settings dialog writes option.ini into this installation when it goes.
    destroyObjects();
    setPlatform(nullptr);
    // Undo anything a test made immutable so the folder can go.
    ::system(qPrintable(QStringLiteral("chattr -R -i '%1' 2>/dev/null").arg(m_root.path())));
}

namespace {
// A test never waits on a real dialog: a message nobody queued for fails the running test, and
// is answered so that the test can end.
class NoRealDialogs : public msg::Presenter {
public:
    NoRealDialogs() { msg::setPresenter(this); }
    msg::Answer present(const msg::Message& m) override {
        const QString what = QStringLiteral("message shown outside a test's queue: [%1] %2").arg(m.title, m.text);
        QTest::qFail(qPrintable(what), __FILE__, __LINE__);
        return m.buttons == msg::Buttons::YesNo      ? msg::Answer::No
               : m.buttons == msg::Buttons::OkCancel ? msg::Answer::Cancel
                                                     : msg::Answer::Ok;
    }
};
NoRealDialogs g_noRealDialogs;
} // namespace

QueuedPresenter::QueuedPresenter() : m_previous(msg::currentPresenter()) {
    msg::setPresenter(this);
}

QueuedPresenter::~QueuedPresenter() {
    msg::setPresenter(m_previous);
}

msg::Answer QueuedPresenter::present(const msg::Message& m) {
    shown << m;
    if (whileShown)
        whileShown();
    if (!answers.isEmpty())
        return answers.takeFirst();
    return m.buttons == msg::Buttons::YesNo ? msg::Answer::Yes : msg::Answer::Ok;
}

QHash<int, int> countersIn(const QString& bank) {
    QHash<int, int> errors;
    QString why;
    if (!bankfile::readSealedBank(bank, bankPassword(), nullptr, &errors, &why))
        return {};
    return errors;
}

bool chattr(const QString& flag, const QString& path) {
    return std::system(qPrintable(QStringLiteral("chattr %1 '%2' 2>/dev/null").arg(flag, path))) == 0;
}

SmallDisk::SmallDisk(const QString& folder, const QString& size) : m_folder(folder) {
    QDir().mkpath(folder);
    m_mounted =
        std::system(qPrintable(
            QStringLiteral("mount -t tmpfs -o size=%1,mode=1777 tmpfs '%2' 2>/dev/null").arg(size, folder))) == 0;
}

SmallDisk::~SmallDisk() {
    if (m_mounted)
        std::system(qPrintable(QStringLiteral("umount -l '%1' 2>/dev/null").arg(m_folder)));
}

bool SmallDisk::fill() {
    QFile f(QDir(m_folder).filePath(QStringLiteral("filler")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray block(4096, 'x');
    qint64 total = 0;
    while (f.write(block) == block.size() && f.flush())
        total += block.size();
    // Whatever is left below a block.
    while (f.write("x", 1) == 1 && f.flush())
        ++total;
    return total > 0 || f.size() > 0;
}

void SmallDisk::unfill() {
    QFile::remove(QDir(m_folder).filePath(QStringLiteral("filler")));
}

#include "app/Objects.h"
#include "app/dialogs/OptionForm.h"
#include "app/mainwindow/MainForm.h"
#include "bank/BankFile.h"
#include "bank/DataModule.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest>

StartedApp::StartedApp(const QVector<SourceQuestion>& questions, const QHash<int, int>& errors) {
    QString why;
    if (!bankfile::writeSealedBank(platform.bankPath(), bankPassword(), questions, errors, &why))
        qFatal("cannot write the fixture bank: %s", qPrintable(why));
    createObjects();
    form = objects().form1;
    form->show();
    if (!messages.shown.isEmpty())
        qWarning() << "start-up said:" << messages.shown.first().text;
}

StartedApp::~StartedApp() {
    if (form)
        form->close();
    destroyObjects();
}

DataModule* StartedApp::data() const {
    return objects().DataModule2;
}

QObject* formObject() {
    return objects().form1;
}

QObject* optionObject() {
    return objects().OptionForm;
}

void StartedApp::setOption(const char* checkBox, bool on) {
    auto* box = objects().OptionForm->findChild<QAbstractButton*>(QLatin1String(checkBox));
    if (!box)
        qFatal("no setting named %s", checkBox);
    box->setChecked(on);
}

void StartedApp::setOptionText(const char* edit, const QString& text) {
    auto* e = objects().OptionForm->findChild<QLineEdit*>(QLatin1String(edit));
    if (!e)
        qFatal("no setting named %s", edit);
    e->setText(text);
}

int StartedApp::counter(int questionId) const {
    Dataset probe(QStringLiteral("probe"), Dataset::Kind::Query);
    probe.setConnection(data()->ADOConnection1);
    probe.setSql(QStringLiteral("select Error from Question where QuestionID=%1").arg(questionId));
    probe.open();
    return probe.fieldText(QStringLiteral("Error")).toInt();
}

QString StartedApp::shownId() const {
    return form->bsSkinDBText6->text();
}

QString StartedApp::shownQuestion() const {
    return form->bsSkinDBText1->text();
}
