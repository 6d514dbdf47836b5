#include "skin/TabControl.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace {
bool g_keptLooks = true;

bool sameLook(const QStyleOptionToolButton& a, const QStyleOptionToolButton& b) {
    return a.state == b.state && a.direction == b.direction && a.rect == b.rect && a.text == b.text &&
           a.icon.cacheKey() == b.icon.cacheKey() && a.iconSize == b.iconSize &&
           a.toolButtonStyle == b.toolButtonStyle && a.features == b.features && a.arrowType == b.arrowType &&
           a.subControls == b.subControls && a.activeSubControls == b.activeSubControls && a.font == b.font &&
           a.pos == b.pos && a.styleObject == b.styleObject && a.palette == b.palette;
}
} // namespace

void TabButton::setKeptLooksForTests(bool on) {
    g_keptLooks = on;
}

bool TabButton::event(QEvent* e) {
    if (changesLook(e->type()))
        m_looks.clear();
    return QToolButton::event(e);
}

void TabButton::paintEvent(QPaintEvent* e) {
    if (!g_keptLooks || !paintKept(e))
        QToolButton::paintEvent(e);
}

// The whole button on an unscaled image (the window's backing store): from a kept image if the
// look comes back, else painted as usual and the pixels kept. The strip's gradient under the
// rounded corners has been painted beneath just before, the same each time.
bool TabButton::paintKept(QPaintEvent* e) {
    if (e->region().rectCount() != 1 || !e->rect().contains(rect()) || !parentWidget())
        return false;
    QPainter p(this);
    Look key;
    key.font = font();
    key.stripSize = parentWidget()->size();
    initStyleOption(&key.option);
    return m_looks.drawOrPaint(
        p, rect(), std::move(key),
        [](const Look& a, const Look& b) {
            return a.font == b.font && a.stripSize == b.stripSize && sameLook(a.option, b.option);
        },
        [&] {
            p.end();
            QToolButton::paintEvent(e);
        });
}

TabControl::TabControl(const QString& objectName, QWidget* parent) : QWidget(parent), m_group(new QButtonGroup(this)) {
    setObjectName(objectName);
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == m_index)
            return;
        m_previous = m_index;
        m_index = id;
        emit changed(id);
    });
}

void TabControl::addTab(const QString& caption, const QIcon& icon) {
    auto* b = new TabButton(this);
    const int index = int(m_buttons.size());
    b->setObjectName(QStringLiteral("tab%1").arg(index));
    b->setText(caption);
    b->setIcon(icon);
    b->setIconSize(QSize(60, 60));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setGeometry(2 + index * (kTabSize + 1), 2, kTabSize, kTabSize);
    m_group->addButton(b, index);
    m_buttons << b;
    if (m_index < 0)
        setTabIndex(0);
}

void TabControl::setTabIndex(int index) {
    if (index < 0 || index >= m_buttons.size())
        return;
    if (index != m_index)
        m_previous = m_index;
    m_index = index;
    m_buttons[index]->setChecked(true);
}

void TabControl::addPage(QWidget* page) {
    m_pages << page;
    page->setGeometry(pageRect());
}

QRect TabControl::pageRect() const {
    const int top = kTabSize + 4;
    return QRect(2, top, width() - 4, height() - top - 2);
}

void TabControl::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutPages();
}

void TabControl::layoutPages() {
    for (QWidget* p : m_pages)
        p->setGeometry(pageRect());
}
