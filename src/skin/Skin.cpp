#include "skin/Skin.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QStyleFactory>

void initSkinResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(style);
        Q_INIT_RESOURCE(skin);
        return true;
    }();
    Q_UNUSED(done);
}

void applySkin(QApplication& app) {
    initSkinResources();
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Noto Sans SC"), QStringLiteral("sans-serif")});
    font.setPixelSize(12);
    app.setFont(font);
    QFile sheet(QStringLiteral(":/style/qinglan.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
}
