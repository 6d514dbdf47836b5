#pragma once
#include <QDialog>
#include <QString>

#include "skin/MainWindowLock.h"

// A dialog shown without a modal loop that holds the main window while it is open: showing it
// disables and shades the main window; closing (button, frame, Esc) or hiding it by any route
// gives the window back. Closing only hides: the dialog lives for the whole run.
class MainWindowDialog : public QDialog {
    Q_OBJECT
public:
    MainWindowDialog(const QString& shadeName, QWidget* parent);
    ~MainWindowDialog() override;

    virtual void FormShow();  // disable and shade the main window
    virtual void FormClose(); // enable it again

protected:
    void releaseMainWindow() { m_lock.release(); }
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QString m_shadeName;
    MainWindowLock m_lock;
};
