#pragma once
#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStaticText>
#include <QVector>

#include "skin/ClickPaint.h"
#include "skin/KeptLooks.h"

#include <algorithm>
#include <utility>

// A label that reports clicks (answer texts, the status-bar link, answer-sheet cells).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        QLabel::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            emit clicked();
    }
};

// A push button of the program's windows (see PaintedWithTheClick).
class SkinButton : public PaintedWithTheClick<QPushButton> {
public:
    using PaintedWithTheClick::PaintedWithTheClick;
};

// Sets a panel out hidden while several of its widgets are shown or hidden, and shows it at the
// end of the scope when asked. A widget shown on its own in the window the pointer is in asks the
// display server where the pointer is (Qt's enter and leave), a round trip each time; shown with
// their panel, they ask once. The focus stays on a widget of a hidden panel.
class ShownWhole {
public:
    ShownWhole(QWidget* panel, bool showAfter) : m_panel(panel), m_showAfter(showAfter) { panel->hide(); }
    ~ShownWhole() {
        if (m_showAfter)
            m_panel->show();
    }
    ShownWhole(const ShownWhole&) = delete;
    ShownWhole& operator=(const ShownWhole&) = delete;

private:
    QWidget* m_panel;
    bool m_showAfter;
};

// A word-wrapped label in a column that gives it its width (an explanation beside the question).
// QLabel finds its size hints by laying its whole text out at several trial widths, down to a
// character a line, whenever the text changes; a column only asks its height at the width it
// has. So the hints are that height at its own width, and the height is laid out once for each
// text, width and look. (A word wider than the column overflows it instead of widening the
// width its height is found for.)
class WrappedLabel : public QLabel {
public:
    explicit WrappedLabel(QWidget* parent) : QLabel(parent) { setWordWrap(true); }
    int heightForWidth(int width) const override {
        if (width != m_width || text() != m_text || alignment() != m_alignment || margin() != m_margin ||
            indent() != m_indent) {
            m_height = QLabel::heightForWidth(width);
            m_width = width;
            m_text = text();
            m_alignment = alignment();
            m_margin = margin();
            m_indent = indent();
        }
        return m_height;
    }
    QSize sizeHint() const override { return {width(), heightForWidth(width())}; }
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
    void changeEvent(QEvent* event) override {
        m_width = -1; // font, style, contents margins: laid out anew
        QLabel::changeEvent(event);
    }

private:
    mutable int m_width = -1, m_height = 0, m_margin = 0, m_indent = 0;
    mutable QString m_text;
    mutable Qt::Alignment m_alignment;
};

// A drop-down list whose open rows show the chosen one in the dark teal with white text (5.7:1):
// the open rows are drawn from the list view's palette, which the style sheet does not reach.
// The view, a window of its own with its scroll parts, is made when the list first opens.
class ListBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Bold from the first time the list shows: a list makes its view when its font changes, so
    // a list set bold at once would make it with the window.
    void setBoldWhenShown() { m_bold = true; }
    void showPopup() override {
        if (!m_coloured) {
            QPalette colours = view()->palette();
            colours.setColor(QPalette::Highlight, QColor(0x1f, 0x6f, 0x8b));
            colours.setColor(QPalette::HighlightedText, Qt::white);
            view()->setPalette(colours);
            m_coloured = true;
        }
        QComboBox::showPopup();
    }

protected:
    void showEvent(QShowEvent* e) override {
        if (m_bold && !font().bold()) {
            QFont f = font();
            f.setBold(true);
            setFont(f);
        }
        QComboBox::showEvent(e);
    }

private:
    bool m_coloured = false;
    bool m_bold = false;
};

// For a widget that paints all of itself and that no rule of the style sheet is for: its polish
// marks it polished without handing it to the style, which would keep a rule cache for it. True
// if the event was that polish.
inline bool polishedWithoutStyle(QWidget* widget, QEvent* e) {
    if (e->type() != QEvent::Polish)
        return false;
    widget->setAttribute(Qt::WA_WState_Polished);
    return true;
}

