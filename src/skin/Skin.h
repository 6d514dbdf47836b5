#pragma once
#include <QColor>

class QApplication;
class QIcon;
class QPixmap;
class QString;

// The program's one look: a base style, the Chinese font and the application style sheet.
void applySkin(QApplication& app);

// Registers the pictures and the style sheet compiled into this library.
void initSkinResources();

// One of the window's pictures ("tab-exam", "btn-next", …) as an icon: drawn at build time at
// the sizes it is shown at, each read only when first painted.
QIcon skinIcon(const QString& name);
// The About dialog's background at its size, sharp at the given screen density.
QPixmap aboutBackground(double devicePixelRatio);

// The style sheet's plain backgrounds the window's buttons stand on (qinglan.qss: the question
// group, the framed panels, the clock panel, a dialog).
namespace skincolour {
inline const QColor kWindow{0xee, 0xf5, 0xf8};
inline const QColor kGroup{0xff, 0xff, 0xff};
inline const QColor kPanel{0xf4, 0xf9, 0xfb};
inline const QColor kClockPanel{0xff, 0xff, 0xff};
} // namespace skincolour
