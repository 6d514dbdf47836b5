#include "skin/Backdrop.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWidget>

#include <cstring>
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
struct GroupOptionOf : QGroupBox {
    using QGroupBox::initStyleOption;
};
bool g_panelLooks = true; // groups and framed panels

bool sameLook(const QStyleOptionButton& a, const QStyleOptionButton& b) {
    return a.state == b.state && a.direction == b.direction && a.rect == b.rect && a.features == b.features &&
           a.text == b.text && a.iconSize == b.iconSize && a.icon.cacheKey() == b.icon.cacheKey() &&
           a.styleObject == b.styleObject && a.palette == b.palette;
}

bool clearOfFrame(const QWidget* panel, const QRect& r) {
    // A window's background has neither border nor rounded corners in our sheet.
    if (panel->isWindow())
        return panel->rect().contains(r);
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

namespace {
QList<PanelLooks*> g_panels;
} // namespace

PanelLooks::PanelLooks(QWidget* panel, bool framed) : QObject(panel), m_framed(framed) {
    g_panels << this;
}

PanelLooks::~PanelLooks() {
    g_panels.removeOne(this);
}

void PanelLooks::install(QGroupBox* group) {
    group->installEventFilter(new PanelLooks(group, false));
}

void PanelLooks::install(QFrame* panel) {
    panel->installEventFilter(new PanelLooks(panel, true));
}

void PanelLooks::setEnabledForTests(bool on) {
    g_panelLooks = on;
    for (PanelLooks* looks : std::as_const(g_panels))
        looks->place(static_cast<QWidget*>(looks->parent()));
}

// The style sheet's background of a framed panel is drawn here with the rest of its look, as Qt
// draws it before the panel's paint: the style marks the panel as having one when it polishes
// it, and the mark is taken off, and remembered, at the first paint after (which Qt has begun
// with the background as usual). Qt still fills the palette's background under a panel drawn on
// its own, as by grab(), as it would.
void PanelLooks::place(QWidget* panel) {
    if (m_framed && panel->testAttribute(Qt::WA_StyledBackground) != (m_styled && !g_panelLooks))
        panel->setAttribute(Qt::WA_StyledBackground, m_styled && !g_panelLooks);
}

bool PanelLooks::eventFilter(QObject* watched, QEvent* event) {
    auto* panel = static_cast<QWidget*>(watched);
    if (changesLook(event->type())) {
        m_looks.clear();
    } else if (event->type() == QEvent::Paint && g_panelLooks) {
        if (m_framed && panel->testAttribute(Qt::WA_StyledBackground)) {
            m_styled = true;
            place(panel);
            return false;
        }
        return paintKept(panel, static_cast<QPaintEvent*>(event));
    }
    return false;
}

namespace {
// Whether a widget painted before w, or before any of its parents, overlaps it: what it left
// under the group would be in the kept pixels.
bool paintedOver(const QWidget* w) {
    QRect r = w->rect();
    for (; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        r.translate(w->pos());
        if (overlapsLowerSibling(w, r))
            return true;
    }
    return false;
}

// Copies the parts of region (in widget coordinates) from the device, where the widget's origin
// lies at offset, into image.
void copyPixels(const QImage& device, QPoint offset, const QRegion& region, QImage& image) {
    for (const QRect& r : region) {
        const QRect from = r.translated(offset) & device.rect();
        for (int y = from.top(); y <= from.bottom(); ++y)
            std::memcpy(image.scanLine(y - offset.y()) + 4 * (from.left() - offset.x()),
                        device.constScanLine(y) + 4 * from.left(), 4 * size_t(from.width()));
    }
}

// Whether the device (or another image of the widget, at offset 0) holds, over region, the pixels
// image holds there.
bool samePixels(const QImage& device, QPoint offset, const QRegion& region, const QImage& image) {
    for (const QRect& r : region)
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (std::memcmp(image.constScanLine(y) + 4 * r.left(),
                            device.constScanLine(y + offset.y()) + 4 * (r.left() + offset.x()),
                            4 * size_t(r.width())) != 0)
                return false;
    return true;
}
} // namespace

bool PanelLooks::paintKept(QWidget* panel, QPaintEvent* event) {
    if (!m_framed && paintedOver(panel))
        return false;
    Look key;
    if (m_framed) {
        const auto* frame = static_cast<QFrame*>(panel);
        key.option.initFrom(frame);
        key.frameStyle = frame->frameStyle();
        key.lineWidth = frame->lineWidth();
        key.midLineWidth = frame->midLineWidth();
        if (const auto* label = qobject_cast<const QLabel*>(frame)) {
            key.option.text = label->text();
            key.option.textAlignment = label->alignment();
            key.contents = label->contentsRect();
            key.indent = label->indent();
            key.wrapped = label->wordWrap();
        }
    } else {
        (static_cast<QGroupBox*>(panel)->*&GroupOptionOf::initStyleOption)(&key.option);
    }
    key.font = panel->font();
    key.window = panel->window()->size();
    const auto same = [&key, this](const Look& k) {
        const QStyleOptionGroupBox &a = k.option, &b = key.option;
        return k.offset == key.offset && k.window == key.window && k.font == key.font && a.state == b.state &&
               a.direction == b.direction && a.rect == b.rect && a.palette == b.palette && a.text == b.text &&
               a.textAlignment == b.textAlignment && a.textColor == b.textColor && a.features == b.features &&
               a.subControls == b.subControls && a.activeSubControls == b.activeSubControls &&
               a.lineWidth == b.lineWidth && a.midLineWidth == b.midLineWidth && k.frameStyle == key.frameStyle &&
               k.lineWidth == key.lineWidth && k.midLineWidth == key.midLineWidth && k.contents == key.contents &&
               k.indent == key.indent && k.wrapped == key.wrapped;
    };
    const QRegion region = event->region() & panel->rect();
    KeptLooks<Look>::Look* look = nullptr;
    QPainter p(panel);
    const QImage* device = unscaledImage(p, &key.offset);
    if (device && device->depth() == 32) {
        look = m_looks.findLook(same);
        if (look && look->key.seen && (region - look->key.painted).isEmpty() &&
            (!m_framed || samePixels(*device, key.offset, region, look->key.under))) {
            for (const QRect& r : region)
                p.drawImage(r.topLeft(), look->image, r);
            return true;
        }
    } else {
        device = nullptr;
    }
    // Painted as usual: a framed panel's background first, as Qt paints it before the panel.
    QImage under; // only for a look seen before: a new one keeps just its key
    if (m_framed) {
        if (device && look) {
            under = QImage(panel->size(), device->format());
            copyPixels(*device, key.offset, region, under);
        }
        if (m_styled) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            QStyleOption option;
            option.initFrom(panel);
            panel->style()->drawPrimitive(QStyle::PE_Widget, &option, &p, panel);
        }
    }
    p.end();
    static_cast<QObject*>(panel)->event(event);
    if (!device)
        return true;
    // What that left is kept, once the look comes back.
    if (!look) {
        key.seen = false;
        m_looks.keepLook(std::move(key));
        return true;
    }
    if (!look->key.seen || (m_framed && !(region & look->key.painted).isEmpty() &&
                            !samePixels(under, QPoint(0, 0), region & look->key.painted, look->key.under))) {
        // Seen before, or over other pixels than those kept: kept anew from this paint.
        look->key.seen = true;
        look->key.painted = QRegion();
        look->image = QImage(panel->size(), device->format());
        if (m_framed)
            look->key.under = QImage(panel->size(), device->format());
    }
    copyPixels(*device, key.offset, region, look->image);
    if (m_framed)
        copyPixels(under, QPoint(0, 0), region, look->key.under);
    look->key.painted += region & QRect(-key.offset, device->size());
    return true;
}
