#pragma once
#include <QButtonGroup>
#include <QToolButton>
#include <QVector>
#include <QWidget>

class ImageList;

// A strip of large button-style tabs (picture above caption) over one shared page area.
// Only the learner's click reports a change; selecting from code is silent.
class TabControl : public QWidget {
    Q_OBJECT
public:
    TabControl(const QString& objectName, QWidget* parent);

    void addTab(const QString& caption, const QIcon& icon);
    int count() const { return int(m_buttons.size()); }
    int tabIndex() const { return m_index; }
    int previousTabIndex() const { return m_previous; }
    void setTabIndex(int index); // silent
    QToolButton* tabButton(int index) const { return m_buttons.value(index); }

    // Widgets that fill the page area below the tabs.
    void addPage(QWidget* page);
    QRect pageRect() const;

    static constexpr int kTabSize = 80;

signals:
    void changed(int index);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void layoutPages();

    QVector<QToolButton*> m_buttons;
    QVector<QWidget*> m_pages;
    QButtonGroup* m_group;
    int m_index = -1;
    int m_previous = -1;
};