// An answer-sheet cell: a number on a background colour that tells its state. A plain widget
// rather than a label: the sheet has a hundred of them, and each label costs the style sheet a
// round of rule matching when it is polished.
class SheetGround;
class SheetCell : public QWidget {
    Q_OBJECT
    friend class SheetGround;

public:
    using QWidget::QWidget;
    QString text() const { return m_text; }
    void setText(const QString& text) {
        if (text == m_text)
            return;
        m_text = text;
        relook();
        repaintCell();
    }
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment a) {
        m_alignment = a;
        relook();
        repaintCell();
    }
    QColor colour() const { return m_colour; }
    void setColour(const QColor& c) {
        if (setColourUnpainted(c))
            repaintCell();
    }
    // For a caller that repaints the whole sheet once: a hundred cells each asking for their
    // own repaint cost more in joining their regions than in painting. True if it changed.
    bool setColourUnpainted(const QColor& c) {
        if (c == m_colour)
            return false;
        m_colour = c;
        return true;
    }
    // The question shown now: outlined, over whatever colour the cell has.
    bool isCurrent() const { return m_current; }
    void setCurrent(bool on) {
        if (on == m_current)
            return;
        m_current = on;
        repaintCell();
    }

signals:
    void clicked();

protected:
    bool event(QEvent* e) override {
        // Not given to the style to polish: a rule cache for each of the hundred would be kept.
        if (polishedWithoutStyle(this, e))
            return true;
        if (e->type() == QEvent::Resize || e->type() == QEvent::FontChange || e->type() == QEvent::ContentsRectChange)
            relook();
        return QWidget::event(e);
    }
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override {
        QWidget::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            emit clicked();
    }

private:
    static QColor edgeOver(const QColor& colour);
    void paintLook(QPainter& p);
    const QImage& look();
    // While a ground draws the cell, the cell's place on the ground is what is repainted.
    void repaintCell();
    // The text, its place, the font or the size changed: the number is laid out and every look
    // painted anew.
    void relook() {
        m_number = QStaticText();
        m_looks.clear();
    }

    // The cell's last few looks (a colour, outlined or not), each painted once: a paper's start
    // and hand-in repaint all hundred cells, mostly in looks they have had before.
    struct LookKey {
        QRgb colour = 0;
        bool current = false;
    };
    KeptLooks<LookKey> m_looks;

    // The ground that draws this cell while it is shown; the cell then takes no paint of its own.
    QPointer<SheetGround> m_ground;

    QString m_text;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor m_colour;
    bool m_current = false;
    QStaticText m_number; // laid out once, at the place the text goes
    QPointF m_numberAt;
};

// The answer sheet's ground: the panel's plain colour between the cells, and the cells
// themselves, drawn in one pass. Opaque, so repainting a cell stops here instead of reaching the
// panel's rounded border and every widget beneath it; and a hundred cells cost one painter
// rather than a hundred. The cells it draws have their updates held back while it is shown, so
// Qt does not hand each of them a paint event of its own at every repaint of the sheet. They stay
// widgets (clicks, names, their own painting when grabbed alone, or when the ground is hidden).
// Clicks pass through to the panel as before.
class SheetGround : public QWidget {
public:
    SheetGround(const QColor& colour, QWidget* parent) : QWidget(parent), m_colour(colour) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // A cell above the ground, within it, that the ground draws from now on.
    void draw(SheetCell* cell) {
        m_cells.push_back(cell);
        cell->m_ground = this;
        cell->setUpdatesEnabled(isHidden());
    }

protected:
    bool event(QEvent* e) override {
        // Hidden, the ground leaves the cells to paint themselves; shown again, it draws them.
        if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)
            for (SheetCell* cell : std::as_const(m_cells))
                cell->setUpdatesEnabled(e->type() == QEvent::HideToParent);
        // No rule of the style sheet is for it (as for the cells).
        return polishedWithoutStyle(this, e) || QWidget::event(e);
    }
    void paintEvent(QPaintEvent* e) override;

private:
    QColor m_colour;
    QVector<SheetCell*> m_cells; // children of the same parent, so they live as long as it does
};

// A named list of pictures, as the tab strip and the answer mark use them.
class ImageList : public QObject {
    Q_OBJECT
public:
    ImageList(const QString& objectName, QSize size, QObject* parent) : QObject(parent), m_size(size) {
        setObjectName(objectName);
    }
    void add(const QIcon& icon) { m_icons << icon; }
    int count() const { return int(m_icons.size()); }
    QIcon icon(int index) const { return m_icons.value(index); }
    QPixmap pixmap(int index) const { return icon(index).pixmap(m_size); }
    QSize size() const { return m_size; }

private:
    QSize m_size;
    QVector<QIcon> m_icons;
};

