#include "skin/Backdrop.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QList>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

#include <utility>

namespace {
// Clear of a styled panel's border (at most 2 px here) and of its rounded corners (radius at most
// 8 px), and below a group's title.
constexpr int kEdge = 3;
constexpr int kCorner = 12;
constexpr int kGroupTitle = 22;
bool g_enabled = true;
QList<ButtonBackdrop*> g_all;

// The option QPushButton's own paint builds (its initStyleOption is protected).
struct OptionOf : QPushButton {
    using QPushButton::initStyleOption;
};
struct PaintOf : QPushButton {
    using QPushButton::paintEvent;
};

bool sameLook(const QStyleOptionButton& a, const QStyleOptionButton& b) {
    return a.state == b.state && a.direction == b.direction && a.rect == b.rect && a.features == b.features &&
           a.text == b.text && a.iconSize == b.iconSize && a.icon.cacheKey() == b.icon.cacheKey() &&
           a.styleObject == b.styleObject && a.palette == b.palette;
}

bool clearOfFrame(const QWidget* panel, const QRect& r) {
    const QRect inner =
        panel->rect().adjusted(kEdge, qobject_cast<const QGroupBox*>(panel) ? kGroupTitle : kEdge, -kEdge, -kEdge);
    if (!inner.contains(r))
        return false;
    const QRect all = panel->rect();
    const QRect corners[] = {QRect(all.topLeft(), QSize(kCorner, kCorner)),
                             QRect(all.right() - kCorner + 1, all.top(), kCorner, kCorner),
                             QRect(all.left(), all.bottom() - kCorner + 1, kCorner, kCorner),
                             QRect(all.right() - kCorner + 1, all.bottom() - kCorner + 1, kCorner, kCorner)};
    for (const QRect& c : corners)
        if (c.intersects(r))
            return false;
    return true;
}

// A visible sibling painted before the widget (below it) and overlapping r.
bool overlapsLowerSibling(const QWidget* widget, const QRect& r) {
    const QWidget* parent = widget->parentWidget();
    for (const QObject* o : parent->children()) {
        if (o == widget)
            return false;
        const auto* sibling = qobject_cast<const QWidget*>(o);
        if (sibling && !sibling->isWindow() && sibling->isVisible() && sibling->geometry().intersects(r))
            return true;
    }
    return false;
}
} // namespace

ButtonBackdrop::ButtonBackdrop(QWidget* button, const QColor& under) : QObject(button), m_colour(under) {
    g_all << this;
}

ButtonBackdrop::~ButtonBackdrop() {
    g_all.removeOne(this);
}

void ButtonBackdrop::setEnabledForTests(bool on) {
    g_enabled = on;
    for (ButtonBackdrop* b : std::as_const(g_all))
        b->place(static_cast<QWidget*>(b->parent()));
}

void ButtonBackdrop::install(QWidget* button, const QColor& under) {
    auto* backdrop = new ButtonBackdrop(button, under);
    button->installEventFilter(backdrop);
    backdrop->place(button);
}

bool ButtonBackdrop::standsClear(const QWidget* widget) {
    const QWidget* w = widget;
    QRect r = widget->geometry();
    while (const QWidget* parent = w->parentWidget()) {
        if (w->isWindow() || overlapsLowerSibling(w, r))
            return false;
        // The first panel the style sheet paints a background for (a framed panel, a group, any
        // widget with a styled background) is the one under the widget.
        const auto* frame = qobject_cast<const QFrame*>(parent);
        if (parent->testAttribute(Qt::WA_StyledBackground) || qobject_cast<const QGroupBox*>(parent) ||
            (frame && frame->frameShape() != QFrame::NoFrame))
            return clearOfFrame(parent, r);
        if (parent->autoFillBackground() || parent->isWindow())
            return false;
        // A see-through container: what shows is its parent's.
        r.translate(parent->pos());
        w = parent;
    }
    return false;
}

void ButtonBackdrop::place(QWidget* button) {
    const bool plain = g_enabled && button->isVisible() && standsClear(button);
    if (button->testAttribute(Qt::WA_OpaquePaintEvent) != plain)
        button->setAttribute(Qt::WA_OpaquePaintEvent, plain);
}

bool ButtonBackdrop::eventFilter(QObject* watched, QEvent* event) {
    auto* button = static_cast<QWidget*>(watched);
    if (changesLook(event->type())) {
        m_looks.clear();
        place(button);
        return false;
    }
    switch (event->type()) {
    case QEvent::Paint:
        // Where it stands may have changed since it was placed (a sibling shown under it):
        // then this paint falls back to what Qt painted beneath, and so do the next ones.
        if (button->testAttribute(Qt::WA_OpaquePaintEvent)) {
            if (standsClear(button)) {
                if (paintKept(button, static_cast<QPaintEvent*>(event)))
                    return true;
                QPainter p(button);
                p.fillRect(button->rect(), m_colour);
            } else {
                place(button);
                if (QWidget* parent = button->parentWidget())
                    parent->update(button->geometry());
            }
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        place(button);
        break;
    default:
        break;
    }
    return false;
}

// Paints a push button that stands clear: from a kept image of its look if it has one, else as
// it paints itself, keeping what that put on the device for the next time. False for what is
// painted the usual way: another kind of widget, a part of the button only, a scaled or unusual
// device.
bool ButtonBackdrop::paintKept(QWidget* widget, QPaintEvent* event) {
    // A push button exactly: a subclass may paint itself otherwise.
    auto* button = widget->metaObject() == &QPushButton::staticMetaObject ? static_cast<QPushButton*>(widget) : nullptr;
    const QRect all = widget->rect();
    if (!button || event->region().rectCount() != 1 || !event->rect().contains(all))
        return false;
    QPainter p(button);
    Look key;
    key.font = button->font();
    (button->*&OptionOf::initStyleOption)(&key.option);
    return m_looks.drawOrPaint(
        p, all, std::move(key),
        [](const Look& a, const Look& b) { return a.font == b.font && sameLook(a.option, b.option); },
        [&] {
            // New: painted as usual over the panel's colour.
            p.fillRect(all, m_colour);
            p.end();
            (button->*&PaintOf::paintEvent)(event);
        });
}
