#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <functional>

#include "CoreSupport.h"
#include "app/Platform.h"
#include "bank/BankSource.h"
#include "skin/MessageDialog.h"

// Folders of a throw-away installation: a program folder and a temporary folder.
class FakePlatform : public Platform {
public:
    FakePlatform();
    ~FakePlatform() override;
    QString appPath() const override { return m_app; }
    QString tempPath() const override { return realTempPath ? Platform::tempPath() : m_temp; }
    void openUrl(const QString& target) override { opened << target; }
    void exitProcess(int code) override { exitCodes << code; }
    QDateTime now() const override { return clock.isValid() ? clock : QDateTime::currentDateTime(); }
    void playSound(const QString& file) override { sounds << file; }

    QString workPath() const { return m_temp + QStringLiteral("snow.tmp/"); }
    QString bankPath() const { return m_app + QStringLiteral("car.dll"); }

    // Another program folder (made when missing) sharing this temporary folder.
    void setAppPath(const QString& folder);
    QString rootPath() const { return m_root.path() + QLatin1Char('/'); }

    bool realTempPath = false; // the temporary folder as the program finds it itself
    QStringList opened;
    QStringList sounds;
    QList<int> exitCodes;
    QDateTime clock;

private:
    QTemporaryDir m_root;
    QString m_app;
    QString m_temp;
};

// Answers message dialogs from a queue (OK/Yes when empty) and records what was shown.
class QueuedPresenter : public msg::Presenter {
public:
    QueuedPresenter();
    ~QueuedPresenter() override;
    msg::Answer present(const msg::Message& m) override;

    QList<msg::Answer> answers;
    QList<msg::Message> shown;
    // Called as each message shows, to look at the window behind it.
    std::function<void()> whileShown;

private:
    msg::Presenter* m_previous;
};

// The wrong-answer counters of a sealed bank; empty when it does not open as a whole bank.
QHash<int, int> countersIn(const QString& bank);
// chattr on a path ("+i", "-i"); false where the file system does not support it.
bool chattr(const QString& flag, const QString& path);

// A small tmpfs mounted over a folder for the life of this object: a disk that really fills.
class SmallDisk {
public:
    SmallDisk(const QString& folder, const QString& size);
    ~SmallDisk();
    bool mounted() const { return m_mounted; }
    // Fills what is left with a file "filler"; returns false if nothing could be written.
    bool fill();
    void unfill();

private:
    QString m_folder;
    bool m_mounted = false;
};

class MainForm;
class DataModule;

// A started program on a fixture bank: the four long-lived objects exist and the main window
// has been shown (sequential practice at the first question). Closing and teardown at the end.
class StartedApp {
public:
    explicit StartedApp(const QVector<SourceQuestion>& questions, const QHash<int, int>& errors = {});
    explicit StartedApp(int questionCount, const QHash<int, int>& errors = {})
        : StartedApp(sampleQuestions(questionCount), errors) {}
    ~StartedApp();

    FakePlatform platform;
    QueuedPresenter messages;
    MainForm* form = nullptr;

    DataModule* data() const;
    // A control of the main window, or else of the settings dialog; fails loudly when missing.
    template <class T> T* find(const char* name) const {
        T* w = findIn<T>(name);
        if (!w)
            qFatal("no control named %s", name);
        return w;
    }
    void setOption(const char* checkBox, bool on);
    void setOptionText(const char* edit, const QString& text);
    int counter(int questionId) const; // the Error column in the working copy
    QString shownId() const;           // the question number shown in practice
    QString shownQuestion() const;

private:
    template <class T> T* findIn(const char* name) const {
        if (T* w = formChild<T>(name))
            return w;
        return optionChild<T>(name);
    }
    template <class T> T* formChild(const char* name) const;
    template <class T> T* optionChild(const char* name) const;
};

QObject* formObject();
QObject* optionObject();
template <class T> T* StartedApp::formChild(const char* name) const {
    return formObject()->findChild<T*>(QLatin1String(name));
}
template <class T> T* StartedApp::optionChild(const char* name) const {
    QObject* o = optionObject();
    return o ? o->findChild<T*>(QLatin1String(name)) : nullptr;
}
