#pragma once
#include "settings/StudySettings.h"

#include <functional>

class QCheckBox;
class QSpinBox;
class QTabWidget;
class QWidget;

// The settings dialog's page for the study aids: its controls hold the live values, as the
// rest of the dialog does, and it reads and writes the study section for the dialog.
class StudyOptions {
public:
    // later takes the steps that place controls by their size hints, to run when the dialog
    // is first shown.
    StudyOptions(QTabWidget* pages, const std::function<void(std::function<void()>)>& later);

    void apply(const settings::StudyValues& values);
    settings::StudyValues values() const;

    QWidget* page;
    QCheckBox* autoRemoveBox;   // 错题连续答对 N 次后自动移出
    QSpinBox* autoRemoveCount;  // N
    QCheckBox* bigTextBox;      // 大字号
    QSpinBox* documentZoomBox;  // the document view's zoom, kept from the view
};
