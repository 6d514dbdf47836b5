#include "Application.h"

#include "app/Objects.h"
#include "app/dialogs/AboutForm.h"
#include "app/dialogs/OptionForm.h"
#include "app/mainwindow/MainForm.h"
#include "bank/DataModule.h"
#include "skin/Skin.h"
#include "app/ShutdownSignals.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace {
Objects g_objects;
}

Objects& objects() {
    return g_objects;
}

QWidget* mainWindow() {
    return g_objects.form1;
}

void createObjects() {
    g_objects.form1 = new MainForm;
    g_objects.DataModule2 = new DataModule;
    g_objects.OptionForm = new OptionDialog;
    g_objects.AboutForm = new AboutDialog;
}

void destroyObjects() {
    delete g_objects.AboutForm;
    g_objects.AboutForm = nullptr;
    delete g_objects.OptionForm;
    g_objects.OptionForm = nullptr;
    delete g_objects.DataModule2;
    g_objects.DataModule2 = nullptr;
    delete g_objects.form1;
    g_objects.form1 = nullptr;
}

bool hasDisplay() {
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

int runQinglan(int argc, char** argv) {
    if (!hasDisplay()) {
        std::fputs("青岚驾驶员考试学习系统 is a desktop program and needs a graphical display.\n"
                   "No display was found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                   "To try it on a machine without a screen: xvfb-run -a ./qinglan\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qinglan"));
    QApplication::setApplicationDisplayName(QStringLiteral("青岚驾驶员考试学习系统"));
    applySkin(app);
    // Logout, shutdown or a closed terminal end the run through the normal close.
    ShutdownSignals shutdownSignals;
    createObjects();
    QObject::connect(&shutdownSignals, &ShutdownSignals::requested, objects().form1, &MainForm::requestShutdown);
    objects().form1->show();
    const int rc = app.exec();
    destroyObjects();
    return rc;
}
