#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>

class QEvent;

// Keeps the page view free of its context menu and of the Ctrl shortcuts that would copy, select,
// search, print or open a window: an application-wide event filter that drops right and middle
// clicks, context-menu requests and Ctrl with N, F, A, C, V or P aimed at the page or anything
// inside it. Every other event, and every event for other widgets, passes untouched.
class PageGuard : public QObject {
    Q_OBJECT
public:
    explicit PageGuard(QWidget* page, QObject* parent = nullptr);
    ~PageGuard() override;

    // Guards one widget for as long as it lives.
    static PageGuard* install(QWidget* page);

    // True when the event must not reach its receiver.
    bool ApplicationEvents1Message(QObject* receiver, QEvent* event) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool insidePage(QObject* receiver) const;

    QPointer<QWidget> m_page;
};
