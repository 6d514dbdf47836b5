#include "app/dialogs/MainWindowDialog.h"

#include "app/Objects.h"

#include <QCloseEvent>
#include <QShowEvent>

MainWindowDialog::MainWindowDialog(const QString& shadeName, QWidget* parent)
    : QDialog(parent), m_shadeName(shadeName) {}

MainWindowDialog::~MainWindowDialog() {
    m_lock.release();
}

void MainWindowDialog::FormShow() {
    m_lock.engage(this, mainWindow(), m_shadeName);
}

void MainWindowDialog::FormClose() {
    m_lock.release();
}

void MainWindowDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void MainWindowDialog::closeEvent(QCloseEvent* event) {
    if (isVisible())
        FormClose();
    event->accept();
}

void MainWindowDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // However the dialog goes away, the main window must not stay disabled.
    if (!event->spontaneous())
        m_lock.release();
}

void MainWindowDialog::reject() {
    close(); // Esc closes like the close button, with the same checks
}
