#pragma once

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
