#include "skin/TabControl.h"

#include <QResizeEvent>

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
    auto* b = new QToolButton(this);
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
