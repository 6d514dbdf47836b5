#pragma once
#include <QColor>
#include <QImage>
#include <QObject>
#include <QRegion>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QWidget>

#include "skin/KeptLooks.h"

class QFrame;
class QGroupBox;
class QPaintEvent;

// A button standing on a panel's or a group's plain background, clear of its frame and of other
// widgets, is painted as opaque: it first fills its own rectangle with that background's colour,
// then paints itself over it as before. Pressing, releasing or hovering it then repaints the
// button alone instead of every panel beneath it, whose rounded borders the style sheet strokes
// again at each repaint. The pixels are the same. Wherever else it stands (moved near a border,
// over another widget) it is left to Qt's usual painting.
//
// A push button standing clear also keeps its last few looks as images, each the pixels its own
// paint left on the screen: a press, a release or a change of page then draws a kept image
// instead of stroking the style sheet's rounded border and gradient again.
class ButtonBackdrop : public QObject {
public:
    // under: the style sheet's background colour of the panel or group the button stands on.
    static void install(QWidget* button, const QColor& under);

    // Off: buttons paint as if none were installed (the look they must match, for tests).
    static void setEnabledForTests(bool on);

    // Whether the widget stands clear of the frame of the first styled panel under it and of any
    // widget painted before it.
    static bool standsClear(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ButtonBackdrop(QWidget* button, const QColor& under);
    ~ButtonBackdrop() override;
    void place(QWidget* button);
    bool paintKept(QWidget* button, QPaintEvent* event);

    // What a push button's pixels are drawn from, besides the style sheet's rule for it (a change
    // of that reaches the button as an event, and the kept looks go).
    struct Look {
        QStyleOptionButton option;
        QFont font;
        QPoint offset; // on the device: the pixels are the device's own
    };
    KeptLooks<Look> m_looks;
    QColor m_colour;
};

// A group box, or a framed panel whose background the style sheet draws, keeps the pixels its
// own painting leaves on the screen (its background, frame and title over the window under it)
// for its last few looks. A paint of the panel, whole or in part (a label changing inside a
// group), then copies the kept pixels where it has painted them before under the same look at
// the same place, instead of filling and stroking the rounded frame again; any other part is
// painted as usual and kept. A look is kept once it comes back, so a look seen once (the first
// paint of the window) costs no memory.
//
// What lies under the panel must be what lay there before: a group keeps nothing while a widget
// painted before it overlaps it; a framed panel, which other panels often overlap, keeps what
// lay under it too and copies its look only over the same pixels.
class PanelLooks : public QObject {
public:
    static void install(QGroupBox* group);
    // A framed panel, or a label of plain text repainted more often than its text changes (a
    // caption in a group that changes around it), whose look then holds its text and setting.
    static void install(QFrame* panel);

    // Off: panels paint as if none were installed (the look they must match, for tests).
    static void setEnabledForTests(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PanelLooks(QWidget* panel, bool framed);
    ~PanelLooks() override;
    void place(QWidget* panel);
    bool paintKept(QWidget* panel, QPaintEvent* event);

    struct Look {
        QStyleOptionGroupBox option; // a framed panel's fills only what QStyleOption holds
        int frameStyle = 0, lineWidth = 0, midLineWidth = 0;
        QRect contents;       // a label's: where its text goes,
        int indent = 0;       // its indent,
        bool wrapped = false; // and whether it wraps (its text and alignment are the option's)
        QFont font;
        QPoint offset;    // on the device
        QSize window;     // the window's size: the background under the panel follows it
        QRegion painted;  // where the image holds the panel's pixels
        QImage under;     // a framed panel's: the pixels that lay under it there
        bool seen = true; // false while only the key is kept
    };
    KeptLooks<Look> m_looks;
    bool m_framed;
    bool m_styled = false; // the style sheet gives the framed panel a background
};
