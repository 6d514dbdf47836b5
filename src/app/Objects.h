#pragma once

class MainForm;
class DataModule;
class OptionDialog;
class AboutDialog;

// The four long-lived objects, created in this order and destroyed in reverse.
struct Objects {
    MainForm* form1 = nullptr;
    DataModule* DataModule2 = nullptr;
    OptionDialog* OptionForm = nullptr;
    AboutDialog* AboutForm = nullptr;
};

Objects& objects();
// The main window as a plain widget, for code that only needs to lock or place itself on it.
class QWidget;
QWidget* mainWindow();
void createObjects();
void destroyObjects();
