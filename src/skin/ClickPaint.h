#pragma once
#include <QAbstractButton>
#include <QMouseEvent>
#include <QPointer>

// A button whose press and release are drawn in the next paint, with whatever the click changes,
// instead of at once. Qt paints and flushes a button the moment it goes down and again when it
// comes up; each flush over a place flushed before first waits for the display server to finish
// with the shared image, a round trip of its own.
template <class Button> class PaintedWithTheClick : public Button {
public:
    using Button::Button;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        withLaterPaint(&QAbstractButton::pressed, [&] { Button::mousePressEvent(e); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        withLaterPaint(&QAbstractButton::released, [&] { Button::mouseReleaseEvent(e); });
    }

private:
    // Updates come back as soon as the button has its new state (the signal), so the handlers
    // that follow, a dialog they open included, see it drawn as usual.
    template <class Handle> void withLaterPaint(void (QAbstractButton::*stateSet)(), Handle handle) {
        // Left as they were when something else holds them back.
        if (!this->updatesEnabled()) {
            handle();
            return;
        }
        this->setUpdatesEnabled(false);
        const auto back = QObject::connect(this, stateSet, this, [this] { this->setUpdatesEnabled(true); });
        const QPointer<QAbstractButton> alive(this); // a handler may close what holds the button
        handle();
        if (!alive)
            return;
        QObject::disconnect(back);
        this->setUpdatesEnabled(true);
    }
};