// An image view showing one picture of an image list, or none (index -1).
class ImageView : public QLabel {
    Q_OBJECT
public:
    ImageView(const QString& objectName, ImageList* images, QWidget* parent) : QLabel(parent), m_images(images) {
        setObjectName(objectName);
        setAlignment(Qt::AlignCenter);
    }
    int imageIndex() const { return m_index; }
    void setImageIndex(int index) {
        if (index == m_index)
            return; // nothing to repaint
        m_index = index;
        if (index < 0 || !m_images || index >= m_images->count())
            clear();
        else
            setPixmap(m_images->pixmap(index));
    }

private:
    ImageList* m_images;
    int m_index = -1;
};

inline QColor SheetCell::edgeOver(const QColor& colour) {
    static QHash<QRgb, QRgb> blended; // a handful of cell colours
    const QRgb key = colour.rgba();
    auto it = blended.constFind(key);
    if (it == blended.constEnd()) {
        QImage dot(1, 1, QImage::Format_RGB32);
        dot.fill(colour);
        QPainter p(&dot);
        p.fillRect(QRect(0, 0, 1, 1), QColor(31, 111, 139, 90));
        p.end();
        it = blended.insert(key, dot.pixel(0, 0));
    }
    return QColor::fromRgb(it.value());
}

inline void SheetCell::repaintCell() {
    if (m_ground && !updatesEnabled())
        m_ground->update(geometry().translated(-m_ground->pos()));
    else
        update();
}

inline void SheetCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A kept look is this cell's own pixels; a scaled screen paints afresh.
    if (p.device()->devicePixelRatio() != 1.0 || !p.transform().isIdentity()) {
        paintLook(p);
        return;
    }
    p.drawImage(0, 0, look());
}

inline const QImage& SheetCell::look() {
    const QRgb colour = m_colour.rgba();
    if (const QImage* kept =
            m_looks.find([&](const LookKey& k) { return k.colour == colour && k.current == m_current; }))
        return *kept;
    QImage& fresh = m_looks.keep({colour, m_current});
    if (fresh.size() != size())
        fresh = QImage(size(), QImage::Format_RGB32);
    QPainter p(&fresh);
    paintLook(p);
    return fresh;
}

inline void SheetCell::paintLook(QPainter& p) {
    const QRect r = rect();
    // The thin edge is a translucent teal over the cell's colour: that blend, worked out once per
    // colour by the same engine, fills the whole cell and the colour its inside, the same pixels as
    // blending four strips at every paint.
    p.fillRect(r, edgeOver(m_colour));
    p.fillRect(r.adjusted(1, 1, -1, -1), m_colour);
    if (m_current) {
        p.setPen(QPen(QColor(0x12, 0x48, 0x5b), 2));
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
    if (m_number.text() != m_text) { // laid out again after relook()
        m_number = QStaticText(m_text);
        m_number.setTextFormat(Qt::PlainText);
        m_number.prepare(QTransform(), font());
        m_numberAt = QFontMetricsF(font()).boundingRect(QRectF(contentsRect()), int(m_alignment), m_text).topLeft();
    }
    p.setFont(font());
    p.setPen(QColor(0x1c, 0x35, 0x40)); // the labels' text colour of the style sheet
    p.drawStaticText(m_numberAt, m_number);
}

inline void SheetGround::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.fillRect(rect(), m_colour);
    // A kept look is a cell's own pixels; on a scaled screen, or drawn through a transform, each
    // cell is painted afresh.
    const bool kept = p.device()->devicePixelRatio() == 1.0 && p.transform().isIdentity();
    const QRegion& region = e->region();
    for (SheetCell* cell : std::as_const(m_cells)) {
        if (cell->isHidden())
            continue;
        const QRect at = cell->geometry().translated(-pos());
        if (!region.intersects(at))
            continue;
        if (kept) {
            p.drawImage(at.topLeft(), cell->look());
            continue;
        }
        p.save();
        p.translate(at.topLeft());
        p.setClipRect(QRect(QPoint(), at.size()));
        cell->paintLook(p);
        p.restore();
    }
}
