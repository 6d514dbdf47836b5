#pragma once
#include <QEvent>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>

// The image a painter draws into without scaling, and where on it (whole pixels) the painter's
// origin lies: a widget painting into the window's backing store, whose pixels can be kept as
// its look. Null for any other device or transform.
inline const QImage* unscaledImage(QPainter& p, QPoint* offset) {
    const QTransform at = p.deviceTransform();
    const QPaintDevice* device = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
    if (at.type() > QTransform::TxTranslate || at.dx() != int(at.dx()) || at.dy() != int(at.dy()) || !device ||
        device->devType() != QInternal::Image || device->devicePixelRatio() != 1.0)
        return nullptr;
    *offset = QPoint(int(at.dx()), int(at.dy()));
    return static_cast<const QImage*>(device);
}

// An event after which a widget is drawn from another rule, palette, font or direction.
inline bool changesLook(QEvent::Type type) {
    switch (type) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::ApplicationFontChange:
    case QEvent::DynamicPropertyChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::Polish:
        return true;
    default:
        return false;
    }
}

// A widget's last few looks as images, each under the key it was painted from, the most recent
// first: a look that comes back is drawn from its image instead of being painted again.
template <typename Key, int N = 4> class KeptLooks {
public:
    struct Look {
        Key key;
        QImage image;
    };
    // The look kept under a key that matches (same(kept key)), made the most recent; null if none.
    template <typename Same> Look* findLook(Same same) {
        for (int i = 0; i < m_count; ++i)
            if (same(m_looks[i].key)) {
                std::rotate(m_looks, m_looks + i, m_looks + i + 1);
                return &m_looks[0];
            }
        return nullptr;
    }
    template <typename Same> const QImage* find(Same same) {
        Look* look = findLook(same);
        return look ? &look->image : nullptr;
    }
    // A new look in place of the one used longest ago; the most recent now. Its image's size and
    // contents are the caller's to set.
    Look& keepLook(Key key) {
        const int i = std::min(m_count, N - 1);
        m_count = std::min(m_count + 1, N);
        std::rotate(m_looks, m_looks + i, m_looks + i + 1);
        m_looks[0].key = std::move(key);
        return m_looks[0];
    }
    QImage& keep(Key key) { return keepLook(std::move(key)).image; }
    void clear() { m_count = 0; }

    // For a widget painting the whole of itself (rect) with p onto the window's backing store:
    // draws the image kept for a key that matches (same(kept key, key), and the same place on
    // the device), or else paints afresh (paint(), which ends p) and keeps the pixels that left
    // there. Kept pixels rather than a fresh drawing: the style sheet's gradients round
    // differently at another offset. False, with nothing painted, on any other device.
    template <typename Same, typename Paint>
    bool drawOrPaint(QPainter& p, const QRect& rect, Key key, Same same, Paint paint) {
        const QImage* image = unscaledImage(p, &key.offset);
        if (!image)
            return false;
        if (const QImage* kept = find([&](const Key& k) { return k.offset == key.offset && same(k, key); })) {
            p.drawImage(rect.topLeft(), *kept);
            return true;
        }
        paint();
        const QRect onDevice = rect.translated(key.offset);
        if (image->rect().contains(onDevice))
            keep(std::move(key)) = image->copy(onDevice);
        return true;
    }

private:
    Look m_looks[N];
    int m_count = 0;
};
