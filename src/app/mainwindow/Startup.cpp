// Start-up and shutdown of the main window: the work folder, the working copy of the bank,
// and writing it back at close.
#include "BuildConfig.h"
#include "app/Objects.h"
#include "app/Platform.h"
#include "app/WorkFolder.h"
#include "app/mainwindow/MainForm.h"
#include "bank/BankStore.h"
#include "bank/DataModule.h"
#include "bank/DbError.h"
#include "docs/FolderTree.h"
#include "docs/HelpArchive.h"
#include "skin/MessageDialog.h"

#include <QCloseEvent>
#include <QFile>
#include <QScreen>

namespace {
QByteArray bankPassword() {
    return QByteArray(buildconfig::kBankPassword);
}
} // namespace

QString MainForm::damagedFilesText() {
    return QStringLiteral("程序文件已损坏，请重新安装程序！");
}

QString MainForm::alreadyRunningText() {
    return QStringLiteral("青岚驾驶员考试学习系统已经在运行了！");
}

MainForm::~MainForm() = default;

void MainForm::FormCreate() {
    App_Path = platform().appPath();
    Temp_Path = platform().tempPath();
    bskngrpbx1->setGeometry(bsSkinTabControl1->pageRect());
    bsSkinStdLabel11->hide();
    bsSkinPanel3->hide();
    bskngrpbx1->hide();
    GET_100_TEST();
}

void MainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    installKeyPreview();
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void MainForm::endProcess() {
    m_state = State::Ended;
    m_instanceLock.reset();
    platform().exitProcess(0);
}

void MainForm::FormShow() {
    // The bank must be there.
    if (!QFile::exists(App_Path + bankstore::bankFileName())) {
        msg::warning(QStringLiteral("找不到必要的动态链接库，请重新安装程序！"));
        openHomePage();
        endProcess();
        return;
    }
    // A second instance would share the work folder and overwrite the first one's working copy.
    m_instanceLock = std::make_unique<QLockFile>(Temp_Path + QStringLiteral("snow.tmp.lock"));
    m_instanceLock->setStaleLockTime(0);
    if (!m_instanceLock->tryLock(0)) {
        m_instanceLock.reset();
        msg::notice(alreadyRunningText());
        endProcess();
        return;
    }

    // The private work folder.
    Work_Path = Temp_Path + QStringLiteral("snow.tmp/");
    QString why;
    if (!workfolder::prepare(Work_Path, &why)) {
        // Not ours to delete: it may be someone else's folder or a link elsewhere.
        Work_Path.clear();
        abandonStart();
        return;
    }
    // Counters of a run whose copy-back failed are written back before anything else.
    const bool keepWorkingCopy = !bankstore::finishPendingCopyBack(App_Path, Work_Path, bankPassword(), &why);

    // The reference pages.
    if (helparchive::extract(Work_Path, &why) == helparchive::Result::Failed) {
        abandonStart();
        return;
    }

    // The working copy of the bank.
    if (!keepWorkingCopy && !bankstore::makeWorkingCopy(App_Path, Work_Path, bankPassword(), &why)) {
        abandonStart();
        return;
    }

    // The connection string. The working copy is plain SQLite; the password only unseals car.dll.
    DataModule* dm = objects().DataModule2;
    dm->ADOConnection1->close();
    dm->ADOConnection1->setConnectionString(QStringLiteral("provider=QSQLITE;Data Source=") + Work_Path +
                                            bankstore::bankFileName() + QStringLiteral(";Persist Security Info=false"));

    // Open the connection and the datasets.
    try {
        dm->openAll();
    } catch (const DbError&) {
        abandonStart();
        return;
    }
    m_state = State::Opened;

    // Count the questions once.
    Question_Count = dm->ADOQuery1->recordCount();

    // Sequential practice at the first question.
    N2->trigger();

    // Outer size 736 x 530, centred.
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    setFixedSize(QSize(736, 530) - frameExtra);
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - QPoint(736 / 2, 530 / 2));
}

void MainForm::abandonStart() {
    msg::warning(damagedFilesText());
    if (objects().DataModule2)
        objects().DataModule2->ADOConnection1->close();
    // A working copy still waiting to be written back holds the learner's counters: keep it.
    if (!Work_Path.isEmpty() && !bankstore::hasPendingCopyBack(Work_Path))
        foldertree::removeTree(Work_Path);
    openHomePage();
    endProcess();
}

void MainForm::closeEvent(QCloseEvent* event) {
    if (m_state == State::Opened)
        FormClose();
    QMainWindow::closeEvent(event);
}

void MainForm::FormClose() {
    m_state = State::Closed;
    timer3->stop();
    Timer1->stop();
    Timer2->stop();
    // Closing the connection releases the working copy.
    objects().DataModule2->ADOConnection1->close();
    // Write the counters back, then remove the work folder.
    QString why;
    if (!bankstore::copyBack(App_Path, Work_Path, bankPassword(), &why)) {
        msg::warning(QStringLiteral("无法保存错题记录到 %1（%2）。\n本次的记录保留在 %3，下次启动时会自动补存。")
                         .arg(App_Path + bankstore::bankFileName(), why, Work_Path + bankstore::bankFileName()));
    } else {
        foldertree::removeTree(Work_Path);
    }
    m_instanceLock.reset();
}
