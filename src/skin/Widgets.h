#pragma once
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStaticText>
#include <QVector>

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

// An answer-sheet cell: a number on a background colour that tells its state.
class SheetCell : public ClickLabel {
    Q_OBJECT
public:
    using ClickLabel::ClickLabel;
    QColor colour() const { return m_colour; }
    void setColour(const QColor& c) {
        if (c == m_colour)
            return;
        m_colour = c;
        update();
    }
    // The question shown now: outlined, over whatever colour the cell has.
    bool isCurrent() const { return m_current; }
    void setCurrent(bool on) {
        if (on == m_current)
            return;
        m_current = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor m_colour;
    bool m_current = false;
    QStaticText m_number;
    QString m_numberText;
    QFont m_numberFont;
    QRect m_numberRect;
    QPointF m_numberAt;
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

inline void SheetCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_colour);
    p.setPen(QColor(31, 111, 139, 90));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (m_current) {
        p.setPen(QPen(QColor(0x12, 0x48, 0x5b), 2));
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
    // The number where the label would draw it, laid out once rather than on every repaint of
    // a hundred cells.
    if (m_numberText != text() || m_numberFont != font() || m_numberRect != contentsRect()) {
        m_numberText = text();
        m_numberFont = font();
        m_numberRect = contentsRect();
        m_number = QStaticText(m_numberText);
        m_number.setTextFormat(Qt::PlainText);
        m_number.prepare(QTransform(), m_numberFont);
        m_numberAt = QFontMetricsF(m_numberFont).boundingRect(QRectF(m_numberRect), int(alignment()), m_numberText).topLeft();
    }
    p.setFont(m_numberFont);
    p.setPen(palette().color(foregroundRole()));
    p.drawStaticText(m_numberAt, m_number);
}
