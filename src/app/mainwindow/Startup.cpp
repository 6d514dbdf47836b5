// Start-up and shutdown of the main window: the work folder, the working copy of the bank,
// and writing it back at close.
#include "BuildConfig.h"
#include "app/Objects.h"
#include "app/Platform.h"
#include "app/StartupText.h"
#include "app/TempFolder.h"
#include "app/WorkFolder.h"
#include "app/dialogs/AboutForm.h"
#include "app/dialogs/OptionForm.h"
#include "app/mainwindow/MainForm.h"
#include "bank/BankStore.h"
#include "bank/Checkpoint.h"
#include "bank/DataModule.h"
#include "bank/DbError.h"
#include "docs/FolderTree.h"
#include "docs/HelpArchive.h"
#include "files/AtomicFile.h"
#include "settings/SettingsFile.h"
#include "skin/MessageDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>

namespace {
QByteArray bankPassword() {
    return QByteArray(buildconfig::kBankPassword);
}
// Room the work folder needs beyond the bank's own copy: the help archive and its pages.
constexpr qint64 kPagesBytes = 2 << 20;
} // namespace

QString MainForm::damagedFilesText() {
    return startuptext::damagedFiles();
}

QString MainForm::alreadyRunningText() {
    return startuptext::alreadyRunning();
}

MainForm::~MainForm() {
    helparchive::dropAhead();
}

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
    if (m_closeWhenShown)
        QTimer::singleShot(0, this, &MainForm::requestShutdown);
}

void MainForm::endProcess() {
    m_state = State::Ended;
    helparchive::dropAhead();
    m_store.reset();
    m_workLock.unlock();
    m_appLock.unlock();
    platform().exitProcess(0);
}

bool MainForm::temporaryFolderUsable(qint64 neededBytes) {
    tempfolder::Diagnosis d = tempfolder::check(Temp_Path, neededBytes);
    // The pages unpacked ahead take room the check counts on: without them, is there enough?
    if (d.problem == tempfolder::Problem::Full && helparchive::dropAhead())
        d = tempfolder::check(Temp_Path, neededBytes);
    switch (d.problem) {
    case tempfolder::Problem::None:
        return true;
    case tempfolder::Problem::Missing:
        refuseStart(startuptext::tempMissing(Temp_Path));
        break;
    case tempfolder::Problem::NotWritable:
        refuseStart(startuptext::tempNotWritable(Temp_Path, d.detail));
        break;
    case tempfolder::Problem::Full:
        refuseStart(startuptext::tempFull(Temp_Path, neededBytes));
        break;
    }
    return false;
}

// A start that cannot go on for a reason reinstalling would not fix: say what is wrong,
// leave no work folder behind, end.
void MainForm::refuseStart(const QString& text) {
    msg::warning(text);
    if (objects().DataModule2)
        objects().DataModule2->ADOConnection1->close();
    m_store.reset();
    if (!Work_Path.isEmpty() && m_workLock.isLocked() && !QFileInfo::exists(Work_Path + bankstore::pendingFileName()))
        foldertree::removeTree(Work_Path);
    endProcess();
}

