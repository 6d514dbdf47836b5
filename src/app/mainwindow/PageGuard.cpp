#include "app/mainwindow/PageGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

PageGuard::PageGuard(QWidget* page, QObject* parent) : QObject(parent), m_page(page) {
    setObjectName(QStringLiteral("ApplicationEvents1"));
    if (qApp)
        qApp->installEventFilter(this);
}

PageGuard::~PageGuard() {
    if (qApp)
        qApp->removeEventFilter(this);
}

PageGuard* PageGuard::install(QWidget* page) {
    return new PageGuard(page, page);
}

bool PageGuard::insidePage(QObject* receiver) const {
    if (!m_page || !receiver || !receiver->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(receiver);
    return w == m_page || m_page->isAncestorOf(w);
}

namespace {

bool isGuardedKey(const QKeyEvent* k) {
    if (!(k->modifiers() & Qt::ControlModifier))
        return false;
    switch (k->key()) {
    case Qt::Key_N:
    case Qt::Key_F:
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_P:
        return true;
    default:
        return false;
    }
}

} // namespace

bool PageGuard::ApplicationEvents1Message(QObject* receiver, QEvent* event) const {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto button = static_cast<QMouseEvent*>(event)->button();
        return (button == Qt::RightButton || button == Qt::MiddleButton) && insidePage(receiver);
    }
    case QEvent::ContextMenu:
        return insidePage(receiver);
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        return isGuardedKey(static_cast<QKeyEvent*>(event)) && insidePage(receiver);
    default:
        return false;
    }
}

bool PageGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!ApplicationEvents1Message(watched, event))
        return false;
    // Accepted, so it is not handed on to the page's parents either; for a shortcut override
    // this claims the key, so no window shortcut on it fires.
    event->accept();
    return true;
}
