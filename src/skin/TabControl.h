#pragma once
#include <QButtonGroup>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <QVector>
#include <QWidget>

#include "skin/ClickPaint.h"
#include "skin/KeptLooks.h"

class ImageList;

// A tab: a tool button that keeps its last few looks as images, each the pixels its paint left on
// the screen over the strip's gradient. Changing tabs (each exam's start and end) then draws two
// kept images instead of stroking the style sheet's rounded borders, gradients and picture again.
class TabButton : public PaintedWithTheClick<QToolButton> {
public:
    using PaintedWithTheClick::PaintedWithTheClick;
    // Off: every paint is drawn afresh (the look kept images must match, for tests).
    static void setKeptLooksForTests(bool on);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    bool paintKept(QPaintEvent* e);
    // What the pixels are drawn from, besides the style sheet's rule (a change of that reaches the
    // button as an event, and the kept looks go).
    struct Look {
        QStyleOptionToolButton option;
        QFont font;
        QPoint offset;   // on the device: the pixels are the device's own
        QSize stripSize; // the gradient beneath is the strip's, drawn to its height
    };
    KeptLooks<Look> m_looks;
};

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