void MainForm::FormShow() {
    const QString bank = App_Path + bankstore::bankFileName();
    // The bank must be there.
    if (filekind::of(bank) == filekind::Kind::Missing) {
        msg::warning(QStringLiteral("找不到必要的动态链接库，请重新安装程序！"));
        openHomePage();
        endProcess();
        return;
    }
    // One run per program folder: two would each write their own counters over the other's.
    if (m_appLock.lock(App_Path) == FolderLock::Result::Busy) {
        msg::notice(alreadyRunningText());
        endProcess();
        return;
    }
    const qint64 needed = 2 * QFileInfo(bank).size() + kPagesBytes;
    if (!temporaryFolderUsable(needed))
        return;

    // The private work folder.
    Work_Path = Temp_Path + QStringLiteral("snow.tmp/");
    QString why;
    if (!workfolder::prepare(Work_Path, &why)) {
        // Not ours to delete: it may be someone else's folder or a link elsewhere.
        const QString work = Work_Path.chopped(1);
        Work_Path.clear();
        if (temporaryFolderUsable(needed))
            refuseStart(startuptext::workFolderUnsafe(work, why));
        return;
    }
    // One run per work folder too: program folders that share a temporary folder share it.
    if (m_workLock.lock(Work_Path) == FolderLock::Result::Busy) {
        Work_Path.clear();
        msg::notice(alreadyRunningText());
        endProcess();
        return;
    }
    // What an interrupted save left beside the files it was replacing.
    atomicfile::removeLeftovers(bank);
    atomicfile::removeLeftovers(App_Path + settings::fileName());

    // Counters of a run whose copy-back failed go back into the bank they came from, or aside.
    m_store = std::make_unique<bankstore::Store>(App_Path, Work_Path, Temp_Path, bankPassword());
    const bankstore::Pending pending = m_store->finishPending();
    if (pending.outcome == bankstore::Pending::Outcome::KeptAside)
        msg::notice(startuptext::pendingKeptAside(pending.keptPath.isEmpty() ? Work_Path : pending.keptPath,
                                                  pending.target.isEmpty() ? bank : pending.target));

    // The reference pages.
    if (helparchive::extractAhead(Work_Path, &why) == helparchive::Result::Failed) {
        if (temporaryFolderUsable(needed))
            abandonStart();
        return;
    }

    // The working copy of the bank.
    if (pending.outcome == bankstore::Pending::Outcome::StillPending) {
        if (!m_store->adoptWorkingCopy(&why)) {
            abandonStart();
            return;
        }
    } else {
        bankstore::OpenFailure failure = bankstore::OpenFailure::None;
        if (!m_store->makeWorkingCopy(&failure, &why)) {
            switch (failure) {
            case bankstore::OpenFailure::Unreadable:
                refuseStart(startuptext::bankUnreadable(bank));
                return;
            case bankstore::OpenFailure::Special:
                refuseStart(startuptext::bankSpecial(bank, why));
                return;
            case bankstore::OpenFailure::WorkFolder:
                if (!temporaryFolderUsable(needed))
                    return;
                break;
            default:
                break;
            }
            abandonStart();
            return;
        }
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

    // Each change to the record reaches car.dll a moment later, not only at exit.
    m_checkpoint = new Checkpointer(m_store.get(), dm->ADOConnection1, this);
    connect(dm->ADOConnection1, &Connection::recordChanged, m_checkpoint, &Checkpointer::changed);
    connect(dm->ADOConnection1, &Connection::recordDeferred, this, [this, dm] {
        m_checkpoint->changed();
        // The work folder was removed under us: put it and the working copy back, and go on.
        QString reason;
        if (!QFileInfo::exists(Work_Path) && workfolder::prepare(Work_Path, &reason) && m_store->restoreWorkingCopy()) {
            m_workLock.lock(Work_Path);
            if (dm->ADOConnection1->reopen() && dm->ADOConnection1->flushDeferred())
                return;
        }
        if (m_toldRecordWaits)
            return;
        m_toldRecordWaits = true;
        msg::warning(startuptext::recordWaitsInMemory(Temp_Path));
    });
    connect(m_checkpoint, &Checkpointer::saved, this, [this] {
        if (objects().DataModule2 && objects().DataModule2->ADOConnection1->deferredCount() == 0)
            m_toldRecordWaits = false;
    });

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
    m_store.reset();
    // A working copy still waiting to be written back holds the learner's counters: keep it.
    if (!Work_Path.isEmpty() && !QFileInfo::exists(Work_Path + bankstore::pendingFileName()))
        foldertree::removeTree(Work_Path);
    openHomePage();
    endProcess();
}

void MainForm::requestShutdown() {
    if (m_state == State::Created) {
        // Still starting: close as soon as the start is done.
        m_closeWhenShown = true;
        return;
    }
    if (m_state != State::Opened) {
        QCoreApplication::quit();
        return;
    }
    // A handler waiting on a modal dialog must finish before the bank closes under it.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QTimer::singleShot(0, this, &MainForm::requestShutdown);
        return;
    }
    for (QWidget* w : {static_cast<QWidget*>(objects().OptionForm), static_cast<QWidget*>(objects().AboutForm)})
        if (w && w->isVisible())
            w->close();
    close();
    QCoreApplication::quit();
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
    Connection* connection = objects().DataModule2->ADOConnection1;
    if (m_checkpoint)
        m_checkpoint->finish();
    // Changes still held in memory get one more chance now.
    const int lost = connection->flushDeferred() ? 0 : connection->deferredCount();
    // Closing the connection releases the working copy.
    connection->close();
    // Write the counters back; 3. remove the work folder.
    const QString bank = App_Path + bankstore::bankFileName();
    QString why;
    bool kept = false;
    if (m_store && m_store->copyBack(&why, &kept)) {
        foldertree::removeTree(Work_Path);
    } else if (kept) {
        msg::warning(startuptext::copyBackFailed(bank, why, Work_Path + bankstore::bankFileName()));
    } else {
        msg::warning(startuptext::copyBackLost(bank, why));
    }
    if (lost > 0)
        msg::warning(startuptext::changesLost(lost, Temp_Path));
    m_store.reset();
    m_workLock.unlock();
    m_appLock.unlock();
}
