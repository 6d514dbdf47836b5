#include "app/dialogs/StudyOptions.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>

namespace {
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}
} // namespace

StudyOptions::StudyOptions(QTabWidget* pages, const std::function<void(std::function<void()>)>& later) {
    using settings::StudyValues;
    page = named(new QWidget, "studyOptionsPage");
    pages->addTab(page, QStringLiteral("学习辅助"));
    auto* group = named(new QGroupBox(QStringLiteral("学习辅助"), page), "studyOptionsGroup");
    group->setGeometry(8, 8, 537, 150);

    // "错题连续答对" [box] N [spin] "次后自动移出", the number standing for the N of the caption.
    autoRemoveBox = named(new QCheckBox(QStringLiteral("错题连续答对 N 次后自动移出"), group), "autoRemoveBox");
    auto* nLabel = named(new QLabel(QStringLiteral("N ="), group), "autoRemoveCountLabel");
    autoRemoveCount = named(new QSpinBox(group), "autoRemoveCount");
    autoRemoveCount->setRange(StudyValues::kMinAfter, StudyValues::kMaxAfter);
    auto* note = named(new QLabel(QStringLiteral("只在错题回顾中计数；答错一次重新计数。"), group), "autoRemoveNote");
    bigTextBox = named(new QCheckBox(QStringLiteral("大字号"), group), "bigTextBox");
    auto* zoomLabel = named(new QLabel(QStringLiteral("文档缩放"), group), "documentZoomLabel");
    documentZoomBox = named(new QSpinBox(group), "documentZoomBox");
    documentZoomBox->setRange(StudyValues::kMinZoom, StudyValues::kMaxZoom);
    later([this, nLabel, note, zoomLabel] {
        autoRemoveBox->move(32, 32);
        autoRemoveBox->adjustSize();
        nLabel->move(autoRemoveBox->x() + autoRemoveBox->width() + 12, 34);
        nLabel->adjustSize();
        autoRemoveCount->setGeometry(nLabel->x() + nLabel->width() + 6, 30, 48, 22);
        note->move(52, 58);
        note->adjustSize();
        bigTextBox->move(32, 88);
        bigTextBox->adjustSize();
        zoomLabel->move(32, 118);
        zoomLabel->adjustSize();
        documentZoomBox->setGeometry(zoomLabel->x() + zoomLabel->width() + 8, 114, 56, 22);
    });

    apply(StudyValues());
}

void StudyOptions::apply(const settings::StudyValues& v) {
    autoRemoveBox->setChecked(v.autoRemove);
    autoRemoveCount->setValue(v.autoRemoveAfter);
    bigTextBox->setChecked(v.bigText);
    documentZoomBox->setValue(v.documentZoom);
}

settings::StudyValues StudyOptions::values() const {
    settings::StudyValues v;
    v.autoRemove = autoRemoveBox->isChecked();
    v.autoRemoveAfter = autoRemoveCount->value();
    v.bigText = bigTextBox->isChecked();
    v.documentZoom = documentZoomBox->value();
    return v;
}
